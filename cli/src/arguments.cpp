/*
 * Turns the command line into an arguments record and holds the usage and version texts.
 * parse_arguments walks the arguments once, left to right: anything not shaped like an option
 * becomes a PATH, flags set booleans, and value options take their value from "--name=value" or
 * from the next argument. A bad option or value throws usage_error at once. After the loop the
 * combinations of options are checked, unless --help or --version was given, in which case the
 * record is returned unchecked.
 */
#include "arguments.h"

#include <algorithm>
#include <cctype>

namespace cli {

// The option list and the value words here describe what parse_arguments accepts, so renaming an
// option or adding a value there means editing this text too.
const char* const help_text =
    R"(Usage: quenderlock-cli [options] PATH...
       quenderlock-cli --info FILE...
       quenderlock-cli --version
       quenderlock-cli --sfx [--stub PATH] [--overwrite] FILE.drp...
       quenderlock-cli --run-exit-list logoff|shutdown|session-end [--list FILE]

Encrypts and decrypts files as a drop on the Quenderlock window does: folders are expanded
(recursively unless --no-recurse), every file whose lower-cased path contains ".drp" is
decrypted and every other file is encrypted into a ".drp" file, all with one password, in one
batch.

The password is never taken from the command line. With --password-file it is the first line of
the file without its line end ("-" reads standard input); otherwise it is asked on the terminal
without echo, twice when anything will be encrypted (up to three tries when the two differ). An
empty password is refused.

Options:
  --password-file FILE  read the password from the first line of FILE ("-": standard input)
  --algorithm A         aes, twofish, cast256 or serpent, or 0 to 3 (default: aes)
  --hint TEXT           password hint stored in clear in every encrypted file (at most 63
                        characters)
  --output-dir DIR      write every output into DIR (created when missing); default: beside
                        each source
  --keep-tree           with --output-dir: keep each file's folders below the PATH it came
                        from ("a/x/readme.txt" goes to "DIR/a/x/"), so equal names in
                        different folders do not collide
  --filter F            all (default), encrypted (".drp" files only) or plain (others only)
  --no-recurse          take only the files directly inside a given folder
  --obfuscate           give encrypted files random names (the real name is stored inside)
  --strong              encrypt into the authenticated format (version 4096: a slow, salted
                        password key, every byte authenticated); decrypting needs no option.
                        Self-extracting programs cannot hold such files
  --erase-originals     delete each original after the whole batch, if its file succeeded
  --overwrite           replace existing outputs (only once the replacement is complete)
  --quiet               no progress display
  --info FILE...        print each file's path, format version, algorithm and hint; needs no
                        password
  --version             show the program's version
  --sfx FILE.drp...     make a self-extracting Windows program FILE.exe beside each encrypted
                        file: run on Windows, it asks for the password and restores the file in
                        its own folder; needs no password here. An existing FILE.exe is replaced
                        only with --overwrite; the encrypted files are kept
  --stub PATH           with --sfx: the extractor stub (default: win32.sfx beside this program)
  --run-exit-list END   encrypt the folders of the desktop program's encrypt-on-exit list that
                        run at END: logoff, shutdown, or session-end (shutdown while the system
                        stops, else logoff); each with its own password and options, read from
                        the protected list file. Files already encrypted are left alone. Used by
                        the user service the desktop program installs for log off and shut down
  --list FILE           with --run-exit-list: that list file instead of the user's own
  -h, --help            show this text

Output: one line per processed file on standard output: the status ("Encrypted", "Decrypted" or
the error text), a tab, the source path, a tab, and the destination path or "ERROR". An original
that --erase-originals did not delete gets a line of its own ("Original not erased [reason]",
or "Original changed after encryption; not erased" when it is no longer the file that was read);
originals are deleted only once every output is on disk.
With --info: the path, "format 2048" (or 4096), "algorithm AES" and "hint TEXT" (or "no hint"), separated
by tabs. With --sfx: "SFX create process success" or the reason it failed, the encrypted file
and the program made or "ERROR". Progress goes to standard error when it is a terminal. A PATH
that is missing or cannot be read gets one error line on standard error; the others are still
processed.

Every text printed is escaped so that it stays on its line and cannot reach the terminal as a
command or pass for other text: a backslash prints as \\, tab, line feed and carriage return as
\t, \n and \r, other control characters as \xNN (C1 controls as \u00NN), the line and paragraph
separators and the direction controls (U+200E, U+200F, U+2028, U+2029, U+202A to U+202E, U+2066
to U+2069) as \uNNNN, and bytes of a file name that are not UTF-8 as \xNN.

Interrupting (Ctrl+C) stops after the current chunk; the file in work fails with "Cancelled" and
leaves no partial output.

Exit status: 0 when every file succeeded, 1 when any failed, 2 for a usage error.
)";

// QL_VERSION is joined to the neighbouring literals at compile time, so it must expand to a string
// literal.
const char* const version_text = "quenderlock-cli " QL_VERSION "\n";

// Lower-cases a copy, then compares it to each name and to its index digit, so "TwoFish" and "1"
// both give 1. "cast-256" is an extra spelling of 2. Anything else, including an empty text, gives
// -1, which every caller must test for. tolower gets an unsigned char because a negative char
// would be undefined behaviour.
int parse_algorithm(const std::string& text) {
    std::string t = text;
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
    // The array order is the algorithm number: index i is returned both for names[i] and for the
    // digit '0' + i.
    static const char* const names[] = {"aes", "twofish", "cast256", "serpent"};
    for (int i = 0; i < 4; ++i)
        if (t == names[i] || t == std::string(1, static_cast<char>('0' + i))) return i;
    if (t == "cast-256") return 2;
    return -1;
}

namespace {

// Unlike parse_algorithm, this is case-sensitive and throws itself. The 0 to 2 it returns match
// the filter field of arguments.
int parse_filter(const std::string& text) {
    if (text == "all") return 0;
    if (text == "encrypted") return 1;
    if (text == "plain") return 2;
    throw usage_error("--filter takes all, encrypted or plain, not '" + text + "'");
}

} // namespace

// Options may stand anywhere among the PATHs. A later value option replaces an earlier one, and a
// repeated flag changes nothing.
arguments parse_arguments(const std::vector<std::string>& args) {
    arguments a;
    bool options_done = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-", an empty argument, anything not starting with '-' and every argument after
        // "--" become PATHs, so a file named "-x" can be given after "--".
        if (options_done || arg.size() < 2 || arg[0] != '-' || arg == "-") {
            a.paths.push_back(arg);
            continue;
        }
        if (arg == "--") {
            options_done = true;
            continue;
        }
        std::string name = arg, value;
        bool has_value = false;
        // Only long options are split, at the first '=': "--hint=a=b" stores "a=b". "-h=1" keeps
        // its whole text as the name and is rejected as unknown.
        if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            has_value = true;
        }
        // Prefers the inline value. Otherwise it consumes the next argument by advancing i, so
        // "--hint --quiet" stores "--quiet" as the hint instead of setting the flag.
        const auto take_value = [&]() -> std::string {
            if (has_value) return value;
            if (i + 1 >= args.size()) throw usage_error(name + " needs a value");
            return args[++i];
        };

        // flag points at the boolean the option sets. --no-recurse shares the branch below because
        // it clears recurse instead of setting a field.
        bool* flag = nullptr;
        if (name == "-h" || name == "--help") flag = &a.help;
        else if (name == "--version") flag = &a.version;
        else if (name == "--keep-tree") flag = &a.keep_tree;
        else if (name == "--info") flag = &a.info;
        else if (name == "--obfuscate") flag = &a.obfuscate;
        else if (name == "--strong") flag = &a.strong;
        else if (name == "--erase-originals") flag = &a.erase_originals;
        else if (name == "--overwrite") flag = &a.overwrite;
        else if (name == "--quiet") flag = &a.quiet;
        else if (name == "--sfx") flag = &a.sfx;
        if (flag || name == "--no-recurse") {
            // "--quiet=1" is refused rather than ignored.
            if (has_value) throw usage_error(name + " takes no value");
            if (flag) *flag = true;
            else a.recurse = false;
            continue;
        }
        // For file and folder options an empty value, as in "--password-file=", is refused. --hint
        // alone accepts an empty value.
        if (name == "--password-file") {
            a.password_file = take_value();
            if (a.password_file.empty()) throw usage_error("--password-file needs a file name");
        } else if (name == "--algorithm") {
            const std::string v = take_value();
            a.algorithm = parse_algorithm(v);
            if (a.algorithm < 0)
                throw usage_error("--algorithm takes aes, twofish, cast256, serpent or 0 to 3, not '" + v + "'");
        } else if (name == "--hint") {
            a.hint = take_value();
        } else if (name == "--output-dir") {
            a.output_dir = take_value();
            if (a.output_dir.empty()) throw usage_error("--output-dir needs a folder name");
        } else if (name == "--stub") {
            a.stub = take_value();
            if (a.stub.empty()) throw usage_error("--stub needs a file name");
        } else if (name == "--run-exit-list") {
            // Only emptiness is checked here; the END word itself is checked by end_kind when the
            // list runs.
            a.exit_list = take_value();
            if (a.exit_list.empty()) throw usage_error("--run-exit-list needs logoff, shutdown or session-end");
        } else if (name == "--list") {
            a.list_file = take_value();
            if (a.list_file.empty()) throw usage_error("--list needs a file name");
        } else if (name == "--filter") {
            a.filter = parse_filter(take_value());
        } else if (name == "--password" || name == "-p") {
            // These names are recognised only to give a pointed message. They are tested after the
            // '=' split, so "--password=x" is refused the same way.
            throw usage_error("the password is never taken from the command line; use --password-file");
        } else {
            throw usage_error("unknown option '" + name + "'");
        }
    }
    // --help and --version skip every check below, so "--help --keep-tree" and an empty PATH list
    // both pass.
    if (a.help || a.version) return a;
    if (a.keep_tree && a.output_dir.empty()) throw usage_error("--keep-tree goes with --output-dir");
    if (a.sfx && a.info) throw usage_error("--sfx and --info cannot be combined");
    if (!a.stub.empty() && !a.sfx) throw usage_error("--stub goes with --sfx");
    if (!a.list_file.empty() && a.exit_list.empty()) throw usage_error("--list goes with --run-exit-list");
    // Exit-list mode returns before the PATH requirement because its folders come from the list
    // file.
    if (!a.exit_list.empty()) {
        if (!a.paths.empty()) throw usage_error("--run-exit-list takes no PATH");
        return a;
    }
    if (a.paths.empty())
        throw usage_error(a.info ? "--info needs at least one FILE" : a.sfx ? "--sfx needs at least one FILE" : "no PATH given");
    return a;
}

} // namespace cli
