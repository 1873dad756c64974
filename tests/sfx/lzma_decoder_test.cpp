// The launcher's LZMA decoder and x86 branch filter against what xz writes: exact round trips,
// and damaged or cut data that must fail cleanly instead of writing out of bounds.
#include <gtest/gtest.h>

#include <cstdlib>

#include "bcj_x86.h"
#include "engine_test_support.h"
#include "lzma_decoder.h"
#include "run_process.h"

using engine_test::fs::path;
using engine_test::pattern;
using engine_test::read_bytes;
using engine_test::write_bytes;

namespace {

class LzmaDecoder : public ::testing::Test {
protected:
    // xz's output for the file with the given format options.
    std::vector<uint8_t> xz(const path& file, const std::vector<std::string>& options) {
        const path packed = dir / "packed";
        // xz from PATH; the shell only redirects its output.
        std::vector<std::string> argv = {"/bin/sh", "-c", "exec xz --stdout \"$@\" > \"$0\"", packed.string()};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.push_back(file.string());
        const auto r = sfx_test::run_process(argv, "", {}, std::chrono::seconds(120));
        EXPECT_EQ(r.exit_code, 0) << r.output;
        return read_bytes(packed);
    }

    // Decodes a raw stream with the launcher's properties; -1 on failure.
    long long decode_raw(const std::vector<uint8_t>& packed, std::vector<uint8_t>& out) {
        lzma::stream_info info;
        EXPECT_TRUE(lzma::raw_properties(3, 0, 2, info));
        std::vector<uint16_t> workspace(info.probability_count);
        return lzma::decode(packed.data(), packed.size(), info, workspace.data(), out.data(), out.size());
    }

    engine_test::scratch_dir dir;
};

TEST_F(LzmaDecoder, LzmaFilesDecodeExactly) {
    std::string text;
    for (int i = 0; i < 5000; ++i) text += "line " + std::to_string(i % 97) + " of a repetitive text\n";
    const std::vector<std::vector<uint8_t>> inputs = {
        {}, {42}, pattern(100000, 4), std::vector<uint8_t>(text.begin(), text.end()), std::vector<uint8_t>(70000, 0)};
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.size());
        const path file = dir / "input";
        write_bytes(file, input);
        const std::vector<uint8_t> packed = xz(file, {"--format=lzma", "-9e"});
        lzma::stream_info info;
        ASSERT_TRUE(lzma::read_header(packed.data(), packed.size(), info));
        std::vector<uint16_t> workspace(info.probability_count);
        std::vector<uint8_t> out(input.size() + 16);
        const long long n = lzma::decode(packed.data() + lzma::header_size, packed.size() - lzma::header_size, info,
                                         workspace.data(), out.data(), out.size());
        ASSERT_EQ(n, static_cast<long long>(input.size()));
        out.resize(input.size());
        EXPECT_EQ(out, input);
    }
}

// What the build does to the extractor, on a real x86-64 program.
TEST_F(LzmaDecoder, FilteredRawStreamsOfAProgramDecodeExactly) {
    const char* bin = std::getenv("QL_BIN_DIR");
    ASSERT_TRUE(bin);
    const path program = path(bin) / "quenderlock-cli";
    const std::vector<uint8_t> original = read_bytes(program);
    const std::vector<uint8_t> packed = xz(program, {"--format=raw", "--x86", "--lzma1=preset=9e"});
    std::vector<uint8_t> out(original.size());
    ASSERT_EQ(decode_raw(packed, out), static_cast<long long>(original.size()));
    bcj::x86_decode(out.data(), out.size());
    EXPECT_EQ(out, original);
}

TEST_F(LzmaDecoder, CutDamagedOrOversizedDataFailsWithinItsBuffers) {
    const std::vector<uint8_t> input = pattern(60000, 8);
    write_bytes(dir / "input", input);
    const std::vector<uint8_t> packed = xz(dir / "input", {"--format=raw", "--lzma1=preset=6"});

    std::vector<uint8_t> small(input.size() - 1);
    EXPECT_EQ(decode_raw(packed, small), -1);

    std::vector<uint8_t> out(input.size());
    const std::vector<uint8_t> cut(packed.begin(), packed.begin() + packed.size() / 2);
    EXPECT_EQ(decode_raw(cut, out), -1);
    EXPECT_EQ(decode_raw({}, out), -1);

    // Damage may go unnoticed by the coder, but it never reads or writes outside its buffers
    // (the sanitizer build checks).
    for (std::size_t at = 0; at < packed.size(); at += packed.size() / 40 + 1) {
        std::vector<uint8_t> damaged = packed;
        damaged[at] ^= 0x5A;
        std::vector<uint8_t> exact(input.size());
        const long long n = decode_raw(damaged, exact);
        EXPECT_LE(n, static_cast<long long>(exact.size()));
    }
}

TEST(BcjX86, ShortBuffersAreLeftAlone) {
    std::vector<uint8_t> data = {0xE8, 1, 2, 3};
    bcj::x86_decode(data.data(), data.size());
    EXPECT_EQ(data, (std::vector<uint8_t>{0xE8, 1, 2, 3}));
    bcj::x86_decode(nullptr, 0);
}

} // namespace
