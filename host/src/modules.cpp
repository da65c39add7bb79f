// Finding and loading modules by path, and the shared library instances behind Library handles.
#include <algorithm>
#include <dlfcn.h>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

#include "module_file.hpp"
#include "node.hpp"

namespace qx::detail {

namespace {

// An open file, closed with its owner.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) close(fd_);
    }
    Descriptor(Descriptor&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& o) noexcept {
        std::swap(fd_, o.fd_);
        return *this;
    }
    int get() const { return fd_; }

private:
    int fd_;
};

// The real loader. A file is opened once; the check reads it through that descriptor and the
// system loader is given the same descriptor to load (/proc/self/fd/N), so whatever the path names
// afterwards (a symbolic link swapped, a file renamed over it) is not what gets loaded, and nothing
// of an earlier load is trusted. The system loader knows a loaded object by the names it was
// opened by, and would hand out an object it has under the name /proc/self/fd/N for any later file
// that gets descriptor N; so each descriptor stays open while the object it named is loaded. A file
// already loaded (the same device and inode) is not read again by the system loader, so it is not
// checked again either: what runs is what was checked when it was loaded.
class DlLoader final : public ModuleLoader {
public:
    void* load(const std::filesystem::path& file, std::string& error) override {
        // Non-blocking, so that a FIFO put where the module was does not hang the open.
        Descriptor fd(open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
        // Kept open as long as the module is loaded, so not one of the standard descriptors that
        // a program started without them would reuse for its own input or output.
        if (fd.get() >= 0 && fd.get() <= STDERR_FILENO) fd = Descriptor(fcntl(fd.get(), F_DUPFD_CLOEXEC, STDERR_FILENO + 1));
        struct stat st {};
        if (fd.get() < 0 || fstat(fd.get(), &st) != 0) {
            error = "the file cannot be read";
            return nullptr;
        }
        for (auto& [handle, loaded] : loaded_) {
            if (loaded.device != st.st_dev || loaded.inode != st.st_ino) continue;
            // Loaded already: the system loader finds it by the name it was first loaded by.
            if (void* again = dlopen(name(loaded.names.front()).c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD)) {
                ++loaded.loads;
                return again;
            }
        }
        if (!isStampedModule(fd.get(), error)) return nullptr;
        dlerror();
        void* handle = dlopen(name(fd).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* e = dlerror();
            error = e ? e : "the file cannot be loaded";
            return nullptr;
        }
        Loaded& loaded = loaded_[handle];
        loaded.device = st.st_dev;
        loaded.inode = st.st_ino;
        loaded.names.push_back(std::move(fd));
        ++loaded.loads;
        return handle;
    }

    void* symbol(void* handle, const char* name) override { return dlsym(handle, name); }

    void unload(void* handle) override {
        dlclose(handle);
        auto it = loaded_.find(handle);
        if (it == loaded_.end() || --it->second.loads > 0) return;
        // An object that the system loader keeps loaded after its last close keeps its names too.
        if (void* still = dlopen(name(it->second.names.front()).c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD)) {
            dlclose(still);
            return;
        }
        loaded_.erase(it);
    }

private:
    struct Loaded {
        dev_t device{};
        ino_t inode{};
        std::vector<Descriptor> names;
        int loads = 0;
    };
    static std::string name(const Descriptor& fd) { return "/proc/self/fd/" + std::to_string(fd.get()); }

    std::map<void*, Loaded> loaded_;
};

// Only letters, digits, '_' and '-' may name an alias or a file: nothing that could make a path
// step out of the alias's folder, or name a hidden or relative file.
bool isPlainName(std::string_view s) {
    if (s.empty() || s.size() > 64) return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

OpenResult resolve(std::string_view path, std::filesystem::path& file) {
    // ":Alias:Name"
    if (path.size() < 4 || path[0] != ':')
        return OpenResult::failure("'" + std::string(path) + "' is not of the form :Alias:Name");
    const auto second = path.find(':', 1);
    if (second == std::string_view::npos)
        return OpenResult::failure("'" + std::string(path) + "' is not of the form :Alias:Name");
    const std::string_view alias = path.substr(1, second - 1);
    const std::string_view name = path.substr(second + 1);
    if (!isPlainName(alias) || !isPlainName(name))
        return OpenResult::failure("'" + std::string(path) + "' names something outside an alias's folder");

    auto& aliases = state().aliases;
    auto it = aliases.find(lower(alias));
    if (it == aliases.end())
        return OpenResult::failure("the alias '" + std::string(alias) + "' is not defined (Runtime::setAlias(\"" +
                                   std::string(alias) + "\", folder) defines it, as --alias " + std::string(alias) +
                                   "=DIR does on a program's command line)");

    std::error_code ec;
    std::filesystem::directory_iterator dir(it->second, ec);
    if (ec) return OpenResult::failure("the folder of alias '" + std::string(alias) + "' cannot be read: " + ec.message());
    std::vector<std::filesystem::path> matches;
    for (const auto& entry : dir) {
        std::error_code fileEc;
        if (!entry.is_regular_file(fileEc) || fileEc) continue;
        const auto& p = entry.path();
        if (p.extension() == ".so" && equalsNoCase(p.stem().string(), name)) matches.push_back(p);
    }
    if (matches.empty())
        return OpenResult::failure("no module '" + std::string(name) + "' in the folder of alias '" + std::string(alias) + "'");
    // Two files that differ only in case: take the same one every time.
    std::sort(matches.begin(), matches.end());
    file = matches.front();
    return OpenResult::success();
}

}  // namespace

std::shared_ptr<ModuleLoader> loader() {
    auto& s = state();
    if (!s.loader) s.loader = std::make_shared<DlLoader>();
    return s.loader;
}

Module::~Module() {
    if (handle) {
        loader->unload(handle);
        --state().liveModules;
    }
}

OpenResult loadModule(std::string_view path, ModuleKind kind, std::shared_ptr<Module>& out) {
    std::filesystem::path file;
    OpenResult found = resolve(path, file);
    if (!found) return found;

    std::string error;
    std::shared_ptr<ModuleLoader> via = loader();
    void* handle = via->load(file, error);
    if (!handle) return OpenResult::failure(file.filename().string() + " is not a loadable module: " + error);
    auto module = std::make_shared<Module>();
    module->handle = handle;
    module->loader = via;
    ++state().liveModules;  // from here on, the Module unloads the file on every way out

    auto entry = reinterpret_cast<qx_module_fn>(via->symbol(handle, "qx_module"));
    if (!entry) return OpenResult::failure(file.filename().string() + " is not a module of this runtime");
    // The entry point lies in the file's code, so it tells which mapped object is the file.
    noteMapping(*module, reinterpret_cast<const void*>(entry));
    auto& modules = state().modules;
    std::erase_if(modules, [](const auto& m) { return m.expired(); });
    modules.push_back(module);
    const ModuleDescriptor* d = entry();
    if (!d || d->magic != kModuleMagic) return OpenResult::failure(file.filename().string() + " has no valid module descriptor");
    if (d->interfaceVersion != kModuleInterfaceVersion)
        return OpenResult::failure(file.filename().string() + " was built for interface version " +
                                   std::to_string(d->interfaceVersion) + ", not " +
                                   std::to_string(kModuleInterfaceVersion));
    // A module built against headers that lay out what it shares with the runtime otherwise
    // would misread the runtime's memory, whatever its version says.
    if (d->layout != kModuleLayout)
        return OpenResult::failure(file.filename().string() +
                                   " was built against another layout of the runtime's shared structures; "
                                   "rebuild it against this runtime's headers");
    if (d->kind != kind)
        return OpenResult::failure(file.filename().string() + (kind == ModuleKind::Form ? " is not a form" : " is not a library"));
    if (!d->name || !equalsNoCase(d->name, file.stem().string()))
        return OpenResult::failure(file.filename().string() + " calls itself by another name");
    if ((kind == ModuleKind::Form && !d->form) || (kind == ModuleKind::Library && !d->createLibrary))
        return OpenResult::failure(file.filename().string() + " has nothing to open");
    module->descriptor = d;
    out = std::move(module);
    return OpenResult::success();
}

// Library entries ------------------------------------------------------------------------------

namespace {

LibraryEntry* entryOf(LibraryBase* lib) {
    for (auto& e : state().libraries)
        if (e->instance.get() == lib) return e.get();
    return nullptr;
}

void releaseEntry(LibraryBase* lib) {
    LibraryEntry* e = entryOf(lib);
    if (!e || --e->refs > 0) return;
    auto& libs = state().libraries;
    auto it = std::find_if(libs.begin(), libs.end(), [e](auto& p) { return p.get() == e; });
    std::unique_ptr<LibraryEntry> owned = std::move(*it);
    libs.erase(it);
    owned->instance.reset();  // before its module is unloaded
    owned->module.reset();
}

}  // namespace

LibraryRef::LibraryRef(const LibraryRef& o) : lib_(o.lib_) {
    if (LibraryEntry* e = entryOf(lib_)) ++e->refs;
}

LibraryRef& LibraryRef::operator=(const LibraryRef& o) {
    if (this == &o) return *this;
    if (LibraryEntry* e = entryOf(o.lib_)) ++e->refs;
    close();
    lib_ = o.lib_;
    return *this;
}

LibraryRef::~LibraryRef() { close(); }

void LibraryRef::close() {
    LibraryBase* lib = lib_;
    lib_ = nullptr;
    if (lib) releaseEntry(lib);
}

OpenResult LibraryRef::open(std::string_view path, std::string_view interfaceId) {
    if (std::string why; !Runtime::instance().checkFormThread("Library.open", &why))
        return OpenResult::failure(std::move(why));
    close();
    std::shared_ptr<Module> module;
    OpenResult loaded = loadModule(path, ModuleKind::Library, module);
    if (!loaded) return loaded;

    // The loader hands out one handle per loaded file, however the path to it was spelled, so
    // the handle tells whether this library already has its instance.
    for (auto& e : state().libraries) {
        if (e->module->handle == module->handle) {
            if (e->instance->interfaceId() != interfaceId)
                return OpenResult::failure("the library does not offer interface " + std::string(interfaceId));
            ++e->refs;
            lib_ = e->instance.get();
            return OpenResult::success();  // `module` goes: the entry holds its own load of the file
        }
    }
    std::unique_ptr<LibraryBase> instance(module->descriptor->createLibrary());
    if (!instance) return OpenResult::failure("the library could not be created");
    if (instance->interfaceId() != interfaceId) {
        instance.reset();
        return OpenResult::failure("the library does not offer interface " + std::string(interfaceId));
    }
    auto entry = std::make_unique<LibraryEntry>();
    entry->module = std::move(module);
    entry->instance = std::move(instance);
    entry->refs = 1;
    LibraryBase* lib = entry->instance.get();
    state().libraries.push_back(std::move(entry));
    lib_ = lib;
    lib->open();
    return OpenResult::success();
}

}  // namespace qx::detail

namespace qx {

void Runtime::setModuleLoader(std::unique_ptr<ModuleLoader> loader) {
    // Null brings the real loader back the next time a module is loaded.
    detail::state().loader = std::move(loader);
}

}  // namespace qx
