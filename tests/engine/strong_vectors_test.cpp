// The test vectors of docs/format.md: each one is what the engine writes for its inputs, and
// reads back to its plaintext.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <fstream>
#include <map>
#include <sstream>

#include "codec/batch_job.h"
#include "codec/strong_format.h"
#include "engine_test_support.h"
#include "varn32/strings.h"

using namespace codec;
using engine_test::read_bytes;
using engine_test::u16;
using engine_test::write_bytes;
namespace fs = engine_test::fs;

namespace {

// One parsed vector: fields holds each "key: value" line of the block keyed by the text before the
// first ": ", and file_hex holds every line after "file:" joined with no separator.
struct vector_case {
    std::map<std::string, std::string> fields; // "password", "hint", "name", "plaintext", ...
    std::string file_hex;
};

// Strips spaces and tabs at the front and spaces, tabs and carriage returns at the end, so lines
// read from a file with CRLF endings still compare equal to the fence strings; a line of only
// spaces or tabs becomes "".
std::string trim(const std::string& s) {
    const auto begin = s.find_first_not_of(" \t");
    const auto end = s.find_last_not_of(" \t\r");
    return begin == std::string::npos ? "" : s.substr(begin, end - begin + 1);
}

// Each vector is a fenced block opened by "```vector": "key: value" lines, then "file:" and
// lines of hexadecimal digits.
std::vector<vector_case> read_vectors(const std::string& path) {
    // A path that cannot be opened reads no lines and yields no cases, which the count assertion
    // in the test then reports.
    std::ifstream in(path);
    std::vector<vector_case> cases;
    std::string line;
    bool inside = false, in_file = false;
    while (std::getline(in, line)) {
        line = trim(line);
        // Outside a block every line is skipped until an opening fence, which appends an empty
        // case; all later lines of that block write into cases.back().
        if (!inside) {
            if (line == "```vector") {
                inside = true;
                in_file = false;
                cases.emplace_back();
            }
            continue;
        }
        if (line == "```") {
            inside = false;
        } else if (in_file) {
            cases.back().file_hex += line;
        } else if (line == "file:") {
            in_file = true;
        } else if (const auto colon = line.find(": "); colon != std::string::npos) {
            cases.back().fields[line.substr(0, colon)] = line.substr(colon + 2);
        }
    }
    return cases;
}

// Two lower-case digits per byte, high nibble first, so 0xA7 becomes "a7"; the page's hex must
// therefore be lower case with no spaces inside a line to compare equal.
std::string to_hex(const std::vector<uint8_t>& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (const uint8_t b : bytes) {
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

std::vector<uint8_t> from_hex(const std::string& hex) {
    std::vector<uint8_t> bytes;
    // Reads the string in pairs of digits; a trailing odd digit is dropped, and std::stoul throws
    // on a pair that is not hexadecimal.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Salt and nonce: the bytes 0, 1, 2, ... in the order they are asked for.
uint8_t next_random = 0;
// Hands out the running counter, so if a salt of 16 bytes is asked for first it is 0..15 and the
// next request starts at 16; the uint8_t wraps from 255 back to 0.
void counting_source(uint8_t* data, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) data[i] = next_random++;
}

// Ignores every job event and answers yes when asked to confirm a stop, so a job run here never
// waits on a user.
class quiet_sink : public event_sink {
public:
    void on_job_event(codec::codec&, const job_event&) override {}
    bool confirm_stop() override { return true; }
};

// Runs the job on the one file, blocks until it finishes and returns the text of the last log
// item, or "(none)" when nothing was logged, so a failed comparison prints something readable.
std::u16string run(codec::codec& job, const job_options& options, const fs::path& file, const std::u16string& password) {
    quiet_sink sink;
    string_list list{make_string(u16(file))};
    engine_test::password_buffer p(password);
    // EXPECT rather than ASSERT because a fatal assertion cannot return from a function that
    // returns a value.
    EXPECT_TRUE(job.Start(options, list, p.buffer, p.units, sink));
    job.Wait();
    return job.log_items().empty() ? u"(none)" : job.log_items().back()->text;
}

TEST(StrongFormatVectors, EveryVectorOfTheFormatPageIsWrittenAndRead) {
    const auto cases = read_vectors(QL_SOURCE_DIR "/docs/format.md");
    ASSERT_EQ(cases.size(), 4u);
    for (const auto& c : cases) {
        const std::string name = c.fields.at("name");
        SCOPED_TRACE(c.fields.at("algorithm"));
        engine_test::scratch_dir dir;
        const std::string plaintext = c.fields.at("plaintext");
        const fs::path plain = dir / name;
        write_bytes(plain, std::vector<uint8_t>(plaintext.begin(), plaintext.end()));
        // Both the access and the modification time are set to the page's time, so any time the
        // engine takes from the file matches the vector.
        const struct timespec times[2] = {{std::stoll(c.fields.at("time (seconds since 1970)")), 0},
                                          {std::stoll(c.fields.at("time (seconds since 1970)")), 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, plain.c_str(), times, 0), 0);

        codec::codec job;
        job.algorithm_number = std::stoi(c.fields.at("algorithm identifier"));
        job.strong_keys().set_writing_costs({static_cast<uint32_t>(std::stoul(c.fields.at("passes"))),
                                             static_cast<uint32_t>(std::stoul(c.fields.at("memory (KiB)")))});
        job_options options;
        options.strong_format = true;
        options.hint = u16(c.fields.at("hint"));
        const std::u16string password = u16(c.fields.at("password"));
        // The counter is reset before each case so every vector sees the same salt and nonce
        // bytes, and the normal source is restored right after writing so decryption does not
        // depend on it.
        next_random = 0;
        strong::testing::set_random_source(counting_source);
        const std::u16string written = run(job, options, plain, password);
        strong::testing::set_random_source(nullptr);
        ASSERT_EQ(written, log_text_encrypted);
        // The engine's output sits next to the plaintext, with the extension replaced by ".drp".
        const fs::path drp = fs::path(plain).replace_extension(".drp");
        EXPECT_EQ(to_hex(read_bytes(drp)), c.file_hex);

        // The page's bytes decrypt to the plaintext.
        fs::remove(plain);
        write_bytes(drp, from_hex(c.file_hex));
        // Default options, so the file is decrypted instead of being written again in the strong
        // format.
        EXPECT_EQ(run(job, {}, drp, password), log_text_decrypted);
        EXPECT_EQ(read_bytes(plain), std::vector<uint8_t>(plaintext.begin(), plaintext.end()));
    }
}

} // namespace
