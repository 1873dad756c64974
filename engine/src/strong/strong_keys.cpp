// The version-4096 header's clear fields and the batch's password keys.

#include <algorithm>
#include <cstring>

#include "codec/errors.h"
#include "codec/format.h"
#include "codec/strong_format.h"
#include "strong_crypto.h"

namespace codec::strong {
namespace {

// Keys of this many salts are kept by a reader (a batch mixing files of several batches).
constexpr std::size_t cached_salts = 8;

} // namespace

// Both bounds are inclusive, so a passes count of zero is refused.
bool costs_acceptable(const costs& c) {
    return c.passes >= 1 && c.passes <= max_passes && c.memory_kib >= min_memory_kib &&
           c.memory_kib <= max_memory_kib;
}

header_fields parse_header(const uint8_t* bytes) {
    // The first 136 bytes have the version-2048 layout: read them as such.
    format::header_bytes classic{};
    std::memcpy(classic.data(), bytes, classic.size());
    // Four bytes are compared: the three letters and the string's closing zero.
    if (std::memcmp(bytes, "drp", 4) != 0) throw err_exception(err_invalid_file);
    if (format::get_u16(bytes + 4) != version) throw err_exception(err_version);
    // Only the copy gets the version_2048 number, so the classic parser accepts it and supplies
    // the algorithm and hint.
    format::put_u16(classic.data() + 4, format::version_2048);
    const format::header_info info = format::parse_header(classic.data());

    header_fields fields;
    fields.algorithm = info.algorithm;
    fields.hint = info.hint;
    std::memcpy(fields.salt.data(), bytes + salt_offset, salt_bytes);
    fields.cost.passes = format::get_u32(bytes + passes_offset);
    fields.cost.memory_kib = format::get_u32(bytes + memory_offset);
    // Any of these failures is reported as an invalid file rather than a version error.
    if (fields.algorithm < 0 || fields.algorithm > 3 || bytes[7] != 0 || !costs_acceptable(fields.cost))
        throw err_exception(err_invalid_file);
    return fields;
}

// Units are UTF-16, so "fuzz" (4 units) gives 8 bytes and a 9-byte buffer. When allocation fails,
// false is returned and the cache is left empty.
bool key_cache::set_password(const SafeBuffer& password, std::size_t password_units) {
    clear();
    derivations_ = 0;
    password_bytes_ = password_units * 2;
    // One byte more than needed, so an empty password still has memory behind it.
    if (!password_.Allocate(static_cast<uint32_t>(password_bytes_ + 1), SafeBuffer::automatic)) return false;
    if (password_bytes_) std::memcpy(password_.data(), password.data(), password_bytes_);
    return true;
}

void key_cache::clear() {
    password_.Release();
    password_bytes_ = 0;
    entries_.clear(); // each key's SafeBuffer wipes itself
    // Forgetting the writing salt makes the next writing_key draw a fresh one.
    has_writing_salt_ = false;
    writing_salt_ = {};
}

// A hit does not reorder the entries, so eviction drops the oldest derived key, not the least
// used. A miss with no password set throws err_open.
const uint8_t* key_cache::derive(const salt_type& salt, const costs& cost) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if ((*it)->salt == salt && (*it)->cost == cost) return (*it)->key.data();
    if (!password_.data()) throw err_exception(err_open);
    auto e = std::make_unique<entry>();
    e->salt = salt;
    e->cost = cost;
    if (!e->key.Allocate(key_bytes, SafeBuffer::automatic) ||
        !password_key(password_.data(), password_bytes_, salt, cost, e->key.data()))
        throw err_exception(err_open);
    ++derivations_;
    if (entries_.size() >= cached_salts) entries_.erase(entries_.begin());
    entries_.push_back(std::move(e));
    return entries_.back()->key.data();
}

const uint8_t* key_cache::writing_key(salt_type& salt, costs& cost) {
    if (!has_writing_salt_) {
        // The salt is drawn once per password, so every file written under that password shares it
        // and needs only one derivation.
        if (!detail::random_fill(writing_salt_.data(), salt_bytes)) throw err_exception(err_open);
        has_writing_salt_ = true;
    }
    salt = writing_salt_;
    cost = writing_costs_;
    return derive(salt, cost);
}

// Reading and writing share the cache, so a file written under the same password reuses its key
// without deriving again.
const uint8_t* key_cache::reading_key(const salt_type& salt, const costs& cost) { return derive(salt, cost); }

} // namespace codec::strong
