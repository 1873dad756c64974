// libFuzzer target for the reader of the authenticated format (version 4096).
//
// The first input byte picks the form of the rest:
//   bit 0 clear: the rest is the file, byte for byte (headers, truncation, foreign files);
//   bit 0 set:   the rest is a change and a plaintext: the harness encrypts the plaintext with the
//                password "fuzz", then makes the change: byte 1 picks it (0 none, 1 flip a bit,
//                2 cut the file, 3 swap two chunks, 4 write one chunk over another), bytes 2 to 5
//                give its place (a bit number, a length, or two chunk numbers), the rest is the
//                plaintext.
// A changed file must fail and leave nothing behind; an unchanged one must give back the
// plaintext. Every run decrypts into a scratch folder that is emptied afterwards.

#include <cstring>

#include "drp_fuzz_harness.h"
#include "strong/strong_item.h"

namespace {

using namespace drp_fuzz;

// Argon2id stays cheap: files asking for more are left alone, as the fuzzer learns nothing more
// from a slow key.
constexpr codec::strong::costs fuzz_costs{1, 8};

struct strong_state {
    codec::strong::key_cache cache;
    strong_state() {
        SafeBuffer password;
        password.Allocate(16);
        const std::u16string text = u"fuzz";
        std::copy(text.begin(), text.end(), reinterpret_cast<char16_t*>(password.data()));
        cache.set_password(password, text.size());
        cache.set_writing_costs(fuzz_costs);
    }
};

strong_state& strong() {
    static strong_state s;
    return s;
}

codec::item_context context_for(harness& h) {
    codec::item_context context;
    context.settings = &h.settings;
    context.keys = &h.keys;
    context.pool = &h.pool;
    context.strong_keys = &strong().cache;
    context.strong_encrypt = codec::strong::encrypt_file;
    context.strong_decrypt = codec::strong::decrypt_file;
    return context;
}

std::vector<uint8_t> read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void clear_folder(const fs::path& folder) {
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored)) fs::remove_all(entry.path(), ignored);
}

// The file the writer makes of plaintext.
std::vector<uint8_t> encrypted(const uint8_t* plaintext, std::size_t size) {
    harness& h = state();
    const fs::path plain = h.folder / "plain.bin";
    write_file(plain, std::vector<uint8_t>(plaintext, plaintext + size));
    h.settings.strong_format = true;
    codec::item_context context = context_for(h);
    select_for(static_cast<int>(size % 4));
    const bool ok = codec::encrypt_item(context, mbstr_to_wstr2(plain.string()));
    h.settings.strong_format = false;
    if (!ok) __builtin_trap();
    std::vector<uint8_t> file = read_file(h.folder / "plain.drp");
    clear_folder(h.folder);
    return file;
}

// Makes the change; false when it changes nothing.
bool change(std::vector<uint8_t>& file, uint8_t kind, uint32_t where) {
    using namespace codec::strong;
    const uint64_t chunks = (file.size() - data_offset) / (chunk_bytes + tag_bytes) + 1;
    const auto chunk_range = [&](uint64_t n, std::size_t& start, std::size_t& length) {
        start = data_offset + static_cast<std::size_t>(n % chunks) * (chunk_bytes + tag_bytes);
        length = std::min<std::size_t>(chunk_bytes + tag_bytes, file.size() - start);
    };
    switch (kind % 5) {
    case 1:
        file[(where / 8) % file.size()] ^= static_cast<uint8_t>(1u << (where % 8));
        return true;
    case 2:
        file.resize(where % file.size());
        return true;
    case 3:
    case 4: {
        std::size_t a, a_length, b, b_length;
        chunk_range(where & 0xFFFF, a, a_length);
        chunk_range(where >> 16, b, b_length);
        if (a == b || a_length != b_length) return false;
        if (kind % 5 == 3) std::swap_ranges(file.begin() + a, file.begin() + a + a_length, file.begin() + b);
        else std::copy(file.begin() + a, file.begin() + a + a_length, file.begin() + b);
        return true;
    }
    default:
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace codec::strong;
    if (size < 2 || size > (1u << 20)) return 0;
    harness& h = state();
    std::vector<uint8_t> file;
    bool changed = true;
    std::size_t plain_at = 0;
    if (data[0] & 1) {
        if (size < 6) return 0;
        uint32_t where;
        std::memcpy(&where, data + 2, 4);
        plain_at = 6;
        file = encrypted(data + plain_at, size - plain_at);
        changed = change(file, data[1], where);
    } else {
        file.assign(data + 1, data + size);
        if (file.size() >= header_size) {
            try {
                const header_fields fields = parse_header(file.data());
                if (fields.cost.memory_kib > 64 || fields.cost.passes > 2) return 0;
            } catch (const codec::err_exception&) {
                // not of this format: the reader refuses it
            }
        }
    }

    const fs::path source = h.folder / "input.drp";
    write_file(source, file);
    const std::u16string wide = mbstr_to_wstr2(source.string());
    try {
        codec::read_file_header(wide);
    } catch (const codec::err_exception&) {
    }
    codec::item_context context = context_for(h);
    select_for(0);
    const bool ok = codec::decrypt_item(context, wide);
    if (data[0] & 1) {
        const fs::path output = h.folder / "plain.bin";
        if (changed && ok) __builtin_trap(); // a changed file was accepted
        if (!changed && (!ok || read_file(output) != std::vector<uint8_t>(data + plain_at, data + size)))
            __builtin_trap(); // an unchanged file did not come back
    }
    if (!ok) // a failure leaves nothing behind, not even a hidden partial output
        for (const auto& entry : fs::directory_iterator(h.folder))
            if (entry.path() != source) __builtin_trap();
    clear_folder(h.folder);
    return 0;
}
