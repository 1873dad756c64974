/*
 * Builds and parses the two payloads of an erase request: the drop block of names and the identity
 * records. Both are laid out by position, so the n-th record belongs to the n-th name.
 */
#include "scourmill/request.h"

#include "scourmill/protocol.h"
#include "varn32/drop_items.h"
#include "varn32/paths.h"
#include "wire_numbers.h"

namespace scourmill {

std::string drop_payload(const std::vector<erase_item>& items) {
    // The size is counted first so the block is reserved only once.
    std::size_t size = drop_header_size + 1;
    for (const erase_item& item : items) size += item.path.size() + 1;
    std::string block(drop_header_size, '\0');
    block.reserve(size);
    // The header's first 32 bits get drop_header_size; the rest of the header stays zero.
    put_le32(block.data(), drop_header_size);
    for (const erase_item& item : items) {
        block += item.path;
        block += '\0';
    }
    // This extra zero after the last name's own zero ends the list. Example: the names /a and /bc
    // add 8 bytes after the header, each name with its zero and then this one.
    block += '\0';
    return block;
}

bool drop_names(const std::string& payload, std::vector<std::string>& names, std::size_t max_names) {
    names.clear();
    std::size_t pos = 0;
    bool wide = false;
    if (!drop_names_start(payload, pos, wide)) return false;
    for (;;) {
        if (!wide) {
            const std::size_t zero = payload.find('\0', pos);
            if (zero == std::string::npos) return false;
            // An empty name right at pos is the closing zero, so the list ends.
            if (zero == pos) return true;
            // Checked before each name is added, so exactly max_names names before the end pass,
            // and one more fails.
            if (names.size() == max_names) return false;
            names.emplace_back(payload, pos, zero - pos);
            pos = zero + 1;
            continue;
        }
        const std::optional<std::u16string> name = read_wide_name(payload, pos);
        if (!name) return false;
        if (name->empty()) return true;
        if (names.size() == max_names) return false;
        std::string bytes;
        if (!path_to_native(*name, bytes)) return false;
        names.push_back(std::move(bytes));
    }
}

std::string identity_payload(const std::vector<erase_item>& items) {
    std::string payload(items.size() * identity_record_size, '\0');
    char* at = payload.data();
    for (const erase_item& item : items) {
        // A missing record is written as seven zeros, which keeps the positions aligned.
        const file_record r = item.record.value_or(file_record{});
        const std::uint64_t fields[] = {r.identity.device,
                                        r.identity.inode,
                                        std::uint64_t(r.identity.size),
                                        std::uint64_t(r.identity.modified_ns),
                                        std::uint64_t(r.identity.changed_ns),
                                        r.folder_device,
                                        r.folder_inode};
        for (std::uint64_t field : fields) {
            put_le64(at, field);
            at += 8;
        }
    }
    return payload;
}

bool identity_records(const std::string& payload, std::vector<file_record>& records) {
    records.clear();
    // Example: 112 bytes give two records; 100 bytes return false, with records left empty.
    if (payload.size() % identity_record_size != 0) return false;
    for (std::size_t at = 0; at < payload.size(); at += identity_record_size) {
        const char* p = payload.data() + at;
        file_record r;
        r.identity.device = get_le64(p);
        r.identity.inode = get_le64(p + 8);
        // The size and the times go out as the unsigned bits of signed values, and are cast back
        // here.
        r.identity.size = std::int64_t(get_le64(p + 16));
        r.identity.modified_ns = std::int64_t(get_le64(p + 24));
        r.identity.changed_ns = std::int64_t(get_le64(p + 32));
        r.folder_device = get_le64(p + 40);
        r.folder_inode = get_le64(p + 48);
        records.push_back(r);
    }
    return true;
}

} // namespace scourmill
