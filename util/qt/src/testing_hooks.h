#pragma once

#include "varn32qt/testing.h"

// The answerers tests installed, read by the dialog and message-box helpers.
namespace varn32qt_testing {
const dialog_answerer& current_dialog_answerer();
const message_box_answerer& current_message_box_answerer();
} // namespace varn32qt_testing
