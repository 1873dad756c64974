// SFX creation: the stub area (cut or zero-extended), the payload byte for byte, the output
// name, the overwrite question, the erase flag, the message buffer and every text.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "codec/sfx.h"
#include "engine_test_support.h"

using namespace codec;
using engine_test::fs::path;
using engine_test::pattern;
using engine_test::read_bytes;
using engine_test::u16;
using engine_test::write_bytes;

namespace {

// Records every question and box; answers questions as told.
struct recording_prompts : sfx_prompts {
    // Returned for every overwrite question.
    bool answer = false;
    struct box {
        box_kind kind;
        std::u16string caption, text;
    };
    std::vector<std::pair<std::u16string, std::u16string>> questions;
    std::vector<box> boxes;

    bool ask_yes_no(const std::u16string& caption, const std::u16string& text) override {
        questions.emplace_back(caption, text);
        return answer;
    }
    void show_message(box_kind kind, const std::u16string& caption, const std::u16string& text) override {
        boxes.push_back({kind, caption, text});
    }
};

class SfxCreation : public ::testing::Test {
protected:
    void SetUp() override {
        stub = dir / "win32.sfx";
        drp = dir / "report.drp";
        write_bytes(stub, pattern(40000, 7));
        write_bytes(drp, pattern(3000, 9));
    }

    // Calls create_sfx on the fixture's files. The defaults (no erase flag, an empty message
    // buffer, no output parameter) form the silent call, in which success shows no box.
    bool create(const bool* erase = nullptr, sfx_message_buffer message = {}, std::u16string* output = nullptr) {
        return create_sfx(prompts, u16(drp), u16(stub), erase, message, output);
    }

    engine_test::scratch_dir dir;
    path stub, drp;
    recording_prompts prompts;
};

// The extension after the last dot of the file name, not of the folder, becomes .exe, and a name
// without one gets .exe appended; a name that is only .drp counts as an extension.
TEST(SfxOutputPath, ExtensionOfTheFileNameBecomesExe) {
    const struct {
        std::u16string in, out;
    } cases[] = {
        {u"/d/report.drp", u"/d/report.exe"},
        {u"/d/report", u"/d/report.exe"},
        {u"/d/archive.tar.drp", u"/d/archive.tar.exe"},
        {u"/a.b/file", u"/a.b/file.exe"}, // only a dot in the file name counts
        {u"/d/.drp", u"/d/.exe"},
        {u"report.drp", u"report.exe"},
    };
    for (const auto& c : cases) EXPECT_EQ(sfx_output_path(c.in), c.out);
}

// The stub area is exactly 52,224 bytes whatever the stub's size; the payload follows unchanged.
TEST_F(SfxCreation, StubAreaIsCutOrZeroExtendedAndThePayloadFollows) {
    // Stub sizes below, equal to and above the area: the first min(size, area) stub bytes are
    // copied, the rest of the area is zero, and the payload starts at sfx_stub_area. With 40,000
    // bytes that leaves 12,224 zero bytes.
    for (std::size_t stub_size : {std::size_t{0}, std::size_t{40000}, std::size_t{sfx_stub_area},
                                  std::size_t{sfx_stub_area + 5000}}) {
        SCOPED_TRACE(stub_size);
        const std::vector<uint8_t> stub_bytes = pattern(stub_size, 3);
        write_bytes(stub, stub_bytes);
        std::filesystem::remove(dir / "report.exe");
        std::u16string output;
        // The output parameter receives the path of the program written.
        ASSERT_TRUE(create(nullptr, {}, &output));
        EXPECT_EQ(output, u16(dir / "report.exe"));

        const std::vector<uint8_t> program = read_bytes(dir / "report.exe");
        const std::vector<uint8_t> payload = read_bytes(drp);
        ASSERT_EQ(program.size(), sfx_stub_area + payload.size());
        const std::size_t kept = std::min<std::size_t>(stub_size, sfx_stub_area);
        EXPECT_TRUE(std::equal(stub_bytes.begin(), stub_bytes.begin() + kept, program.begin()));
        EXPECT_TRUE(std::all_of(program.begin() + kept, program.begin() + sfx_stub_area, [](uint8_t b) { return b == 0; }));
        EXPECT_TRUE(std::equal(payload.begin(), payload.end(), program.begin() + sfx_stub_area));
        EXPECT_TRUE(prompts.boxes.empty());
    }
}

TEST_F(SfxCreation, ANameWithoutExtensionGetsExeAppended) {
    const path plain = dir / "report";
    std::filesystem::rename(drp, plain);
    drp = plain;
    ASSERT_TRUE(create());
    EXPECT_TRUE(std::filesystem::exists(dir / "report.exe"));
}

// Answering no returns false, puts the refusal in the message buffer instead of a box, and leaves
// the existing program's bytes.
TEST_F(SfxCreation, AnsweringNoKeepsTheExistingProgramAndFillsTheBuffer) {
    write_bytes(dir / "report.exe", pattern(10, 1));
    std::u16string message = u"untouched";
    EXPECT_FALSE(create(nullptr, {&message, 260}));
    ASSERT_EQ(prompts.questions.size(), 1u);
    EXPECT_EQ(prompts.questions[0].first, u"Confirm");
    EXPECT_EQ(prompts.questions[0].second,
              u16(dir / "report.exe") + u"\nexists already.\n\nDo you want to overwrite this file?");
    EXPECT_EQ(message, u"Ignored; file exists already.");
    EXPECT_TRUE(prompts.boxes.empty());
    EXPECT_EQ(read_bytes(dir / "report.exe"), pattern(10, 1));

    // Without a buffer the refusal is silent too.
    EXPECT_FALSE(create());
    EXPECT_TRUE(prompts.boxes.empty());
}

TEST_F(SfxCreation, AnsweringYesReplacesTheExistingProgram) {
    write_bytes(dir / "report.exe", pattern(10, 1));
    prompts.answer = true;
    ASSERT_TRUE(create());
    EXPECT_EQ(read_bytes(dir / "report.exe").size(), sfx_stub_area + 3000);
}

// The old program goes only when its replacement is complete.
TEST_F(SfxCreation, AFailedReplacementKeepsTheExistingProgramAndLeavesNothingElse) {
    // The removed .drp makes creation fail after the overwrite was confirmed; the folder listing
    // shows nothing partial left beside the program.
    write_bytes(dir / "report.exe", pattern(10, 1));
    prompts.answer = true;
    std::filesystem::remove(drp);
    EXPECT_FALSE(create());
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].text, u"Unable to open " + u16(drp));
    EXPECT_EQ(read_bytes(dir / "report.exe"), pattern(10, 1));
    EXPECT_EQ(engine_test::folder_names(dir.path()), (std::vector<std::string>{"report.exe", "win32.sfx"}));
}

// A missing stub is reported in a box captioned Error even when a buffer is given, and the buffer
// keeps its old text.
TEST_F(SfxCreation, AMissingStubIsABoxEvenWithABuffer) {
    std::filesystem::remove(stub);
    std::u16string message = u"untouched";
    EXPECT_FALSE(create(nullptr, {&message, 260}));
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].kind, sfx_prompts::box_error);
    EXPECT_EQ(prompts.boxes[0].caption, u"Error");
    EXPECT_EQ(prompts.boxes[0].text, u"Unable to locate " + u16(stub));
    EXPECT_EQ(message, u"untouched");
    EXPECT_FALSE(std::filesystem::exists(dir / "report.exe"));
}

// Neither the folder nor the encrypted file exists, yet the box names the output, so its failed
// creation is what gets reported.
TEST_F(SfxCreation, AnOutputThatCannotBeCreatedIsABox) {
    drp = dir / "missing-folder" / "report.drp";
    EXPECT_FALSE(create());
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].text, u"Unable to create " + u16(dir / "missing-folder" / "report.exe"));
}

TEST_F(SfxCreation, TheEraseFlagDecidesDeletionAndTheSuccessBox) {
    // Silent call: the encrypted file stays and nothing is shown.
    ASSERT_TRUE(create());
    EXPECT_TRUE(std::filesystem::exists(drp));
    EXPECT_TRUE(prompts.boxes.empty());

    // A flag that is not set: still kept, but the success box appears.
    const bool keep = false;
    // The program from the first call now exists, so later calls answer the overwrite question
    // yes.
    prompts.answer = true;
    ASSERT_TRUE(create(&keep));
    EXPECT_TRUE(std::filesystem::exists(drp));
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].kind, sfx_prompts::box_information);
    EXPECT_EQ(prompts.boxes[0].caption, u"Success");
    // The box names the program it wrote.
    EXPECT_EQ(prompts.boxes[0].text, u"SFX create process success\n\n" + u16(dir / "report.exe"));

    // A set flag deletes the encrypted file once the program is written.
    const bool erase = true;
    prompts.boxes.clear();
    ASSERT_TRUE(create(&erase));
    EXPECT_FALSE(std::filesystem::exists(drp));
    EXPECT_EQ(read_bytes(dir / "report.exe").size(), sfx_stub_area + 3000);
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].text, u"SFX create process success\n\n" + u16(dir / "report.exe"));
}

// A capacity of 8 keeps only the first 7 characters of the refusal, one fewer than the capacity.
TEST_F(SfxCreation, TheMessageBufferKeepsWhatFitsItsCapacity) {
    write_bytes(dir / "report.exe", pattern(10, 1));
    std::u16string message;
    EXPECT_FALSE(create(nullptr, {&message, 8}));
    EXPECT_EQ(message, u"Ignored");
}

// An encrypted file called ".exe" would be its own program: replacing it would destroy it.
TEST_F(SfxCreation, TheEncryptedFileIsNeverItsOwnOutput) {
    // For a file named report.exe the output path is the file itself; the refusal holds with yes
    // answered and erase set, and the file keeps its bytes.
    const path exe = dir / "report.exe";
    std::filesystem::rename(drp, exe);
    drp = exe;
    prompts.answer = true;
    const bool erase = true;
    std::u16string message;
    EXPECT_FALSE(create(&erase, {&message, 260}));
    EXPECT_EQ(message, u16(exe) + u"\nis the encrypted file itself and cannot be overwritten.");
    EXPECT_EQ(read_bytes(exe), pattern(3000, 9));
}

// A read-only encrypted file (mode 0444) is refused with Access denied in the buffer, and no
// program is written.
TEST_F(SfxCreation, AnEncryptedFileWithoutAccessIsRefused) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    chmod(drp.c_str(), 0444);
    std::u16string message;
    EXPECT_FALSE(create(nullptr, {&message, 260}));
    EXPECT_EQ(message, u"Access denied");
    EXPECT_FALSE(std::filesystem::exists(dir / "report.exe"));
}

} // namespace
