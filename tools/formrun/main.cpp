// formrun: opens any form by path, waits on it as an opener does, and reports what the wait gave;
// or, with --objects, prints the form's object tree as it opens and closes it again.
#include <iostream>

#include "qx/object_tree.hpp"
#include "qx/program.hpp"
#include "qx/runtime.hpp"

int main(int argc, char** argv) {
    qx::program::Session session("formrun", "formrun [OPTIONS] PATH", "qt");
    session.argument("PATH", "the form to open, such as :QX_Utils:duopick");
    session.option({.name = "--objects",
                    .value = "",
                    .help = "print the form's objects (names, classes, places, tab order, handlers) and exit",
                    .shortName = "",
                    .needsNoDisplay = true});
    return session.run(argc, argv, [](qx::program::Session& s) {
        if (s.arguments().size() != 1) s.fail(qx::script::kExitUsage, "give exactly one form path, such as :QX_Utils:duopick");
        const std::string& path = s.arguments().front();
        qx::Form form;
        if (qx::OpenResult r = form.open(path); !r) s.fail(qx::script::kExitCannotOpen, "cannot open " + path + ": " + r.why);
        if (s.given("--objects")) {
            qx::program::printObjectTree(form, std::cout);
            form.close();
            return 0;
        }
        const qx::String value = form.wait();
        s.say("wait = " + qx::script::quote(value));
        // Lines after the wait still run, so a script can read the form before it closes.
        if (s.hasScript()) s.runDisplay();
        form.close();
        return 0;
    });
}
