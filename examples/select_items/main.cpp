// select_items: asks the user to fill a shopping basket with the two-list dialog, and prints
// what the basket holds when the user accepts.
#include "qx/program.hpp"
#include "qx/qx_utils.hpp"

int main(int argc, char** argv) {
    qx::program::Session session("select_items", "select_items [--display headless|qt] [--script FILE]", "qt");
    return session.run(argc, argv, [](qx::program::Session& s) {
        qx::Library<qx::QxUtils> qx_UtilsLib;
        if (qx::OpenResult r = qx_UtilsLib.open(qx::kQxUtilsPath); !r) {
            s.say("select_items: cannot open QX_UTILS: " + r.why);
            return qx::program::kExitCannotOpen;
        }
        qx::listArray shop{"Apples", "Bread", "Cheese", "Dates"};
        qx::listArray basket{"Milk"};
        if (!qx_UtilsLib->qx_selectTitledItems("Shopping", shop, "In the shop:", basket, "In the basket:")) {
            s.say("nothing bought");
            return 0;
        }
        std::string line = "basket:";
        for (qx::LongInt i = 1; i <= basket.size(); ++i) line += " " + basket[i];
        s.say(line);
        return 0;
    });
}
