#pragma once

// The CLI's receiver of the batch's events: one result line per processed file (and per
// original the erase step could not remove) on standard output, and a one-line progress display
// on standard error when that is a terminal.

#include <cstddef>
#include <cstdio>
#include <string>

#include "codec/events.h"

namespace cli {

class console_sink : public codec::event_sink {
public:
    console_sink(std::FILE* results, std::FILE* progress); // progress may be null
    void on_job_event(codec::codec& job, const codec::job_event& event) override;

private:
    void print_new_results(codec::codec& job);
    void draw_progress(const codec::codec& job, int percent);
    void clear_progress();

    std::FILE* results_;
    std::FILE* progress_;
    std::u16string current_name_;
    int last_percent_ = -1;
    bool progress_shown_ = false;
    bool interactive_ = false; // results go to a terminal: each line is flushed at once
};

// UTF-8 for the console.
std::string utf8(const std::u16string& text);

// A text as the CLI prints it: UTF-8 in which nothing can break a line or reach the terminal as
// a command. A backslash prints as "\\", tab, line feed and carriage return as "\t", "\n",
// "\r", other control characters (C0 and DEL) as "\xNN", C1 controls as "\u00NN", the line and
// paragraph separators and the direction marks, embeddings, overrides and isolates (U+200E,
// U+200F, U+2028, U+2029, U+202A to U+202E, U+2066 to U+2069) as "\uNNNN", and the bytes of a
// file name that are not UTF-8 as "\xNN".
std::string printable(const std::u16string& text);
// A path from the command line, byte for byte (bytes that are not UTF-8 kept as such).
std::u16string path_argument(const std::string& bytes);

} // namespace cli
