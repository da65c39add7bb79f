// Replays what fuzzing has kept for one target through the target's own entry point: the seeds,
// and every minimised crasher, so that a fixed fault that comes back fails the build's tests.
// An input that breaks one of the target's rules aborts the test with the rule's message; the
// line before it names the input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> inputsIn(const fs::path& folder) {
    std::vector<fs::path> files;
    if (!fs::is_directory(folder)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

void replay(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in) << file;
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::fprintf(stderr, "replaying %s\n", file.string().c_str());
    EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0) << file;
}

TEST(Replay, SeedsAndCrashers) {
    const std::vector<fs::path> seeds = inputsIn(QX_FUZZ_CORPUS);
    // Without seeds this test would pass having run nothing.
    ASSERT_FALSE(seeds.empty()) << "no seeds in " << QX_FUZZ_CORPUS;
    for (const fs::path& file : seeds) replay(file);
    // A target that never crashed has no folder of crashers.
    for (const fs::path& file : inputsIn(QX_FUZZ_CRASHERS)) replay(file);
}

}  // namespace
