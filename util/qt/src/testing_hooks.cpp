/*
 * Keeps one dialog answerer and one message-box answerer, each replaced whole by its setter;
 * readers get a reference to the stored object, which stays default-constructed until a setter
 * runs.
 */
#include "testing_hooks.h"

namespace varn32qt_testing {
namespace {
dialog_answerer g_dialog_answerer;
message_box_answerer g_message_box_answerer;
} // namespace

void set_dialog_answerer(dialog_answerer answerer) { g_dialog_answerer = std::move(answerer); }
void set_message_box_answerer(message_box_answerer answerer) { g_message_box_answerer = std::move(answerer); }
const dialog_answerer& current_dialog_answerer() { return g_dialog_answerer; }
const message_box_answerer& current_message_box_answerer() { return g_message_box_answerer; }
} // namespace varn32qt_testing
