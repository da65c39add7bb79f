// The table of displays that --display chooses from, and the loading of their plug-ins.
#include <dlfcn.h>

#include <array>
#include <filesystem>
#include <map>

#include "frontend.hpp"
#include "qx/runtime.hpp"

namespace qx::program {

namespace {

constexpr std::array kDisplays{
    DisplayChoice{"headless", "headless"},
    DisplayChoice{"qt", "Qt"},
    DisplayChoice{"terminal", "terminal"},
};

// The plug-ins live in qx/displays beside the runtime library, as the modules live in qx/modules.
std::filesystem::path pluginFolder() { return Runtime::defaultModuleFolder().parent_path() / "displays"; }

}  // namespace

const DisplayChoice* findDisplay(std::string_view name) {
    for (const DisplayChoice& d : kDisplays)
        if (d.name == name) return &d;
    return nullptr;
}

std::string displayNames(std::string_view separator) {
    std::string names;
    for (const DisplayChoice& d : kDisplays) {
        if (!names.empty()) names += separator;
        names += d.name;
    }
    return names;
}

std::unique_ptr<Frontend> makeFrontend(const DisplayChoice& display, const char* programName, std::string& error) {
    // A plug-in stays loaded to the end of the process: its frontend's code owns the display,
    // and a display such as Qt's cannot be unloaded. It is a library of the installation, as the
    // display's own library is, and is loaded by its path, so that it finds that library beside
    // it through its run path.
    static std::map<std::string_view, MakeFrontend> loaded;
    auto it = loaded.find(display.name);
    if (it == loaded.end()) {
        const std::filesystem::path file = pluginFolder() / (std::string(display.name) + ".so");
        std::error_code ec;
        if (!std::filesystem::exists(file, ec)) {
            error = "this build has no " + std::string(display.title) + " display (no " + file.string() +
                    "); use --display headless";
            return nullptr;
        }
        void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        void* entry = handle ? dlsym(handle, "qx_frontend") : nullptr;
        if (!entry) {
            const char* why = dlerror();
            error = "the " + std::string(display.title) + " display cannot be loaded: " + (why ? why : file.string());
            return nullptr;
        }
        const FrontendPlugin* plugin = reinterpret_cast<const FrontendPlugin* (*)()>(entry)();
        if (!plugin || plugin->magic != kFrontendMagic || plugin->version != kFrontendVersion || !plugin->make) {
            error = "the " + std::string(display.title) + " display cannot be loaded: " + file.string() +
                    " is a plug-in of another build of the toolkit";
            return nullptr;
        }
        it = loaded.emplace(display.name, plugin->make).first;
    }
    return it->second(programName, error);
}

}  // namespace qx::program
