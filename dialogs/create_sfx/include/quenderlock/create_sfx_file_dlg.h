#pragma once

#include <QString>

#include "varn32ctrl/dialog_vn.h"

// "Quenderlock - Create SFX": the user picks an encrypted file and gets a self-extracting
// program beside it; the encrypted file can be erased afterwards (only once the program is
// complete) and the program started once as a test (under wine, a Windows program).
class CCreateSfxFileDlg : public CDialogVN {
    Q_OBJECT
public:
    enum : int {
        IDD = 172,
        IDC_FILE = 1025,
        IDC_SELECT = 1006,
        IDC_ERASE = 1024,
        IDC_TEST_RUN = 1101,
        IDS_SELECT_A_FILE = 4009,
        IDS_TITLE_SELECT_FILE = 5006,
    };

    // stub: the extractor stub "win32.sfx" beside the program.
    explicit CCreateSfxFileDlg(QString stub, QWidget* parent = nullptr);

    // The program that starts Windows programs here (wine, wine64), or empty.
    static QString windows_program_starter();

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void build_template();
    void on_select();
    void test_run(const QString& program);

    QString stub_;
};
