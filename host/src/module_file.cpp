#include "module_file.hpp"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "../stamp/note.hpp"

namespace qx::detail {

namespace {

// Notes are a few dozen bytes; a segment of notes larger than this is no note of a module.
constexpr std::uint64_t kLargestNotes = 64 * 1024;
// More than any module: a file grown far past that, whose headers could have the digest read
// through as much, is refused before anything of it is read.
constexpr std::uint64_t kLargestModule = std::uint64_t{256} << 20;

std::uint64_t alignUp(std::uint64_t n, std::uint64_t alignment) { return (n + alignment - 1) / alignment * alignment; }

}  // namespace

bool readAt(int fd, std::uint64_t offset, void* out, std::size_t size) {
    auto* to = static_cast<char*>(out);
    while (size > 0) {
        const ssize_t n = pread(fd, to, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        to += n;
        offset += static_cast<std::uint64_t>(n);
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

std::optional<ModuleFile> ModuleFile::read(int fd, std::string& error) {
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "the file cannot be read";
        return std::nullopt;
    }
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size > kLargestModule) {
        error = "the file is larger than 256 MiB, more than any module";
        return std::nullopt;
    }
    auto within = [size](std::uint64_t offset, std::uint64_t length) {
        return offset <= size && length <= size - offset;
    };
    ElfW(Ehdr) header{};
    if (!readAt(fd, 0, &header, sizeof header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) {
        error = "the file is not a shared object";
        return std::nullopt;
    }
    if (header.e_ident[EI_CLASS] != (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32) ||
        header.e_type != ET_DYN || header.e_phentsize != sizeof(ElfW(Phdr))) {
        error = "the file is not a shared object for this program";
        return std::nullopt;
    }
    ModuleFile file(fd, header);
    // The dynamic loader maps a file's segments without checking that the file holds them, and
    // touching a mapped page beyond the end of the file kills the process; so everything the
    // headers point at must lie inside the file. A file cut short fails here.
    file.segments_.resize(header.e_phnum);
    if (!within(header.e_phoff, std::uint64_t{header.e_phnum} * sizeof(ElfW(Phdr))) ||
        (header.e_shnum != 0 && !within(header.e_shoff, std::uint64_t{header.e_shnum} * header.e_shentsize)) ||
        !readAt(fd, header.e_phoff, file.segments_.data(), file.segments_.size() * sizeof(ElfW(Phdr)))) {
        error = "the file is cut short";
        return std::nullopt;
    }
    for (const ElfW(Phdr)& segment : file.segments_) {
        if (segment.p_filesz != 0 && !within(segment.p_offset, segment.p_filesz)) {
            error = "the file is cut short";
            return std::nullopt;
        }
    }
    // The section headers are not loaded, and strip rewrites them, but they are the last thing
    // the linker writes and the first thing lost when a copy stops short and the rest of the file
    // reads as zeros: a header past the first that is blank, or a table of section names that is
    // not one, tells such a file.
    if (header.e_shnum != 0) {
        std::vector<ElfW(Shdr)> sections(header.e_shnum);
        if (header.e_shentsize != sizeof(ElfW(Shdr)) ||
            !readAt(fd, header.e_shoff, sections.data(), sections.size() * sizeof(ElfW(Shdr))) ||
            std::any_of(sections.begin() + 1, sections.end(), [](const ElfW(Shdr)& s) { return s.sh_type == SHT_NULL; }) ||
            (header.e_shstrndx != SHN_UNDEF && header.e_shstrndx < sections.size() &&
             sections[header.e_shstrndx].sh_type != SHT_STRTAB)) {
            error = "the file's section headers are damaged";
            return std::nullopt;
        }
    }

    // The stamp: the note named "QX" of its type, found through the program headers alone, and
    // only where a loadable segment holds it, so that the digest covers the note itself.
    auto loaded = [&file](std::uint64_t offset, std::uint64_t length) {
        return std::any_of(file.segments_.begin(), file.segments_.end(), [=](const ElfW(Phdr)& s) {
            return s.p_type == PT_LOAD && offset >= s.p_offset && offset - s.p_offset <= s.p_filesz &&
                   length <= s.p_filesz - (offset - s.p_offset);
        });
    };
    for (const ElfW(Phdr)& segment : file.segments_) {
        if (segment.p_type != PT_NOTE || segment.p_filesz > kLargestNotes || file.stampOffset_) continue;
        std::string notes(segment.p_filesz, '\0');
        if (!readAt(fd, segment.p_offset, notes.data(), notes.size())) {
            error = "the file is cut short";
            return std::nullopt;
        }
        const std::uint64_t alignment = segment.p_align == 8 ? 8 : 4;
        for (std::uint64_t at = 0; at + 12 <= notes.size();) {
            std::uint32_t nameSize, descSize, type;
            std::memcpy(&nameSize, notes.data() + at, 4);
            std::memcpy(&descSize, notes.data() + at + 4, 4);
            std::memcpy(&type, notes.data() + at + 8, 4);
            const std::uint64_t name = at + 12;
            const std::uint64_t desc = name + alignUp(nameSize, alignment);
            const std::uint64_t next = desc + alignUp(descSize, alignment);
            if (next > notes.size()) break;
            if (type == stamp::kNoteType && nameSize == sizeof stamp::kNoteName && descSize == stamp::kDigestSize &&
                std::memcmp(notes.data() + name, stamp::kNoteName, sizeof stamp::kNoteName) == 0 &&
                loaded(segment.p_offset + desc, descSize)) {
                file.stampOffset_ = segment.p_offset + desc;
                break;
            }
            at = next;
        }
    }
    file.zeroed_ = {{offsetof(ElfW(Ehdr), e_shoff), sizeof header.e_shoff},
                    {offsetof(ElfW(Ehdr), e_shnum), sizeof header.e_shnum},
                    {offsetof(ElfW(Ehdr), e_shstrndx), sizeof header.e_shstrndx}};
    if (file.stampOffset_) file.zeroed_.push_back({*file.stampOffset_, stamp::kDigestSize});
    return file;
}

bool ModuleFile::feed(Sha256& digest, Range range, std::span<char> buffer, std::string& error) const {
    while (range.size > 0) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(range.size, buffer.size()));
        if (!readAt(fd_, range.offset, buffer.data(), n)) {
            error = "the file is cut short";
            return false;
        }
        for (const Range& z : zeroed_) {
            const std::uint64_t from = std::max(z.offset, range.offset);
            const std::uint64_t to = std::min(z.offset + z.size, range.offset + n);
            if (from < to) std::memset(buffer.data() + (from - range.offset), 0, to - from);
        }
        digest.add({buffer.data(), n});
        range.offset += n;
        range.size -= n;
    }
    return true;
}

bool ModuleFile::digest(Digest& out, std::string& error) const {
    // On the heap, where the pages it reads into serve the allocations that follow; a buffer on
    // the stack would keep them resident to the end of the process for this check alone.
    constexpr std::size_t kBufferSize = 64 * 1024;
    const std::unique_ptr<char[]> buffer = std::make_unique_for_overwrite<char[]>(kBufferSize);
    const std::span<char> room(buffer.get(), kBufferSize);
    Sha256 digest;
    if (!feed(digest, {0, sizeof header_}, room, error) ||
        !feed(digest, {header_.e_phoff, segments_.size() * sizeof(ElfW(Phdr))}, room, error))
        return false;
    for (const ElfW(Phdr)& segment : segments_)
        if (segment.p_type == PT_LOAD && !feed(digest, {segment.p_offset, segment.p_filesz}, room, error)) return false;
    out = digest.finish();
    return true;
}

bool ModuleFile::stamp(Digest& out, std::string& error) const {
    if (!stampOffset_ || !readAt(fd_, *stampOffset_, out.data(), out.size())) {
        error = "the file carries no stamp of the build";
        return false;
    }
    return true;
}

bool isStampedModule(int fd, std::string& error) {
    const std::optional<ModuleFile> file = ModuleFile::read(fd, error);
    if (!file) return false;
    Digest stamp{}, actual{};
    if (!file->stampOffset()) {
        error = "the file carries no stamp of the build (qx_add_module builds modules with one)";
        return false;
    }
    if (!file->stamp(stamp, error) || !file->digest(actual, error)) return false;
    if (stamp == Digest{}) {
        error = "the file was never stamped (qx_add_module stamps each module after the link)";
        return false;
    }
    if (stamp != actual) {
        error = "the file does not match the stamp of its build, so it is damaged";
        return false;
    }
    return true;
}

}  // namespace qx::detail
