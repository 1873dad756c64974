#pragma once

#include <memory>

#include "varn32cipher/safe_buffer.h"
#include "varn32ctrl/dialog_vn.h"

class QLineEdit;
class drive_source;
class password_sources;

// "Quenderlock - Enter Password": one password field and the password sources behind "&More...".
// OK copies the typed text into a secure buffer that lives as long as the dialog object.
class CEnterPasswordDlg : public CDialogVN {
    Q_OBJECT
public:
    enum : int { IDD = 204, IDC_PASSWORD = 1002, IDC_MORE = 1000 };
    static constexpr int max_password_units = 2048;

    explicit CEnterPasswordDlg(QWidget* parent = nullptr);
    ~CEnterPasswordDlg() override;

    // The password as UTF-16 with a terminator (valid after OK).
    const SafeBuffer& password() const { return password_; }
    // Where "Use drive/disk serial as a password" finds volumes (tests).
    void set_drive_source(const drive_source* source);

    bool OnCommand(int command) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    QLineEdit* edit() const;

    SafeBuffer password_;
    std::unique_ptr<password_sources> sources_;
};
