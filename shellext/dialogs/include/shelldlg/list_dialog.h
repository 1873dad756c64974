#pragma once

#include "shelldlg/selected_files.h"
#include "varn32ctrl/dialog_vn.h"

class CListCtrlVN;

// The layout the View Password Hint and View Filename windows share: a list of the files with
// one result column, "Total objects" and "&Close".
class shell_list_dialog : public CDialogVN {
    Q_OBJECT
public:
    enum : int { IDC_LIST = 1034, IDC_OBJECTS = 202 };

    shell_list_dialog(int template_id, const QString& caption, const QString& result_heading,
                      const selected_files* files, QWidget* parent);

    CListCtrlVN* list() const;

protected:
    bool OnInitDialog() override;
    // The result text of one file.
    virtual QString result_for(const selected_file& file) = 0;
    // Runs once before the first file and once after the last.
    virtual void begin_files() {}
    virtual void end_files() {}

    const selected_files* files_;

private:
    QString result_heading_;
};
