// A form that leaves code of its own behind on the form that opened it: while it opens, it
// attaches a handler and a method to the opener's object `Target`, each holding state of a type
// that only this module knows. After this form has closed, that code can still run, and must.
#include <memory>

#include "qx/module.hpp"
#include "qx/runtime.hpp"

namespace {

using namespace qx;

// Its destructor and its shared_ptr's control block are code of this module.
struct Greeting {
    String text = "handled by borrower";
};

FormDesign design() {
    FormDesign d;
    d.name = "Borrower_Form";
    DesignRow page = designRow(ObjectClass::Page, "", "", {0, 0, 1440, 1440});
    d.rows = {page};
    return d;
}

void attach(UIObject) {
    const std::vector<Form> open = Runtime::instance().openForms();
    if (open.size() < 2) return;
    UIObject target = open[open.size() - 2]["Target"];
    auto greeting = std::make_shared<Greeting>();
    target.on("pushButton", [greeting](UIObject self, Event&) { self.setValue(greeting->text); });
    target.define("borrowed", [greeting](UIObject, const std::vector<Value>&) -> Value { return greeting->text; });
}

}  // namespace

QX_FORM_MODULE("borrower", design, attach)
