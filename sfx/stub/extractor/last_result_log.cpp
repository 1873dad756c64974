// The extractor's log: it shows the result of its one file, so only the last entry's status text
// is kept (the program's log, with every entry, is not needed here and would not fit the stub).

#include "codec/log_item.h"

namespace codec {

void log_item_list::push_back(const _log_item& item) {
    texts_ = item.text;
    entries_.assign(1, entry{}); // only counted: the text is texts_
}

log_item_ptr log_item_list::operator[](std::size_t) const {
    auto item = std::make_shared<_log_item>();
    item->text = texts_;
    return item;
}

void log_item_list::clear() {
    texts_.clear();
    entries_.clear();
}

} // namespace codec
