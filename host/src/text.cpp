// The heap side of qx::Text: a long text's shared block, made and freed here only.
#include <new>

#include "qx/text.hpp"

namespace qx {

void Text::assignShared(const char* s, std::size_t n) {
    void* memory = ::operator new(sizeof(Block) + n);
    Block* b = ::new (memory) Block{1};
    std::memcpy(b->chars(), s, n);
    w_[0] = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(b));
    w_[1] = n;
    w_[2] = std::uint64_t{kSharedTag} << kTagShift;
}

void Text::freeBlock(Block* b) noexcept {
    b->~Block();
    ::operator delete(b);
}

}  // namespace qx
