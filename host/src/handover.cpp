// What modules hand to the runtime. A module's code may be unloaded as soon as the last form or
// library that pins it closes, so nothing the runtime or a display keeps may depend on that code
// afterwards. Pictures are copied into memory of the runtime; handlers and methods keep a
// reference to the module whose code they are.
#include <algorithm>
#include <dlfcn.h>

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
    Dl_info info{};
    if (!address || dladdr(address, &info) == 0) return nullptr;
    if (home && home->base == info.dli_fbase) return nullptr;
    for (const auto& weak : state().modules)
        if (auto module = weak.lock(); module && module->base == info.dli_fbase) return module;
    return nullptr;
}

}  // namespace qx::detail
