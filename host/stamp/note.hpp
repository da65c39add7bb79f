// The note that carries a module file's stamp. qx_add_module compiles a blank one into every
// module (slot.cpp), qxstamp writes the digest into it after the link, and the loader checks it
// (host/src/module_file.hpp). It is an ELF note in a section of its own, so the linker lists it
// among the notes of the program headers, where the loader finds it without section headers,
// and it lies in what the system loader maps, which strip and a debug split leave as it is.
#pragma once

#include <cstdint>

namespace qx::stamp {

inline constexpr char kNoteName[] = "QX";
inline constexpr std::uint32_t kNoteType = 0x51580001;
inline constexpr std::uint32_t kDigestSize = 32;

struct Note {
    std::uint32_t nameSize = sizeof kNoteName;
    std::uint32_t digestSize = kDigestSize;
    std::uint32_t type = kNoteType;
    char name[4] = {'Q', 'X', '\0', '\0'};  // padded to four bytes, as a note's name is
    std::uint8_t digest[kDigestSize] = {};  // blank until qxstamp fills it in
};

}  // namespace qx::stamp
