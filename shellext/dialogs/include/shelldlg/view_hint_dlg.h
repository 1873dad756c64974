#pragma once

#include "shelldlg/list_dialog.h"

// "Quenderlock - View Password Hint": the hint each selected file carries in clear.
class CViewHintDlg : public shell_list_dialog {
    Q_OBJECT
public:
    enum : int { IDD = 201 };
    explicit CViewHintDlg(const selected_files* files, QWidget* parent = nullptr);

protected:
    QString result_for(const selected_file& file) override;
};
