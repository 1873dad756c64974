#include "codec/key_derivation.h"

#include "varn32/md5.h"

namespace codec {

void derived_keys::zero() {
    name_digest.Zero();
    verifier.Zero();
    key.Zero();
}

void derived_keys::release() {
    name_digest.Release();
    verifier.Release();
    key.Release();
}

bool derive_keys(const SafeBuffer& password, std::size_t password_units, int safebuffer_mode, derived_keys& out) {
    const int mode = safebuffer_mode >= 0 && safebuffer_mode <= 3 ? safebuffer_mode : SafeBuffer::automatic;
    const bool ok = out.name_digest.Allocate(derived_text_size, mode) &&
                    out.verifier.Allocate(derived_text_size, mode) && out.key.Allocate(derived_text_size, mode);
    if (!ok || !password.data() || password_units * 2 > password.size()) {
        out.release();
        return false;
    }
    out.zero();
    // MD5 of nothing is a valid digest: an empty password still derives its texts.
    if (!get_buf_md5_sb(password, static_cast<uint32_t>(password_units * 2), out.name_digest) ||
        !get_buf_md5_sb(out.name_digest, 64, out.verifier)) {
        out.release();
        return false;
    }
    // The digest text is hexadecimal ASCII, so its UTF-8 form is one byte per unit.
    const auto* digest = reinterpret_cast<const char16_t*>(out.name_digest.data());
    for (std::size_t i = 0; i < key_bytes; ++i) out.key.data()[i] = static_cast<uint8_t>(digest[i]);
    out.key.data()[key_bytes] = 0;
    return true;
}

} // namespace codec
