// An immutable string value for list items, cheap to copy.
//
// A list object keeps its items as Text, and the library's routines read a whole list into an
// array of them and write it back, item by item through the current item. A copy must therefore
// cost next to nothing: a text of up to 23 bytes lives inside the 24-byte value itself, so that
// copying it is copying those bytes, with no allocation and no pointer to follow; a longer text
// lives in one heap block with a reference count, which every copy shares. Since a Text never
// changes, sharing is safe, and since the count is atomic, copies may live on other threads.
//
//     qx::Text a("Pears");             // inline: 5 bytes
//     qx::Text b = a;                  // the same 24 bytes again
//     std::string_view v = a;          // no copy; valid while a lives
//     std::string s = a.str();         // a std::string of its own
//     bool less = a < qx::Text("Plums");
//
// Texts are bytes, UTF-8 by convention, and may hold NUL bytes. They compare byte by byte as
// unsigned char, which is the order std::string gives (char_traits<char>), so that a list sorted
// as strings is sorted as texts.
#pragma once

#include <atomic>
#include <bit>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <string>
#include <string_view>

namespace qx {

namespace detail {
struct Layout;
}

class Text {
public:
    // Texts of up to this many bytes live inside the value.
    static constexpr std::size_t kInlineMax = 23;

    constexpr Text() noexcept : w_{0, 0, 0} {}
    explicit Text(std::string_view s) { assign(s.data(), s.size()); }
    explicit Text(const std::string& s) { assign(s.data(), s.size()); }
    explicit Text(const char* s) { assign(s, std::char_traits<char>::length(s)); }

    Text(const Text& other) noexcept {
        other.share();
        copyWords(other);
    }
    Text(Text&& other) noexcept {
        copyWords(other);
        other.clear();
    }
    Text& operator=(const Text& other) noexcept {
        if (this != &other) {
            // Shared first, released after: right also when both share one block.
            other.share();
            release();
            copyWords(other);
        }
        return *this;
    }
    Text& operator=(Text&& other) noexcept {
        if (this != &other) {
            release();
            copyWords(other);
            other.clear();
        }
        return *this;
    }
    // The same as `*this = Text(s)`, written in place: no second value to make and move. The
    // bytes may be this text's own.
    Text& operator=(std::string_view s) {
        if (s.size() > kInlineMax || shared()) {
            // Made first, then moved in: the bytes may lie in the block that is let go.
            Text t(s);
            return *this = std::move(t);
        }
        // Made in words of its own first: the bytes may be this text's own, and the rest of the
        // 23 bytes must be zeros.
        std::uint64_t w[3] = {0, 0, 0};
        if (!s.empty()) std::memcpy(w, s.data(), s.size());
        w_[0] = w[0];
        w_[1] = w[1];
        w_[2] = w[2] | inlineTag(s.size());
        return *this;
    }
    ~Text() { release(); }

    std::size_t size() const noexcept { return shared() ? w_[1] : tag(); }
    bool empty() const noexcept { return size() == 0; }
    // The bytes, not terminated: size() of them.
    const char* data() const noexcept { return shared() ? block()->chars() : reinterpret_cast<const char*>(w_); }
    std::string_view view() const noexcept {
        return shared() ? std::string_view(block()->chars(), w_[1])
                        : std::string_view(reinterpret_cast<const char*>(w_), tag());
    }
    operator std::string_view() const noexcept { return view(); }  // NOLINT: converts on purpose
    std::string str() const { return std::string(view()); }

    // Whether the text lives in a shared heap block (longer than kInlineMax bytes).
    bool isShared() const noexcept { return shared(); }
    // Whether the two texts share one heap block; for tests of the sharing itself.
    bool sharesWith(const Text& other) const noexcept { return shared() && other.shared() && w_[0] == other.w_[0]; }

    // Two inline texts compare as their three words: the 23 bytes, zeros past the text, then the
    // size in byte 23, read as big-endian numbers, are the order of the bytes with a text before
    // those it begins. The library's merges and a list's count of descents compare every item, so
    // that saves a call of memcmp each time.
    friend bool operator==(const Text& a, const Text& b) noexcept {
        if (!a.shared() && !b.shared()) return a.w_[0] == b.w_[0] && a.w_[1] == b.w_[1] && a.w_[2] == b.w_[2];
        if (a.shared() && b.shared() && a.w_[0] == b.w_[0]) return true;
        return a.view() == b.view();
    }
    friend std::strong_ordering operator<=>(const Text& a, const Text& b) noexcept {
        if (!a.shared() && !b.shared()) {
            for (int i = 0; i < 3; ++i)
                if (a.w_[i] != b.w_[i]) return inMemoryOrder(a.w_[i]) <=> inMemoryOrder(b.w_[i]);
            return std::strong_ordering::equal;
        }
        return a.view().compare(b.view()) <=> 0;
    }
    friend bool operator==(const Text& a, std::string_view b) noexcept { return a.view() == b; }
    friend std::strong_ordering operator<=>(const Text& a, std::string_view b) noexcept {
        return a.view().compare(b) <=> 0;
    }

    template <class CharT, class Traits>
    friend std::basic_ostream<CharT, Traits>& operator<<(std::basic_ostream<CharT, Traits>& os, const Text& t) {
        return os << t.view();
    }

private:
    // The module interface describes the layout (qx/module_layout.hpp).
    friend struct detail::Layout;
    // A shared text's heap block: the count, then the bytes. The block is one allocation of
    // sizeof(Block) + size bytes, made and freed by the runtime's library.
    struct Block {
        std::atomic<std::size_t> refs;
        const char* chars() const noexcept { return reinterpret_cast<const char*>(this + 1); }
        char* chars() noexcept { return reinterpret_cast<char*>(this + 1); }
    };

    // The 24 bytes as three words, so that copying a text is three plain stores of words, which
    // the compiler knows cannot change a list's other fields or a vector's end (a store of bytes
    // could, as far as it knows, and it would reload them all). Byte 23, the top byte of the last
    // word in memory order, is the tag: the size of an inline text (0 to 23), whose bytes come
    // first and zeros after them, or kSharedTag for a shared text, whose words are its block's
    // address and its size.
    static constexpr unsigned char kSharedTag = 0xFF;
    static constexpr int kTagShift = std::endian::native == std::endian::little ? 56 : 0;
    static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big);

    // A word as a number whose order is that of its bytes in memory.
    static constexpr std::uint64_t inMemoryOrder(std::uint64_t w) noexcept {
        if constexpr (std::endian::native == std::endian::little)
            return __builtin_bswap64(w);
        else
            return w;
    }
    static constexpr std::uint64_t inlineTag(std::size_t n) noexcept { return std::uint64_t{n} << kTagShift; }

    unsigned tag() const noexcept { return static_cast<unsigned char>(w_[2] >> kTagShift); }
    bool shared() const noexcept { return tag() == kSharedTag; }
    Block* block() const noexcept { return reinterpret_cast<Block*>(static_cast<std::uintptr_t>(w_[0])); }
    void copyWords(const Text& other) noexcept {
        w_[0] = other.w_[0];
        w_[1] = other.w_[1];
        w_[2] = other.w_[2];
    }
    void share() const noexcept {
        if (shared()) block()->refs.fetch_add(1, std::memory_order_relaxed);
    }
    void release() noexcept {
        if (shared() && block()->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) freeBlock(block());
    }
    // Empty: an inline text of no bytes, all zeros, as every inline text is past its bytes.
    void clear() noexcept { w_[0] = w_[1] = w_[2] = 0; }
    void assign(const char* s, std::size_t n) {
        if (n <= kInlineMax) {
            w_[0] = w_[1] = w_[2] = 0;
            if (n > 0) std::memcpy(w_, s, n);
            w_[2] |= inlineTag(n);
        } else {
            assignShared(s, n);
        }
    }
    // Out of line: a long text's block is made and freed in one place.
    void assignShared(const char* s, std::size_t n);
    static void freeBlock(Block* b) noexcept;

    // Left uninitialised by the copying constructors, which fill all of it at once.
    std::uint64_t w_[3];
};

static_assert(sizeof(Text) == 24, "a Text is 24 bytes");

}  // namespace qx
