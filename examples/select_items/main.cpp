// select_items: asks the user to fill a shopping basket with the two-list dialog, and prints
// what the basket holds when the user accepts. It adds an option of its own, --basket, to the
// toolkit's common ones, and carries on without the dialog where no display can be shown.
#include "qx/program.hpp"
#include "qx/qx_utils.hpp"

namespace {

std::string contents(const qx::listArray& basket) {
    std::string line = "basket:";
    for (const qx::String& item : basket) line += " " + item;
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    qx::program::Session session("select_items", "select_items [OPTIONS]", "qt");
    session.option({"--basket", "ITEM", "put ITEM in the basket before shopping (may be repeated; default Milk)"});
    session.allowNoDisplay();
    return session.run(argc, argv, [](qx::program::Session& s) {
        qx::listArray basket = s.given("--basket") ? qx::listArray(s.values("--basket")) : qx::listArray{"Milk"};
        if (!s.hasDisplay()) {
            s.say("no display to shop on; " + contents(basket));
            return 0;
        }
        qx::Library<qx::QxUtils> qx_UtilsLib;
        if (qx::OpenResult r = qx_UtilsLib.open(qx::kQxUtilsPath); !r)
            s.fail(qx::script::kExitCannotOpen, "cannot open QX_UTILS: " + r.why);
        qx::listArray shop{"Apples", "Bread", "Cheese", "Dates"};
        if (!qx_UtilsLib->qx_selectTitledItems("Shopping", shop, "In the shop:", basket, "In the basket:")) {
            // FALSE is both a cancel and a dialog that never opened; the library tells them apart.
            const qx::DialogOutcome& outcome = qx_UtilsLib->lastDialogOutcome();
            if (outcome.ending == qx::DialogOutcome::NotOpened)
                s.fail(qx::script::kExitCannotOpen, "the shopping dialog did not open: " + outcome.why);
            s.say("nothing bought");
            return 0;
        }
        s.say(contents(basket));
        return 0;
    });
}
