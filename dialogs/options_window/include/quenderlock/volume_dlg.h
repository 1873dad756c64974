#pragma once

#include "varn32ctrl/dialog_vn.h"

namespace quenderlock {
class _program_options;
}

// "Quenderlock - Set Volume": the sound volume from 0 (OFF) to 100 %, applied while the slider
// moves; a short preview sound when the slider is let go. It sets the volume of the options it
// is given.
class CVolumeDlg : public CDialogVN {
    Q_OBJECT
public:
    enum : int { IDD = 199, IDC_SLIDER = 1121, IDC_LABEL = 1122 };
    explicit CVolumeDlg(quenderlock::_program_options& options, QWidget* parent = nullptr);

    // "OFF" for 0, otherwise the whole percent ("50 %").
    static QString volume_text(float volume);

protected:
    bool OnInitDialog() override;

private:
    void volume_moved(int position);
    void volume_released();

    quenderlock::_program_options& options_;
};
