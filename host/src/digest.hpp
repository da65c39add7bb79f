// The digest that the build stamps into every module file, and its check. A module is loaded by
// the system's dynamic loader, which trusts the file: one that the build did not finish writing,
// or that was damaged afterwards, can crash the program or half load. So the build appends to
// each module a stamp, a SHA-256 digest of everything before it, and the runtime refuses a file
// whose stamp is missing or does not match, before the system loader sees it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qx::detail {

using Digest = std::array<std::uint8_t, 32>;

// SHA-256 of the bytes.
Digest sha256(std::string_view bytes);

// The stamp at the end of a module file: this marker, then the digest of all bytes before the
// stamp.
inline constexpr std::string_view kStampMarker = "QXDIGEST";
inline constexpr std::size_t kStampSize = kStampMarker.size() + sizeof(Digest);

// The file's bytes with a stamp of them appended; bytes that carry a valid stamp already stay as
// they are.
std::string stamped(std::string bytes);
// True when the bytes end with a stamp that matches them; otherwise false, with `error` saying
// what is wrong.
bool stampHolds(std::string_view bytes, std::string& error);

}  // namespace qx::detail
