/*
 * A small modal dialog with a 0-100 slider and a label that edits options_.sound_volume in place;
 * each move applies the volume at once, and a preview sound plays once a change ends.
 */
#include "quenderlock/volume_dlg.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "program/program_options.h"
#include "program/sound.h"

CVolumeDlg::CVolumeDlg(quenderlock::_program_options& options, QWidget* parent)
    : CDialogVN(IDD, parent), options_(options)
{
    setWindowTitle(QStringLiteral("Quenderlock - Set Volume"));
    const dialog_units du(this);
    auto* slider = place(du, new QSlider(Qt::Horizontal, this), IDC_SLIDER, 7, 7, 120, 15);
    slider->setRange(0, 100);
    auto* label = place(du, new QLabel(this), IDC_LABEL, 131, 10, 30, 9);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(du, new QPushButton(QStringLiteral("OK"), this), IDOK, 111, 28, 50, 14);
    set_client_size(du.size(168, 49));
}

QString CVolumeDlg::volume_text(float volume)
{
    if (volume == 0.0f)
        return QStringLiteral("OFF");
    // Rounds to a whole percent with no decimals: 49.6 gives "50 %"; only exactly 0 reads OFF.
    return QStringLiteral("%1 %").arg(QString::number(double(volume), 'f', 0));
}

bool CVolumeDlg::OnInitDialog()
{
    CDialogVN::OnInitDialog();
    auto* slider = control<QSlider>(IDC_SLIDER);
    const float volume = options_.sound_volume;
    slider->setValue(int(volume));
    control<QLabel>(IDC_LABEL)->setText(volume_text(volume));
    // Connected only after the initial setValue, so opening the dialog neither rewrites the option
    // nor plays a preview.
    connect(slider, &QSlider::valueChanged, this, &CVolumeDlg::volume_moved);
    connect(slider, &QSlider::sliderReleased, this, &CVolumeDlg::volume_released);
    return true;
}

void CVolumeDlg::volume_moved(int position)
{
    options_.sound_volume = float(position);
    set_sound_volume(options_.sound_volume);
    control<QLabel>(IDC_LABEL)->setText(volume_text(options_.sound_volume));
    // A step by keyboard or page click ends at once: preview it too.
    if (!control<QSlider>(IDC_SLIDER)->isSliderDown())
        volume_released();
}

void CVolumeDlg::volume_released()
{
    // Silent at 0, so dragging to OFF and letting go plays nothing.
    if (options_.sound_volume > 0.0f)
        play_sound(sound_options_from(options_), u"done.ogg");
}
