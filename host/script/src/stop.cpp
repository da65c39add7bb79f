#include "qx/script/stop.hpp"

namespace qx::script {

Stop endedWhileWaiting(const Form& form) {
    return {kExitUsage, "the script ended while " + form.name() + " is still waiting"};
}

Stop endedInMessageBox() { return {kExitUsage, "the script ended while a message box is open"}; }

}  // namespace qx::script
