// Functions whose bodies follow in their own files; declared defaults until then.
#include "varn32/varn32.h"

// Each placeholder does nothing and reports false, nullptr or an empty text, so callers take their
// failure or empty paths.
void varn32::sysinfo::detect() {}
bool is_admin(const char16_t*) { return false; }
std::u16string get_username() { return {}; }
std::u16string get_computername() { return {}; }
bool start_process(std::u16string_view, const std::vector<std::u16string>&) { return false; }
bool set_curr_process_privilege(std::u16string_view, bool) { return false; }
bool redirect_stdout_to_file(std::u16string) { return false; }
std::FILE* restore_from_stdout_to_file() { return nullptr; }
std::u16string get_sysinfo() { return {}; }
std::u16string get_sysinfo(const varn32::screen_mode&) { return {}; }
