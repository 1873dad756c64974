// quenderlock-cli: the headless front end over the encryption engine.

#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "arguments.h"
#include "codec/batch_job.h"
#include "codec/errors.h"
#include "codec/file_info.h"
#include "codec/format.h"
#include "codec/job_file_list.h"
#include "console_sink.h"
#include "password_input.h"
#include "sfx_mode.h"
#include "varn32/files.h"
#include "varn32/strings.h"

namespace {

constexpr const char* program = "quenderlock-cli";

int usage_failure(const std::string& message) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", program, message.c_str(), program);
    return 2;
}

// File names are bytes; the engine works in UTF-16. A name that does not survive the round
// trip could not be opened again, so it is refused up front.
std::u16string to_u16(const std::string& text, const char* what) {
    std::u16string wide = mbstr_to_wstr2(text);
    if (wstr_to_mbstr2(wide) != text) throw cli::usage_error(std::string(what) + " is not valid UTF-8: " + text);
    return wide;
}

int show_info(const std::vector<std::string>& paths) {
    int status = 0;
    for (const std::string& path : paths) {
        try {
            const codec::format::header_info h = codec::read_file_header(to_u16(path, "the path"));
            std::printf("%s\t%u\t%s\t%s\n", path.c_str(), unsigned{h.version},
                        cli::utf8(codec::algorithm_display_name(h.algorithm)).c_str(), cli::utf8(h.hint).c_str());
        } catch (const codec::err_exception& e) {
            std::fflush(stdout);
            std::fprintf(stderr, "%s: %s: %s\n", program, path.c_str(), cli::utf8(e.text()).c_str());
            status = 1;
        } catch (const cli::usage_error& e) {
            std::fprintf(stderr, "%s: %s\n", program, e.what());
            status = 1;
        }
    }
    return status;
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
    string_list dropped;
    for (const std::string& path : args.paths) {
        std::u16string wide = to_u16(path, "the path");
        if (!file_or_dir_exists(wide)) throw cli::usage_error("no such file or folder: " + path);
        dropped.push_back(make_string(std::move(wide)));
    }
    codec::job_options options;
    options.hint = to_u16(args.hint, "the hint");
    if (options.hint.size() > codec::format::hint_max_units)
        throw cli::usage_error("the hint is longer than 63 characters");
    if (!args.output_dir.empty()) {
        options.output_folder = to_u16(args.output_dir, "the output folder");
        if (file_or_dir_exists(options.output_folder) && !is_directory(options.output_folder))
            throw cli::usage_error("the output folder is a file: " + args.output_dir);
    }
    options.obfuscate_names = args.obfuscate;
    options.erase_originals = args.erase_originals;
    options.overwrite = args.overwrite;

    string_list files;
    const codec::file_list_flags flags = codec::rebuild_file_list(dropped, args.recurse, args.filter, files);
    if (files.empty()) {
        if (!args.quiet) std::fprintf(stderr, "%s: no files to process\n", program);
        return 0;
    }

    cli::password password;
    if (!args.password_file.empty()) cli::read_password_file(args.password_file, password);
    else cli::ask_password(!flags.decrypt_mode, password);

    const bool show_progress = !args.quiet && ::isatty(STDERR_FILENO);
    cli::console_sink sink(stdout, show_progress ? stderr : nullptr);
    codec::codec job;
    job.algorithm_number = args.algorithm;
    {
        interrupt_watch watch(job);
        if (!job.Start(options, files, password.utf16, password.units, sink)) {
            std::fprintf(stderr, "%s: cannot start: no secure memory for the key\n", program);
            return 1;
        }
        password.utf16.Release();
        job.Wait();
    }
    job.ReleaseThreadHandle();
    const codec::job_statistics& stats = job.statistics();
    return stats.errors == 0 && !job.cancelled() ? 0 : 1;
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
        if (args.info) return show_info(args.paths);
        if (args.sfx) return cli::create_sfx_programs(args);
        return run(args);
    } catch (const cli::usage_error& e) {
        return usage_failure(e.what());
    }
}
