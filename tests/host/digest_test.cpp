// SHA-256, by which the build stamps module files and the loader checks them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "digest.hpp"

namespace qx::detail {
namespace {

std::string hex(const Digest& d) {
    std::string out;
    char two[3];
    for (std::uint8_t b : d) {
        std::snprintf(two, sizeof two, "%02x", b);
        out += two;
    }
    return out;
}

// The published SHA-256 test vectors, and lengths on both sides of the one-block and two-block
// padding boundaries, digested whole (with the processor's SHA extensions where it has them) and
// with the plain rounds, given in pieces of sizes that fall on both sides of a block's.
TEST(Digest, IsSha256) {
    struct Case {
        std::string input;
        const char* expected;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrs"
         "mnopqrstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.size());
        EXPECT_EQ(hex(sha256(c.input)), c.expected);
        for (std::size_t piece : {1, 7, 63, 64, 65, 4096}) {
            SCOPED_TRACE(piece);
            Sha256 digest(Sha256::Engine::Portable);
            for (std::size_t at = 0; at < c.input.size(); at += piece)
                digest.add(std::string_view(c.input).substr(at, piece));
            EXPECT_EQ(hex(digest.finish()), c.expected);
        }
    }
}

}  // namespace
}  // namespace qx::detail
