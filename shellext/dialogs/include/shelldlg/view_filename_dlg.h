#pragma once

#include "codec/key_derivation.h"
#include "codec/strong_format.h"
#include "shelldlg/list_dialog.h"

class SafeBuffer;

// "Quenderlock - View Filename": the name stored inside each selected file, read with the
// password from the Enter Password window.
class CViewFilenameDlg : public shell_list_dialog {
    Q_OBJECT
public:
    enum : int { IDD = 203 };
    // password: UTF-16 text with its terminator in a secure buffer that outlives the dialog.
    CViewFilenameDlg(const selected_files* files, const SafeBuffer* password, QWidget* parent = nullptr);

protected:
    QString result_for(const selected_file& file) override;
    void begin_files() override;
    void end_files() override;

private:
    const SafeBuffer* password_;
    codec::derived_keys keys_;
    codec::strong::key_cache strong_keys_; // files of the authenticated format (one key per salt)
    bool ready_ = false;
};
