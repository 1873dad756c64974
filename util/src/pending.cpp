// Functions whose bodies follow in their own files; declared defaults until then.
#include "varn32/varn32.h"

bool delete_directory_tree(std::u16string_view) { return false; }
bool silent_copy_file(std::u16string_view, std::u16string_view, bool) { return false; }
bool silent_delete_object(const string_list&, bool) { return false; }
bool silent_create_directory(std::u16string_view) { return false; }
std::u16string get_diskserial(std::u16string_view) { return {}; }
std::uint32_t get_diskserial2(std::u16string_view) { return 0; }
void md5_context::reset() {}
void md5_context::update(const void*, std::size_t) {}
void md5_context::finish(std::uint8_t digest[16]) { for (int i = 0; i < 16; ++i) digest[i] = 0; }
void md5_context::wipe() {}
bool get_file_md5(std::u16string, std::u16string&) { return false; }
void get_buf_md5(const void*, std::size_t, std::u16string&) {}
bool get_buf_md5_sb(const SafeBuffer&, std::uint32_t, SafeBuffer&) { return false; }
drop_block build_drop_block(const string_list&) { return {}; }
bool parse_drop_items(drop_block&&, string_list& list) { list.clear(); return false; }
bool parse_drop_items(std::string_view, string_list& list) { list.clear(); return false; }
std::u16string random_string(int) { return {}; }
int randomize_int(int low, int) { return low; }
bool gen_guid(char16_t*, std::size_t) { return false; }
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
