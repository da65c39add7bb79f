// formrun: opens any form by path, waits on it as an opener does, and reports what the wait gave.
#include <iostream>

#include "qx/program.hpp"
#include "qx/runtime.hpp"

int main(int argc, char** argv) {
    qx::program::Session session(
        "formrun", "formrun [--alias NAME=DIR]... [--display headless|qt] [--script FILE] PATH", "qt");
    return session.run(argc, argv, [](qx::program::Session& s) {
        if (s.options().arguments.size() != 1) {
            s.say("formrun: give exactly one form path, such as :QX_Utils:duopick");
            return qx::program::kExitUsage;
        }
        const std::string& path = s.options().arguments.front();
        qx::Form form;
        if (qx::OpenResult r = form.open(path); !r) {
            s.say("formrun: cannot open " + path + ": " + r.why);
            return qx::program::kExitCannotOpen;
        }
        const qx::String value = form.wait();
        s.say("wait = " + qx::script::quote(value));
        // Lines after the wait still run, so a script can read the form before it closes.
        if (s.hasScript()) s.frontend().run();
        form.close();
        return 0;
    });
}
