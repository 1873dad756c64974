// Keeps the C++ runtime's heavy fallbacks out of the stub, which must fit in 52,224 bytes.
//
// The default terminate handler prints the demangled exception type (the demangler and printf
// machinery alone are larger than the whole stub), and the library's own throw helpers drag in
// the std::logic_error family with its strings. The stub never lets an exception escape and
// never relies on these being thrown, so each of them simply ends the process.
#include <windows.h>

namespace {
[[noreturn]] void runtime_failure() { ExitProcess(3); }
} // namespace

namespace __gnu_cxx {
void __verbose_terminate_handler() { runtime_failure(); }
} // namespace __gnu_cxx

namespace std {
[[noreturn]] void __throw_bad_alloc() { runtime_failure(); }
[[noreturn]] void __throw_bad_array_new_length() { runtime_failure(); }
[[noreturn]] void __throw_length_error(const char*) { runtime_failure(); }
[[noreturn]] void __throw_logic_error(const char*) { runtime_failure(); }
[[noreturn]] void __throw_out_of_range(const char*) { runtime_failure(); }
[[noreturn]] void __throw_out_of_range_fmt(const char*, ...) { runtime_failure(); }
[[noreturn]] void __throw_invalid_argument(const char*) { runtime_failure(); }
} // namespace std
