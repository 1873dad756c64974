#pragma once

// What the ".drp" fuzz targets share: a scratch folder, keys derived from the password "fuzz",
// and the sealing of a file given in plain form, so the fuzzer reaches the fields behind the
// verifier.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "codec/crc32.h"
#include "codec/errors.h"
#include "codec/file_info.h"
#include "codec/file_item.h"
#include "codec/format.h"
#include "codec/key_derivation.h"
#include "codec/transform.h"
#include "fuzz_memory.h"
#include "fuzz_scratch.h"
#include "secure_pool.h"
#include "varn32/strings.h"
#include "varn32cipher/varn32cipher.h"

namespace drp_fuzz {

namespace fs = std::filesystem;

struct harness {
    fs::path folder;
    codec::derived_keys keys;
    codec::item_settings settings;
    // Kept for the whole run, as a batch keeps it for its files.
    codec::detail::secure_pool pool;

    harness() {
        folder = fuzz_scratch::folder();
        fuzz_memory::use_paged_secure_memory();
        varn32cipher::initialize();
        SafeBuffer password;
        password.Allocate(16);
        const std::u16string text = u"fuzz";
        std::copy(text.begin(), text.end(), reinterpret_cast<char16_t*>(password.data()));
        codec::derive_keys(password, text.size(), 0, keys);
    }
};

inline harness& state() {
    static harness h;
    return h;
}

inline void select_for(int algorithm) {
    codec::select_transform_row(codec::row_library);
    varn32cipher::select_algorithm(algorithm);
    varn32cipher::select_key(state().keys.key_bytes());
}

// Turns the plain form into a file: the header as given, then the encrypted sealed block and
// data with the cipher the header names.
inline std::vector<uint8_t> seal(const uint8_t* data, std::size_t size, bool fix_verifier, bool fix_fields) {
    std::vector<uint8_t> file(data, data + size);
    uint8_t header[codec::format::header_size] = {};
    std::copy(data, data + std::min(size, sizeof header), header);
    std::size_t offset = codec::format::header_size;
    int algorithm = static_cast<int8_t>(header[codec::format::algorithm_offset]);
    const uint16_t version = codec::format::get_u16(header + 4);
    if (version == codec::format::version_512) offset = codec::format::header_size_512, algorithm = 0;
    if (version == codec::format::version_1024) offset = codec::format::header_size_1024;
    if (file.size() < offset + codec::format::sealed_size) file.resize(offset + codec::format::sealed_size);
    if (fix_verifier) codec::format::write_sealed_verifier(file.data() + offset, state().keys.verifier_text());
    if (fix_fields) {
        const std::size_t data_at = offset + codec::format::sealed_size;
        codec::format::sealed_fields f;
        f.stored_name = u"out.bin";
        f.plain_size = static_cast<uint32_t>(file.size() - data_at);
        f.data_size = codec::format::data_size_for(f.plain_size);
        f.checksum = codec::crc32_update(0, file.data() + data_at, f.plain_size);
        codec::format::write_sealed_fields(file.data() + offset, f);
        file.resize(data_at + f.data_size);
    }
    select_for(algorithm);
    const std::size_t whole = (file.size() - offset) / 16 * 16;
    varn32cipher::codec(file.data() + offset, static_cast<unsigned>(whole), 1);
    return file;
}


// Writes bytes to path.
inline void write_file(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Decrypts source (from offset on) into the scratch folder, then empties the folder.
inline void decrypt_and_clear(const std::u16string& source, bool overwrite, uint32_t offset) {
    harness& h = state();
    h.settings.overwrite = overwrite;
    codec::item_context context;
    context.settings = &h.settings;
    context.keys = &h.keys;
    context.source_offset = offset;
    context.pool = &h.pool;
    select_for(0);
    codec::decrypt_item(context, source);
    codec::clear_legacy_key();
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(h.folder, ignored)) fs::remove_all(entry.path(), ignored);
}

} // namespace drp_fuzz
