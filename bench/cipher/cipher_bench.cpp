// cipher_bench: throughput of our four ciphers through the library's codec against Crypto++
// (ECB mode) and Botan (BlockCipher::encrypt_n) on one 64 MiB buffer, same algorithm, same
// 256-bit key, same run. Prints MiB/s, ours / faster reference, and the goal for each cipher.
//
// Usage: cipher_bench [--portable] [--reps N]
//   --portable  also measure our portable code. The library reads QUENDERLOCK_PORTABLE_CIPHERS
//               when it loads, so that table comes from a second run of this program with the
//               variable set.
//   --reps N    repetitions per measurement (best one counts; default 5).

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "bench_subjects.h"

namespace {

constexpr size_t buffer_size = size_t{64} << 20;
constexpr const char* portable_variable = "QUENDERLOCK_PORTABLE_CIPHERS";

struct options {
    bool portable_too = false;
    int reps = 5;
};

bool parse(int argc, char** argv, options& o) {
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--portable")) {
            o.portable_too = true;
        } else if (!std::strcmp(argv[i], "--reps") && i + 1 < argc) {
            o.reps = std::atoi(argv[++i]);
            if (o.reps < 1) return false;
        } else {
            return false;
        }
    }
    return true;
}

bool portable_run() {
    const char* v = std::getenv(portable_variable);
    return v && *v && std::strcmp(v, "0") != 0;
}

std::string processor_features() {
    std::string s;
    __builtin_cpu_init();
    if (__builtin_cpu_supports("aes")) s += " aes";
    if (__builtin_cpu_supports("avx2")) s += " avx2";
    if (__builtin_cpu_supports("vaes")) s += " vaes";
    if (__builtin_cpu_supports("avx512f")) s += " avx512f";
    return s.empty() ? " none" : s;
}

double seconds_of(const std::chrono::steady_clock::time_point& from, const std::chrono::steady_clock::time_point& to) {
    return std::chrono::duration<double>(to - from).count();
}

double mib_per_second(double seconds) { return double(buffer_size) / double(1 << 20) / seconds; }

struct best_times {
    double encrypt = std::numeric_limits<double>::infinity();
    double decrypt = std::numeric_limits<double>::infinity();
};

// Our library must really transform the data and give it back; a cipher still in the works
// shows up here instead of as a suspiciously fast figure.
const char* check_ours(bench::subject& ours, std::vector<uint8_t>& data, const std::vector<uint8_t>& original) {
    ours.encrypt(data.data(), data.size());
    const bool changed = data != original;
    ours.decrypt(data.data(), data.size());
    if (data != original) {
        data = original;
        return "round trip FAILED";
    }
    return changed ? "" : "data left unchanged";
}

void print_row(const char* algorithm, const char* direction, double ours, double cryptopp, double botan, double goal,
               bool goals_apply, const char* note) {
    const double ratio = ours / std::max(cryptopp, botan);
    char goal_text[16] = "-";
    const char* met = "-";
    if (goals_apply) {
        std::snprintf(goal_text, sizeof goal_text, ">= %.1f", goal);
        met = ratio >= goal ? "yes" : "NO";
    }
    std::printf("%-9s %-8s %10.1f %10.1f %10.1f %7.2f %7s %4s  %s\n", algorithm, direction, ours, cryptopp, botan, ratio,
                goal_text, met, note);
}

void measure(const options& o) {
    const bool portable = portable_run();
    std::printf("\nCipher throughput in MiB/s: 64 MiB buffer in place, 256-bit key, best of %d\n", o.reps);
    if (portable)
        std::printf("Ours: portable code (%s=1); the references use their own fastest code\n", portable_variable);
    else
        std::printf("Ours: fastest path for this processor (has:%s)\n", processor_features().c_str());
    std::printf("%-9s %-8s %10s %10s %10s %7s %7s %4s\n", "algorithm", "", "ours", "Crypto++", "Botan", "ratio", "goal",
                "met");

    std::vector<uint8_t> original(buffer_size);
    uint64_t x = 0x9E3779B97F4A7C15ull;
    for (size_t i = 0; i < buffer_size; i += 8) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        std::memcpy(original.data() + i, &x, 8);
    }
    std::vector<uint8_t> data = original;

    uint8_t key[bench::key_size];
    for (size_t i = 0; i < bench::key_size; ++i) key[i] = static_cast<uint8_t>(0x31 + 7 * i) | 1; // no zero byte

    for (const bench::algorithm_info& alg : bench::algorithms) {
        std::unique_ptr<bench::subject> subjects[] = {bench::make_ours(alg, key), bench::make_cryptopp(alg, key),
                                                      bench::make_botan(alg, key)};
        const char* note = check_ours(*subjects[0], data, original);
        best_times best[3];
        // Subjects take turns in every repetition, so a busy moment of the machine hits all of
        // them alike. Each encrypt-decrypt pair leaves the buffer as it was.
        for (int rep = 0; rep < o.reps; ++rep) {
            for (int s = 0; s < 3; ++s) {
                const auto t0 = std::chrono::steady_clock::now();
                subjects[s]->encrypt(data.data(), data.size());
                const auto t1 = std::chrono::steady_clock::now();
                subjects[s]->decrypt(data.data(), data.size());
                const auto t2 = std::chrono::steady_clock::now();
                best[s].encrypt = std::min(best[s].encrypt, seconds_of(t0, t1));
                best[s].decrypt = std::min(best[s].decrypt, seconds_of(t1, t2));
            }
        }
        print_row(alg.name, "encrypt", mib_per_second(best[0].encrypt), mib_per_second(best[1].encrypt),
                  mib_per_second(best[2].encrypt), alg.goal, !portable, note);
        print_row(alg.name, "decrypt", mib_per_second(best[0].decrypt), mib_per_second(best[1].decrypt),
                  mib_per_second(best[2].decrypt), alg.goal, !portable, note);
        std::fflush(stdout);
    }
}

// Runs this program again with the portable switch set in its environment.
int run_portable_copy(const options& o) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0) {
        std::perror("cipher_bench: fork");
        return 1;
    }
    if (child == 0) {
        setenv(portable_variable, "1", 1);
        const std::string reps = std::to_string(o.reps);
        char* args[] = {const_cast<char*>("cipher_bench"), const_cast<char*>("--reps"), const_cast<char*>(reps.c_str()),
                        nullptr};
        execv("/proc/self/exe", args);
        std::perror("cipher_bench: exec");
        _exit(127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) < 0) return 1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

} // namespace

int main(int argc, char** argv) {
    options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: cipher_bench [--portable] [--reps N]\n");
        return 2;
    }
    try {
        measure(o);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cipher_bench: %s\n", e.what());
        return 1;
    }
    if (o.portable_too && !portable_run()) return run_portable_copy(o);
    return 0;
}
