// A module file as the system loader will read it, looked at through one open descriptor before
// the loader sees it. The dynamic loader trusts the files it maps: one cut short kills the process
// when a page past its end is touched, and one with a changed byte runs whatever that byte became.
// So every module carries a stamp of its build, a SHA-256 digest of what the loader reads of it
// (its ELF header, its program headers and its loadable segments), which the runtime compares
// before it loads the file. Only what is loaded is digested, since that is all that matters to
// the loader and all that strip, strip --strip-unneeded and a debug split leave untouched: they
// drop and rewrite sections that are never loaded, and of the loaded bytes change only the ELF
// header's fields that locate the section headers. Those fields and the stamp's own bytes are
// digested as zeros.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <elf.h>
#include <link.h>

#include "digest.hpp"

namespace qx::detail {

class ModuleFile {
public:
    // Reads the headers of the file open as `fd` and checks that it is a shared object for this
    // process whose headers and segments all lie inside the file. Empty with `error` saying why
    // not.
    static std::optional<ModuleFile> read(int fd, std::string& error);

    // Where the stamp's digest lies in the file, or nothing when the file has no stamp note in
    // what it loads.
    std::optional<std::uint64_t> stampOffset() const { return stampOffset_; }
    // The digest that the stamp must hold, worked out from the file as it is now; false with
    // `error` when it cannot be read whole (it has shrunk since).
    bool digest(Digest& out, std::string& error) const;
    // The stamp's digest as the file holds it.
    bool stamp(Digest& out, std::string& error) const;

private:
    struct Range {
        std::uint64_t offset, size;
    };
    ModuleFile(int fd, ElfW(Ehdr) header) : fd_(fd), header_(header) {}
    bool feed(Sha256& digest, Range range, std::span<char> buffer, std::string& error) const;

    int fd_;
    ElfW(Ehdr) header_;
    std::vector<ElfW(Phdr)> segments_;
    std::optional<std::uint64_t> stampOffset_;
    std::vector<Range> zeroed_;  // read as zeros by the digest
};

// The whole check, before the system loader may see the file open as `fd`: a shared object for
// this process, inside its file, whose stamp matches what it loads. Otherwise false, with `error`
// saying what is wrong.
bool isStampedModule(int fd, std::string& error);

// Reads `size` bytes at `offset`; false when the file ends before them or cannot be read.
bool readAt(int fd, std::uint64_t offset, void* out, std::size_t size);

}  // namespace qx::detail
