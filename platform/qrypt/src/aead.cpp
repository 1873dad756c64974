/*
 * Wraps OpenSSL's EVP interface for one-shot AES-256-GCM sealing and opening of whole buffers, and
 * loops over getrandom for nonce and key bytes. Both cipher calls build a fresh context and set
 * the 12-byte nonce length before the key and nonce go in. They then feed the associated data as
 * an update with no output, then the payload, then finish and get or check the 16-byte tag. The
 * unique_ptr deleter frees each context on every return path.
 */
#include "aead.h"

#include <cerrno>
#include <climits>
#include <memory>
#include <sys/random.h>

#include <openssl/evp.h>

#include "varn32cipher/safe_buffer.h"

namespace varn32qrypt::detail {
namespace {

struct ctx_free {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); } // also cleanses the key state
};
using cipher_ctx = std::unique_ptr<EVP_CIPHER_CTX, ctx_free>;

// OpenSSL takes lengths as int, so sizes above INT_MAX are refused before any cast.
bool fits_int(size_t n) { return n <= static_cast<size_t>(INT_MAX); }

} // namespace

bool aead_seal(const aead_input& with, const uint8_t* in, size_t size, uint8_t* out, uint8_t* tag) {
    if (!fits_int(size) || !fits_int(with.aad_size)) return false;
    cipher_ctx ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    // The && chain stops at the first failing call; GCM adds no padding, so Final writes nothing
    // more and out holds exactly size bytes.
    return ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
           EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonce_size), nullptr) == 1 &&
           EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, with.key, with.nonce) == 1 &&
           EVP_EncryptUpdate(ctx.get(), nullptr, &len, with.aad, static_cast<int>(with.aad_size)) == 1 &&
           EVP_EncryptUpdate(ctx.get(), out, &len, in, static_cast<int>(size)) == 1 &&
           EVP_EncryptFinal_ex(ctx.get(), out + len, &len) == 1 &&
           EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(tag_size), tag) == 1;
}

bool aead_open(const aead_input& with, const uint8_t* in, size_t size, const uint8_t* tag, uint8_t* out) {
    if (!fits_int(size) || !fits_int(with.aad_size)) return false;
    cipher_ctx ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    // GCM hands out plaintext before the tag is checked; it is wiped again if the check fails.
    const bool ok =
        ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonce_size), nullptr) == 1 &&
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, with.key, with.nonce) == 1 &&
        EVP_DecryptUpdate(ctx.get(), nullptr, &len, with.aad, static_cast<int>(with.aad_size)) == 1 &&
        EVP_DecryptUpdate(ctx.get(), out, &len, in, static_cast<int>(size)) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(tag_size),
                            const_cast<uint8_t*>(tag)) == 1 &&
        EVP_DecryptFinal_ex(ctx.get(), out + len, &len) == 1;
    // The whole output length is wiped, since bytes decrypted before the failed tag check may
    // already be in out.
    if (!ok) secure_wipe(out, size);
    return ok;
}

bool kernel_random(uint8_t* out, size_t size) {
    size_t done = 0;
    while (done < size) {
        // getrandom may return fewer bytes than asked, so each pass asks only for the rest,
        // starting at done.
        const ssize_t got = getrandom(out + done, size - done, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(got);
    }
    return true;
}

} // namespace varn32qrypt::detail
