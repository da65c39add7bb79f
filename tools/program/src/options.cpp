// The command line of every program: the common options, the program's own, and --help.
#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string_view>

#include "frontend.hpp"
#include "qx/program.hpp"

namespace qx::program {

namespace {

const std::vector<OptionSpec>& commonOptions() {
    static const std::vector<OptionSpec> common{
        {"--display", displayNames("|"),
         "show the forms in windows (qt), in this terminal (terminal) or nowhere (headless, with --script)"},
        {"--look", "design|platform",
         "draw the forms as designed (design, the default) or in the desktop's style, colours and fonts (platform)"},
        {"--script", "FILE", "play the user with the script FILE"},
        {"--alias", "NAME=DIR", "paths :NAME:... name modules in the folder DIR (may be repeated)"},
        {"--help", "", "print this help and exit", "-h"},
        {"--version", "", "print the program's version and exit"},
    };
    return common;
}

const OptionSpec* lookUp(const std::vector<OptionSpec>& specs, std::string_view name) {
    for (const OptionSpec& s : specs)
        if (s.name == name || (!s.shortName.empty() && s.shortName == name)) return &s;
    return nullptr;
}

[[noreturn]] void usageError(std::string why) { throw script::Stop{script::kExitUsage, std::move(why)}; }

// The left column of --help: "-0, --null" or "    --title TEXT".
std::string optionColumn(const OptionSpec& s) {
    std::string left = s.shortName.empty() ? "    " : s.shortName + ", ";
    left += s.name;
    if (!s.value.empty()) left += " " + s.value;
    return left;
}

void put(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void printTable(const char* heading, const std::vector<std::pair<std::string, std::string>>& rows, std::size_t width) {
    if (rows.empty()) return;
    std::printf("\n%s\n", heading);
    for (const auto& [left, right] : rows) {
        std::printf("  %-*s", static_cast<int>(width + 2), left.c_str());
        put(right);
        put("\n");
    }
}

}  // namespace

std::string_view toolkitVersion() { return QX_TOOLKIT_VERSION; }

Options parseOptions(const std::vector<OptionSpec>& own, int argc, char** argv, std::string defaultDisplay) {
    Options o;
    o.display = std::move(defaultDisplay);
    // A list's items may come as tens of thousands of arguments: room for all of them at once
    // spares the copies that growing by steps makes and the free space it leaves behind.
    o.arguments.reserve(static_cast<std::size_t>(std::max(argc - 1, 0)));
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            o.arguments.push_back(std::move(arg));
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        std::string name = arg;
        std::optional<std::string> attached;
        if (const auto eq = arg.find('='); arg[1] == '-' && eq != std::string::npos) {
            name = arg.substr(0, eq);
            attached = arg.substr(eq + 1);
        }
        const OptionSpec* common = lookUp(commonOptions(), name);
        const OptionSpec* spec = common ? common : lookUp(own, name);
        if (!spec) usageError("unknown option " + name);

        std::string value;
        if (spec->value.empty()) {
            if (attached) usageError(name + " takes no value");
        } else if (attached) {
            value = *attached;
        } else if (i + 1 < argc) {
            value = argv[++i];
        } else {
            usageError(name + " needs a value");
        }

        if (!common) {
            o.given.emplace_back(spec->name, std::move(value));
        } else if (spec->name == "--alias") {
            const auto eq = value.find('=');
            if (eq == std::string::npos || eq == 0) usageError("--alias takes NAME=DIR, not '" + value + "'");
            o.aliases.emplace_back(value.substr(0, eq), value.substr(eq + 1));
        } else if (spec->name == "--display") {
            if (!findDisplay(value)) {
                // "a, b or c"
                std::string names = displayNames(", ");
                if (const auto last = names.rfind(", "); last != std::string::npos) names.replace(last, 2, " or ");
                usageError("--display takes " + names + ", not '" + value + "'");
            }
            o.display = std::move(value);
        } else if (spec->name == "--look") {
            if (value == "design") o.look = DisplayLook::Design;
            else if (value == "platform") o.look = DisplayLook::Platform;
            else usageError("--look takes design or platform, not '" + value + "'");
        } else if (spec->name == "--script") {
            o.script = std::move(value);
        } else {
            (spec->name == "--help" ? o.help : o.version) = true;
            return o;
        }
    }
    return o;
}

Session& Session::option(OptionSpec spec) {
    if (lookUp(commonOptions(), spec.name) || lookUp(own_, spec.name) ||
        (!spec.shortName.empty() && (lookUp(commonOptions(), spec.shortName) || lookUp(own_, spec.shortName))))
        throw std::logic_error(name_ + ": the option " + spec.name + " is declared twice");
    own_.push_back(std::move(spec));
    return *this;
}

const OptionSpec& Session::declared(std::string_view name) const {
    const OptionSpec* spec = lookUp(own_, name);
    if (!spec) throw std::logic_error(name_ + ": the program reads the option " + std::string(name) +
                                      " but never declared it");
    return *spec;
}

bool Session::given(std::string_view name) const { return !values(name).empty(); }

std::optional<std::string> Session::value(std::string_view name) const {
    std::vector<std::string> all = values(name);
    if (all.empty()) return std::nullopt;
    return std::move(all.back());
}

std::vector<std::string> Session::values(std::string_view name) const {
    const std::string& longName = declared(name).name;
    std::vector<std::string> all;
    for (const auto& [option, value] : options_.given)
        if (option == longName) all.push_back(value);
    return all;
}

void Session::printHelp() const {
    std::string synopsis = usage_;
    for (std::size_t at = synopsis.find('\n'); at != std::string::npos; at = synopsis.find('\n', at + 8))
        synopsis.insert(at + 1, "       ");
    put("usage: ");
    put(synopsis);
    put("\n");

    std::vector<std::pair<std::string, std::string>> own, arguments, common;
    for (const OptionSpec& s : own_) own.emplace_back(optionColumn(s), s.help);
    for (const auto& [argument, help] : positionals_) arguments.emplace_back(argument, help);
    for (const OptionSpec& s : commonOptions())
        common.emplace_back(optionColumn(s), s.name == "--display" ? s.help + "; default " + defaultDisplay_ : s.help);
    std::size_t width = 0;
    for (const auto* rows : {&own, &arguments, &common})
        for (const auto& row : *rows) width = std::max(width, row.first.size());
    printTable("Arguments:", arguments, width);
    printTable("Options:", own, width);
    printTable("Common options:", common, width);
    for (const std::string& text : notes_) {
        put("\n");
        put(text);
        put("\n");
    }
    std::fflush(stdout);
}

}  // namespace qx::program
