// Modules that are wrong in exactly one way, so that each refusal of the loader is tested on its
// own. The build compiles this file several times: QX_TEST_NAME is the file stem, and
// QX_TEST_MAGIC, QX_TEST_VERSION or QX_TEST_NO_ENTRY spoil one part of the module, or the headers
// it is compiled against do (otherlayout).
#include "qx/module.hpp"

#ifndef QX_TEST_MAGIC
#define QX_TEST_MAGIC qx::kModuleMagic
#endif
#ifndef QX_TEST_VERSION
#define QX_TEST_VERSION qx::kModuleInterfaceVersion
#endif

namespace {

qx::FormDesign design() {
    qx::FormDesign d;
    qx::DesignRow page;
    page.cls = qx::ObjectClass::Page;
    page.rect = {0, 0, 1440, 1440};
    d.rows = {page};
    return d;
}

}  // namespace

#ifdef QX_TEST_NO_ENTRY
// A shared object that exports something, just not the module entry point.
QX_MODULE_EXPORT int qx_not_a_module() { return design().rows.size() == 1 ? 0 : 1; }
#else
QX_MODULE_EXPORT const qx::ModuleDescriptor* qx_module() {
    static const qx::FormDefinition form{design, nullptr};
    static const qx::ModuleDescriptor d{QX_TEST_MAGIC, QX_TEST_VERSION, qx::kModuleLayout, qx::ModuleKind::Form,
                                        QX_TEST_NAME, nullptr, &form};
    return &d;
}
#endif
