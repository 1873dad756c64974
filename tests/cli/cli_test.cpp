// quenderlock-cli as a user runs it: the contract of its options, output lines and exit codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "arguments.h"
#include "console_sink.h"
#include "obfuscated_name.h"
#include "password_input.h"
#include "scratch_folder.h"

namespace fs = std::filesystem;

namespace {

// Filled in by run and run_on_terminal; status stays -1 when the pipes cannot be made, so the
// child never ran, while out and err hold everything the program printed on each stream.
struct result {
    int status = -1;
    std::string out, err;
};

// The binary is looked up in the folder named by QL_BIN_DIR, or in the current folder when that
// variable is unset.
std::string cli_path() {
    const char* bin = std::getenv("QL_BIN_DIR");
    return std::string(bin ? bin : ".") + "/quenderlock-cli";
}

// Runs the CLI without a controlling terminal, feeding input to its standard input.
// on_started, when given, runs while the program works (with its process id).
result run(const std::vector<std::string>& args, const std::string& input = "", const fs::path& cwd = {},
           const std::function<void(pid_t)>& on_started = nullptr) {
    // A pipe failure returns a default result, whose status of -1 matches no exit code the tests
    // expect.
    int in[2], out[2], err[2];
    if (pipe(in) || pipe(out) || pipe(err)) return {};
    const pid_t pid = fork();
    // setsid puts the child in a new session with no controlling terminal, so the CLI finds no
    // terminal: it draws no progress display and, without --password-file, stops with the "no
    // terminal" usage error.
    if (pid == 0) {
        setsid();
        // After the dup2 calls the child closes all six pipe ends; keeping its own copy of in[1]
        // would stop its standard input from ever reaching end of file.
        dup2(in[0], 0), dup2(out[1], 1), dup2(err[1], 2);
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
        // A failed chdir exits with 127, the same code as a failed execv, so 127 means the CLI
        // never started.
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(127);
        std::vector<char*> argv;
        std::string path = cli_path();
        argv.push_back(path.data());
        // execv takes non-const char pointers, so the const arguments are copied into strings the
        // child can point into; the copies live until execv replaces the process.
        std::vector<std::string> copy = args;
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        // execv only returns on failure; _exit then leaves without running the test binary's exit
        // handlers or flushing its buffers a second time.
        execv(path.c_str(), argv.data());
        _exit(127);
    }
    // The parent closes the child's ends; with out[1] or err[1] still open here, reading would
    // never see end of file after the child exits.
    close(in[0]), close(out[1]), close(err[1]);
    if (!input.empty()) (void)!write(in[1], input.data(), input.size());
    // Closing the write end after the whole input is written gives the child end of file, so
    // "--password-file -" reads only what was given.
    close(in[1]);
    // The callback runs on this thread before any output is read, so the read loop starts only
    // once it returns.
    if (on_started) on_started(pid);
    result r;
    // Both pipes are drained together; waiting on one alone could stall the child once it fills
    // the other pipe.
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int open_fds = 2;
    while (open_fds) {
        poll(fds, 2, -1);
        for (int i = 0; i < 2; ++i) {
            // POLLHUP is taken as well as POLLIN because at end of file poll may report only the
            // hangup; the following read then returns 0 and the stream is closed.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buf[4096];
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            // A read error counts as end of stream; setting fd to -1 makes poll skip that entry,
            // and the loop ends when both are closed.
            if (n <= 0) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open_fds;
            } else {
                (i ? r.err : r.out).append(buf, static_cast<std::size_t>(n));
            }
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // An exit code is kept as is; death by a signal maps to 128 plus its number, as shells report
    // it, so a CLI killed by SIGINT (2) would show 130 rather than 1.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

// Each test gets its own scratch folder with a password file "pw" holding "correct horse" and a
// line break, which the CLI must drop.
class Cli : public ::testing::Test {
protected:
    void SetUp() override { write("pw", "correct horse\n"); }

    // Parent folders are made first, so names such as "docs/sub/b.bin" can be written directly.
    void write(const std::string& name, const std::string& content) {
        fs::create_directories((dir / name).parent_path());
        write_text(dir / name, content);
    }
    std::string read(const std::string& name) { return read_text(dir / name); }
    // Full path of a name in the scratch folder; p("") ends with a separator and serves as the
    // prefix of printed file names.
    std::string p(const std::string& name) const { return (dir / name).string(); }
    // Lists every entry below the folder, folders included, relative to it and sorted, so a
    // leftover output, folder or ".part" file changes the list.
    std::vector<std::string> names(const std::string& folder = "") const {
        std::vector<std::string> n;
        for (auto& e : fs::recursive_directory_iterator(dir / folder)) n.push_back(fs::relative(e.path(), dir / folder));
        std::sort(n.begin(), n.end());
        return n;
    }

    scratch_folder scratch;
    // dir refers into scratch, which is declared first and so is constructed before this reference
    // is bound.
    const fs::path& dir = scratch.path();
};

} // namespace

// Beside each option the help must name the exit statuses and the Unicode ranges it prints
// escaped.
TEST_F(Cli, HelpDocumentsEveryOption) {
    const result r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* option : {"--password-file", "--algorithm", "--hint", "--output-dir", "--filter", "--no-recurse",
                               "--obfuscate", "--strong", "--erase-originals", "--overwrite", "--quiet", "--info", "Exit status",
                               "U+2028", "U+202A to U+202E", "U+2066"})
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
}

// Each row is a command that must exit with 2, say its message on standard error and print nothing
// on standard output; "nopw" is never created and the hint is one character over 63.
TEST_F(Cli, UsageErrorsExitWith2AndTouchNothing) {
    write("a.txt", "data");
    write("empty", "\n");
    const std::string long_hint(64, 'h');
    const std::vector<std::pair<std::vector<std::string>, std::string>> rows = {
        {{}, "no PATH given"},
        {{"--bogus", p("a.txt")}, "unknown option '--bogus'"},
        {{"--password", "secret", p("a.txt")}, "never taken from the command line"},
        {{"--algorithm", "rot13", p("a.txt")}, "--algorithm takes"},
        {{"--filter", "some", p("a.txt")}, "--filter takes"},
        {{"--password-file"}, "--password-file needs a value"},
        {{"--quiet=yes", p("a.txt")}, "--quiet takes no value"},
        {{"--keep-tree", p("a.txt")}, "--keep-tree goes with --output-dir"},
        {{"--password-file", p("empty"), p("a.txt")}, "the password is empty"},
        {{"--password-file", p("nopw"), p("a.txt")}, "cannot read the password file"},
        {{"--password-file", p("pw"), "--hint", long_hint, p("a.txt")}, "hint is longer than 63"},
        {{"--password-file", p("pw"), "--output-dir", p("a.txt"), p("a.txt")}, "output folder is a file"},
        {{p("a.txt")}, "no terminal"},
        {{"--info"}, "--info needs at least one FILE"},
    };
    for (const auto& [args, message] : rows) {
        const result r = run(args);
        EXPECT_EQ(r.status, 2) << message;
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
    // The listing at the end shows that none of these runs wrote or removed a file.
    EXPECT_EQ(names(), (std::vector<std::string>{"a.txt", "empty", "pw"}));
}

// A folder is walked into its subfolders by default; each file gives one tab-separated line of
// verb, source and output, and the output takes the source's name with the extension replaced by
// ".drp".
TEST_F(Cli, EncryptsAndDecryptsAFolderWithOneLinePerFile) {
    write("docs/a.txt", "alpha");
    write("docs/sub/b.bin", std::string(100000, 'b'));
    result r = run({"--password-file", p("pw"), "--hint", "usual", p("docs")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Encrypted\t" + p("docs/a.txt") + "\t" + p("docs/a.drp") + "\n"), std::string::npos);
    EXPECT_NE(r.out.find("Encrypted\t" + p("docs/sub/b.bin") + "\t" + p("docs/sub/b.drp") + "\n"), std::string::npos);
    EXPECT_TRUE(r.err.empty()); // no terminal: no progress display

    // Without --algorithm the files are written as format 2048 with AES, and the hint is stored in
    // each file.
    r = run({"--info", p("docs/a.drp"), p("docs/sub/b.drp")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, p("docs/a.drp") + "\tformat 2048\talgorithm AES\thint usual\n" + p("docs/sub/b.drp") +
                         "\tformat 2048\talgorithm AES\thint usual\n");

    // The originals are removed first, or decrypting would find the outputs' names taken.
    fs::remove(dir / "docs/a.txt");
    fs::remove(dir / "docs/sub/b.bin");
    // The password comes from standard input; its "\r\n" ending is dropped and the lines after the
    // first are ignored.
    r = run({"--password-file", "-", "--filter", "encrypted", p("docs")}, "correct horse\r\nignored\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Decrypted\t" + p("docs/a.drp") + "\t" + p("docs/a.txt") + "\n"), std::string::npos);
    EXPECT_EQ(read("docs/a.txt"), "alpha");
    EXPECT_EQ(read("docs/sub/b.bin"), std::string(100000, 'b'));
}

// A wrong password fails that file with exit 1, prints the stored hint in the result line and
// leaves no plaintext behind.
TEST_F(Cli, FailuresExitWith1AndSayWhy) {
    write("a.txt", "alpha");
    ASSERT_EQ(run({"--password-file", p("pw"), "--hint", "the usual", p("a.txt")}).status, 0);
    write("wrong", "incorrect\n");
    fs::remove(dir / "a.txt");
    const result r = run({"--password-file", p("wrong"), p("a.drp")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Invalid password, Password Hint: the usual\t" + p("a.drp") + "\tERROR\n");
    EXPECT_FALSE(fs::exists(dir / "a.txt"));

    // The same file given twice: the first decrypts, and the second finds a.txt there and fails
    // without --overwrite.
    const result again = run({"--password-file", p("pw"), p("a.drp"), p("a.drp")});
    EXPECT_EQ(again.status, 1); // the second finds the first one's output
    EXPECT_NE(again.out.find("File exists already [" + p("a.txt") + "]\t" + p("a.drp") + "\tERROR"), std::string::npos);
}

TEST_F(Cli, OptionsReachTheEngine) {
    write("in/report.doc", "report");
    write("in/deep/skip.txt", "not taken without recursion");
    // --no-recurse leaves "deep" out, so exactly one output is written, under a hidden name, into
    // an output folder that did not exist yet.
    result r = run({"--password-file", p("pw"), "--algorithm", "serpent", "--obfuscate", "--no-recurse",
                    "--output-dir", p("out/new"), "--quiet", p("in")});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto out = names("out/new");
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(is_obfuscated_name(out[0])) << out[0];
    r = run({"--info", p("out/new/" + out[0])});
    EXPECT_NE(r.out.find("\tformat 2048\talgorithm Serpent\tno hint\n"), std::string::npos) << r.out;

    // Decrypting with --erase-originals removes only the ".drp" it read, after that file is done.
    r = run({"--password-file", p("pw"), "--output-dir", p("back"), "--erase-originals", p("out/new")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read("back/report.doc"), "report");
    EXPECT_FALSE(fs::exists(dir / "out/new" / out[0])); // erased after success
    EXPECT_TRUE(fs::exists(dir / "in/report.doc"));    // the other original was never in this batch

    write("in/report.doc", "changed");
    r = run({"--password-file", p("pw"), "--overwrite", "--filter", "plain", p("in/report.doc")});
    ASSERT_EQ(r.status, 0) << r.err;
    // report.doc now exists (empty), so decrypting needs --overwrite; "changed" coming back shows
    // the newly encrypted content replaced it.
    write("in/report.doc", "");
    r = run({"--password-file", p("pw"), "--overwrite", p("in/report.drp")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read("in/report.doc"), "changed");
}

// Each format erases its originals once the batch is done, both ways.
TEST_F(Cli, BothFormatsEraseTheirOriginals) {
    // An empty option list gives the default compatible format; "--strong" gives the authenticated
    // one.
    const struct {
        const char* name;
        std::vector<std::string> format;
    } table[] = {{"compatible", {}}, {"authenticated", {"--strong"}}};
    for (const auto& t : table) {
        SCOPED_TRACE(t.name);
        const std::string folder = std::string("erase-") + t.name;
        write(folder + "/letter.txt", "dear ann");
        std::vector<std::string> encrypt = {"--password-file", p("pw"), "--erase-originals"};
        encrypt.insert(encrypt.end(), t.format.begin(), t.format.end());
        encrypt.push_back(p(folder + "/letter.txt"));
        result r = run(encrypt);
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_FALSE(fs::exists(dir / folder / "letter.txt")) << r.out;
        ASSERT_TRUE(fs::exists(dir / folder / "letter.drp"));

        r = run({"--password-file", p("pw"), "--erase-originals", p(folder + "/letter.drp")});
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_FALSE(fs::exists(dir / folder / "letter.drp")) << r.out;
        EXPECT_EQ(read(folder + "/letter.txt"), "dear ann");
    }
}

// --filter plain drops the only ".drp" given; an empty batch exits with 0 and only notes it on
// standard error.
TEST_F(Cli, NothingToProcessIsNotAnError) {
    write("only.drp", "x");
    const result r = run({"--password-file", p("pw"), "--filter", "plain", p("only.drp")});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("no files to process"), std::string::npos);
}

TEST_F(Cli, AnInterruptCancelsTheFileInWorkWithoutPartialOutput) {
    {
        std::ofstream(dir / "big.bin").put('x');
    }
    // The one-byte file is grown to 3 GiB without writing data, so encryption runs long enough to
    // be interrupted.
    fs::resize_file(dir / "big.bin", std::uintmax_t{3} << 30); // sparse, quick to make
    const result r = run({"--password-file", p("pw"), p("big.bin")}, "", {}, [this](pid_t pid) {
        // Wait until the output is being written, then interrupt.
        for (int i = 0; i < 100000; ++i) {
            // The ".part" output appears only while the file is being written; polling every 200
            // microseconds for up to 100000 rounds allows about 20 seconds.
            for (auto& e : fs::directory_iterator(dir))
                if (e.path().extension() == ".part") {
                    kill(pid, SIGINT);
                    return;
                }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    // After SIGINT the CLI exits by itself with 1 rather than dying by the signal, and the listing
    // shows the ".part" file removed.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Cancelled\t" + p("big.bin") + "\tERROR\n");
    EXPECT_EQ(names(), (std::vector<std::string>{"big.bin", "pw"}));
}

TEST(CliPrintable, LayoutControlsPrintAsEscapesAndTheirNeighboursAsThemselves) {
    const struct {
        char16_t c;
        const char* shown;
    } rows[] = {
        {0x200E, "\\u200e"}, {0x200F, "\\u200f"}, {0x2028, "\\u2028"}, {0x2029, "\\u2029"},
        {0x202A, "\\u202a"}, {0x202B, "\\u202b"}, {0x202C, "\\u202c"}, {0x202D, "\\u202d"},
        {0x202E, "\\u202e"}, {0x2066, "\\u2066"}, {0x2067, "\\u2067"}, {0x2068, "\\u2068"},
        {0x2069, "\\u2069"},
        // Ordinary characters beside those ranges stay as they are.
        {0x200D, "\xe2\x80\x8d"}, {0x2027, "\xe2\x80\xa7"}, {0x202F, "\xe2\x80\xaf"}, {0x2065, "\xe2\x81\xa5"},
        {0x206A, "\xe2\x81\xaa"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<unsigned>(row.c));
        EXPECT_EQ(cli::printable(std::u16string(u"a") + row.c + u"b"), std::string("a") + row.shown + "b");
    }
}

// Names match regardless of case and numbers 0 to 3 are taken directly; 4 gives -1, and everything
// after "--" is a path even when it starts with "--".
TEST(CliArguments, AlgorithmNamesAndNumbers) {
    EXPECT_EQ(cli::parse_algorithm("AES"), 0);
    EXPECT_EQ(cli::parse_algorithm("twofish"), 1);
    EXPECT_EQ(cli::parse_algorithm("cast256"), 2);
    EXPECT_EQ(cli::parse_algorithm("3"), 3);
    EXPECT_EQ(cli::parse_algorithm("4"), -1);
    const cli::arguments a = cli::parse_arguments({"--algorithm=2", "--", "--not-an-option"});
    EXPECT_EQ(a.algorithm, 2);
    EXPECT_EQ(a.paths, std::vector<std::string>{"--not-an-option"});
}

TEST(CliPassword, StrictUtf8ToUtf16) {
    struct row {
        std::string utf8;
        std::u16string utf16;
        bool ok;
    };
    // Valid input of up to four bytes converts, the key emoji becoming a surrogate pair;
    // truncated, overlong, surrogate, NUL and 0xFF input is refused.
    const row rows[] = {
        {"abc", u"abc", true},
        {"p\xc3\xa4ss", u"p\u00e4ss", true},
        {"\xf0\x9f\x94\x91", u"\U0001F511", true},
        {"\xc3", u"", false},          // cut short
        {"\xc0\xaf", u"", false},      // overlong
        {"\xed\xa0\x80", u"", false},  // a surrogate
        {std::string("a\0b", 3), u"", false},
        {"\xff", u"", false},
    };
    for (const row& r : rows) {
        char16_t out[8];
        std::size_t units = 0;
        const bool ok = cli::utf8_to_utf16(reinterpret_cast<const unsigned char*>(r.utf8.data()), r.utf8.size(), out,
                                           8, units);
        EXPECT_EQ(ok, r.ok) << r.utf8;
        // units is compared only on success, since a refused input gives no defined output.
        if (ok) {
            EXPECT_EQ(std::u16string(out, units), r.utf16);
        }
    }
    // Three units do not fit in a buffer of two, so the conversion fails instead of writing past
    // it.
    char16_t small[2];
    std::size_t units = 0;
    EXPECT_FALSE(cli::utf8_to_utf16(reinterpret_cast<const unsigned char*>("abc"), 3, small, 2, units));
}

TEST_F(Cli, VersionAndLabelledInfo) {
    const result v = run({"--version"});
    EXPECT_EQ(v.status, 0);
    // rfind from position 0 returns 0 only when the output starts with the program name and a
    // space.
    EXPECT_EQ(v.out.rfind("quenderlock-cli ", 0), 0u) << v.out;
    write("a.txt", "alpha");
    ASSERT_EQ(run({"--password-file", p("pw"), p("a.txt")}).status, 0);
    EXPECT_EQ(run({"--info", p("a.drp")}).out, p("a.drp") + "\tformat 2048\talgorithm AES\tno hint\n");
}

TEST_F(Cli, StrongWritesTheAuthenticatedFormatWhichInfoShowsAndSfxRefuses) {
    write("a.txt", "alpha");
    write("b.txt", "beta");
    ASSERT_EQ(run({"--password-file", p("pw"), "--strong", "--algorithm", "twofish", "--hint", "h", "--quiet",
                   p("a.txt"), p("b.txt")})
                  .status,
              0);
    // --strong writes format 4096; --info reads the algorithm and hint from the file itself.
    EXPECT_EQ(run({"--info", p("a.drp")}).out, p("a.drp") + "\tformat 4096\talgorithm Twofish\thint h\n");
    // Building a self-extracting file from the authenticated format is refused with exit 1, and no
    // ".exe" is left.
    const result sfx = run({"--sfx", "--stub", p("pw"), p("a.drp")});
    EXPECT_EQ(sfx.status, 1);
    EXPECT_NE(sfx.out.find("authenticated format (version 4096)"), std::string::npos) << sfx.out;
    EXPECT_FALSE(fs::exists(dir / "a.exe"));

    fs::remove(dir / "a.txt");
    fs::remove(dir / "b.txt");
    write("wrong", "not the password\n");
    // A wrong password on the authenticated format fails the same way, with the hint in the result
    // line.
    const result wrong = run({"--password-file", p("wrong"), "--quiet", p("a.drp")});
    EXPECT_EQ(wrong.status, 1);
    EXPECT_NE(wrong.out.find("Invalid password, Password Hint: h\t"), std::string::npos) << wrong.out;
    EXPECT_FALSE(fs::exists(dir / "a.txt"));
    // Decrypting needs no option.
    ASSERT_EQ(run({"--password-file", p("pw"), "--quiet", p("a.drp"), p("b.drp")}).status, 0);
    EXPECT_EQ(read("a.txt"), "alpha");
    EXPECT_EQ(read("b.txt"), "beta");
}

// The missing path and the dangling link each give one error on standard error, prefixed with the
// program name; a.txt between them is still encrypted, and the run exits with 1.
TEST_F(Cli, AMissingOrUnreadablePathIsOneErrorLineAndTheRestGoesOn) {
    write("a.txt", "alpha");
    fs::create_symlink("nowhere", dir / "dangling");
    const result r = run({"--password-file", p("pw"), p("missing"), p("a.txt"), p("dangling")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quenderlock-cli: " + p("missing") + ": No such file or directory\nquenderlock-cli: " +
                         p("dangling") + ": No such file or directory\n");
    EXPECT_EQ(r.out, "Encrypted\t" + p("a.txt") + "\t" + p("a.drp") + "\n");
}

TEST_F(Cli, KeepTreeKeepsEqualNamesApart) {
    write("a/readme.txt", "from a");
    write("b/x/readme.txt", "from b");
    write("loose.txt", "loose");
    // With --keep-tree each folder argument keeps its last name under the output folder, also when
    // given with a trailing slash, while a single file goes to the top.
    result r = run({"--password-file", p("pw"), "--output-dir", p("out"), "--keep-tree", p("a"), p("b/"), p("loose.txt")});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(names("out"), (std::vector<std::string>{"a", "a/readme.drp", "b", "b/x", "b/x/readme.drp", "loose.drp"}));
    // Decrypting "out" with --keep-tree puts everything under back/out, following the same rule.
    r = run({"--password-file", p("pw"), "--output-dir", p("back"), "--keep-tree", p("out")});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(read("back/out/a/readme.txt"), "from a");
    EXPECT_EQ(read("back/out/b/x/readme.txt"), "from b");
    EXPECT_EQ(read("back/out/loose.txt"), "loose");
}

// The tree is walked while the job works: the outputs it writes into the folders it walks, and
// an output folder inside the tree, are never taken as files of the job.
TEST_F(Cli, ATreeWorkedOnInPlaceOrIntoItselfHandsOutEachFileOnce) {
    std::vector<std::string> plain;
    for (int d = 0; d < 3; ++d)
        for (int f = 0; f < 30; ++f) {
            const std::string name = "tree/d" + std::to_string(d) + "/f" + std::to_string(f) + ".txt";
            write(name, name);
            plain.push_back(name);
        }
    // Names as bytes: one that is not UTF-8 and its sibling with a real U+FFFD.
    for (const std::string name : {"tree/d1/x\377.txt", "tree/d1/x\357\277\275.txt"}) {
        write(name, name);
        plain.push_back(name);
    }
    result r = run({"--password-file", p("pw"), "--erase-originals", p("tree")});
    ASSERT_EQ(r.status, 0) << r.err;
    // Three folders of 30 files plus the two extra names make 92 result lines; the substr strips
    // ".txt" to find each ".drp".
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 92);
    for (const std::string& name : plain) {
        EXPECT_FALSE(fs::exists(dir / name)) << name;
        EXPECT_TRUE(fs::exists(dir / (name.substr(0, name.size() - 4) + ".drp"))) << name;
    }

    // Output goes into tree/out inside the tree being walked; still 92 lines, and no line reads
    // from tree/out.
    r = run({"--password-file", p("pw"), "--output-dir", p("tree/out"), "--keep-tree", p("tree")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 92);
    EXPECT_EQ(r.out.find("Decrypted\t" + p("tree/out")), std::string::npos) << r.out;
    for (const std::string& name : plain) EXPECT_EQ(read("tree/out/" + name), name);
}

TEST_F(Cli, PrintedNamesAndHintsCannotForgeLinesOrReachTheTerminal) {
    // A file name with a line break, a tab and a terminal escape, a backslash and a byte that is
    // not UTF-8: each prints escaped, so every result stays one line of three fields.
    const std::string name = "x\n\tEncrypted\x1b[2J\\\xff.txt";
    write(name, "data");
    write("h.txt", "data");
    // A name with control characters is refused with exit 1 and printed escaped in both the
    // message and the path field.
    result r = run({"--password-file", p("pw"), p(name)});
    EXPECT_EQ(r.status, 1);
    const std::string shown = p("") + "x\\n\\tEncrypted\\x1b[2J\\\\\\xff.txt";
    EXPECT_EQ(r.out, "File name holds a control character [" + shown + "]\t" + shown + "\tERROR\n");
    // Line and paragraph separators and direction controls would let a name pass for another
    // name or another result: "report\u2028Decrypted\u202egpj.exe".
    const std::string spoof = "report\xe2\x80\xa8" "Decrypted\xe2\x80\xae" "gpj.exe";
    write(spoof, "data");
    r = run({"--password-file", p("pw"), p(spoof)});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "Encrypted\t" + p("") + "report\\u2028Decrypted\\u202egpj.exe\t" + p("") +
                         "report\\u2028Decrypted\\u202egpj.drp\n");
    // The tab and BEL in the hint are kept in the file and escaped when --info prints them.
    r = run({"--password-file", p("pw"), "--hint", "two\tfields\x07", p("h.txt")});
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(run({"--info", p("h.drp")}).out, p("h.drp") + "\tformat 2048\talgorithm AES\thint two\\tfields\\x07\n");
}

// Erasing through a symbolic link removes only the link; the target's plaintext stays, which fails
// the run with 1 after the Encrypted line.
TEST_F(Cli, AnOriginalThatStaysMakesTheRunFail) {
    write("real.txt", "kept in clear");
    fs::create_symlink("real.txt", dir / "link.txt");
    const result r = run({"--password-file", p("pw"), "--erase-originals", p("link.txt")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Encrypted\t" + p("link.txt") + "\t" + p("link.drp") + "\nOnly the symbolic link was erased, not the file it points to\t" +
                         p("link.txt") + "\tERROR\n");
    EXPECT_TRUE(fs::exists(dir / "real.txt"));
}

namespace {

// Runs the CLI on a terminal of its own, answering each prompt with the next line; the text
// the terminal showed and the exit status come back.
result run_on_terminal(const std::vector<std::string>& args, const std::vector<std::string>& answers) {
    int master = -1;
    // forkpty makes the new terminal the child's controlling terminal, so the CLI asks for the
    // password on it.
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        std::vector<char*> argv;
        std::string path = cli_path();
        argv.push_back(path.data());
        std::vector<std::string> copy = args;
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(path.c_str(), argv.data());
        _exit(127);
    }
    result r;
    std::size_t answered = 0, prompts_seen = 0;
    for (;;) {
        char buf[512];
        const ssize_t n = read(master, buf, sizeof buf);
        // Once the child has exited and the terminal side is closed, read on the master returns 0
        // or an error, which ends the loop.
        if (n <= 0) break;
        r.out.append(buf, static_cast<std::size_t>(n));
        // Answer once the prompt is out and the terminal's echo is off (a prompt ends in ": ").
        for (std::size_t at = 0; (at = r.out.find("assword: ", at)) != std::string::npos; at += 9) ++prompts_seen;
        while (answered < prompts_seen && answered < answers.size()) {
            // The pause gives the CLI time to turn echo off after printing the prompt, before the
            // answer arrives.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const std::string line = answers[answered++] + "\n";
            (void)!write(master, line.data(), line.size());
        }
        prompts_seen = 0;
        for (std::size_t at = 0; (at = r.out.find("assword: ", at)) != std::string::npos; at += 9) ++prompts_seen;
    }
    close(master);
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

} // namespace

TEST_F(Cli, MismatchedPasswordsAtTheTerminalAskAgainUpToThreeTimes) {
    write("a.txt", "alpha");
    // The first pair differs and the second matches, so the file is encrypted after one retry.
    result r = run_on_terminal({"--quiet", p("a.txt")}, {"one", "two", "secret", "secret"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("The passwords do not match. Try again."), std::string::npos) << r.out;
    EXPECT_TRUE(fs::exists(dir / "a.drp"));

    write("b.txt", "beta");
    // Six answers make three mismatched pairs; the third ends the run with 1, with no usage hint
    // ("Try '") and no output written.
    r = run_on_terminal({"--quiet", p("b.txt")}, {"1", "2", "3", "4", "5", "6"});
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("the passwords do not match"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Try '"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(dir / "b.drp"));
}
