// ticket_desk: sells a ticket for one of tonight's shows with a form of its own, the module
// "ticket" in ticket_desk_forms/ beside the program, and prints what was booked. The shows go into
// the form's list through the toolkit's library.
#include <filesystem>

#include "qx/program.hpp"
#include "qx/qx_utils.hpp"
#include "qx/runtime.hpp"

int main(int argc, char** argv) {
    qx::program::Session session("ticket_desk", "ticket_desk [OPTIONS]", "qt");
    session.version(TICKET_DESK_VERSION);
    return session.run(argc, argv, [](qx::program::Session& s) {
        // The program's own forms are found beside it, wherever it was installed.
        std::error_code ec;
        const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (ec) s.fail(qx::script::kExitCannotOpen, "cannot tell where the program is: " + ec.message());
        qx::Runtime::instance().setAlias("Tickets", self.parent_path() / "ticket_desk_forms");

        qx::Library<qx::QxUtils> qx_UtilsLib;
        if (qx::OpenResult r = qx_UtilsLib.open(qx::kQxUtilsPath); !r)
            s.fail(qx::script::kExitCannotOpen, "cannot open QX_UTILS: " + r.why);
        qx::Form desk;
        if (qx::OpenResult r = desk.open(":Tickets:ticket"); !r)
            s.fail(qx::script::kExitCannotOpen, "cannot open the ticket form: " + r.why);
        qx_UtilsLib->qx_arrayToList(desk["Shows.theList"], qx::listArray{"Hamlet", "Tosca", "The Seagull"}, false);
        const qx::String show = desk.wait();
        desk.close();
        s.say(show.empty() || show == "Cancel" ? "no ticket sold" : "booked: " + show);
        return 0;
    });
}
