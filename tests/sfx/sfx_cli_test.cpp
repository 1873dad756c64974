// quenderlock-cli --sfx: one result line per file, the overwrite option, refusals and usage errors.
#include <gtest/gtest.h>

#include <cstdlib>

#include "codec/sfx.h"
#include "engine_test_support.h"
#include "run_process.h"

using engine_test::fs::path;
using engine_test::pattern;
using engine_test::read_bytes;
using engine_test::write_bytes;

namespace {

class SfxCli : public ::testing::Test {
protected:
    // Every test needs QL_BIN_DIR to find the built CLI. Setup encrypts a.txt and b with a
    // password file, leaving the a.drp and b.drp the tests use, and writes a 30,000-byte stub.
    void SetUp() override {
        const char* bin = std::getenv("QL_BIN_DIR");
        ASSERT_TRUE(bin);
        bin_dir = bin;
        write_bytes(dir / "pw", {'p', 'w', '\n'});
        write_bytes(dir / "a.txt", pattern(1000, 1));
        write_bytes(dir / "b", pattern(20, 2));
        ASSERT_EQ(cli({"--password-file", (dir / "pw").string(), (dir / "a.txt").string(), (dir / "b").string()}).exit_code, 0);
        stub = dir / "stub.bin";
        write_bytes(stub, pattern(30000, 3));
    }

    // Runs the CLI with no standard input and an unchanged environment, allowing 60 seconds.
    sfx_test::run_result cli(std::vector<std::string> args) {
        args.insert(args.begin(), (bin_dir / "quenderlock-cli").string());
        return sfx_test::run_process(args, "", {}, std::chrono::seconds(60));
    }
    std::string p(const std::string& name) const { return (dir / name).string(); }

    engine_test::scratch_dir dir;
    path bin_dir, stub;
};

TEST_F(SfxCli, MakesAProgramBesideEachFileAndKeepsTheEncryptedFiles) {
    // Each file gets one tab-separated line: the message, the encrypted file and the program
    // written. Each program is the stub area followed by the whole .drp, which stays in place.
    const auto r = cli({"--sfx", "--stub", stub.string(), p("a.drp"), p("b.drp")});
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(r.output, "SFX create process success\t" + p("a.drp") + "\t" + p("a.exe") + "\n" +
                            "SFX create process success\t" + p("b.drp") + "\t" + p("b.exe"));
    for (const char* name : {"a", "b"}) {
        const auto drp = read_bytes(dir / (std::string(name) + ".drp"));
        const auto exe = read_bytes(dir / (std::string(name) + ".exe"));
        ASSERT_EQ(exe.size(), codec::sfx_stub_area + drp.size());
        EXPECT_TRUE(std::equal(drp.begin(), drp.end(), exe.begin() + codec::sfx_stub_area));
    }
}

TEST_F(SfxCli, TheProgramTakesTheEncryptedFilesPermissions) {
    // The program carries the encrypted file: it is open to no one more than that file is.
    for (const unsigned mode : {0400u, 0600u, 0640u, 0644u}) {
        SCOPED_TRACE(mode);
        // Removed first so that each round creates the program fresh instead of meeting the
        // refusal for an existing one.
        engine_test::fs::remove(dir / "a.exe");
        engine_test::fs::permissions(dir / "a.drp", static_cast<engine_test::fs::perms>(mode));
        const auto r = cli({"--sfx", "--stub", stub.string(), p("a.drp")});
        ASSERT_EQ(r.exit_code, 0) << r.output;
        EXPECT_EQ(static_cast<unsigned>(engine_test::fs::status(dir / "a.exe").permissions()), mode);
    }
}

// Without --overwrite an existing program is a failure with exit code 1, ERROR in the third column
// and the file's bytes unchanged.
TEST_F(SfxCli, AnExistingProgramIsReplacedOnlyWithOverwrite) {
    write_bytes(dir / "a.exe", pattern(5, 5));
    auto r = cli({"--sfx", "--stub", stub.string(), p("a.drp")});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.output, "Ignored; file exists already.\t" + p("a.drp") + "\tERROR");
    EXPECT_EQ(read_bytes(dir / "a.exe"), pattern(5, 5));

    r = cli({"--sfx", "--overwrite", "--stub", stub.string(), p("a.drp")});
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(read_bytes(dir / "a.exe").size(), codec::sfx_stub_area + read_bytes(dir / "a.drp").size());
}

// One failing file does not stop the rest: each gets its own line in command-line order, and the
// exit code is 1 if any failed. A file that was never encrypted and a missing file both fail, and
// a missing stub is reported with its path.
TEST_F(SfxCli, FilesThatCannotBecomeProgramsFailOneLineEach) {
    const auto r = cli({"--sfx", "--stub", stub.string(), p("a.txt"), p("missing.drp"), p("a.drp")});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.output, "Invalid Quenderlock file (corrupted?)\t" + p("a.txt") + "\tERROR\n" +
                            "File open error\t" + p("missing.drp") + "\tERROR\n" +
                            "SFX create process success\t" + p("a.drp") + "\t" + p("a.exe"));
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.exe"));

    const auto no_stub = cli({"--sfx", "--stub", p("nothing.sfx"), p("b.drp")});
    EXPECT_EQ(no_stub.exit_code, 1);
    EXPECT_EQ(no_stub.output, "Unable to locate " + p("nothing.sfx") + "\t" + p("b.drp") + "\tERROR");
    EXPECT_FALSE(std::filesystem::exists(dir / "b.exe"));
}

TEST_F(SfxCli, UsageErrors) {
    // Exit code 2 for four cases: --sfx with no files, --stub without --sfx, --sfx together with
    // --info, and --stub with no value.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--sfx"}, {"--stub", stub.string(), p("a.drp")}, {"--sfx", "--info", p("a.drp")}, {"--sfx", "--stub"}}) {
        const auto r = cli(args);
        EXPECT_EQ(r.exit_code, 2) << r.output;
    }
}

#if QL_HAVE_SFX_STUB
TEST_F(SfxCli, TheStubBesideTheProgramIsTheDefault) {
    const auto r = cli({"--sfx", p("b.drp")});
    EXPECT_EQ(r.exit_code, 0) << r.output;
    const auto shipped = read_bytes(bin_dir / "win32.sfx");
    const auto exe = read_bytes(dir / "b.exe");
    ASSERT_GE(exe.size(), shipped.size());
    EXPECT_TRUE(std::equal(shipped.begin(), shipped.end(), exe.begin()));
}
#endif

} // namespace
