// libFuzzer target for the encrypt-folders data file loader.
//
// The first input byte picks the form of the rest:
//   bit 0 clear: the rest is the file on disk, byte for byte (a copied, tampered or truncated
//                file): it must fail authentication and be refused, never read;
//   bit 0 set:   the rest is the settings text, protected for this user first, so the fuzzer
//                reaches the reader behind the authentication. A list that loads is saved and
//                loaded again and must come back the same.
// The key file lives beside the data file in the scratch folder.

#include <cstdint>
#include <string>

#include "fuzz_memory.h"
#include "fuzz_scratch.h"
#include "program/encrypt_folders_file.h"
#include "varn32/strings.h"
#include "varn32qrypt/qrypt2.h"

namespace {

// Paged secure memory: the fuzzer allocates thousands of password buffers a second.
constexpr int paged = 3;

const bool paged_everywhere = [] {
    fuzz_memory::use_paged_secure_memory();
    return true;
}();

bool same(const auto_folder_list& a, const auto_folder_list& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const quenderlock::_auto_folder_item& x = *a[i];
        const quenderlock::_auto_folder_item& y = *b[i];
        if (x.path != y.path || x.password_text() != y.password_text() || x.hint != y.hint ||
            x.algorithm != y.algorithm || x.recurse != y.recurse || x.obfuscate != y.obfuscate ||
            x.overwrite != y.overwrite || x.run_on_exit != y.run_on_exit || x.run_on_logoff != y.run_on_logoff ||
            x.run_on_shutdown != y.run_on_shutdown)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || size > (64u << 10))
        return 0;
    static const std::filesystem::path file = fuzz_scratch::folder() / "encryptfolders.dat";
    static const std::u16string path = mbstr_to_wstr2(file.string());
    const bool protect_first = data[0] & 1;
    fuzz_scratch::write_file(file, data + 1, size - 1);
    if (protect_first && qrypt2(file.string()) != varn32qrypt::qrypt_outcome::scrambled) {
        std::filesystem::remove(file);
        return 0;
    }
    auto_folder_list list;
    load_encrypt_folders(path, list, paged);
    // Raw bytes never open: only a file protected under this user's key is read.
    if (!protect_first && !list.empty())
        __builtin_trap();
    if (!list.empty()) {
        auto_folder_list kept = list;
        const encrypt_folders_save_result saved = save_encrypt_folders(path, list);
        if (saved.saved) {
            auto_folder_list again;
            load_encrypt_folders(path, again, paged);
            if (!same(kept, again))
                __builtin_trap();
        }
    }
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    return 0;
}
