#pragma once

#include <string>

#include "varn32ctrl/dialog_vn.h"

// "Configure Quick Restore Hotkey": the key is captured by pressing it after "Next Key Typed";
// the Ctrl, Alt and Shift boxes are the modifiers; the field shows the combination as text.
// The caller sets the members before the run and reads them after OK.
class VARN32CTRL_API CQuickRestoreConfigureDlgVN : public CDialogVN {
    Q_OBJECT
public:
    enum : int {
        IDD = 169,
        IDC_NEXT_KEY = 1017,
        IDC_KEYCOMBO = 1018,
        IDC_CTRL = 1019,
        IDC_ALT = 1020,
        IDC_SHIFT = 1021,
    };

    explicit CQuickRestoreConfigureDlgVN(QWidget* parent = nullptr);

    // The one place where a combination becomes text: "ALT+", "CTRL+", "SHIFT+" for the
    // modifiers held, in that order, then the key name; empty without modifiers and key.
    static std::u16string quickrestore_keycombo_to_str(bool alt, bool ctrl, bool shift, const std::u16string& key_name);

    // Shows the combination of the three boxes and the stored key name.
    void set_keycombo_text();
    // Shows this combination, keeps its key name and sets the boxes to it.
    void set_keycombo_text(bool alt, bool ctrl, bool shift, const std::u16string& key_name);
    // "&Next Key Typed": runs the capture window; on a key, takes its combination.
    void capture_key();

    void DoDataExchange(bool saving) override;

    int m_alt = 0;
    int m_ctrl = 0;
    int m_shift = 0;
    std::u16string m_key_name;

protected:
    bool OnInitDialog() override;
};

// The capture window: "Press a key to be used as the hot key." closes with OK at the first key
// that types a character, recording the modifiers held with it and the key's name. Keys that
// type nothing (function keys, arrows) are not taken.
class VARN32CTRL_API CKeyCaptureDlgVN : public CDialogVN {
    Q_OBJECT
public:
    enum : int { IDD = 101 };

    explicit CKeyCaptureDlgVN(QWidget* parent = nullptr);
    ~CKeyCaptureDlgVN() override;

    unsigned char m_alt = 0;
    unsigned char m_ctrl = 0;
    unsigned char m_shift = 0;
    char16_t m_key_name[32] = {};

    // The name a key goes by: the X keyboard's name for the key when there is one, else the
    // key's own text ("R", "7").
    static std::u16string key_name_of(int qt_key, unsigned native_scan_code);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool watching_ = false;
};
