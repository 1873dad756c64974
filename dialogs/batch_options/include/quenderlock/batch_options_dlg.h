#pragma once

#include <QString>

#include "varn32ctrl/dialog_vn.h"

namespace quenderlock {
class _program_options;
}

// "Quenderlock - Options": what the last batch ran with - recursion, the file options, the
// filter and the output folder - as read-only texts.
class CBatchOptionsDlg : public CDialogVN {
    Q_OBJECT
public:
    enum : int {
        IDD = 198,
        IDC_RECURSE = 1093,
        IDC_OBFUSCATE = 1094,
        IDC_ERASE = 1095,
        IDC_OVERWRITE = 1096,
        IDC_CLEAR_PASSWORD = 1097,
        IDC_FILTER = 1098,
        IDC_OUTPUT_FOLDER = 1099,
    };

    // options must outlive the dialog (the global state's copy of the last batch's options).
    explicit CBatchOptionsDlg(const quenderlock::_program_options& options, QWidget* parent = nullptr);

    // "All Files", "Encrypted Files Only" or "Non-Encrypted Files Only"; any other number takes
    // every file, as the job's file list does.
    static QString filter_name(int filter);

protected:
    bool OnInitDialog() override;

private:
    void build_template();

    const quenderlock::_program_options& options_;
};
