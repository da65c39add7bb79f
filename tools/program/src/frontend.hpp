// The displays a program can run on. Each has a frontend that sets it up for the program's run
// (installed in the runtime, with whatever it needs around it, such as Qt's application object)
// and hands out the driver its scripted user acts through. Adding a display is one more frontend
// and one more row of the table in displays.cpp.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "qx/script/driver.hpp"

namespace qx::program {

class Frontend {
public:
    virtual ~Frontend() = default;
    virtual script::InputDriver& driver() = 0;
};

struct DisplayChoice {
    std::string_view name;  // as --display names it
    // Sets the display up, or gives null with `error` saying why it cannot run here.
    std::unique_ptr<Frontend> (*make)(const char* programName, std::string& error);
};

// The row of the table for a --display name, or null.
const DisplayChoice* findDisplay(std::string_view name);
// The names of the table, in its order, with `separator` between them.
std::string displayNames(std::string_view separator);

std::unique_ptr<Frontend> makeHeadlessFrontend(const char* programName, std::string& error);
std::unique_ptr<Frontend> makeQtFrontend(const char* programName, std::string& error);
std::unique_ptr<Frontend> makeTerminalFrontend(const char* programName, std::string& error);

}  // namespace qx::program
