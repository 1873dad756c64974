// A short description of the computer for people, in the program's long-standing line forms.
#include "varn32/sysinfo.h"

#include <sys/resource.h>
#include <sys/utsname.h>
#include <time.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#endif

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "unicode.h"
#include "varn32/ini.h"
#include "varn32/strings.h"
#include "varn32/system.h"

namespace varn32 {

namespace {

// Decodes without escaping, so bytes that are not UTF-8 show up as U+FFFD in the report.
std::u16string wide(const std::string& s)
{
    return detail::utf8_to_utf16(s);
}

std::u16string number(long value)
{
    return wide(std::to_string(value));
}

// Strips spaces, tabs, CR and LF at both ends: " a b \n" gives "a b", and an empty or all-blank
// string gives an empty one.
std::string trim(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// 'KEY=value' lines of os-release, with the value's quotes removed.
std::map<std::string, std::string> read_os_release(const std::string& file)
{
    std::map<std::string, std::string> values;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const auto eq = line.find('=');
        if (eq == std::string::npos || line[0] == '#')
            continue;
        std::string value = trim(line.substr(eq + 1));
        // Quotes come off only as a matching pair: NAME="Foo" gives Foo, while NAME="Foo keeps its
        // quote.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        // A later line with the same key overwrites an earlier one.
        values[trim(line.substr(0, eq))] = value;
    }
    return values;
}

std::string first_line(const std::string& file)
{
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return trim(line);
}

// 'Key : value' lines of /proc/cpuinfo and /proc/meminfo, first occurrence of each key.
std::map<std::string, std::string> read_colon_file(const std::string& file, bool& found)
{
    std::map<std::string, std::string> values;
    std::ifstream in(file);
    // found reports only whether the file opened, so an opened file without any colon lines still
    // counts as present.
    found = bool(in);
    std::string line;
    while (std::getline(in, line)) {
        const auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        // emplace keeps the first value of a repeated key, so on a multi-processor /proc/cpuinfo
        // the fields come from the first processor block.
        values.emplace(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
    }
    return values;
}

// Processor clock measured against the monotonic clock over a short busy loop.
long measure_mhz()
{
#if defined(__x86_64__) || defined(__i386__)
    timespec t0{}, t1{};
    clock_gettime(CLOCK_MONOTONIC_RAW, &t0);
    const unsigned long long c0 = __rdtsc();
    // The volatile counter keeps the compiler from removing the loop, which must take measurable
    // time between the two readings.
    volatile long counter = 5000000;
    while (counter > 0)
        counter = counter - 1;
    const unsigned long long c1 = __rdtsc();
    clock_gettime(CLOCK_MONOTONIC_RAW, &t1);
    const long long ns = (t1.tv_sec - t0.tv_sec) * 1000000000LL + (t1.tv_nsec - t0.tv_nsec);
    // Ticks per nanosecond times 1000 is MHz: 3,000,000 ticks over 1,000,000 ns gives 3000. A zero
    // or negative interval gives 0, as do builds for other processors.
    return ns > 0 ? static_cast<long>((c1 - c0) * 1000ULL / static_cast<unsigned long long>(ns)) : 0;
#else
    return 0;
#endif
}

std::u16string mb_field(long value)
{
    char text[32];
    // Right-aligned to five characters: 512 gives "  512"; wider values take more room.
    std::snprintf(text, sizeof text, "%5ld", value);
    return wide(text);
}

} // namespace

void sysinfo::detect()
{
    // The order matters because every part appends to text_. The OS line ends with CR LF, the
    // processor line has none so the 3DNow! suffix lands on it, and the later parts each start
    // their own line.
    detect_os();
    detect_cpu();
    detect_3dnow();
    detect_screen();
    detect_ie();
    detect_mem();
}

void sysinfo::detect_os()
{
    auto release = read_os_release(path("/etc/os-release"));
    // The second file is read only when the first is missing or has no KEY=value lines.
    if (release.empty())
        release = read_os_release(path("/usr/lib/os-release"));
    std::string name = release["PRETTY_NAME"];
    if (name.empty())
        name = trim(release["NAME"] + " " + release["VERSION"]);
    std::string kernel = first_line(path("/proc/sys/kernel/osrelease"));
    utsname uts{};
    // uname is used only when the kernel file gave nothing and root_ is empty.
    if (kernel.empty() && root_.empty() && ::uname(&uts) == 0)
        kernel = uts.release;
    // With neither a name nor a kernel, no OS line is written; with only a kernel, the name reads
    // "Linux".
    if (name.empty() && kernel.empty())
        return;
    if (name.empty())
        name = "Linux";
    text_ += u"System: " + wide(name);
    if (!kernel.empty())
        text_ += u" (Kernel " + wide(kernel) + u")";
    text_ += u"\r\n";
}

void sysinfo::detect_cpu()
{
    bool found = false;
    auto info = read_colon_file(path("/proc/cpuinfo"), found);
    if (!found)
        return;
    std::string name = info["model name"];
    for (const char* other : {"Processor", "cpu model", "cpu", "Hardware"})
        if (name.empty())
            name = info[other];
    // "2400.6" rounds to 2401; a missing or unparsable field gives 0, which falls back to
    // measuring.
    long mhz = std::lround(std::atof(info["cpu MHz"].c_str()));
    if (mhz <= 0)
        mhz = measure_mhz();
    text_ += u"System: " + wide(name) + u" ~ " + number(mhz) + u"MHz";
}

void sysinfo::detect_3dnow()
{
    std::uint32_t edx = 0;
    // A set cpuid_override_ replaces the processor query, so the flags can be decided for any EDX
    // value.
    if (cpuid_override_) {
        edx = *cpuid_override_;
    } else {
#if defined(__x86_64__) || defined(__i386__)
        unsigned a = 0, b = 0, c = 0, d = 0;
        // Leaf 0 must report a nonzero highest standard leaf, and the extended range must reach
        // 0x80000001, before that leaf is read.
        if (__get_cpuid(0, &a, &b, &c, &d) && a != 0) {
            const unsigned highest = __get_cpuid_max(0x80000000u, nullptr);
            if (highest != 0x80000000u && highest >= 0x80000001u && __get_cpuid(0x80000001u, &a, &b, &c, &d))
                edx = d;
        }
#endif
    }
    // Bit 31 of EDX is 3DNow! and bit 30 its extension. EDX 0xC0000000 appends " (3DNow!+)",
    // 0x80000000 appends " (3DNow!)", and 0 appends nothing; 0 is also what other processors get
    // without an override.
    has_3dnow_ = (edx >> 31) & 1;
    has_ext_3dnow_ = (edx >> 30) & 1;
    if (has_ext_3dnow_)
        text_ += u" (3DNow!+)";
    else if (has_3dnow_)
        text_ += u" (3DNow!)";
}

void sysinfo::detect_screen()
{
    if (!screen_)
        return;
    // Written only when screen_ holds a value, e.g. "System: Screen 1920x1080x32".
    text_ += u"\r\nSystem: Screen " + number(screen_->width) + u"x" + number(screen_->height) + u"x" +
             number(screen_->bits_per_pixel);
}

void sysinfo::detect_ie()
{
    // The default web browser: the https (then http) handler the desktop names, or else the
    // first mimeapps.list that names one, shown by the Name of its desktop entry.
    auto env_dir = [](const char* name) {
        const char* v = std::getenv(name);
        return (v && v[0] == '/') ? std::string(v) : std::string();
    };
    auto env_list = [](const char* name, const std::string& fallback) {
        const char* v = std::getenv(name);
        // An unset or empty variable uses the fallback. Entries are split at ':' and empty or
        // relative ones are dropped, so "/a::b:/c" yields /a and /c.
        std::string list = (v && *v) ? v : fallback;
        std::vector<std::string> dirs;
        std::size_t start = 0;
        // start <= size lets the entry after the last colon be examined; the loop ends after the
        // entry that has no colon after it.
        while (start <= list.size()) {
            const auto colon = list.find(':', start);
            const std::string d = list.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
            if (!d.empty() && d[0] == '/')
                dirs.push_back(d);
            if (colon == std::string::npos)
                break;
            start = colon + 1;
        }
        return dirs;
    };
    const char* home = std::getenv("HOME");
    std::string config_home = env_dir("XDG_CONFIG_HOME");
    if (config_home.empty() && home && home[0] == '/')
        config_home = std::string(home) + "/.config";
    std::string data_home = env_dir("XDG_DATA_HOME");
    if (data_home.empty() && home && home[0] == '/')
        data_home = std::string(home) + "/.local/share";
    const auto config_dirs = env_list("XDG_CONFIG_DIRS", path("/etc/xdg"));
    const auto data_dirs = env_list("XDG_DATA_DIRS", path("/usr/local/share") + ":" + path("/usr/share"));

    // The lists are searched in this order: user config, each system config dir, then the
    // mimeapps.list in each applications dir, user data first. The first list that names a handler
    // wins.
    std::vector<std::string> lists, application_dirs;
    if (!config_home.empty())
        lists.push_back(config_home + "/mimeapps.list");
    for (const auto& d : config_dirs)
        lists.push_back(d + "/mimeapps.list");
    if (!data_home.empty())
        application_dirs.push_back(data_home + "/applications");
    for (const auto& d : data_dirs)
        application_dirs.push_back(d + "/applications");
    for (const auto& d : application_dirs)
        lists.push_back(d + "/mimeapps.list");

    const char* const schemes[] = {"x-scheme-handler/https", "x-scheme-handler/http"};
    std::u16string id;
    // default_handler_, when set, is asked first, https before http, and a non-empty answer skips
    // all lists.
    for (const char* scheme : schemes)
        if (id.empty() && default_handler_)
            id = wide(default_handler_(scheme));
    // Schemes are the outer loop, so https is looked for in every list before http in any. The
    // break leaves only the inner loop; the set id then skips every later pass.
    for (const char* scheme : schemes) {
        for (const auto& list : lists) {
            if (!id.empty())
                break;
            std::u16string handlers;
            if (get_ini(wide(list), u"Default Applications", wide(scheme), handlers))
                id = handlers.substr(0, handlers.find(u';'));
        }
    }
    std::u16string browser = id.empty() ? std::u16string(u"(none set)") : id;
    // The fallback shown is the id without ".desktop": "web.desktop" gives "web". An id that is
    // only ".desktop" stays whole because its size must exceed 8.
    if (browser.size() > 8 && browser.compare(browser.size() - 8, 8, u".desktop") == 0)
        browser.resize(browser.size() - 8);
    for (const auto& d : application_dirs) {
        std::u16string name;
        // The Name from the first applications dir whose copy of the desktop file has a non-empty
        // Name replaces the stripped id.
        if (!id.empty() && get_ini(wide(d) + u"/" + id, u"Desktop Entry", u"Name", name) && !name.empty()) {
            browser = name;
            break;
        }
    }
    text_ += u"\r\nSystem: Browser " + browser;
}

void sysinfo::detect_mem()
{
    bool found = false;
    auto mem = read_colon_file(path("/proc/meminfo"), found);
    if (!found)
        return;
    // meminfo values are in kB, e.g. "16303452 kB". atol reads the leading digits, and integer
    // division gives 15921 MiB.
    auto mib = [&](const char* key) { return std::atol(mem[key].c_str()) / 1024; };   // values in kB
    const long phys_total = mib("MemTotal");
    // MemFree stands in when there is no MemAvailable line.
    const long phys_avail = mem.count("MemAvailable") ? mib("MemAvailable") : mib("MemFree");

    // The process's address space: its limit, or what the processor gives a user process.
    bool status_found = false;
    auto status = read_colon_file(path("/proc/self/status"), status_found);
    // VmSize is in kB too; a missing status file or field counts as 0 used.
    const long used = std::atol(status["VmSize"].c_str()) / 1024;
    // Without a limit, 64-bit builds assume 2^47 bytes, which is 134217728 MB, and 32-bit builds
    // assume 3072 MB. A finite soft RLIMIT_AS, in bytes, replaces this after a right shift by 20.
    long virt_total = sizeof(void*) == 8 ? (1L << 47) / (1L << 20) : 3072;
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        virt_total = long(limit.rlim_cur >> 20);
    const long virt_avail = virt_total > used ? virt_total - used : 0;

    text_ += u"\r\nSystem: Memory (Avail/Total)";
    text_ += u"\r\nSystem: Phys. " + mb_field(phys_avail) + u"MB /" + mb_field(phys_total) + u"MB";
    text_ += u"\r\nSystem: Virt. " + mb_field(virt_avail) + u"MB /" + mb_field(virt_total) + u"MB";
    const long swap_total_kb = std::atol(mem["SwapTotal"].c_str()), swap_free_kb = std::atol(mem["SwapFree"].c_str());
    const long swap_total = swap_total_kb / 1024;
    // Used swap is worked out in kB before dividing: a total of 2097148 kB with 1048576 kB free
    // gives 1048572 kB, which is 1023 MB. Free at or above the total gives 0.
    const long swap_used = swap_total_kb > swap_free_kb ? (swap_total_kb - swap_free_kb) / 1024 : 0;
    text_ += u"\r\nSystem: Swap used " + mb_field(swap_used) + u"MB /" + mb_field(swap_total) + u"MB";
}

} // namespace varn32

std::u16string get_sysinfo()
{
    varn32::sysinfo info;
    info.detect();
    return info.text();
}

std::u16string get_sysinfo(const varn32::screen_mode& screen)
{
    varn32::sysinfo info;
    // The screen is set before detect because detect_screen reads it during the same pass.
    info.set_screen(screen);
    info.detect();
    return info.text();
}
