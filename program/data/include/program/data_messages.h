#pragma once

// Texts the data files hand to the program to show in a message box.

// A data file that cannot be trusted (no "FileVersion", or one that does not open) was reset.
inline constexpr char16_t msg_load_reset[] = u"Unable to load data!\n\nForcing reset.";

// A data file could not be written completely; the previous file, if any, is still in place.
inline constexpr char16_t msg_save_failed[] = u"Unable to save data!";

// Entries of the encrypt-folders list that cannot be saved (%s: the folder's path).
inline constexpr char16_t msg_folder_no_password[] =
    u"You have not set a password for\n\n%s\n\nTo set the password, type it to the Password field and then "
    u"click Apply.\n\nTo remove the folder from the list, select the folder and click Remove.";
inline constexpr char16_t msg_folder_no_condition[] =
    u"You have not selected any condition for\n\n%s\n\nTo select a condition, please check 'Run on Exit',\n'Run "
    u"on Logoff' or 'Run on Restart/Shutdown', and then click Apply.\n\nTo remove the folder from the list, "
    u"select the folder and click Remove.";
