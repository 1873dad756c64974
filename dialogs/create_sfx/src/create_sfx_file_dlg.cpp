/*
 * Builds the SFX dialog: a file picker, a Select button that opens a file browser for ".drp"
 * files, erase and test-run checkboxes, and OK and Cancel. OnOK reads the chosen path and hands
 * it, the stub and the erase choice to codec::create_sfx. That call reports through message boxes
 * and returns the new program's path, which a test run can then start through a found starter
 * program. The Select handler is connected in the constructor after build_template, because it
 * needs the button to exist.
 */
#include "quenderlock/create_sfx_file_dlg.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QStandardPaths>

#include "codec/sfx.h"
#include "program/balloon_message.h"
#include "quenderlock/sfx_box_prompts.h"
#include "varn32/string_list.h"
#include "varn32/system.h"
#include "varn32ctrl/image_button_vn.h"
#include "varn32ctrl/tree_combobox_folder_vn.h"
#include "varn32qt/file_dialogs.h"
#include "varn32qt/message_boxes.h"
#include "varn32qt/qt_strings.h"

namespace {
// Size passed to the picker's init in OnInitDialog for its drop-down part.
constexpr int dropdown_width = 360;
constexpr int dropdown_height = 100;
} // namespace

CCreateSfxFileDlg::CCreateSfxFileDlg(QString stub, QWidget* parent) : CDialogVN(IDD, parent), stub_(std::move(stub))
{
    build_template();
    connect(control<QAbstractButton>(IDC_SELECT), &QAbstractButton::clicked, this, [this] { on_select(); });
}

void CCreateSfxFileDlg::build_template()
{
    setWindowTitle(QStringLiteral("Quenderlock - Create SFX"));
    const dialog_units du(this);
    auto* intro = place(du,
                        new QLabel(QStringLiteral("You can use this window to create a self-extracting (SFX) file of "
                                                  "an encrypted file."),
                                   this),
                        0, 7, 7, 246, 16);
    intro->setWordWrap(true);
    auto* about = place(du,
                        new QLabel(QStringLiteral("These Quenderlock SFX files are independent Windows programs: they "
                                                  "decrypt on Windows computers without Quenderlock installed."),
                                   this),
                        0, 7, 26, 246, 24);
    about->setWordWrap(true);
    // The group box is lowered so the picker and button placed over it stay drawn above it.
    place(du, new QGroupBox(QStringLiteral("Encrypted File"), this), 0, 7, 54, 246, 34)->lower();
    place(du, new CTreeComboboxFolderVN(this), IDC_FILE, 14, 67, 176, 14);
    place(du, new CImageButtonVN(QStringLiteral("&Select..."), this), IDC_SELECT, 196, 67, 50, 14)->setAutoDefault(false);
    place(du, new QCheckBox(QStringLiteral("&Erase Original File When Done"), this), IDC_ERASE, 7, 94, 200, 10);
    place(du, new QCheckBox(QStringLiteral("Test Run SFX"), this), IDC_TEST_RUN, 7, 107, 200, 10);
    auto* ok = place(du, new CImageButtonVN(QStringLiteral("&OK"), this), IDOK, 147, 125, 50, 14);
    ok->setDefault(true);
    place(du, new CImageButtonVN(QStringLiteral("&Cancel"), this), IDCANCEL, 203, 125, 50, 14)->setAutoDefault(false);
    set_client_size(du.size(260, 146));
}

bool CCreateSfxFileDlg::OnInitDialog()
{
    CDialogVN::OnInitDialog();
    control<CTreeComboboxFolderVN>(IDC_FILE)->init(dropdown_width, dropdown_height, this);
    return true;
}

void CCreateSfxFileDlg::on_select()
{
    string_list chosen;
    // A cancelled browse leaves the current selection as it was. Only one file is chosen, the
    // first filter, and the list's first entry is used.
    if (!browse_open_filename(this, QStringLiteral("Select Encrypted File"),
                              {{QStringLiteral("Encrypted Files"), QStringLiteral("*.drp")}}, 0, chosen, false))
        return;
    auto* picker = control<CTreeComboboxFolderVN>(IDC_FILE);
    // The picker's tree is emptied and redrawn before the chosen path is added, so it shows that
    // one file.
    picker->tree()->free_memory();
    picker->update();
    picker->add_path(to_qstring(*chosen.front()));
}

QString CCreateSfxFileDlg::windows_program_starter()
{
    // The names are tried in order through PATH, and the first executable found wins; wine is
    // preferred over wine64.
    for (const char* name : {"wine", "wine64"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    // Debian keeps the 64-bit loader out of PATH unless the wine package is installed too.
    const QString loader = QStringLiteral("/usr/lib/wine/wine64");
    // Without a PATH match, only the fixed loader path is tried; an empty result means no starter
    // was found.
    return QFileInfo(loader).isExecutable() ? loader : QString();
}

void CCreateSfxFileDlg::test_run(const QString& program)
{
    // The program is not started directly. It is passed as the starter's only argument, and with
    // no starter the user is told instead.
    const QString starter = windows_program_starter();
    if (starter.isEmpty()) {
        msgbox(this,
               program + QStringLiteral("\nis a Windows program. Install wine to start it on this computer."),
               QString(), mb::ok | mb::icon_information);
        return;
    }
    if (!start_process(starter.toStdU16String(), {program.toStdU16String()}))
        msgbox(this, QStringLiteral("Unable to launch\n%1\n").arg(program), QString(), mb::ok | mb::icon_error);
}

void CCreateSfxFileDlg::OnOK()
{
    const bool erase = control<QCheckBox>(IDC_ERASE)->isChecked();
    const QString file = control<CTreeComboboxFolderVN>(IDC_FILE)->get_selected_path();
    // Without a file the dialog stays open and a balloon points at the Select button.
    if (file.isEmpty()) {
        show_balloon_message(control(IDC_SELECT), IDS_SELECT_A_FILE, IDS_TITLE_SELECT_FILE);
        return;
    }
    // The creation shows its own success and errors; the encrypted file is erased only once the
    // program is complete.
    sfx_box_prompts prompts(this);
    std::u16string program;
    // The erase flag is passed by address, and the created program's path is written into program.
    // The test run happens only when creation reports success.
    const bool created = codec::create_sfx(prompts, file.toStdU16String(), stub_.toStdU16String(), &erase, {}, &program);
    if (created && control<QCheckBox>(IDC_TEST_RUN)->isChecked())
        test_run(QString::fromStdU16String(program));
    // The dialog closes after OnOK whether creation succeeded or not; create_sfx has already shown
    // its result through prompts.
    CDialogVN::OnOK();
}
