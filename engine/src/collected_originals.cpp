/*
 * Keeps a compact record of original files paired with the output each one produced, and lets
 * later outputs retire records they supersede. Folder texts are pooled in one string and reused
 * for consecutive files in the same folder. Names are packed NUL-terminated into fixed-size
 * blocks, and each entry refers to both by index or offset. Two open-addressed tables index the
 * entries, one by the hash of the output path and one by the hash of the original path. add drops
 * any live entry whose output hash or original path matches the new output, and slice then pages
 * through the entries still live.
 */
#include "codec/collected_originals.h"

#include <cstring>
#include <functional>

#include "varn32/paths.h"

namespace codec {
namespace {

std::size_t hash_of(std::u16string_view path) { return std::hash<std::u16string_view>{}(path); }

} // namespace

// Releases the storage as well as emptying it, and resets the live count; an empty by_output_
// makes the next add skip the lookups and grow the tables.
void collected_originals::clear() {
    folder_texts_.clear();
    folder_texts_.shrink_to_fit();
    folders_.clear();
    folders_.shrink_to_fit();
    names_.clear();
    names_.shrink_to_fit();
    entries_.clear();
    entries_.shrink_to_fit();
    by_output_.clear();
    by_output_.shrink_to_fit();
    by_path_.clear();
    by_path_.shrink_to_fit();
    live_ = 0;
}

std::u16string_view collected_originals::folder_of(const entry& e) const {
    const folder_record& f = folders_[e.folder_index()];
    return std::u16string_view(folder_texts_).substr(f.text, f.length);
}

std::u16string collected_originals::name_of(const entry& e) const {
    // e.name is a flat offset: block number times name_block plus the position in that block, so
    // offset 5 in the third block is 2 * name_block + 5.
    const char* bytes = names_[e.name / name_block].c_str() + e.name % name_block;
    return path_from_native(std::string_view(bytes, std::strlen(bytes)));
}

// Rebuilds the full path so grow can rehash entries without keeping the path text.
std::size_t collected_originals::path_hash(const entry& e) const {
    std::u16string path(folder_of(e));
    path += name_of(e);
    return hash_of(path);
}

bool collected_originals::path_is(const entry& e, std::u16string_view path) const {
    const std::u16string_view folder = folder_of(e);
    // The folder prefix is compared first, so the name bytes are converted only when the folder
    // already matches.
    if (path.size() < folder.size() || path.substr(0, folder.size()) != folder) return false;
    const std::u16string name = name_of(e);
    return path.size() == folder.size() + name.size() && path.substr(0, folder.size()) == folder &&
           path.substr(folder.size()) == name;
}

// Files come folder by folder: the last folder is the one asked for again.
uint32_t collected_originals::store_folder(std::u16string_view folder, const original_file& original) {
    // Only the most recent folder is compared, so a folder seen again after another one is stored
    // a second time.
    if (!folders_.empty()) {
        const folder_record& last = folders_.back();
        if (last.device == original.folder_device && last.inode == original.folder_inode &&
            std::u16string_view(folder_texts_).substr(last.text, last.length) == folder)
            return static_cast<uint32_t>(folders_.size() - 1);
    }
    folder_record record;
    record.text = folder_texts_.size();
    record.length = static_cast<uint32_t>(folder.size());
    record.device = original.folder_device;
    record.inode = original.folder_inode;
    folder_texts_ += folder;
    folders_.push_back(record);
    return static_cast<uint32_t>(folders_.size() - 1);
}

uint32_t collected_originals::store_name(const std::string& bytes) {
    // A name never straddles two blocks: a new block starts when this name and its terminating
    // zero would overflow the current one.
    if (names_.empty() || names_.back().size() + bytes.size() + 1 > name_block) {
        names_.emplace_back();
        names_.back().reserve(name_block);
    }
    std::string& block = names_.back();
    const uint32_t at = static_cast<uint32_t>((names_.size() - 1) * name_block + block.size());
    block += bytes;
    block.push_back(0);
    return at;
}

void collected_originals::insert(std::vector<uint32_t>& table, std::size_t hash, uint32_t index) {
    // Table sizes are powers of two, so the mask wraps the linear probe; since the tables are kept
    // at most half full, an empty slot always ends the search.
    const std::size_t mask = table.size() - 1;
    std::size_t slot = hash & mask;
    while (table[slot] != none) slot = (slot + 1) & mask;
    table[slot] = index;
}

void collected_originals::grow() {
    // Tables start at 1024 slots and double each time; both are rebuilt from every entry, dropped
    // ones included.
    const std::size_t capacity = by_output_.empty() ? 1024 : by_output_.size() * 2;
    by_output_.assign(capacity, none);
    by_path_.assign(capacity, none);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const entry& e = entries_[i];
        insert(by_output_, e.output_hash, static_cast<uint32_t>(i));
        insert(by_path_, path_hash(e), static_cast<uint32_t>(i));
    }
}

void collected_originals::add(const original_file& original, const std::u16string& output) {
    const std::size_t output_hash = hash_of(output);
    if (!by_output_.empty()) {
        const std::size_t mask = by_output_.size() - 1;
        const auto drop = [this](entry& e) {
            if (e.dropped()) return;
            // The dropped flag is a bit in the folder field, which is why folders are looked up
            // through folder_index().
            e.folder |= dropped_bit;
            --live_;
        };
        // Walks the probe chain for this hash, dropping every entry on it whose stored output hash
        // equals the new one.
        for (std::size_t slot = output_hash & mask; by_output_[slot] != none; slot = (slot + 1) & mask) {
            entry& e = entries_[by_output_[slot]];
            if (e.output_hash == output_hash) drop(e);
        }
        // The same start slot is used in the path table, where entries were placed by the hash of
        // their original path; an entry whose original path equals the new output is dropped.
        for (std::size_t slot = output_hash & mask; by_path_[slot] != none; slot = (slot + 1) & mask) {
            entry& e = entries_[by_path_[slot]];
            if (path_is(e, output)) drop(e);
        }
    }

    const std::u16string_view path = original.path;
    const std::size_t slash = path.rfind(u'/');
    const std::size_t name_from = slash == std::u16string_view::npos ? 0 : slash + 1;
    // A name without file-system bytes names no file: there is nothing to erase.
    std::string name_bytes;
    // Names too long for one block are skipped too, since store_name could not keep them.
    if (!path_to_native(path.substr(name_from), name_bytes) || name_bytes.size() >= name_block) return;
    entry e;
    e.identity = original.identity;
    e.output_hash = output_hash;
    e.folder = store_folder(path.substr(0, name_from), original);
    e.name = store_name(name_bytes);
    entries_.push_back(e);
    ++live_;
    // At most half full, so probes stay short.
    if (entries_.size() * 2 > by_output_.size()) grow();
    else {
        const uint32_t index = static_cast<uint32_t>(entries_.size() - 1);
        insert(by_output_, output_hash, index);
        insert(by_path_, hash_of(path), index);
    }
}

// Returns up to count live entries starting at first; dropped entries are passed over without
// counting, so one slice can span more than count positions.
original_list collected_originals::slice(std::size_t first, std::size_t count, std::size_t& next) const {
    original_list list;
    std::size_t i = first;
    for (; i < entries_.size() && list.size() < count; ++i) {
        const entry& e = entries_[i];
        if (e.dropped()) continue;
        original_file original;
        original.path.assign(folder_of(e));
        original.path += name_of(e);
        original.identity = e.identity;
        original.folder_device = folders_[e.folder_index()].device;
        original.folder_inode = folders_[e.folder_index()].inode;
        list.push_back(std::move(original));
    }
    // next is where the following call starts: first 0 and count 2, with entry 1 dropped, gives
    // entries 0 and 2 and next 3.
    next = i;
    return list;
}

} // namespace codec
