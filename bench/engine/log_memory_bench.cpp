// The batch log's memory for a tree of COUNT files (100 to a folder, as a user's tree of
// documents: /home/user/Documents/projects/dNNNN/fNNNNNN.dat encrypted beside itself), against
// the plain layout of one shared record of five strings per entry, measured the same way (bytes
// the allocator hands out) in the same run.
// Usage: log_memory_bench [COUNT]   (default 100000)

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "codec/log_item.h"

namespace {

std::size_t allocated() { return mallinfo2().uordblks; }

std::u16string widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }

codec::_log_item entry(std::size_t i) {
    char folder[64], name[32], output[32];
    std::snprintf(folder, sizeof folder, "/home/user/Documents/projects/d%04zu/", i / 100);
    std::snprintf(name, sizeof name, "f%06zu.dat", i);
    std::snprintf(output, sizeof output, "f%06zu.drp", i);
    codec::_log_item item;
    item.text = codec::log_text_encrypted;
    item.source_name = widen(name);
    item.source_path = widen(folder) + item.source_name;
    item.destination_name = widen(output);
    item.destination_path = widen(folder) + item.destination_name;
    return item;
}

} // namespace

int main(int argc, char** argv) {
    const std::size_t count = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100000;
    std::size_t names = 0;

    const std::size_t before_plain = allocated();
    std::vector<std::shared_ptr<codec::_log_item>> plain;
    for (std::size_t i = 0; i < count; ++i) {
        plain.push_back(std::make_shared<codec::_log_item>(entry(i)));
        names += 2 * (plain.back()->source_name.size() + plain.back()->destination_name.size());
    }
    const std::size_t plain_bytes = allocated() - before_plain;
    plain.clear();
    plain.shrink_to_fit();

    const std::size_t before_compact = allocated();
    codec::log_item_list compact;
    for (std::size_t i = 0; i < count; ++i) compact.push_back(entry(i));
    const std::size_t compact_bytes = allocated() - before_compact;

    std::printf("log_memory_bench: %zu entries (file names %.1f bytes per entry in UTF-16)\n", count,
                double(names) / double(count));
    std::printf("  one record of five strings each  %8.1f bytes per entry\n", double(plain_bytes) / double(count));
    std::printf("  compact log                      %8.1f bytes per entry   %.2fx the plain layout\n",
                double(compact_bytes) / double(count), double(compact_bytes) / double(plain_bytes));
    return 0;
}
