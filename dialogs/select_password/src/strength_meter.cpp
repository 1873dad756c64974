/*
 * Sets up a password strength meter: positions 0 to 32 are drawn multiplied by 8, so a full meter
 * reads "Bits: 256", shown in white on pink with no percent.
 */
#include "quenderlock/strength_meter.h"

#include "varn32ctrl/progress_ctrl_vn.h"
#include "varn32qt/colors.h"

void setup_strength_meter(CProgressCtrlVN& meter)
{
    constexpr colorref meter_colour = rgb(234, 70, 183);
    constexpr colorref white = rgb(255, 255, 255);
    meter.SetRange(0, 32);
    meter.SetText(QStringLiteral("Bits: "));
    meter.MultiplyPosWithForDraw(8);
    meter.SetDrawPercent(false);
    meter.SetBkColor(meter_colour, white);
    meter.SetTextColor(white, meter_colour);
    meter.SetPosition(0);
}
