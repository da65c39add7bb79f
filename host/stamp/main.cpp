// qxstamp FILE: stamps a module file that the build has just linked: it writes the digest of what
// the system loader reads of the file into the blank stamp that qx_add_module compiled into it
// (note.hpp, host/src/module_file.hpp), which the runtime checks before it lets the system loader
// open the file. The stamped file takes the place of the old one in one rename, so a stamp that is
// cut short leaves a file that the runtime refuses rather than one that looks whole.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "module_file.hpp"

namespace {

int fail(const std::string& why) {
    std::cerr << "qxstamp: " << why << '\n';
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: qxstamp FILE\n";
        return 2;
    }
    const std::filesystem::path file = argv[1];
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail("cannot read " + file.string());
    std::string error;
    const auto module = qx::detail::ModuleFile::read(fd, error);
    qx::detail::Digest digest{}, stamp{};
    const bool read = module && module->stampOffset() && module->digest(digest, error) && module->stamp(stamp, error);
    close(fd);
    if (!module) return fail(file.string() + ": " + error);
    if (!module->stampOffset())
        return fail(file.string() + " has no blank stamp to fill in: build it with qx_add_module, which compiles one in");
    if (!read) return fail(file.string() + ": " + error);
    if (stamp == digest) return 0;

    std::ifstream in(file, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.good() && !in.eof()) return fail("cannot read " + file.string());
    bytes.replace(*module->stampOffset(), digest.size(), reinterpret_cast<const char*>(digest.data()), digest.size());
    const std::filesystem::path temporary = file.string() + ".stamping";
    {
        std::ofstream o(temporary, std::ios::binary | std::ios::trunc);
        o.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!o.flush()) return fail("cannot write " + temporary.string());
    }
    std::error_code ec;
    std::filesystem::permissions(temporary, std::filesystem::status(file).permissions(), ec);
    std::filesystem::rename(temporary, file, ec);
    if (ec) return fail("cannot replace " + file.string() + ": " + ec.message());
    return 0;
}
