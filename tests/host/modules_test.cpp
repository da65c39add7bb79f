// Modules and libraries: which paths are accepted, which files are refused as modules (and that
// a refusal leaves nothing loaded), the loader behind its interface, and the one shared
// instance of each library.
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "host_fixture.hpp"
#include "qx/library.hpp"
#include "qx/module.hpp"
#include "testlib.hpp"

namespace qx::test {
namespace {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "qx-host-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Changes one byte in the middle of the first loadable segment whose flags are exactly `flags`;
// false when the file has no such segment.
bool flipInSegment(std::string& bytes, unsigned flags) {
    ElfW(Ehdr) header;
    std::memcpy(&header, bytes.data(), sizeof header);
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        ElfW(Phdr) segment;
        std::memcpy(&segment, bytes.data() + header.e_phoff + i * sizeof segment, sizeof segment);
        if (segment.p_type != PT_LOAD || segment.p_flags != flags || segment.p_filesz == 0) continue;
        char& byte = bytes[segment.p_offset + segment.p_filesz / 2];
        byte = static_cast<char>(byte ^ 0x5a);
        return true;
    }
    return false;
}

// Where the last byte that is not zero of the file's loadable segments lies, plus one.
std::size_t endOfLoadedBytes(const std::string& bytes) {
    ElfW(Ehdr) header;
    std::memcpy(&header, bytes.data(), sizeof header);
    std::size_t end = 0;
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        ElfW(Phdr) segment;
        std::memcpy(&segment, bytes.data() + header.e_phoff + i * sizeof segment, sizeof segment);
        if (segment.p_type == PT_LOAD) end = std::max<std::size_t>(end, segment.p_offset + segment.p_filesz);
    }
    while (end > 0 && bytes[end - 1] == '\0') --end;
    return end;
}

// Where the digest of the file's stamp lies: after the header of its note, named "QX".
std::size_t stampOffset(const std::string& bytes) {
    const std::string note("\3\0\0\0\x20\0\0\0\x01\0\x58\x51QX\0\0", 16);
    const std::size_t at = bytes.find(note);
    return at == std::string::npos ? 0 : at + note.size();
}

// Whether the process has any part of the file mapped.
bool isMapped(const fs::path& file) {
    std::error_code ec;
    const fs::path real = fs::weakly_canonical(file, ec);
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find(real.string()) != std::string::npos) return true;
    return false;
}

class ModulesTest : public RuntimeTest {
protected:
    TempFolder temp;

    void TearDown() override {
        Runtime::instance().setModuleLoader(nullptr);
        Runtime::instance().removeAlias("Bad");
        RuntimeTest::TearDown();
    }

    static void expectNothingLeft() {
        EXPECT_EQ(Runtime::instance().loadedModuleCount(), 0u);
        EXPECT_EQ(Runtime::instance().openLibraryCount(), 0u);
        EXPECT_TRUE(Runtime::instance().openForms().empty());
    }
};

TEST_F(ModulesTest, PathsMayOnlyNameAFileInsideAnAliasesFolder) {
    Runtime& rt = Runtime::instance();
    const std::string longest(64, 'a');
    rt.setAlias(longest, testModuleFolder());
    rt.setAlias(longest + "a", testModuleFolder());
    rt.setAlias("Te.st", testModuleFolder());
    // A module right beside the folder of the alias Inner, to be reached only by stepping out.
    fs::create_directory(temp.path() / "inner");
    fs::copy_file(testModuleFolder() / "sample.so", temp.path() / "sample.so");
    rt.setAlias("Inner", temp.path() / "inner");

    const std::string bad[] = {
        "", ":", "::", ":::", ":Test:", "::sample", "Test:sample", ":Test", " :Test:sample",
        ":Test:sample ", ":Test:sample:", ":Test::sample", ":Test:sample.so", ":Test:.sample",
        ":Test:..", ":Inner:../sample", ":Inner:..", ":Test:sub/sample", ":Test:/sample",
        ":Test:sample\\", ":Test:sam ple", ":Test:sampl?", ":Test:*", ":Te.st:sample",
        ":Te/st:sample", ":" + longest + "a:sample", ":Test:" + std::string(65, 's'),
        std::string(":Test:sample\0x", 14), ":Test:sample\n", ":Nowhere:sample", ":Test:nothere",
    };
    for (const std::string& path : bad) {
        SCOPED_TRACE("'" + path + "'");
        Form form;
        const OpenResult r = form.open(path);
        EXPECT_FALSE(r);
        EXPECT_FALSE(r.why.empty());
        EXPECT_FALSE(form.isOpen());
        Library<TestLib> lib;
        EXPECT_FALSE(lib.open(path));
        EXPECT_FALSE(lib.isOpen());
        expectNothingLeft();
    }
    // The same names in any case, and the longest alias allowed.
    for (const std::string& path : std::vector<std::string>{":Test:sample", ":TEST:SAMPLE", ":test:Sample",
                                                           ":" + longest + ":sample"}) {
        SCOPED_TRACE(path);
        Form form;
        EXPECT_TRUE(form.open(path)) << form.open(path).why;
        form.close();
    }
    rt.removeAlias(longest);
    rt.removeAlias(longest + "a");
    rt.removeAlias("Te.st");
    rt.removeAlias("Inner");
}

// Files that must not open as modules. Each case makes its folder's contents; the alias "Bad"
// names that folder unless the case names another.
TEST_F(ModulesTest, FilesThatAreNotRightModulesAreRefused) {
    const std::string sample = readFile(testModuleFolder() / "sample.so");
    ASSERT_GT(sample.size(), 8192u);
    auto truncated = [&sample](std::size_t size) {
        return [&sample, size](const fs::path& dir) {
            writeFile(dir / "sample.so", sample.substr(0, size));
            return dir;
        };
    };
    // Cut, then padded back to the full size with zeros, as a copy that stopped half way leaves
    // a file behind: every header still lies inside the file.
    auto padded = [&sample](std::size_t size) {
        return [&sample, size](const fs::path& dir) {
            writeFile(dir / "sample.so", sample.substr(0, size) + std::string(sample.size() - size, '\0'));
            return dir;
        };
    };
    // Zeros over `length` bytes at `offset`, the size unchanged.
    auto zeroed = [&sample](std::size_t offset, std::size_t length) {
        return [&sample, offset, length](const fs::path& dir) {
            writeFile(dir / "sample.so", std::string(sample).replace(offset, length, length, '\0'));
            return dir;
        };
    };
    ASSERT_NE(stampOffset(sample), 0u);
    // One byte changed in the middle of the first loadable segment with these flags.
    auto flipped = [&sample](unsigned flags) {
        return [&sample, flags](const fs::path& dir) {
            std::string bytes = sample;
            writeFile(dir / "sample.so", flipInSegment(bytes, flags) ? bytes : std::string());
            return dir;
        };
    };
    struct Case {
        const char* what;
        ModuleKind asked;
        std::string path;
        std::function<fs::path(const fs::path& dir)> make;  // returns the folder for "Bad"
        const char* why = "";                                 // what the reason says, when it is the file's
    };
    const std::vector<Case> cases = {
        {"an empty file", ModuleKind::Form, ":Bad:sample",
         [](const fs::path& dir) { writeFile(dir / "sample.so", ""); return dir; }},
        {"a text file", ModuleKind::Form, ":Bad:sample",
         [](const fs::path& dir) { writeFile(dir / "sample.so", "not a module\n"); return dir; }},
        {"random bytes", ModuleKind::Library, ":Bad:sample",
         [](const fs::path& dir) {
             std::mt19937 random(1234);
             std::string bytes(8192, '\0');
             for (char& c : bytes) c = static_cast<char>(random() & 0xff);
             bytes[0] = 'R';  // anything but the start of a shared object
             writeFile(dir / "sample.so", bytes);
             return dir;
         }},
        {"cut after the ELF header", ModuleKind::Form, ":Bad:sample", truncated(64), "cut short"},
        {"cut inside the program headers", ModuleKind::Form, ":Bad:sample", truncated(300), "cut short"},
        {"cut after 1000 bytes", ModuleKind::Form, ":Bad:sample", truncated(1000), "cut short"},
        {"cut after 4096 bytes", ModuleKind::Form, ":Bad:sample", truncated(4096), "cut short"},
        {"cut in the middle", ModuleKind::Form, ":Bad:sample", truncated(sample.size() / 2), "cut short"},
        {"cut by one byte", ModuleKind::Form, ":Bad:sample", truncated(sample.size() - 1), "cut short"},
        {"cut after 4096 bytes and padded with zeros", ModuleKind::Form, ":Bad:sample", padded(4096)},
        {"cut after 65536 bytes and padded with zeros", ModuleKind::Form, ":Bad:sample", padded(65536)},
        {"cut in the middle and padded with zeros", ModuleKind::Form, ":Bad:sample", padded(sample.size() / 2)},
        {"the last eight bytes it loads zeroed", ModuleKind::Form, ":Bad:sample",
         zeroed(endOfLoadedBytes(sample) - 8, 8), "does not match the stamp"},
        {"a byte changed in its code", ModuleKind::Form, ":Bad:sample", flipped(PF_R | PF_X), "does not match the stamp"},
        {"a byte changed in its data", ModuleKind::Form, ":Bad:sample", flipped(PF_R | PF_W), "does not match the stamp"},
        {"its stamp blank", ModuleKind::Form, ":Bad:sample", zeroed(stampOffset(sample), 32), "never stamped"},
        {"a shared object not built as a module", ModuleKind::Library, ":Bad:sample",
         [](const fs::path& dir) {
             fs::copy_file(Runtime::defaultModuleFolder() / ".." / ".." / "libqxhost.so", dir / "sample.so");
             return dir;
         },
         "carries no stamp"},
        {"no qx_module entry point", ModuleKind::Form, ":Test:noentry", {}},
        {"a bad magic number", ModuleKind::Form, ":Test:badmagic", {}},
        {"another interface version", ModuleKind::Form, ":Test:badversion", {}},
        {"built against headers of another layout", ModuleKind::Form, ":Test:otherlayout", {}},
        {"a library asked for as a form", ModuleKind::Form, ":Test:testlib", {}},
        {"a form asked for as a library", ModuleKind::Library, ":Test:sample", {}},
        {"a descriptor name that is not the file's", ModuleKind::Form, ":Bad:renamed",
         [](const fs::path& dir) {
             fs::copy_file(testModuleFolder() / "sample.so", dir / "renamed.so");
             return dir;
         }},
        {"a folder named like a module", ModuleKind::Form, ":Bad:sample",
         [](const fs::path& dir) { fs::create_directory(dir / "sample.so"); return dir; }},
        {"an alias to a missing folder", ModuleKind::Form, ":Bad:sample",
         [](const fs::path& dir) { return dir / "missing"; }},
        {"an alias to a file", ModuleKind::Form, ":Bad:sample",
         [](const fs::path& dir) {
             fs::copy_file(testModuleFolder() / "sample.so", dir / "sample.so");
             return dir / "sample.so";
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path dir = temp.path() / std::to_string(++n);
        fs::create_directory(dir);
        if (c.make) Runtime::instance().setAlias("Bad", c.make(dir));
        OpenResult r;
        if (c.asked == ModuleKind::Form) {
            Form form;
            r = form.open(c.path);
            EXPECT_FALSE(form.isOpen());
        } else {
            Library<TestLib> lib;
            r = lib.open(c.path);
            EXPECT_FALSE(lib.isOpen());
        }
        EXPECT_FALSE(r);
        EXPECT_FALSE(r.why.empty());
        EXPECT_NE(r.why.find(c.why), std::string::npos) << r.why;
        expectNothingLeft();
        // Refused before the system loader saw it: nothing of the file was ever mapped.
        EXPECT_FALSE(isMapped(dir / "sample.so"));
    }
}

// A module built before a change of the structures it shares with the runtime would pass every
// other check and misread the runtime's memory, so each such change raises the interface version,
// and the fingerprint of the layout at each version is recorded here. The figures are those of
// this platform's ABI (x86-64, GNU C++ library).
TEST(ModuleLayoutTest, TheInterfaceVersionIsRaisedWithEveryChangeOfTheSharedLayout) {
#if !(defined(__x86_64__) && defined(__GLIBCXX__))
    GTEST_SKIP() << "the fingerprints recorded here are those of x86-64 with the GNU C++ library";
#endif
    const std::map<std::uint32_t, std::uint64_t> fingerprints = {
        {5, 0xe72d4ee3903f8eed},
        {6, 0xd6b6cdf8189f1491},
        {7, 0x61dee320b568ed00},
        {8, 0xe65624d4c9fcdff4},
    };
    char shown[24];
    std::snprintf(shown, sizeof shown, "%#018llx", static_cast<unsigned long long>(kModuleLayout));
    const auto known = fingerprints.find(kModuleInterfaceVersion);
    ASSERT_TRUE(known != fingerprints.end()) << "record the fingerprint of version " << kModuleInterfaceVersion
                                         << " here: " << shown;
    EXPECT_EQ(known->second, kModuleLayout)
        << "the shared layout changed (fingerprint " << shown << "): raise kModuleInterfaceVersion in "
        << "qx/module.hpp and record the new version's fingerprint here";
}

TEST_F(ModulesTest, ACopyUnderAnotherCaseOfTheSameNameOpens) {
    fs::copy_file(testModuleFolder() / "sample.so", temp.path() / "SAMPLE.so");
    Runtime::instance().setAlias("Bad", temp.path());
    Form form;
    const OpenResult r = form.open(":bad:Sample");
    EXPECT_TRUE(r) << r.why;
    EXPECT_EQ(form.name(), "Sample_Form");
}

// What packaging does to every installed shared object leaves a module loadable: the stamp covers
// only what the system loader reads, which none of these change. Each case must change the file,
// or it would show nothing.
TEST_F(ModulesTest, AModuleStaysLoadableAfterStripAndADebugSplit) {
    const std::string strip = QX_STRIP, objcopy = QX_OBJCOPY;
    const struct {
        const char* what;
        std::string commands;  // FILE stands for the module's path
    } cases[] = {
        {"strip", strip + " FILE"},
        {"strip --strip-unneeded", strip + " --strip-unneeded FILE"},
        {"strip as Debian's dh_strip runs it", strip + " --remove-section=.comment --remove-section=.note --strip-unneeded FILE"},
        {"a debug split", objcopy + " --only-keep-debug FILE FILE.debug && " + objcopy + " --strip-debug FILE && " +
                              objcopy + " --add-gnu-debuglink=FILE.debug FILE"},
        {"debugging information compressed", objcopy + " --compress-debug-sections FILE"},
    };
    const std::string sample = readFile(testModuleFolder() / "sample.so");
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path dir = temp.path() / std::to_string(++n);
        fs::create_directory(dir);
        const fs::path file = dir / "sample.so";
        writeFile(file, sample);
        std::string command = c.commands;
        for (std::size_t at; (at = command.find("FILE")) != std::string::npos;) command.replace(at, 4, file.string());
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        ASSERT_NE(readFile(file), sample);
        Runtime::instance().setAlias("Bad", dir);
        Form form;
        const OpenResult r = form.open(":Bad:sample");
        EXPECT_TRUE(r) << r.why;
        EXPECT_EQ(form.name(), "Sample_Form");
        form.close();
        expectNothingLeft();
    }
}

// A copy of the module with its code zeroed: the system loader would run zeros.
std::string withoutItsCode(std::string bytes) {
    ElfW(Ehdr) header;
    std::memcpy(&header, bytes.data(), sizeof header);
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        ElfW(Phdr) segment;
        std::memcpy(&segment, bytes.data() + header.e_phoff + i * sizeof segment, sizeof segment);
        if (segment.p_type == PT_LOAD && (segment.p_flags & PF_X))
            bytes.replace(segment.p_offset, segment.p_filesz, segment.p_filesz, '\0');
    }
    return bytes;
}

// A module file written over in place, the same file with its modification time put back, is
// checked again when it is next loaded: nothing of an earlier check is trusted.
TEST_F(ModulesTest, AFileChangedInPlaceWithItsTimePutBackIsCheckedAgain) {
    const std::string sample = readFile(testModuleFolder() / "sample.so");
    const fs::path file = temp.path() / "sample.so";
    writeFile(file, sample);
    Runtime::instance().setAlias("Bad", temp.path());
    struct stat before {};
    ASSERT_EQ(stat(file.c_str(), &before), 0);
    auto overwrite = [&](const std::string& bytes) {
        std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);  // no truncation: the same file
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        const timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
        struct stat after {};
        ASSERT_EQ(stat(file.c_str(), &after), 0);
        ASSERT_EQ(after.st_ino, before.st_ino);
        ASSERT_EQ(after.st_size, before.st_size);
        ASSERT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Form form;
        ASSERT_TRUE(form.open(":Bad:sample"));
        form.close();
        overwrite(withoutItsCode(sample));
        const OpenResult r = form.open(":Bad:sample");
        EXPECT_FALSE(r);
        EXPECT_NE(r.why.find("does not match the stamp"), std::string::npos) << r.why;
        expectNothingLeft();
        EXPECT_FALSE(isMapped(file));
        overwrite(sample);
    }
}

// The path is followed once: while another thread keeps pointing the module's name at a good file
// and at a damaged one, every load is of the good file or a refusal, never of the damaged one.
TEST_F(ModulesTest, ANameSwappedWhileItLoadsGivesTheGoodFileOrARefusal) {
    const std::string sample = readFile(testModuleFolder() / "sample.so");
    writeFile(temp.path() / "good", sample);
    writeFile(temp.path() / "damaged", withoutItsCode(sample));
    const fs::path name = temp.path() / "sample.so";
    fs::create_symlink("good", name);
    Runtime::instance().setAlias("Bad", temp.path());

    std::atomic<bool> stop = false;
    std::atomic<int> swaps = 0;
    std::thread swapper([&] {
        const fs::path next = temp.path() / "next";
        for (bool good = false; !stop; good = !good, ++swaps) {
            std::error_code ec;
            fs::remove(next, ec);
            fs::create_symlink(good ? "good" : "damaged", next, ec);
            fs::rename(next, name, ec);
        }
    });
    int loads = 0, refusals = 0;
    for (int i = 0; i < 500; ++i) {
        Form form;
        const OpenResult r = form.open(":Bad:sample");
        if (r) {
            ++loads;
            EXPECT_EQ(form.name(), "Sample_Form");
            form.close();
        } else {
            ++refusals;
            EXPECT_NE(r.why.find("does not match the stamp"), std::string::npos) << r.why;
        }
        expectNothingLeft();
    }
    stop = true;
    swapper.join();
    EXPECT_GT(swaps, 0);
    RecordProperty("loads", loads);
    RecordProperty("refusals", refusals);
}

// A loader that counts what it does, and can fail in chosen ways.
struct LoaderLog {
    int loads = 0;
    int unloads = 0;
};

class TestLoader final : public ModuleLoader {
public:
    enum class Mode { Work, FailToLoad, HideEntry };
    TestLoader(LoaderLog& log, Mode mode) : log_(log), mode_(mode) {}
    void* load(const fs::path& file, std::string& error) override {
        if (mode_ == Mode::FailToLoad) {
            error = "no loading today";
            return nullptr;
        }
        void* h = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!h) error = dlerror();
        if (h) ++log_.loads;
        return h;
    }
    void* symbol(void* handle, const char* name) override {
        return mode_ == Mode::HideEntry ? nullptr : dlsym(handle, name);
    }
    void unload(void* handle) override {
        ++log_.unloads;
        dlclose(handle);
    }

private:
    LoaderLog& log_;
    Mode mode_;
};

TEST_F(ModulesTest, TheLoaderSaysWhyItFailedAndEveryLoadIsUnloaded) {
    LoaderLog counts;
    Runtime::instance().setModuleLoader(std::make_unique<TestLoader>(counts, TestLoader::Mode::FailToLoad));
    Form form;
    OpenResult r = form.open(":Test:sample");
    EXPECT_FALSE(r);
    EXPECT_NE(r.why.find("no loading today"), std::string::npos) << r.why;
    Library<TestLib> lib;
    EXPECT_FALSE(lib.open(":Test:testlib"));
    expectNothingLeft();

    Runtime::instance().setModuleLoader(std::make_unique<TestLoader>(counts, TestLoader::Mode::HideEntry));
    EXPECT_FALSE(form.open(":Test:sample"));
    EXPECT_FALSE(lib.open(":Test:testlib"));
    EXPECT_EQ(counts.loads, 2);
    EXPECT_EQ(counts.unloads, 2);
    expectNothingLeft();

    Runtime::instance().setModuleLoader(std::make_unique<TestLoader>(counts, TestLoader::Mode::Work));
    ASSERT_TRUE(form.open(":Test:sample"));
    ASSERT_TRUE(lib.open(":Test:testlib"));
    EXPECT_EQ(Runtime::instance().loadedModuleCount(), 2u);
    form.close();
    lib.close();
    EXPECT_EQ(counts.loads, 4);
    EXPECT_EQ(counts.unloads, 4);
    expectNothingLeft();
}

TEST_F(ModulesTest, AModuleIsUnloadedByTheLoaderThatLoadedIt) {
    Form form;
    ASSERT_TRUE(form.open(":Test:sample"));  // through the real loader
    LoaderLog counts;
    Runtime::instance().setModuleLoader(std::make_unique<TestLoader>(counts, TestLoader::Mode::Work));
    form.close();
    EXPECT_EQ(counts.unloads, 0);
    expectNothingLeft();
    const fs::path file = testModuleFolder() / "sample.so";
    void* still = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_EQ(still, nullptr) << "sample.so is still loaded";
    if (still) dlclose(still);
}

TEST_F(ModulesTest, AllHandlesShareOneLibraryInstanceWhoseOpenRunsOnce) {
    Runtime& rt = Runtime::instance();
    // The same folder under a second alias, spelled differently.
    rt.setAlias("Again", testModuleFolder() / ".");
    {
        Library<TestLib> a;
        ASSERT_TRUE(a.open(":Test:testlib"));
        EXPECT_EQ(a->opens(), 1);  // before the first call through the handle
        EXPECT_EQ(a->bump(), 1);

        Library<TestLib> b;
        ASSERT_TRUE(b.open(":TEST:TestLib"));
        Library<TestLib> c;
        ASSERT_TRUE(c.open(":Again:testlib"));
        EXPECT_EQ(b->bump(), 2);
        EXPECT_EQ(c->bump(), 3);
        EXPECT_EQ(a->opens(), 1);
        EXPECT_EQ(rt.openLibraryCount(), 1u);

        Library<TestLib> copy = a;
        a.close();
        b.close();
        c.close();
        EXPECT_EQ(rt.openLibraryCount(), 1u);  // the copy still holds it
        EXPECT_EQ(copy->bump(), 4);
        Library<TestLib> assigned;
        assigned = copy;
        copy.close();
        EXPECT_EQ(assigned->bump(), 5);
    }
    // Released with the last handle: the next open makes a fresh instance and runs open again.
    expectNothingLeft();
    Library<TestLib> fresh;
    ASSERT_TRUE(fresh.open(":Test:testlib"));
    EXPECT_EQ(fresh->opens(), 1);
    EXPECT_EQ(fresh->bump(), 1);
    fresh.close();
    rt.removeAlias("Again");
}

TEST_F(ModulesTest, AHandleRefusesALibraryWithoutItsInterface) {
    Library<OtherLib> other;
    EXPECT_FALSE(other.open(":Test:testlib"));
    expectNothingLeft();

    Library<TestLib> lib;
    ASSERT_TRUE(lib.open(":Test:testlib"));
    EXPECT_FALSE(other.open(":Test:testlib"));
    EXPECT_FALSE(other.isOpen());
    EXPECT_EQ(lib->bump(), 1);
    lib.close();
    expectNothingLeft();  // the refused handle holds nothing
}

TEST_F(ModulesTest, AFormsLibraryHandleGoesWithTheForm) {
    Form form;
    int opensSeen = 0;
    ASSERT_TRUE(openForm(form, design({designRow(ObjectClass::Page, "", "", {0, 0, 1000, 1000})}),
                         [&opensSeen](UIObject f) {
                             auto lib = std::make_shared<Library<TestLib>>();
                             f.on("open", [lib, &opensSeen](UIObject, Event& e) {
                                 if (e.isPreFilter() || !lib->open(":Test:testlib")) return;
                                 opensSeen = (*lib)->opens();
                             });
                         }));
    EXPECT_EQ(opensSeen, 1);
    EXPECT_EQ(Runtime::instance().openLibraryCount(), 1u);
    form.close();
    expectNothingLeft();
}

}  // namespace
}  // namespace qx::test
