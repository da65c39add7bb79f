// qxstamp FILE: stamps a module file that the build has just linked with the digest of its bytes,
// which the runtime checks before it lets the system loader open the file. The stamped file
// takes the place of the old one in one rename, so a stamp that is cut short leaves a file that
// the runtime refuses rather than one that looks whole.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "digest.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: qxstamp FILE\n";
        return 2;
    }
    const std::filesystem::path file = argv[1];
    std::ifstream in(file, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.good() && !in.eof()) {
        std::cerr << "qxstamp: cannot read " << file.string() << '\n';
        return 1;
    }
    const std::string out = qx::detail::stamped(std::move(bytes));
    const std::filesystem::path temporary = file.string() + ".stamping";
    {
        std::ofstream o(temporary, std::ios::binary | std::ios::trunc);
        o.write(out.data(), static_cast<std::streamsize>(out.size()));
        if (!o.flush()) {
            std::cerr << "qxstamp: cannot write " << temporary.string() << '\n';
            return 1;
        }
    }
    std::error_code ec;
    std::filesystem::permissions(temporary, std::filesystem::status(file).permissions(), ec);
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        std::cerr << "qxstamp: cannot replace " << file.string() << ": " << ec.message() << '\n';
        return 1;
    }
    return 0;
}
