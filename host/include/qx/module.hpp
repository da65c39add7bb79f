// What a module file exports. A module is a shared object found through an alias; it exports one
// C function, qx_module(), that returns its descriptor (qx/module_layout.hpp). The loader checks
// the magic number, the interface version, the layout, the kind and the name before it touches
// anything else of the file.
#pragma once

#include <cstdint>

#include "qx/module_layout.hpp"

namespace qx {

inline constexpr std::uint32_t kModuleMagic = 0x51584d44;  // "QXMD"
// Raised whenever the layout of the descriptor or of the types it hands over changes, which
// changes kModuleLayout too. The magic number and the version stay the descriptor's first two
// fields in every version, so that the loader can read them in a module of any version.
inline constexpr std::uint32_t kModuleInterfaceVersion = 8;

}  // namespace qx

extern "C" {
using qx_module_fn = const qx::ModuleDescriptor* (*)();
}

#define QX_MODULE_EXPORT extern "C" __attribute__((visibility("default")))

// Declares a library module: QX_LIBRARY_MODULE("QX_UTILS", QxUtilsImpl)
#define QX_LIBRARY_MODULE(NAME, CLASS)                                                        \
    QX_MODULE_EXPORT const qx::ModuleDescriptor* qx_module() {                                \
        static const qx::ModuleDescriptor d{qx::kModuleMagic, qx::kModuleInterfaceVersion,    \
                                            qx::kModuleLayout, qx::ModuleKind::Library, NAME, \
                                            []() -> qx::LibraryBase* { return new CLASS; },   \
                                            nullptr};                                         \
        return &d;                                                                            \
    }

// Declares a form module: QX_FORM_MODULE("duopick", designFn, attachFn)
#define QX_FORM_MODULE(NAME, DESIGN, ATTACH)                                                  \
    QX_MODULE_EXPORT const qx::ModuleDescriptor* qx_module() {                                \
        static const qx::FormDefinition f{DESIGN, ATTACH};                                    \
        static const qx::ModuleDescriptor d{qx::kModuleMagic, qx::kModuleInterfaceVersion,    \
                                            qx::kModuleLayout, qx::ModuleKind::Form, NAME,    \
                                            nullptr, &f};                                     \
        return &d;                                                                            \
    }
