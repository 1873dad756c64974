#include "strong_crypto.h"

#include <openssl/evp.h>
#include <sodium.h>

#include <algorithm>
#include <cstring>

#include "codec/strong_format.h"
#include "random_bytes.h"
#include "strong_item.h"
#include "varn32cipher/varn32cipher.h"

namespace codec::strong {
namespace {

testing::random_source test_source = nullptr;

// libsodium picks its fastest Poly1305 and BLAKE2b code in sodium_init.
void ensure_sodium() {
    static const bool ready = sodium_init() >= 0;
    (void)ready;
}

constexpr char file_keys_label[] = "Quenderlock 4096 file keys";
constexpr char check_label[] = "Quenderlock 4096 password check";

// The Poly1305 key of one chunk: BLAKE2b-256 keyed with the MAC key over the chunk's number
// (8 bytes, little-endian) and its kind (1 byte).
void one_time_key(const uint8_t* mac_key, uint64_t index, detail::chunk_kind kind, uint8_t* key) {
    uint8_t label[9];
    put_u64(label, index);
    label[8] = kind;
    crypto_generichash(key, 32, label, sizeof label, mac_key, 32);
}

// OpenSSL's Poly1305 runs on the processor's widest vector units, several times as fast as
// libsodium's on 64 KiB chunks; the tags are the same. Each thread keeps a context of its own.
struct poly1305_context {
    EVP_MAC_CTX* ctx = nullptr;
    poly1305_context() {
        static EVP_MAC* const mac = EVP_MAC_fetch(nullptr, "POLY1305", nullptr);
        if (mac) ctx = EVP_MAC_CTX_new(mac);
    }
    ~poly1305_context() { EVP_MAC_CTX_free(ctx); }
    poly1305_context(const poly1305_context&) = delete;
    poly1305_context& operator=(const poly1305_context&) = delete;
};

void poly1305(const uint8_t* key, const uint8_t* data, std::size_t length, uint8_t* tag) {
    thread_local poly1305_context p;
    static const uint8_t zero_key[32] = {};
    std::size_t written = 0;
    const bool done = p.ctx && EVP_MAC_init(p.ctx, key, 32, nullptr) == 1 &&
                      EVP_MAC_update(p.ctx, data, length) == 1 &&
                      EVP_MAC_final(p.ctx, tag, &written, tag_bytes) == 1 && written == tag_bytes;
    // The chunk's key does not stay behind in the context.
    if (p.ctx) EVP_MAC_init(p.ctx, zero_key, 32, nullptr);
    if (!done) crypto_onetimeauth_poly1305(tag, data, length, key);
}

// Counter blocks of chunk index from block first on, count of them, at out: LE64(index) ||
// LE32(block) || 4 zero bytes, written as two little-endian words.
void counter_blocks(uint64_t index, uint32_t first, uint32_t count, uint8_t* out) {
    uint8_t low[8];
    put_u64(low, index);
    for (uint32_t b = 0; b < count; ++b, out += 16) {
        uint8_t high[8];
        put_u64(high, uint64_t{first} + b);
        std::memcpy(out, low, 8);
        std::memcpy(out + 8, high, 8);
    }
}

// out = in XOR key for length bytes, a word at a time, front to back (so out may lie before in).
void xor_into(uint8_t* out, const uint8_t* in, const uint8_t* key, uint32_t length) {
    uint32_t i = 0;
    for (; i + 8 <= length; i += 8) {
        uint64_t a, k;
        std::memcpy(&a, in + i, 8);
        std::memcpy(&k, key + i, 8);
        k ^= a;
        std::memcpy(out + i, &k, 8);
    }
    for (; i < length; ++i) out[i] = in[i] ^ key[i];
}

} // namespace

void testing::set_random_source(random_source source) { test_source = source; }

bool password_key(const uint8_t* password, std::size_t length, const salt_type& salt, const costs& cost,
                  uint8_t* key) {
    ensure_sodium();
    // libsodium wants a non-null pointer even for an empty password.
    static const char empty = 0;
    const char* text = length ? reinterpret_cast<const char*>(password) : &empty;
    return crypto_pwhash(key, key_bytes, text, length, salt.data(), cost.passes,
                         static_cast<std::size_t>(cost.memory_kib) * 1024u, crypto_pwhash_ALG_ARGON2ID13) == 0;
}

namespace detail {

void file_keys(const uint8_t* password_key, const uint8_t* nonce, uint8_t* keys) {
    ensure_sodium();
    uint8_t message[sizeof file_keys_label - 1 + nonce_bytes];
    std::memcpy(message, file_keys_label, sizeof file_keys_label - 1);
    std::memcpy(message + sizeof file_keys_label - 1, nonce, nonce_bytes);
    crypto_generichash(keys, file_keys_bytes, message, sizeof message, password_key, key_bytes);
}

void password_check(const uint8_t* password_key, uint8_t* check) {
    ensure_sodium();
    crypto_generichash(check, tag_bytes, reinterpret_cast<const uint8_t*>(check_label), sizeof check_label - 1,
                       password_key, key_bytes);
}

void header_tag(const uint8_t* mac_key, const uint8_t* header, uint8_t* tag) {
    ensure_sodium();
    crypto_generichash(tag, tag_bytes, header, header_tag_offset, mac_key, 32);
}

void crypt_chunk(uint64_t index, const uint8_t* in, uint8_t* out, uint32_t length) {
    const uint32_t blocks = (length + 15) / 16;
    counter_blocks(index, 0, blocks, out);
    varn32cipher::codec(out, blocks * 16, 1);
    xor_into(out, out, in, length);
}

void crypt_chunk_over(uint64_t index, const uint8_t* in, uint8_t* out, uint32_t length, uint8_t* keystream) {
    for (uint32_t done = 0; done < length; done += keystream_bytes) {
        const uint32_t part = std::min(keystream_bytes, length - done);
        const uint32_t blocks = (part + 15) / 16;
        counter_blocks(index, done / 16, blocks, keystream);
        varn32cipher::codec(keystream, blocks * 16, 1);
        xor_into(out + done, in + done, keystream, part);
    }
}

void chunk_tag(const uint8_t* mac_key, uint64_t index, chunk_kind kind, const uint8_t* data, uint32_t length,
               uint8_t* tag) {
    ensure_sodium();
    uint8_t key[32];
    one_time_key(mac_key, index, kind, key);
    poly1305(key, data, length, tag);
    sodium_memzero(key, sizeof key);
}

bool chunk_tag_matches(const uint8_t* mac_key, uint64_t index, chunk_kind kind, const uint8_t* data,
                       uint32_t length, const uint8_t* tag) {
    ensure_sodium();
    uint8_t expected[tag_bytes];
    chunk_tag(mac_key, index, kind, data, length, expected);
    return equal16(expected, tag);
}

bool equal16(const uint8_t* a, const uint8_t* b) { return sodium_memcmp(a, b, 16) == 0; }

bool random_fill(uint8_t* data, std::size_t length) {
    if (test_source) {
        test_source(data, length);
        return true;
    }
    return platform::random_bytes(data, length);
}

} // namespace detail
} // namespace codec::strong
