#pragma once

// The real companion program on a private socket, and a stand-in companion with scripted
// behaviour for the faults a real one does not show.

#include <sys/types.h>

#include <functional>
#include <string>
#include <thread>

#include "scratch_folder.h"

// Starts build/bin/scourmill listening at path; stops it (SIGTERM) when destroyed.
class companion_process {
public:
    explicit companion_process(const std::string& path);
    ~companion_process();
    companion_process(const companion_process&) = delete;
    companion_process& operator=(const companion_process&) = delete;
    // True once a connection to the socket succeeds (within a few seconds).
    bool ready() const { return ready_; }
    // Waits for the program to end; its exit code (-1 when killed).
    int wait_exit();
    // Asks the program to end (SIGTERM).
    void terminate();
    // The program's peak resident memory in KiB (VmHWM), 0 when it cannot be read.
    long peak_memory_kib() const;

private:
    pid_t pid_ = -1;
    int exit_code_ = -1;
    bool ready_ = false;
};

// Listens at path in a thread of the test and runs script on the first connection.
class fake_companion {
public:
    fake_companion(const std::string& path, std::function<void(int fd)> script);
    ~fake_companion();
    fake_companion(const fake_companion&) = delete;
    fake_companion& operator=(const fake_companion&) = delete;

private:
    int listen_fd_ = -1;
    std::thread thread_;
};

// Where the programs are built ($QL_BIN_DIR, else this test's own folder).
std::string bin_folder();
// Whether something accepts connections at path.
bool socket_answers(const std::string& path);
