#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "varn32/export.h"

namespace varn32 {

// The screen mode the desktop program reports; the headless library cannot ask for it.
struct screen_mode {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bits_per_pixel = 0;
};

// A short description of the computer for people (support requests, diagnostics):
//   System: <distribution> (Kernel <release>)
//   System: <processor name> ~ <clock>MHz[ (3DNow!)| (3DNow!+)]
//   System: Screen <w>x<h>x<bpp>             (only when a screen mode was set)
//   System: Browser <default web browser>
//   System: Memory (Avail/Total), Phys., Virt. lines in MiB
//   System: Swap used <used>MB / <total>MB
// Lines end with "\r\n" as the program has always written them.
class VARN32_API sysinfo {
public:
    sysinfo() = default;

    // Runs every step and appends its text; a second call appends a second description.
    void detect();
    // The screen line is written only once a mode has been set.
    void set_screen(const screen_mode& mode) { screen_ = mode; }
    const std::u16string& text() const { return text_; }
    bool has_3dnow() const { return has_3dnow_; }
    bool has_ext_3dnow() const { return has_ext_3dnow_; }

    // Reads /etc, /proc and the XDG files below root instead of "/" (tests use a fixture tree).
    void set_source_root(std::string root) { root_ = std::move(root); }
    // Asks the desktop which entry opens a type (xdg-mime query default); the browser is the
    // https handler it names. Without an answer the mimeapps.list files are read.
    void set_default_handler_query(std::function<std::string(const std::string& mime_type)> query)
    {
        default_handler_ = std::move(query);
    }
    // Replaces the processor's 3DNow! bits (extended function 0x80000001 EDX bits 31, 30).
    void set_cpuid_override(std::optional<std::uint32_t> edx_80000001) { cpuid_override_ = edx_80000001; }

private:
    void detect_os();
    void detect_cpu();
    void detect_3dnow();
    void detect_screen();
    void detect_ie();   // the default web browser
    void detect_mem();

    std::string path(const char* absolute) const { return root_ + absolute; }

    std::u16string text_;
    bool has_3dnow_ = false;
    bool has_ext_3dnow_ = false;
    std::optional<screen_mode> screen_;
    std::string root_;
    std::optional<std::uint32_t> cpuid_override_;
    std::function<std::string(const std::string&)> default_handler_;
};

} // namespace varn32
