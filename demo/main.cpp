// pickdemo: the demonstration program. It opens its form in a window (or under a script) and
// exits when the form closes; with --objects it prints the form's object tree as it opens.
#include <iostream>

#include "demo/design.hpp"
#include "qx/object_tree.hpp"
#include "qx/program.hpp"

int main(int argc, char** argv) {
    qx::program::Session session("pickdemo", "pickdemo [OPTIONS]", "qt");
    session.option({.name = "--objects",
                    .value = "",
                    .help = "print the form's objects (names, classes, places, tab order, handlers) and exit",
                    .shortName = "",
                    .needsNoDisplay = true});
    return session.run(argc, argv, [](qx::program::Session& s) {
        if (!s.arguments().empty()) s.fail(qx::script::kExitUsage, "takes no form path; it opens its own form");
        static const qx::FormDefinition definition{qx::pickdemo::design, qx::pickdemo::attach};
        qx::Form form;
        if (qx::OpenResult r = form.open(definition); !r)
            s.fail(qx::script::kExitCannotOpen, "the demonstration form could not open: " + r.why);
        if (s.given("--objects")) {
            qx::program::printObjectTree(form, std::cout);
            form.close();
            return 0;
        }
        s.runDisplay();
        return 0;
    });
}
