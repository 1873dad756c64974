#pragma once

#include <string>
#include <vector>

#include "program/program_options.h"

// The settings file: section "Quenderlock" of "Quenderlock/Quenderlock.ini" in the per-user
// settings folder. Read once at start-up, written once at exit.
//
// Keys, in the order they are read and written:
//   Pos, UniqueFileNames, DeleteOriginal, OverwriteExisting, ClearPassword, AlwaysOnTop,
//   QuickRestoreKey, EnableQuickRestore, SkinName, DisableSafeBuffers, EnableSounds,
//   AutoMinimizeSystray, AutoRestoreSystray, Algorithm, InitAudio, SoundVolume, UseScourmill
// "DisableSafeBuffers" and "InitAudio" are only read: they are there when the user adds them.
class settings_file {
public:
    explicit settings_file(std::u16string path) : path_(std::move(path)) {}

    // Reads every key into options. A missing or empty key keeps the option as it is; so does a
    // value that cannot be read, whose message (the value reader's) is returned for the program
    // to show once. Reading goes on with the next key either way.
    std::vector<std::u16string> load(quenderlock::_program_options& options);

    // Writes the stored keys from options, but only after load: an instance that ends during the
    // hand-over to a running one has not read the file and must not overwrite it with defaults.
    // True when every key was written; the program does not report failures.
    bool save(const quenderlock::_program_options& options) const;

    bool loaded() const { return loaded_; }
    const std::u16string& path() const { return path_; }

private:
    std::u16string path_;
    bool loaded_ = false;
};

inline constexpr char16_t settings_section[] = u"Quenderlock";
