#pragma once

// The association of ".drp" files with the program (class "quenderlock_file"): opening an
// encrypted file from the file manager starts the program, or hands the file to the running one.

// Creates it with the program's own open command and icon. False on failure.
bool associate_encrypted_files();
// Removes it. False when something of it stays.
bool dissociate_encrypted_files();
// Whether the user's association exists.
bool encrypted_files_associated();
