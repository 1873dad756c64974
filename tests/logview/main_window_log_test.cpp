// The main window's way to the log: the question when a job ends (Yes opens the log with the
// job's rows) and Ctrl+right-click. Under an X server (Xvfb) the real question box comes up and
// is answered by a click on its Yes button; elsewhere the boxes are answered by the test.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>

#include "log_fixture.h"
#include "program/globals_singleton.h"
#include "quenderlock/log_viewer_dlg.h"
#include "quenderlock/main_window.h"
#include "program/password_buffer.h"
#include "quenderlock/select_password_dlg.h"
#include "varn32/drop_items.h"
#include "varn32ctrl/list_ctrl_vn.h"
#include "varn32qt/qt_strings.h"
#include "varn32qt/resources.h"
#include "varn32qt/testing.h"
#include "varn32qt/message_boxes.h"

namespace {

// Acts on each modal window as it comes up, from whichever event loop runs then.
class modal_watch {
public:
    // Runs once for each modal widget newly shown. Each test assigns it right after construction,
    // before any event loop can deliver the first timeout.
    std::function<void(QWidget*)> act;
    // The timer fires from whichever event loop is running, including a modal dialog's own exec
    // loop. That is how the watcher reaches dialogs opened by code the test is still waiting
    // inside.
    modal_watch()
    {
        poll_.setInterval(20);
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            // last_ keeps a dialog that stays up over several polls from being handled more than
            // once. The visibility check waits until it is really on screen.
            if (modal && modal != last_ && modal->isVisible()) {
                last_ = modal;
                act(modal);
            } else if (!modal) {
                // Forgotten once no modal is up, so a later dialog that reuses the same address is
                // still handled.
                last_ = nullptr;
            }
        });
        poll_.start();
    }

private:
    // Owned by the watcher: when a watcher leaves scope, its polling stops with it. The timeout
    // lambda captures this, so the watcher stays where it was built.
    QTimer poll_;
    QWidget* last_ = nullptr;
};

// What a test read from a log viewer before closing it. The defaults (mode -1, empty title) mean
// no viewer was seen.
struct seen_log {
    QString title;
    int mode = -1;
    QStringList row;
};

// Copies the title, the mode and the first three columns of the first row, then closes the viewer,
// which ends its modal loop so the code that opened it can go on.
seen_log read_and_close(CLogViewerDlg* viewer)
{
    seen_log seen;
    seen.title = viewer->windowTitle();
    seen.mode = viewer->mode();
    auto* rows = viewer->control<CListCtrlVN>(CLogViewerDlg::IDC_LOG);
    // With no rows, row stays empty, so the later comparison fails with readable output instead of
    // reading a row that is not there.
    if (rows->GetItemCount() > 0)
        for (int column = 0; column < 3; ++column)
            seen.row << rows->GetItemText(0, column);
    viewer->close();
    return seen;
}

class MainWindowLog : public ::testing::Test {
protected:
    // Global state for the test. It is declared before window, so the main_window built in SetUp
    // finds it, and it outlives the window.
    globals_singleton g;
    QTemporaryDir dir;
    std::unique_ptr<main_window> window;

    void SetUp() override
    {
        // The password buffer gets its full size before any window exists.
        g.options.password.Allocate(password_buffer_bytes, 0);
        // The job keeps the original file and writes the plain output name that the row check
        // expects (report.drp).
        g.options.erase_originals = false;
        g.options.obfuscate_names = false;
        g.options.sounds_enabled = false;
        window = std::make_unique<main_window>();
        window->show();
    }
    void TearDown() override
    {
        // The answerer is cleared so no later box is answered by a lambda that holds references to
        // this test's finished locals.
        varn32qt_testing::set_message_box_answerer({});
        window.reset();
    }

    QString file(const QString& name)
    {
        // A small text file in the test's temporary folder, which is removed together with the
        // fixture.
        const QString path = QDir(dir.path()).filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("Quarterly report\n");
        return path;
    }
    void drop(const QString& path)
    {
        // Posted, not sent: the drop is handled only once wait_until spins the event loop, after
        // the watcher and answerer are in place.
        QCoreApplication::postEvent(window.get(), new drop_files_event(build_drop_block({make_string(to_u16(path))})));
    }
};

} // namespace

TEST_F(MainWindowLog, JobEndsTheQuestionComesAndYesOpensTheLogWithTheFilesRow)
{
    // "xcb" is Qt's X11 platform. Only there does the real question box appear and get clicked by
    // the watcher.
    const bool on_x = QGuiApplication::platformName() == QLatin1String("xcb");
    const QString report = file(QStringLiteral("report.txt"));
    QString question;
    QString question_title;
    seen_log log;

    if (!on_x) {
        // Off X, message boxes go to this answerer instead. It records text and caption exactly as
        // the watcher's box branch does on X, so the same expectations hold on both.
        varn32qt_testing::set_message_box_answerer([&](const varn32qt_testing::message_box_request& r) {
            question = r.text;
            question_title = r.caption;
            return mb::id_yes;
        });
    }
    modal_watch watch;
    watch.act = [&](QWidget* modal) {
        if (auto* password = qobject_cast<CSelectPasswordDlg*>(modal)) {
            // Both fields get the same text, so the password dialog accepts them.
            password->control<QLineEdit>(CSelectPasswordDlg::IDC_PASSWORD)->setText(QStringLiteral("correct horse"));
            password->control<QLineEdit>(CSelectPasswordDlg::IDC_RETYPE)->setText(QStringLiteral("correct horse"));
            static_cast<QDialog*>(password)->accept();   // Enter
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            question = box->text();
            question_title = box->windowTitle();
            // Clicking Yes is the answer that opens the log.
            box->button(QMessageBox::Yes)->click();
        } else if (auto* viewer = qobject_cast<CLogViewerDlg*>(modal)) {
            log = read_and_close(viewer);
        }
    };
    drop(report);
    // Waits up to 60 s for the viewer to be read and every modal to be gone. On failure the
    // question text shows how far the job got.
    ASSERT_TRUE(wait_until([&] { return !log.title.isEmpty() && !QApplication::activeModalWidget(); }, 60000))
        << "question: " << question.toStdString();

    EXPECT_EQ(question, load_string(1001));
    EXPECT_EQ(question_title, QStringLiteral("Quenderlock"));
    EXPECT_EQ(log.title, QStringLiteral("Quenderlock - Log"));
    EXPECT_EQ(log.mode, CLogViewerDlg::mode_after_job);
    // Expected row: source name, output name, status.
    EXPECT_EQ(log.row, (QStringList{QStringLiteral("report.txt"), QStringLiteral("report.drp"), QStringLiteral("Encrypted")}));
}

TEST_F(MainWindowLog, CtrlRightClickOpensTheLogAndOtherClicksDoNot)
{
    struct case_t {
        Qt::KeyboardModifiers modifiers;
        bool options_window_open;
        bool opens;
    };
    // Only Ctrl with no Options window open should open the log.
    const case_t cases[] = {
        {Qt::ControlModifier, false, true},
        {Qt::NoModifier, false, false},
        {Qt::ControlModifier, true, false},   // nothing while the Options window is open
    };
    for (const case_t& c : cases) {
        // Set directly, as if the Options window were open.
        g.options_window_open = c.options_window_open;
        seen_log log;
        modal_watch watch;
        // Any modal other than the viewer is closed at once, so a case that opens something else
        // cannot block the loop.
        watch.act = [&](QWidget* modal) {
            if (auto* viewer = qobject_cast<CLogViewerDlg*>(modal))
                log = read_and_close(viewer);
            else
                modal->close();
        };
        // A plain right-click offers the Options commands in a menu; it is closed unused.
        QTimer::singleShot(0, [] {
            // This zero-timeout callback is queued before the click. If the click opens a popup
            // menu, it runs inside the menu's own event loop and closes it. With no popup up it
            // does nothing.
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
        });
        QMouseEvent right(QEvent::MouseButtonPress, QPointF(60, 60), window->mapToGlobal(QPointF(60, 60)),
                          Qt::RightButton, Qt::RightButton, c.modifiers);
        // sendEvent handles the click synchronously, so any viewer has already been opened, read
        // and closed when it returns.
        QCoreApplication::sendEvent(window.get(), &right);
        // On failure the message names the modifier flags of the case.
        EXPECT_EQ(log.title, c.opens ? QStringLiteral("Quenderlock - Log") : QString()) << int(c.modifiers);
        if (c.opens) {
            EXPECT_EQ(log.mode, CLogViewerDlg::mode_on_request);
        }
    }
}
