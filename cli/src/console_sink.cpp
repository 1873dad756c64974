#include "console_sink.h"

#include <unistd.h>

#include "codec/batch_job.h"
#include "varn32/paths.h"
#include "varn32/strings.h"

namespace cli {

std::string utf8(const std::u16string& text) { return wstr_to_mbstr2(text); }

std::u16string path_argument(const std::string& bytes) { return path_from_native(bytes); }

namespace {

// Characters that break a line or turn the direction of the text around it on a terminal: a name
// holding them could pass for another name or another result.
bool is_layout_control(char16_t c) {
    return c == 0x2028 || c == 0x2029 || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

} // namespace

std::string printable(const std::u16string& text) {
    std::string out;
    out.reserve(text.size());
    std::size_t plain_from = 0; // start of the run of text that needs no escape
    const auto flush = [&](std::size_t to) {
        if (to > plain_from) out += wstr_to_mbstr2(text.substr(plain_from, to - plain_from));
    };
    const auto hex = [&out](const char* prefix, unsigned value, int digits) {
        char buffer[12];
        std::snprintf(buffer, sizeof buffer, "%s%0*x", prefix, digits, value);
        out += buffer;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        const bool pair = c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                          text[i + 1] <= 0xDFFF;
        if (pair) {
            ++i;
            continue;
        }
        const bool escape = c == u'\\' || c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0xD800 && c <= 0xDFFF) ||
                            is_layout_control(c);
        if (!escape) continue;
        flush(i);
        plain_from = i + 1;
        if (c == u'\\') out += "\\\\";
        else if (c == u'\t') out += "\\t";
        else if (c == u'\n') out += "\\n";
        else if (c == u'\r') out += "\\r";
        else if (c < 0x80) hex("\\x", c, 2);
        else if (c <= 0x9F) hex("\\u", c, 4);
        else if (c >= 0xDC80 && c <= 0xDCFF) hex("\\x", c - 0xDC00u, 2); // a byte that is not UTF-8
        else hex("\\u", c, 4);
    }
    flush(text.size());
    return out;
}

console_sink::console_sink(std::FILE* results, std::FILE* progress)
    : results_(results), progress_(progress), interactive_(::isatty(::fileno(results)) != 0) {}

void console_sink::on_job_event(codec::codec& job, const codec::job_event& event) {
    switch (event.code) {
    case codec::event_file_start:
        current_name_ = event.text ? event.text : u"";
        draw_progress(job, 0);
        break;
    case codec::event_file_progress:
        draw_progress(job, event.number);
        break;
    case codec::event_file_done:
    case codec::event_batch_complete: // also the file a stop ended, which gets no event 29
        print_new_results(job);
        break;
    case codec::event_batch_end: // after the erase step, which may add entries
        print_new_results(job);
        std::fflush(results_);
        clear_progress();
        break;
    default:
        break;
    }
}

void console_sink::print_new_results(codec::codec& job) {
    // The printed lines are the log: entries go once printed, so memory stays flat however
    // many files the batch holds (the statistics keep the counts).
    codec::log_item_list& log = job.log_items();
    if (log.empty()) return;
    clear_progress();
    for (const codec::log_item_ptr& entry : log) {
        const codec::_log_item& item = *entry;
        std::fprintf(results_, "%s\t%s\t%s\n", printable(item.text).c_str(), printable(item.source_path).c_str(),
                     printable(item.destination_path).c_str());
    }
    log.clear();
    // A terminal sees each line at once; a pipe or file gets them in blocks (one write per line
    // would cost more than a small file's whole encryption), and all of them by the batch's end.
    if (interactive_) std::fflush(results_);
}

void console_sink::draw_progress(const codec::codec& job, int percent) {
    if (!progress_ || percent == last_percent_) return;
    last_percent_ = percent;
    const std::size_t total = job.known_file_count();
    std::string name = printable(current_name_);
    if (name.size() > 48) { // keep the end of long names, cut at a character boundary
        std::size_t from = name.size() - 45;
        while (from < name.size() && (static_cast<unsigned char>(name[from]) & 0xC0) == 0x80) ++from;
        name = std::string("...").append(name, from, std::string::npos);
    }
    // A walked tree is counted as it goes: its total is not known beforehand.
    if (total) std::fprintf(progress_, "\r\033[K[%d/%zu] %3d%% %s", job.current_item_index() + 1, total, percent, name.c_str());
    else std::fprintf(progress_, "\r\033[K[%d] %3d%% %s", job.current_item_index() + 1, percent, name.c_str());
    std::fflush(progress_);
    progress_shown_ = true;
}

void console_sink::clear_progress() {
    last_percent_ = -1;
    if (!progress_ || !progress_shown_) return;
    std::fputs("\r\033[K", progress_);
    std::fflush(progress_);
    progress_shown_ = false;
}

} // namespace cli
