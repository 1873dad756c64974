// File names are bytes on every way a path reaches the program: the command line, the hand-over
// to a running instance, a drop, the file association and the CLI. Beside three files whose
// names differ only where one holds a byte that is not UTF-8 (\377) and another a real U+FFFD
// (\357\277\275), each way must process and erase exactly its own file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "codec/batch_job.h"
#include "engine_test_support.h"
#include "quenderlock/command_line.h"
#include "varn32/drop_items.h"
#include "varn32/paths.h"
#include "varn32reg/exec_line.h"

namespace fs = std::filesystem;
using engine_test::pattern;
using engine_test::read_bytes;
using engine_test::write_bytes;

namespace {

const std::string names[] = {"a\377.txt", "a\357\277\275.txt", "a\377\357\277\275.txt"};

std::string stem(const std::string& name) { return name.substr(0, name.size() - 4); }

std::string percent_encoded(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if (c == '/' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
            c == '-' || c == '_') {
            out += char(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

// How each way turns a file (its bytes) into the paths the batch gets.
struct entry_point {
    const char* name;
    std::function<string_list(const fs::path& file)> paths;
};

const entry_point entry_points[] = {
    {"command line", [](const fs::path& file) { return read_command_line({file.string()}, u"/elsewhere").items; }},
    {"command line, relative to the working folder",
     [](const fs::path& file) {
         return read_command_line({file.filename().string()}, path_from_native(file.parent_path().string())).items;
     }},
    {"hand-over to the running instance",
     [](const fs::path& file) {
         string_list items;
         parse_drop_items(build_drop_block({make_string(path_from_native(file.string()))}), items);
         return items;
     }},
    {"drop (text/uri-list)",
     [](const fs::path& file) {
         string_list items;
         parse_drop_items(std::string_view("file://" + percent_encoded(file.string()) + "\r\n"), items);
         return items;
     }},
    {"file association",
     [](const fs::path& file) {
         // The desktop entry's Exec line; the desktop puts the file's bytes where %f stands.
         const std::optional<std::string> exec = varn32reg::exec_from_open_command("\"/opt/q/quenderlock\" \"%1\"");
         std::vector<std::string> arguments;
         if (exec && exec->size() > 3 && exec->substr(exec->size() - 3) == " %f")
             arguments.push_back(file.string());
         return read_command_line(arguments, u"/elsewhere").items;
     }},
};

// Writes the three files, each with its own contents.
void write_all(const fs::path& folder)
{
    for (std::size_t i = 0; i < std::size(names); ++i)
        write_bytes(folder / names[i], pattern(100 + i, uint32_t(i + 1)));
}

// Only the file at index went (to its .drp); the others are as they were.
void expect_only_this_one_encrypted(const fs::path& folder, std::size_t index)
{
    for (std::size_t i = 0; i < std::size(names); ++i) {
        SCOPED_TRACE(names[i]);
        if (i == index) {
            EXPECT_FALSE(fs::exists(folder / names[i]));
            EXPECT_TRUE(fs::exists(folder / (stem(names[i]) + ".drp")));
        } else {
            EXPECT_EQ(read_bytes(folder / names[i]), pattern(100 + i, uint32_t(i + 1)));
            EXPECT_FALSE(fs::exists(folder / (stem(names[i]) + ".drp")));
        }
    }
}

class null_sink : public codec::event_sink {
public:
    void on_job_event(codec::codec&, const codec::job_event&) override {}
};

} // namespace

TEST(NameBytes, EveryEntryPointProcessesAndErasesExactlyItsOwnFile)
{
    for (const entry_point& way : entry_points) {
        for (std::size_t index = 0; index < std::size(names); ++index) {
            SCOPED_TRACE(std::string(way.name) + ": " + names[index]);
            engine_test::scratch_dir folder;
            write_all(folder.path());
            const string_list items = way.paths(folder / names[index]);
            ASSERT_EQ(items.size(), 1u);
            EXPECT_EQ(*items[0], path_from_native((folder / names[index]).string()));

            codec::job_options options;
            options.erase_originals = true;
            null_sink sink;
            codec::codec job;
            engine_test::password_buffer password(u"secret");
            ASSERT_TRUE(job.Start(options, items, password.buffer, password.units, sink));
            job.Wait();
            ASSERT_EQ(job.statistics().errors, 0);
            expect_only_this_one_encrypted(folder.path(), index);
        }
    }
}

TEST(NameBytes, TheCliProcessesAndErasesExactlyItsOwnFile)
{
    const char* bin = std::getenv("QL_BIN_DIR");
    ASSERT_TRUE(bin);
    for (std::size_t index = 0; index < std::size(names); ++index) {
        SCOPED_TRACE(names[index]);
        engine_test::scratch_dir folder;
        write_all(folder.path());
        write_bytes(folder / "pw", {'p', 'w', '\n'});
        std::string command = "'";
        command.append(bin).append("/quenderlock-cli' --quiet --erase-originals --password-file '");
        command.append((folder / "pw").string()).append("' '").append((folder / names[index]).string());
        command.append("' >/dev/null 2>&1");
        ASSERT_EQ(std::system(command.c_str()), 0);
        fs::remove(folder / "pw");
        expect_only_this_one_encrypted(folder.path(), index);
    }
}
