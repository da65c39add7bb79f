// SHA-256, which the build's stamp of each module file and the loader's check of it use
// (module_file.hpp).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace qx::detail {

using Digest = std::array<std::uint8_t, 32>;

// A digest of bytes given a piece at a time.
class Sha256 {
public:
    // The processor's SHA extensions where it has them, else the rounds in plain C++; tests ask
    // for the plain ones too, so that both are held to the same digests.
    enum class Engine { Fastest, Portable };
    static bool hardwareAvailable();

    Sha256();
    explicit Sha256(Engine engine);
    void add(std::string_view bytes);
    // The digest of everything added; the object is spent afterwards.
    Digest finish();

private:
    std::uint32_t h_[8];
    std::uint8_t block_[64];
    std::size_t held_ = 0;  // bytes waiting in block_
    std::uint64_t total_ = 0;
    void (*compress_)(std::uint32_t (&)[8], const std::uint8_t*, std::size_t);
};

// SHA-256 of the bytes.
Digest sha256(std::string_view bytes);

}  // namespace qx::detail
