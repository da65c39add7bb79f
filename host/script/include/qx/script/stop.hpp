// What ends a run early, and the exit status each program leaves with. Every program and every
// display raises the same Stop, so one place in a program's start-up reports them all.
#pragma once

#include <string>

#include "qx/form.hpp"

namespace qx::script {

// The exit statuses of the toolkit's programs.
enum ExitStatus : int {
    kExitSuccess = 0,
    kExitFailedCheck = 1,  // an `expect` line did not hold
    kExitUsage = 2,        // the command line or the script cannot go on
    kExitCannotOpen = 3,   // the program's form cannot be opened
    kExitDisplayLost = 4,  // the connection to the window system broke while the program ran
    kExitUncaught = 5,     // the program's code or a form's handler threw an exception nothing caught
};

// Thrown where the run cannot go on, so that it unwinds through every nested wait to the
// program's main, which prints the message and exits with the status.
struct Stop {
    ExitStatus status;
    std::string message;
};

// A script that ran out while a form still waits for its user, or while a message box is open.
// Every display stops with these same words.
Stop endedWhileWaiting(const Form& form);
Stop endedInMessageBox();

}  // namespace qx::script
