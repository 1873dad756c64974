#include "codec/log_item.h"

#include "varn32/paths.h"

namespace codec {
namespace {

// Where a path's last part starts: its folder is all before (with the separator).
std::size_t leaf_start(std::u16string_view path) { return path.size() - extract_filename_from_path(path).size(); }

} // namespace

// A text equal to one of the reuse candidates (the same part of the entry before, mostly) is not
// stored again.
log_item_list::text_ref log_item_list::store(std::u16string_view text, const text_ref* reuse,
                                             std::size_t reuse_count) {
    for (std::size_t i = 0; i < reuse_count; ++i)
        if (view(reuse[i]) == text) return reuse[i];
    text_ref ref{static_cast<uint32_t>(texts_.size()), static_cast<uint32_t>(text.size())};
    texts_.append(text);
    return ref;
}

void log_item_list::push_back(const _log_item& item) {
    const entry* before = entries_.empty() ? nullptr : &entries_.back();
    entry e;
    e.icon = item.icon;
    const std::u16string_view source = item.source_path, destination = item.destination_path;
    const std::size_t source_cut = leaf_start(source), destination_cut = leaf_start(destination);
    // Candidates: the entry before's folders (the batch goes folder by folder, and an output
    // mostly lands beside its source) and its status text.
    const text_ref folders[] = {before ? before->source_folder : text_ref{}, before ? before->destination_folder : text_ref{}};
    const text_ref texts[] = {before ? before->text : text_ref{}};
    e.text = store(item.text, texts, before ? 1 : 0);
    e.source_folder = store(source.substr(0, source_cut), folders, before ? 2 : 0);
    e.source_leaf = store(source.substr(source_cut), nullptr, 0);
    e.source_name = store(item.source_name, &e.source_leaf, 1);
    const text_ref destination_folders[] = {e.source_folder, folders[0], folders[1]};
    e.destination_folder = store(destination.substr(0, destination_cut), destination_folders, before ? 3 : 1);
    const text_ref destination_leaves[] = {e.source_leaf, before ? before->destination_leaf : text_ref{}};
    e.destination_leaf = store(destination.substr(destination_cut), destination_leaves, before ? 2 : 1);
    e.destination_name = store(item.destination_name, &e.destination_leaf, 1);
    entries_.push_back(e);
}

log_item_ptr log_item_list::operator[](std::size_t index) const {
    const entry& e = entries_[index];
    auto item = std::make_shared<_log_item>();
    item->text = view(e.text);
    item->source_path.reserve(e.source_folder.length + e.source_leaf.length);
    item->source_path.append(view(e.source_folder)).append(view(e.source_leaf));
    item->source_name = view(e.source_name);
    item->destination_path.reserve(e.destination_folder.length + e.destination_leaf.length);
    item->destination_path.append(view(e.destination_folder)).append(view(e.destination_leaf));
    item->destination_name = view(e.destination_name);
    item->icon = e.icon;
    return item;
}

void log_item_list::clear() {
    // Given back to the system, not only emptied: the log of a large batch is large.
    std::u16string().swap(texts_);
    std::vector<entry>().swap(entries_);
}

void log_item_list::reorder(const std::vector<std::size_t>& order) {
    std::vector<entry> sorted;
    sorted.reserve(entries_.size());
    for (std::size_t index : order) sorted.push_back(entries_[index]);
    entries_.swap(sorted);
}

} // namespace codec
