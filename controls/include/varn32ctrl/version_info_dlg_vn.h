#pragma once

#include <QString>

#include "varn32ctrl/dialog_vn.h"

// The About box: the program's icon and name, its version, a picture and a text (the system
// description), with OK.
class VARN32CTRL_API CVersionInfoDlgVN : public CDialogVN {
    Q_OBJECT
public:
    enum : int { IDD = 2040, IDC_ICON = 2041, IDC_NAME = 2042, IDC_VERSION = 2043, IDC_PICTURE = 2044, IDC_TEXT = 2045 };

    CVersionInfoDlgVN(const QString& name, const QString& version, int icon_id, int bitmap_id, const QString& text,
                      QWidget* parent = nullptr);
};
