// quenderlock-cli: the headless front end over the encryption engine.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <pthread.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "arguments.h"
#include "codec/batch_job.h"
#include "codec/errors.h"
#include "codec/file_info.h"
#include "codec/file_item.h"
#include "codec/file_walk.h"
#include "codec/format.h"
#include "console_sink.h"
#include "exit_list_mode.h"
#include "password_input.h"
#include "sfx_mode.h"
#include "varn32/files.h"
#include "varn32/paths.h"
#include "varn32/strings.h"

namespace {

constexpr const char* program = "quenderlock-cli";

int usage_failure(const std::string& message) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", program, message.c_str(), program);
    return 2;
}

// Texts (the hint) are UTF-8; one that does not survive the round trip is refused up front.
std::u16string to_u16(const std::string& text, const char* what) {
    std::u16string wide = mbstr_to_wstr2(text);
    if (wstr_to_mbstr2(wide) != text) throw cli::usage_error(std::string(what) + " is not valid UTF-8");
    return wide;
}

// One error line about a path, escaped like every other output.
void path_error(const std::u16string& path, const std::string& message) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s: %s\n", program, cli::printable(path).c_str(), message.c_str());
}

int show_info(const std::vector<std::string>& paths) {
    int status = 0;
    for (const std::string& path : paths) {
        const std::u16string wide = cli::path_argument(path);
        try {
            const codec::format::header_info h = codec::read_file_header(wide);
            const std::string hint = h.hint.empty() ? "no hint" : "hint " + cli::printable(h.hint);
            std::printf("%s\tformat %u\talgorithm %s\t%s\n", cli::printable(wide).c_str(), unsigned{h.version},
                        cli::utf8(codec::algorithm_display_name(h.algorithm)).c_str(), hint.c_str());
        } catch (const codec::err_exception& e) {
            path_error(wide, cli::printable(e.text()));
            status = 1;
        }
    }
    return status;
}

// A path given on the command line that is missing or cannot be read is reported here, once,
// and left out; the job goes on with the others.
bool usable_argument(const std::string& path, const std::u16string& wide) {
    struct stat st {};
    int error = 0;
    if (::stat(path.c_str(), &st) != 0) {
        error = errno;
    } else if (S_ISDIR(st.st_mode)) {
        if (DIR* dir = ::opendir(path.c_str())) ::closedir(dir);
        else error = errno;
    } else if (::access(path.c_str(), R_OK) != 0) {
        error = errno;
    }
    if (error == 0) return true;
    path_error(wide, std::strerror(error));
    return false;
}

// Interrupts and termination requests stop the batch the careful way: the file in work ends as
// "Cancelled" after its current chunk and leaves no partial output.
class interrupt_watch {
public:
    explicit interrupt_watch(codec::codec& job) {
        sigset_t set = signals();
        pthread_sigmask(SIG_BLOCK, &set, nullptr);
        thread_ = std::thread([&job] {
            sigset_t wait_for = signals();
            for (;;) {
                int signal = 0;
                if (sigwait(&wait_for, &signal) != 0 || signal == SIGUSR1) return;
                job.RequestStop();
            }
        });
    }
    ~interrupt_watch() {
        pthread_kill(thread_.native_handle(), SIGUSR1);
        thread_.join();
    }

private:
    static sigset_t signals() {
        sigset_t set;
        sigemptyset(&set);
        for (int s : {SIGINT, SIGTERM, SIGHUP, SIGUSR1}) sigaddset(&set, s);
        return set;
    }
    std::thread thread_;
};

int run(const cli::arguments& args) {
    int status = 0;
    codec::job_options options;
    options.hint = to_u16(args.hint, "the hint");
    if (options.hint.size() > codec::format::hint_max_units)
        throw cli::usage_error("the hint is longer than 63 characters");
    if (!args.output_dir.empty()) {
        options.output_folder = cli::path_argument(args.output_dir);
        if (file_or_dir_exists(options.output_folder) && !is_directory(options.output_folder))
            throw cli::usage_error("the output folder is a file: " + args.output_dir);
    }
    options.obfuscate_names = args.obfuscate;
    options.strong_format = args.strong;
    options.erase_originals = args.erase_originals;
    options.overwrite = args.overwrite;

    std::vector<std::u16string> items;
    for (const std::string& path : args.paths) {
        std::u16string wide = cli::path_argument(path);
        if (usable_argument(path, wide)) items.push_back(std::move(wide));
        else status = 1;
    }
    // The files are walked while the job works, so memory stays flat however many there are. A
    // first look tells whether there is anything to do and, for a password typed in, whether
    // every file is encrypted (it is then asked once, not twice): it stops at the first file
    // that answers that.
    const bool typed = args.password_file.empty();
    bool any = false, decrypt_mode = true;
    {
        codec::file_walk look(items, args.recurse, args.filter);
        std::u16string path, sub;
        while (look.next(path, sub)) {
            any = true;
            if (!typed || !codec::is_encrypted_path(path)) break;
        }
        decrypt_mode = look.flags().decrypt_mode;
    }
    if (!any) {
        if (!args.quiet) std::fprintf(stderr, "%s: no files to process\n", program);
        return status;
    }

    cli::password password;
    if (!typed) cli::read_password_file(args.password_file, password);
    else cli::ask_password(!decrypt_mode, password);

    const bool show_progress = !args.quiet && ::isatty(STDERR_FILENO);
    cli::console_sink sink(stdout, show_progress ? stderr : nullptr);
    codec::file_walk walk(std::move(items), args.recurse, args.filter);
    walk.leave_out(options.output_folder);
    walk.keep_tree(args.keep_tree);
    codec::codec job;
    job.algorithm_number = args.algorithm;
    {
        interrupt_watch watch(job);
        if (!job.Start(options, walk, password.utf16, password.units, sink)) {
            std::fprintf(stderr, "%s: cannot start: no secure memory for the key\n", program);
            return 1;
        }
        password.utf16.Release();
        job.Wait();
    }
    job.ReleaseThreadHandle();
    const codec::job_statistics& stats = job.statistics();
    return status == 0 && stats.errors == 0 && !job.cancelled() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    cli::arguments args;
    try {
        args = cli::parse_arguments(std::vector<std::string>(argv + 1, argv + argc));
        if (args.help) {
            std::fputs(cli::help_text, stdout);
            return 0;
        }
        if (args.version) {
            std::fputs(cli::version_text, stdout);
            return 0;
        }
        if (args.info) return show_info(args.paths);
        if (args.sfx) return cli::create_sfx_programs(args);
        if (!args.exit_list.empty()) return cli::run_exit_list(args.exit_list, args.list_file, args.quiet);
        return run(args);
    } catch (const cli::usage_error& e) {
        return usage_failure(e.what());
    } catch (const cli::input_error& e) {
        std::fprintf(stderr, "%s: %s\n", program, e.what());
        return 1;
    }
}
