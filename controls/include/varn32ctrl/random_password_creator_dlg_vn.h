#pragma once

#include <QString>

#include "varn32cipher/safe_buffer.h"
#include "varn32ctrl/expanding_dialog_vn.h"

// "Random Password Creator": makes a random password of a length in characters or bits, shows
// its strength, and offers to copy it to the clipboard or save it in a small XML file (the
// expanded part). A created password is taken on OK only once it was copied, saved or the user
// confirms having kept it. The caller reads the password after the dialog closed with IDOK.
class VARN32CTRL_API CRandomPasswordCreatorDlgVN : public CExpandingDialogVN {
    Q_OBJECT
public:
    enum : int {
        IDD = 2029,
        id_password = 2044,
        id_meter = 2045,
        id_length_edit = 2049,
        id_length_spin = 2051,
        id_unit = 2052,
        id_frame = 2054,
        id_create = 4,
        id_expand = 5,
        id_copy = 3,
        id_save = 6,
        id_copy_now = 7,   // "Cop&y" beside the password, in the collapsed part
    };
    // Units of the length list.
    static constexpr int unit_chars = 0;
    static constexpr int unit_bits = 1;

    explicit CRandomPasswordCreatorDlgVN(QWidget* parent = nullptr);
    ~CRandomPasswordCreatorDlgVN() override;

    // The password taken on OK (empty before).
    QString resulting_password() const;
    int last_unit_index() const { return last_unit_; }

    // The length in characters the creator uses now; in bits the spin position is first raised
    // to the next multiple of 8 (past 256 it starts again at 40) and written back.
    int current_length();

    // Writes the password as the document <password>...</password> with an XML declaration,
    // serialised by TinyXML; the file is replaced only once it is complete. ISO-8859-1 when
    // every character fits it, else UTF-8. False when it cannot be written exactly.
    static bool save_password_xml(const QString& path, const QString& password);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void on_create();
    void on_copy(int button);
    // A created password that was neither copied nor saved is taken only once the user says
    // it was kept.
    bool confirm_kept();
    void on_save();
    void on_unit_changed(int index);
    bool check_password();
    void build_template();

    SafeBuffer result_;   // UTF-16 text with its terminator
    int last_unit_ = -1;
    bool kept_ = true;   // false from Create New until the password is copied or saved
};
