// pickdemo: the demonstration program. It opens its form in a window (or under a script) and
// exits when the form closes.
#include "demo/design.hpp"
#include "qx/program.hpp"

int main(int argc, char** argv) {
    qx::program::Session session("pickdemo", "pickdemo [--alias NAME=DIR]... [--display headless|qt] [--script FILE]",
                                 "qt");
    return session.run(argc, argv, [](qx::program::Session& s) {
        if (!s.options().arguments.empty()) {
            s.say("pickdemo: takes no form path; it opens its own form");
            return qx::program::kExitUsage;
        }
        static const qx::FormDefinition definition{qx::pickdemo::design, qx::pickdemo::attach};
        qx::Form form;
        if (qx::OpenResult r = form.open(definition); !r) {
            s.say("pickdemo: the demonstration form could not open: " + r.why);
            return qx::program::kExitCannotOpen;
        }
        s.frontend().run();
        return 0;
    });
}
