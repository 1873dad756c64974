#pragma once

#include <QString>
#include <cstdint>
#include <string>

#include "varn32instance/instance.h"

class QWidget;

// Claims the program's single-instance name. When the runtime folder or its lock file cannot be
// used, the program runs on without the single-instance channel, and the user is told why (the
// folder named) and what that means, in a message box and on standard error.
instance_claim claim_program_instance(std::uint32_t* handle, QWidget* parent = nullptr);

// The message for a runtime folder that cannot be used.
QString runtime_folder_message(const std::string& problem);
