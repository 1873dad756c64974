#pragma once

// Runs a program for the SFX tests: input on its standard input, its standard output and error
// collected, killed after a timeout.

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace sfx_test {

struct run_result {
    int exit_code = -1;     // -1 when it did not end normally (or timed out)
    std::string output;     // standard output and error, in order; trailing line ends removed
};

// environment: NAME=value pairs set in the child; an empty value removes the variable.
run_result run_process(const std::vector<std::string>& argv, const std::string& input,
                       const std::vector<std::pair<std::string, std::string>>& environment,
                       std::chrono::seconds timeout);

} // namespace sfx_test
