// Finding and loading modules by path, and the shared library instances behind Library handles.
#include <algorithm>
#include <cstring>
#include <dlfcn.h>
#include <elf.h>
#include <fstream>
#include <iterator>
#include <link.h>
#include <map>
#include <sys/stat.h>
#include <system_error>

#include "digest.hpp"
#include "node.hpp"

namespace qx::detail {

namespace {

// The dynamic loader maps a file's segments without checking that the file holds them, and
// touching a mapped page beyond the end of the file kills the process. So a file is looked at
// before it is loaded: an ELF shared object of this process's word size, whose program headers,
// segments and section headers all lie inside the file. A truncated module fails here.
bool isWholeSharedObject(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    const std::uint64_t size = std::filesystem::file_size(file, ec);
    std::ifstream in(file, std::ios::binary);
    if (ec || !in) {
        error = "the file cannot be read";
        return false;
    }
    auto within = [size](std::uint64_t offset, std::uint64_t length) {
        return offset <= size && length <= size - offset;
    };
    ElfW(Ehdr) header{};
    if (!in.read(reinterpret_cast<char*>(&header), sizeof header) ||
        std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) {
        error = "the file is not a shared object";
        return false;
    }
    if (header.e_ident[EI_CLASS] != (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32) ||
        header.e_type != ET_DYN || header.e_phentsize != sizeof(ElfW(Phdr))) {
        error = "the file is not a shared object for this program";
        return false;
    }
    if (!within(header.e_phoff, std::uint64_t{header.e_phnum} * header.e_phentsize) ||
        (header.e_shnum != 0 &&
         !within(header.e_shoff, std::uint64_t{header.e_shnum} * header.e_shentsize))) {
        error = "the file is cut short";
        return false;
    }
    in.seekg(static_cast<std::streamoff>(header.e_phoff));
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        ElfW(Phdr) segment{};
        if (!in.read(reinterpret_cast<char*>(&segment), sizeof segment) ||
            (segment.p_filesz != 0 && !within(segment.p_offset, segment.p_filesz))) {
            error = "the file is cut short";
            return false;
        }
    }
    return true;
}

// The build stamps every module with a digest of its bytes (qxstamp). A file whose stamp is
// missing or does not match was not finished by the build or was damaged since, and the system
// loader may crash on it or load half of it; it never gets to see it. Each file is read and
// digested once: later loads of the same file, unchanged, only compare its identity.
bool carriesItsStamp(const std::filesystem::path& file, std::string& error) {
    struct stat st {};
    if (stat(file.c_str(), &st) != 0) {
        error = "the file cannot be read";
        return false;
    }
    struct Identity {
        dev_t device;
        ino_t inode;
        off_t size;
        std::int64_t modified;
        bool operator==(const Identity&) const = default;
    };
    const Identity identity{st.st_dev, st.st_ino, st.st_size,
                            std::int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec};
    static std::map<std::string, Identity> checked;
    if (auto it = checked.find(file.string()); it != checked.end() && it->second == identity) return true;
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.good() && !in.eof()) {
        error = "the file cannot be read";
        return false;
    }
    if (!stampHolds(bytes, error)) return false;
    checked[file.string()] = identity;
    return true;
}

class DlLoader final : public ModuleLoader {
public:
    void* load(const std::filesystem::path& file, std::string& error) override {
        if (!isWholeSharedObject(file, error) || !carriesItsStamp(file, error)) return nullptr;
        dlerror();
        void* h = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!h) {
            const char* e = dlerror();
            error = e ? e : "the file cannot be loaded";
        }
        return h;
    }
    void* symbol(void* handle, const char* name) override { return dlsym(handle, name); }
    void unload(void* handle) override { dlclose(handle); }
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
    if (it == aliases.end()) return OpenResult::failure("the alias '" + std::string(alias) + "' is not defined");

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
