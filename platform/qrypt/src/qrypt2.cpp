/*
 * Implements the qrypt2 toggle, write and read. Each entry point loads or creates the key named in
 * the binding and builds the associated data from the magic, the owner uid and the purpose.
 * qrypt_apply picks restore or scramble by whether the file starts with the magic. scramble seals
 * into one buffer laid out as magic, nonce, ciphertext and tag, and open_sealed splits that layout
 * back. Toggle and write end in replace_file, while qrypt_read leaves the plain bytes only in the
 * caller's secure buffer.
 */
#include "varn32qrypt/qrypt2.h"

#include <cstring>
#include <unistd.h>
#include <vector>

#include "aead.h"
#include "file_replace.h"
#include "key_file.h"
#include "varn32cipher/safe_buffer.h"

namespace varn32qrypt {
namespace {

using namespace detail;

constexpr uint8_t magic[8] = {0x89, 'Q', 'R', 'Y', 'P', 'T', '2', '\n'};
constexpr size_t header_size = sizeof(magic) + nonce_size;
// overhead is 8 + 12 + 16 = 36 bytes, so a protected file of 100 bytes holds 64 plain bytes.
constexpr size_t overhead = header_size + tag_size;

std::vector<uint8_t> associated_data(const qrypt_binding& binding) {
    std::vector<uint8_t> aad(magic, magic + sizeof(magic));
    // The uid goes in little endian: uid 1000 (0x3E8) adds E8 03 00 00.
    for (int shift = 0; shift < 32; shift += 8) aad.push_back(static_cast<uint8_t>(binding.owner_uid >> shift));
    aad.insert(aad.end(), binding.purpose.begin(), binding.purpose.end());
    return aad;
}

bool looks_protected(const uint8_t* data, uint32_t size) {
    return size >= sizeof(magic) && std::memcmp(data, magic, sizeof(magic)) == 0;
}

// Opens protected bytes into plain (secure memory); restored when they open.
qrypt_outcome open_sealed(const SafeBuffer& key, const std::vector<uint8_t>& aad, const uint8_t* data, uint32_t size,
                          SafeBuffer& plain, uint32_t& plain_size) {
    // Fewer than 36 bytes cannot hold a header and a tag, so the file is rejected rather than
    // failed.
    if (size < overhead) return qrypt_outcome::rejected;
    plain_size = static_cast<uint32_t>(size - overhead);
    if (!plain.Allocate(plain_size ? plain_size : 1)) return qrypt_outcome::failed;
    const aead_input with{key.data(), data + sizeof(magic), aad.data(), aad.size()};
    // The tag sits right after the ciphertext; a wrong key, uid or purpose, or any edited byte,
    // makes the check fail.
    if (!aead_open(with, data + header_size, plain_size, data + header_size + plain_size, plain.data())) {
        plain.Release();
        return qrypt_outcome::rejected;
    }
    return qrypt_outcome::restored;
}

qrypt_outcome restore(const std::string& path, const SafeBuffer& key, const std::vector<uint8_t>& aad,
                      const uint8_t* data, uint32_t size) {
    SafeBuffer plain;
    uint32_t plain_size = 0;
    const qrypt_outcome opened = open_sealed(key, aad, data, size, plain, plain_size);
    if (opened != qrypt_outcome::restored) return opened;
    // wipe_old is false because the old file held only ciphertext.
    return replace_file(path, plain.data(), plain_size, false) ? qrypt_outcome::restored : qrypt_outcome::failed;
}

// Protects data into the file at path; wipe_old when the file held them in clear.
qrypt_outcome scramble(const std::string& path, const SafeBuffer& key, const std::vector<uint8_t>& aad,
                       const uint8_t* data, uint32_t size, bool wipe_old) {
    // Checked by subtraction so that size + overhead neither exceeds max_file_size nor wraps: at
    // most 16 MiB minus 36 plain bytes.
    if (size > max_file_size - overhead) return qrypt_outcome::failed;
    std::vector<uint8_t> sealed(size + overhead);
    std::memcpy(sealed.data(), magic, sizeof(magic));
    uint8_t* nonce = sealed.data() + sizeof(magic);
    // Every sealing draws a fresh nonce, so GCM never reuses one by design under the same key.
    if (!kernel_random(nonce, nonce_size)) return qrypt_outcome::failed;
    const aead_input with{key.data(), nonce, aad.data(), aad.size()};
    if (!aead_seal(with, data, size, sealed.data() + header_size, sealed.data() + header_size + size))
        return qrypt_outcome::failed;
    return replace_file(path, sealed.data(), sealed.size(), wipe_old) ? qrypt_outcome::scrambled
                                                                   : qrypt_outcome::failed;
}

} // namespace

qrypt_binding default_binding(const std::string& path) {
    const auto slash = path.rfind('/');
    // For "/home/u/list" the key is "/home/u/qrypt2.key" and the name is "list"; a bare name puts
    // the key in the working folder.
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return {folder + "qrypt2.key", "Quenderlock qrypt2/" + name, static_cast<uint32_t>(geteuid())};
}

qrypt_outcome qrypt_apply(const std::string& path, const qrypt_binding& binding) {
    SafeBuffer contents;
    uint32_t size = 0;
    // The file is read before the key, so an unreadable file fails without creating a key file.
    if (!read_whole_file(path, max_file_size, contents, size)) return qrypt_outcome::failed;
    SafeBuffer key;
    if (!load_or_create_key(binding.key_file, key)) return qrypt_outcome::failed;
    const std::vector<uint8_t> aad = associated_data(binding);
    return looks_protected(contents.data(), size) ? restore(path, key, aad, contents.data(), size)
                                                  : scramble(path, key, aad, contents.data(), size, true);
}

qrypt_outcome qrypt_write(const std::string& path, const qrypt_binding& binding, const uint8_t* plain,
                          uint32_t size) {
    SafeBuffer key;
    if (!load_or_create_key(binding.key_file, key)) return qrypt_outcome::failed;
    return scramble(path, key, associated_data(binding), plain, size, false);
}

qrypt_outcome qrypt_read(const std::string& path, const qrypt_binding& binding, SafeBuffer& plain, uint32_t& size) {
    SafeBuffer contents;
    uint32_t stored = 0;
    // size starts at zero, so outcomes decided before the opening step report no plain bytes.
    size = 0;
    if (!read_whole_file(path, max_file_size, contents, stored)) return qrypt_outcome::failed;
    // An unprotected file is rejected and left untouched here, whereas qrypt_apply would protect
    // it.
    if (!looks_protected(contents.data(), stored)) return qrypt_outcome::rejected;
    SafeBuffer key;
    if (!load_or_create_key(binding.key_file, key)) return qrypt_outcome::failed;
    return open_sealed(key, associated_data(binding), contents.data(), stored, plain, size);
}

} // namespace varn32qrypt

varn32qrypt::qrypt_outcome qrypt2(const std::string& path) {
    return varn32qrypt::qrypt_apply(path, varn32qrypt::default_binding(path));
}
