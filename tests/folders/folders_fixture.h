#pragma once

// A program state whose data files live in the test's own folder, with the dialogs' answers
// given by the test.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "gui_test_support.h"
#include "program/encrypt_folders_file.h"
#include "program/exit_list_unit_switch.h"

class folders_state : public program_state {
public:
    folders_state()
    {
        const QString config = make_folder(QStringLiteral("config/Quenderlock"));
        g().paths.encrypt_folders_file = to_u16(config + QStringLiteral("/encryptfolders.dat"));
        g().paths.bookmarks_file = to_u16(config + QStringLiteral("/bookmarks.ini"));
        g().options.sounds_enabled = false;
        // The user service's systemctl is never the real one here.
        set_exit_list_systemctl([](const std::vector<std::string>&) { return 1; });
    }
    ~folders_state() { varn32qt_testing::set_dialog_answerer({}); }

    // The folder dialog answers with these folders, one per call.
    void answer_folders(QStringList folders)
    {
        auto queue = std::make_shared<QStringList>(std::move(folders));
        varn32qt_testing::set_dialog_answerer([queue](const varn32qt_testing::dialog_request&, QStringList& chosen) {
            if (queue->isEmpty())
                return false;
            chosen = {queue->takeFirst()};
            return true;
        });
    }

    // The list's data file, as the program gives it to the Encrypt Folders on Exit dialog.
    const std::u16string& list_file() { return g().paths.encrypt_folders_file; }

    // The stored list, read as the program reads it.
    auto_folder_list stored_list()
    {
        auto_folder_list list;
        load_encrypt_folders(g().paths.encrypt_folders_file, list, 0);
        return list;
    }
};
