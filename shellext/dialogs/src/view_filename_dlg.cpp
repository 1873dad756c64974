/*
 * Lists the name stored inside each encrypted file, using the password from the Enter Password
 * dialog. begin_files derives keys once for the whole list, result_for decrypts each file's name,
 * and end_files wipes the keys.
 */
#include "shelldlg/view_filename_dlg.h"

#include "codec/errors.h"
#include "codec/file_info.h"
#include "varn32cipher/safe_buffer.h"
#include "varn32cipher/varn32cipher.h"

CViewFilenameDlg::CViewFilenameDlg(const selected_files* files, const SafeBuffer* password, QWidget* parent)
    : shell_list_dialog(IDD, QStringLiteral("Quenderlock - View Filename"), QStringLiteral("Stored Filename"), files,
                        parent),
      password_(password)
{
}

void CViewFilenameDlg::begin_files()
{
    std::size_t units = 0;
    const auto* text = password_ && password_->data() ? reinterpret_cast<const char16_t*>(password_->data()) : nullptr;
    // Counts UTF-16 units up to the first zero unit or the end of the buffer. Example: an 8-byte
    // buffer holding "ab" followed by zeros gives 2.
    if (text)
        while (units * 2 + 2 <= password_->size() && text[units])
            ++units;
    // Any failing step leaves ready_ false, and every row then reads "Not enough secure memory".
    ready_ = text && varn32cipher::initialize() && codec::derive_keys(*password_, units, SafeBuffer::automatic, keys_) &&
             strong_keys_.set_password(*password_, units);
}

void CViewFilenameDlg::end_files()
{
    // The derived texts are wiped as soon as the list is filled.
    keys_.release();
    strong_keys_.clear();
    ready_ = false;
}

QString CViewFilenameDlg::result_for(const selected_file& file)
{
    if (!ready_)
        return QStringLiteral("Not enough secure memory");
    try {
        return QString::fromStdU16String(codec::read_stored_name(file.engine_path(), keys_, &strong_keys_));
    } catch (const codec::err_exception& e) {
        // Known codec error codes get their own text; any other code reads "Unable to open".
        switch (e.code()) {
        case codec::err_invalid_file: return QStringLiteral("Not Quenderlock File");
        case codec::err_version: return QStringLiteral("Invalid File Version");
        case codec::err_password: return QStringLiteral("Invalid Password");
        case codec::err_checksum: return QStringLiteral("Invalid checksum (file corrupted?)");
        default: return QStringLiteral("Unable to open");
        }
    }
}
