// What the module check costs at each load, beside what the system loader itself spends on the
// same file: the check reads the ELF header, the program headers and the loadable segments
// through the open file and digests them; the system loader maps the same segments, relocates
// them and runs their initialisers, and unmaps them again when the module goes.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "bench.hpp"
#include "module_file.hpp"
#include "qx/runtime.hpp"

namespace qxbench {

void registerModuleBenchmarks() {
    for (const char* name : {"QX_UTILS", "duopick", "solopick"}) {
        const std::string file = (qx::Runtime::defaultModuleFolder() / (std::string(name) + ".so")).string();
        add(std::string("module/check/") + name, [file](benchmark::State& state) {
            for (auto _ : state) {
                const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
                std::string error;
                const bool ok = fd >= 0 && qx::detail::isStampedModule(fd, error);
                if (fd >= 0) close(fd);
                if (!ok) state.SkipWithError(("the module check failed: " + error).c_str());
            }
        });
        add(std::string("module/system_loader/") + name, [file](benchmark::State& state) {
            for (auto _ : state) {
                void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
                if (!handle) {
                    state.SkipWithError(dlerror());
                    break;
                }
                dlclose(handle);
            }
        });
    }
}

}  // namespace qxbench
