// Self-extracting programs made from the built win32.sfx, run under wine with /stdin: every
// cipher, the oldest header version, a wrong password and an existing file. One wine prefix
// serves all cases (its first start is slow), so everything runs in one test. A missing wine
// fails the test.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <unistd.h>

#include "codec/file_item.h"
#include "codec/format.h"
#include "codec/sfx.h"
#include "codec/transform.h"
#include "engine_test_support.h"
#include "run_process.h"
#include "varn32cipher/varn32cipher.h"

using namespace codec;
using engine_test::fs::path;
using engine_test::pattern;
using engine_test::read_bytes;
using engine_test::u16;
using engine_test::write_bytes;
using sfx_test::run_result;

namespace {

// The program reads the password from stdin as bytes, so password_line must be exactly the UTF-8
// encoding of password followed by a newline; the key in SetUp is derived from the UTF-16 form.
constexpr const char16_t* password = u"Wine 2048 \u00e9t\u00e9"; // non-ASCII travels as UTF-8
constexpr const char* password_line = "Wine 2048 \xc3\xa9t\xc3\xa9\n";

// Walks PATH one ':'-separated entry at a time and tries "wine64" before "wine" in each entry; the
// first executable found wins.
std::optional<path> find_wine() {
    if (const char* env = std::getenv("PATH")) {
        std::string dirs = env;
        // "<=" lets a trailing empty entry be visited; min() turns npos into size(), so the last
        // entry ends at the string's end and start then passes size(). For "/a::/b" the entries
        // are "/a", "" and "/b".
        for (std::size_t start = 0; start <= dirs.size();) {
            const std::size_t end = std::min(dirs.find(':', start), dirs.size());
            for (const char* name : {"wine64", "wine"}) {
                const path p = path(dirs.substr(start, end - start)) / name;
                // An empty PATH entry gives a bare name with no parent, and that case is skipped
                // instead of being looked up in the working directory.
                if (!p.parent_path().empty() && access(p.c_str(), X_OK) == 0) return p;
            }
            start = end + 1;
        }
    }
    // Debian keeps the 64-bit loader out of PATH unless the wine package is installed too.
    if (access("/usr/lib/wine/wine64", X_OK) == 0) return path("/usr/lib/wine/wine64");
    return std::nullopt;
}

// Each wine call gets the shared prefix and an environment with wine's debug output switched off,
// so that r.output holds only the program's own text.
run_result run(const std::vector<std::string>& argv, const std::string& input, const path& prefix,
               std::chrono::seconds timeout) {
    // No Mono or Gecko installers, no windows: nothing here needs them.
    return sfx_test::run_process(argv, input,
                                 {{"WINEPREFIX", prefix.string()},
                                  {"WINEDEBUG", "-all"},
                                  {"WINEDLLOVERRIDES", "mscoree,mshtml="},
                                  {"DISPLAY", ""},
                                  {"WAYLAND_DISPLAY", ""}},
                                 timeout);
}

// Answers No to every question and records each message text, so make_program can require that
// creating the program showed nothing.
struct silent_prompts : sfx_prompts {
    std::vector<std::u16string> boxes;
    bool ask_yes_no(const std::u16string&, const std::u16string&) override { return false; }
    void show_message(box_kind, const std::u16string&, const std::u16string& text) override { boxes.push_back(text); }
};

class SfxUnderWine : public ::testing::Test {
protected:
    // The prefix must be booted before any program runs, and the first boot is slow, hence 300
    // seconds. The cipher library is initialised before keys are derived.
    void SetUp() override {
        const char* bin = std::getenv("QL_BIN_DIR");
        ASSERT_TRUE(bin) << "QL_BIN_DIR names the folder of the built programs";
        stub = path(bin) / "win32.sfx";
        ASSERT_TRUE(std::filesystem::exists(stub)) << stub;
        const std::optional<path> found = find_wine();
        ASSERT_TRUE(found) << "wine64 is needed for these tests (Debian package wine64; scripts/setup.sh)";
        wine = *found;
        prefix = dir / "wineprefix";
        const run_result boot = run({wine.string(), "wineboot", "-i"}, "", prefix, std::chrono::seconds(300));
        ASSERT_EQ(boot.exit_code, 0) << boot.output;
        ASSERT_TRUE(varn32cipher::initialize());
        engine_test::derive(password, keys);
    }

    void TearDown() override {
        // The prefix's server would otherwise linger for a few seconds after the last program.
        const path server = wine.parent_path() / (wine.filename() == "wine64" ? "wineserver64" : "wineserver");
        // The !wine.empty() check covers a SetUp that failed before wine was found.
        if (!wine.empty() && access(server.c_str(), X_OK) == 0) run({server.string(), "-k"}, "", prefix, std::chrono::seconds(30));
    }

    // A version-2048 ".drp" file of name made with the engine and the given algorithm.
    path encrypt(const std::string& name, int algorithm, const std::vector<uint8_t>& contents) {
        // The plain file is removed after encryption, so a restored file in dir can only have come
        // from the program.
        const path plain = dir / name;
        write_bytes(plain, contents);
        item_settings settings;
        settings.hint = u"the usual";
        item_context context;
        context.settings = &settings;
        context.keys = &keys;
        // The transform row, the algorithm and the key are all selected before encrypt_item uses
        // them.
        select_transform_row(row_library);
        varn32cipher::select_algorithm(algorithm);
        varn32cipher::select_key(keys.key_bytes());
        EXPECT_TRUE(encrypt_item(context, u16(plain))) << (context.log.empty() ? "" : std::string(context.log.back()->text.begin(), context.log.back()->text.end()));
        std::filesystem::remove(plain);
        return path(std::u16string(context.destination));
    }

    // A version-512 file (magic and version only, AES-256, sealed block at offset 6), written
    // independently of the engine.
    path legacy_file(const std::string& name, const std::vector<uint8_t>& contents) {
        const std::vector<uint8_t> key(keys.key_bytes(), keys.key_bytes() + 32);
        // The block starts filled with a pattern. Only the fields and the verifier are written
        // over it, and the remaining bytes keep the pattern.
        std::vector<uint8_t> sealed = pattern(format::sealed_size, 5);
        format::sealed_fields fields;
        fields.stored_name = u16(name);
        fields.plain_size = static_cast<uint32_t>(contents.size());
        fields.data_size = format::data_size_for(fields.plain_size);
        fields.checksum = engine_test::reference_crc32(contents.data(), contents.size());
        format::write_sealed_fields(sealed.data(), fields);
        format::write_sealed_verifier(sealed.data(), keys.verifier_text());
        std::vector<uint8_t> data = contents;
        // resize fills with zeros from the end of contents up to data_size.
        data.resize(fields.data_size);
        // The magic is "drp\0", then the version 0x0200 = 512 as two little-endian bytes, so the
        // sealed block starts at offset 6.
        std::vector<uint8_t> file = {'d', 'r', 'p', 0, 0x00, 0x02};
        // The sealed block and the data are encrypted separately and appended in that order.
        for (const auto& part : {engine_test::aes256(key, sealed, true), engine_test::aes256(key, data, true)})
            file.insert(file.end(), part.begin(), part.end());
        const path drp = dir / (name + ".drp");
        write_bytes(drp, file);
        return drp;
    }

    path make_program(const path& drp) {
        silent_prompts prompts;
        std::u16string output;
        // The program's path comes back through output, not from the drp name.
        EXPECT_TRUE(create_sfx(prompts, u16(drp), u16(stub), nullptr, {}, &output));
        EXPECT_TRUE(prompts.boxes.empty());
        return path(output);
    }

    run_result run_program(const path& program, const std::string& input) {
        // /stdin makes the program take the password from input. The timeout is 120 seconds per
        // run.
        return run({wine.string(), program.string(), "/stdin"}, input, prefix, std::chrono::seconds(120));
    }

    engine_test::scratch_dir dir;
    path stub, wine, prefix;
    derived_keys keys;
};

TEST_F(SfxUnderWine, ProgramsRestoreTheirFileAndRefuseWrongPasswordsAndExistingFiles) {
    const char* names[] = {"aes.bin", "twofish.bin", "cast 256.bin", "serpent.bin"};
    for (int algorithm = 0; algorithm < 4; ++algorithm) {
        SCOPED_TRACE(names[algorithm]);
        // The sizes are 70001, 74100, 78199 and 82298 bytes, with seeds 11 to 14, so each cipher
        // gets different contents.
        const std::vector<uint8_t> contents = pattern(70001 + 4099 * algorithm, algorithm + 11);
        const path program = make_program(encrypt(names[algorithm], algorithm, contents));
        const run_result r = run_program(program, password_line);
        EXPECT_EQ(r.exit_code, 0) << r.output;
        EXPECT_EQ(r.output, std::string("Decrypted ") + names[algorithm]);
        // The program restores the file in its own folder under the stored name.
        EXPECT_EQ(read_bytes(dir / names[algorithm]), contents);
    }

    {
        SCOPED_TRACE("version 512");
        const std::vector<uint8_t> contents = pattern(5000, 21);
        const path program = make_program(legacy_file("old.txt", contents));
        const run_result r = run_program(program, password_line);
        EXPECT_EQ(r.exit_code, 0) << r.output;
        EXPECT_EQ(r.output, "Decrypted old.txt");
        EXPECT_EQ(read_bytes(dir / "old.txt"), contents);
    }

    // One program serves both cases. The wrong-password case must run first, because it checks
    // that wrong.bin does not exist yet.
    const path program = make_program(encrypt("wrong.bin", 3, pattern(100, 2)));
    {
        SCOPED_TRACE("wrong password");
        // A CRLF line ending is fed here to check that a Windows-style newline is read as a line
        // end.
        const run_result r = run_program(program, "not the password\r\n");
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.output, "Invalid password, Password Hint: the usual");
        EXPECT_FALSE(std::filesystem::exists(dir / "wrong.bin"));
    }
    {
        SCOPED_TRACE("existing file");
        // A 7-byte file is created under the stored name. The program must stop with exit code 1
        // and leave this file unchanged.
        write_bytes(dir / "wrong.bin", pattern(7, 7));
        const run_result r = run_program(program, password_line);
        EXPECT_EQ(r.exit_code, 1);
        // rfind at position 0 returning 0 is a prefix test: the text after the bracket is not
        // checked.
        EXPECT_EQ(r.output.rfind("File exists already [", 0), 0u) << r.output;
        EXPECT_EQ(read_bytes(dir / "wrong.bin"), pattern(7, 7));
    }
}

} // namespace
