#pragma once

#include "quenderlock/select_password_dlg.h"

class globals_singleton;

// The Select Password dialog's link to the program's state: the options it works on and the
// job's file list, rebuilt from the dropped items (its total size text kept for the main window).
select_password_host select_password_host_for(globals_singleton& g);

// Takes what the dialog chose on OK: the password, hint and output folder into the options,
// the algorithm into the batch job record. False when no secure memory could be had.
bool apply_select_password(const CSelectPasswordDlg& dialog, globals_singleton& g);
