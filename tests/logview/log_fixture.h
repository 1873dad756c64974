#pragma once

#include <memory>
#include <string>

#include "codec/log_item.h"
#include "quenderlock/batch_log.h"
#include "program/program_options.h"
#include "widget_test_support.h"

// A log of its own for each test: entries, statistics, the total-size text and the options of
// the last batch, as the global state and the batch job hold them in the program.
struct log_fixture {
    codec::log_item_list items;
    codec::job_statistics statistics;
    std::u16string total_size_text;
    quenderlock::_program_options batch_options;

    batch_log log() { return batch_log{items, statistics, total_size_text, batch_options}; }

    // A successful entry: source folder/name encrypted to folder/output.
    void add(const std::u16string& folder, const std::u16string& name, const std::u16string& output,
             const std::u16string& status = u"Encrypted")
    {
        auto entry = std::make_shared<codec::_log_item>();
        entry->text = status;
        entry->source_path = folder + u"/" + name;
        entry->source_name = name;
        entry->destination_path = output == u"ERROR" ? output : folder + u"/" + output;
        entry->destination_name = output;
        items.push_back(entry);
    }
};
