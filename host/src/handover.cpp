// What modules hand to the runtime. A module's code may be unloaded as soon as the last form or
// library that pins it closes, so nothing the runtime or a display keeps may depend on that code
// afterwards. Pictures are copied into memory of the runtime; handlers and methods keep a
// reference to the module whose code they are.
#include <algorithm>
#include <cstdint>
#include <link.h>

#include "node.hpp"

namespace qx::detail {

namespace {

// Every picture a form shows, by content. The entries are weak, so a picture goes with the last
// form or display cache that shows it; while one holds it, every design that hands over the same
// pixels gets this same copy, which keeps the displays' caches hitting across openings.
std::vector<std::weak_ptr<const Picture>>& pictures() {
    static std::vector<std::weak_ptr<const Picture>> all;
    return all;
}

}  // namespace

std::shared_ptr<const Picture> hostPicture(const std::shared_ptr<const Picture>& given) {
    if (!given) return nullptr;
    auto& all = pictures();
    std::erase_if(all, [](const auto& p) { return p.expired(); });
    for (const auto& weak : all)
        if (auto held = weak.lock(); *held == *given) return held;
    // Made here, so that the control block, its deleter and the pixels all belong to the runtime.
    auto copy = std::make_shared<const Picture>(*given);
    all.push_back(copy);
    return copy;
}

std::shared_ptr<Module> moduleOfCode(const void* address, const Module* home) {
    // Called for every handler attached, so a look at a few address ranges rather than a
    // search of everything loaded.
    if (!address || (home && home->holds(address))) return nullptr;
    for (const auto& weak : state().modules)
        if (auto module = weak.lock(); module && module->holds(address)) return module;
    return nullptr;
}

void noteMapping(Module& module, const void* inside) {
    struct Search {
        std::uintptr_t target;
        std::uintptr_t begin = 0, end = 0;
    } search{reinterpret_cast<std::uintptr_t>(inside)};
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            auto& s = *static_cast<Search*>(data);
            std::uintptr_t low = UINTPTR_MAX, high = 0;
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& segment = info->dlpi_phdr[i];
                if (segment.p_type != PT_LOAD) continue;
                low = std::min<std::uintptr_t>(low, info->dlpi_addr + segment.p_vaddr);
                high = std::max<std::uintptr_t>(high, info->dlpi_addr + segment.p_vaddr + segment.p_memsz);
            }
            if (s.target < low || s.target >= high) return 0;
            s.begin = low;
            s.end = high;
            return 1;
        },
        &search);
    module.begin = search.begin;
    module.end = search.end;
}

}  // namespace qx::detail
