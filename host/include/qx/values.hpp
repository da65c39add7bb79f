// The value types that forms, libraries and the runtime share.
//
// Logical is bool, LongInt is int32_t and String is std::string (UTF-8). SmallInt and listArray
// need a little more: a SmallInt can be blank, which is not the same as 0, and a listArray counts
// its positions from 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace qx {

namespace detail {
struct Layout;
}

using Logical = bool;
using LongInt = std::int32_t;
using String = std::string;

// A 16-bit signed number that may also hold no value at all. A default-constructed SmallInt is
// blank; a caller tells a blank result from 0 with isBlank().
class SmallInt {
public:
    constexpr SmallInt() = default;
    constexpr SmallInt(std::int16_t v) : value_(v), blank_(false) {}  // NOLINT: implicit by design

    constexpr bool isBlank() const { return blank_; }
    constexpr void blank() { value_ = 0; blank_ = true; }
    // The number itself; a blank SmallInt reads as 0 here, so check isBlank() first where it matters.
    constexpr std::int16_t value() const { return value_; }
    constexpr operator std::int16_t() const { return value_; }  // NOLINT: reads like the number

    friend constexpr bool operator==(const SmallInt& a, const SmallInt& b) {
        return a.blank_ == b.blank_ && a.value_ == b.value_;
    }

private:
    // The module interface describes the layout (qx/module_layout.hpp).
    friend struct detail::Layout;
    std::int16_t value_ = 0;
    bool blank_ = true;
};

inline constexpr std::int16_t kSmallIntMax = 32767;

// A point in twips (1/1440 inch), used for scroll positions and content sizes.
class Point {
public:
    constexpr Point() = default;
    constexpr Point(LongInt x, LongInt y) : x_(x), y_(y) {}
    constexpr LongInt x() const { return x_; }
    constexpr LongInt y() const { return y_; }
    friend constexpr bool operator==(const Point&, const Point&) = default;

private:
    // The module interface describes the layout (qx/module_layout.hpp).
    friend struct detail::Layout;
    LongInt x_ = 0;
    LongInt y_ = 0;
};

// A resizable array of strings whose positions count from 1, as the forms and the library use it.
// Assignment copies every element.
//
// It is also a sequence container, so it is built up, walked and sorted as a std::vector is:
//
//     qx::listArray fruit{"Pears", "Apples"};
//     fruit.push_back("Figs");
//     std::sort(fruit.begin(), fruit.end());      // fruit[1] is now "Apples"
//     for (const qx::String& name : fruit) std::cout << name << '\n';
//
// Iterators walk the elements in position order, begin() at position 1; only operator[],
// remove() and indexOf() count from 1. One name differs from the standard containers: empty()
// empties the array, as the forms' operation of that name does, so an array is tested for
// elements with size() == 0.
class listArray {
public:
    using value_type = String;
    using size_type = std::vector<String>::size_type;
    using difference_type = std::vector<String>::difference_type;
    using reference = String&;
    using const_reference = const String&;
    using iterator = std::vector<String>::iterator;
    using const_iterator = std::vector<String>::const_iterator;

    listArray() = default;
    listArray(std::initializer_list<String> items) : items_(items) {}
    explicit listArray(std::vector<String> items) : items_(std::move(items)) {}

    LongInt size() const { return static_cast<LongInt>(items_.size()); }
    // Exactly n elements afterwards: later elements are dropped, new ones are blank strings.
    void setSize(LongInt n) { items_.resize(n > 0 ? static_cast<std::size_t>(n) : 0); }
    void empty() { items_.clear(); }
    // Drops element i; the later ones move up by one. A position outside 1..size() changes nothing.
    void remove(LongInt i) {
        if (i >= 1 && i <= size()) items_.erase(items_.begin() + (i - 1));
    }
    void clear() { items_.clear(); }
    void reserve(size_type n) { items_.reserve(n); }
    size_type capacity() const { return items_.capacity(); }
    void push_back(const String& v) { items_.push_back(v); }
    void push_back(String&& v) { items_.push_back(std::move(v)); }
    template <class... Args>
    String& emplace_back(Args&&... args) {
        return items_.emplace_back(std::forward<Args>(args)...);
    }
    void pop_back() { items_.pop_back(); }
    iterator insert(const_iterator at, String v) { return items_.insert(at, std::move(v)); }
    iterator erase(const_iterator at) { return items_.erase(at); }
    iterator erase(const_iterator first, const_iterator last) { return items_.erase(first, last); }
    String& front() { return items_.front(); }
    const String& front() const { return items_.front(); }
    String& back() { return items_.back(); }
    const String& back() const { return items_.back(); }
    // The position of the first element equal to v, or 0 when there is none.
    LongInt indexOf(const String& v) const {
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (items_[i] == v) return static_cast<LongInt>(i + 1);
        return 0;
    }
    String& operator[](LongInt i) { return items_[static_cast<std::size_t>(i - 1)]; }
    const String& operator[](LongInt i) const { return items_[static_cast<std::size_t>(i - 1)]; }

    iterator begin() { return items_.begin(); }
    iterator end() { return items_.end(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    const_iterator cbegin() const { return items_.cbegin(); }
    const_iterator cend() const { return items_.cend(); }

    // The elements as a plain vector, for code that wants the standard library's algorithms.
    const std::vector<String>& items() const { return items_; }
    std::vector<String>& items() { return items_; }
    friend bool operator==(const listArray&, const listArray&) = default;

private:
    // The module interface describes the layout (qx/module_layout.hpp).
    friend struct detail::Layout;
    std::vector<String> items_;
};

// What a method takes and returns when it is called by name. Handlers of the forms call each
// other's methods through this, so a method's signature needs no header of its own.
using Value = std::variant<std::monostate, bool, LongInt, String>;

struct Color {
    std::uint8_t r = 0, g = 0, b = 0;
    friend constexpr bool operator==(const Color&, const Color&) = default;
};

namespace colors {
inline constexpr Color Black{0, 0, 0};
inline constexpr Color White{255, 255, 255};
inline constexpr Color LightGray{192, 192, 192};
inline constexpr Color DarkGray{128, 128, 128};
}  // namespace colors

enum class FrameStyle { NoFrame, SolidFrame };
enum class MouseShape { MouseArrow, MouseWait };

}  // namespace qx

namespace qx {

// The outcome of opening a form, a library or a module. `why` is for a developer's log; the
// runtime never shows it to the user.
struct OpenResult {
    bool ok = false;
    std::string why;
    explicit operator bool() const { return ok; }
    static OpenResult success() { return {true, {}}; }
    static OpenResult failure(std::string reason) { return {false, std::move(reason)}; }
};

}  // namespace qx
