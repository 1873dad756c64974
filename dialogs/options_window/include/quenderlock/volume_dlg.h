#pragma once

#include "varn32ctrl/dialog_vn.h"

// "Quenderlock - Set Volume": the sound volume from 0 (OFF) to 100 %, applied while the slider
// moves; a short preview sound when the slider is let go.
class CVolumeDlg : public CDialogVN {
    Q_OBJECT
public:
    enum : int { IDD = 199, IDC_SLIDER = 1121, IDC_LABEL = 1122 };
    explicit CVolumeDlg(QWidget* parent = nullptr);

    // "OFF" for 0, otherwise the whole percent ("50 %").
    static QString volume_text(float volume);

protected:
    bool OnInitDialog() override;

private:
    void volume_moved(int position);
    void volume_released();
};
