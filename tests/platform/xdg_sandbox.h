#pragma once

// A private XDG tree for one test: XDG_CONFIG_HOME and XDG_DATA_HOME point into a scratch
// folder while the fixture lives, so the desktop tools run for real without reaching the user's
// own files.

#include <stdio.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "scratch_folder.h"

// The first line a command prints (a shell command line the test builds from its own paths).
inline std::string first_line(const std::string& command) {
    std::string line;
    if (FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r")) {
        char buffer[4096];
        if (std::fgets(buffer, sizeof buffer, pipe)) line = buffer;
        ::pclose(pipe);
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
}

class xdg_sandbox : public ::testing::Test {
protected:
    void SetUp() override {
        remember("XDG_CONFIG_HOME", config_);
        remember("XDG_DATA_HOME", data_);
        remember("XDG_DATA_DIRS", dirs_);
        ::setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
        // Only the system's own types besides the user's: a type installed by a package on this
        // machine must not answer for the user's.
        ::setenv("XDG_DATA_DIRS", "/usr/share", 1);
    }
    void TearDown() override {
        restore("XDG_CONFIG_HOME", config_);
        restore("XDG_DATA_HOME", data_);
        restore("XDG_DATA_DIRS", dirs_);
    }

    std::string config() const { return (folder_ / "config").string(); }
    std::string data() const { return (folder_ / "data").string(); }
    const scratch_folder& folder() const { return folder_; }

private:
    static void remember(const char* name, std::optional<std::string>& slot) {
        if (const char* value = std::getenv(name)) slot = value;
    }
    static void restore(const char* name, const std::optional<std::string>& slot) {
        if (slot) ::setenv(name, slot->c_str(), 1);
        else ::unsetenv(name);
    }

    scratch_folder folder_;
    std::optional<std::string> config_, data_, dirs_;
};
