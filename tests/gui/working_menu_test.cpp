// The working menu (right-click while a job works) closes by itself when the job ends: its
// commands mean nothing afterwards.
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include "codec/events.h"
#include "gui_test_support.h"
#include "quenderlock/main_window.h"
#include "quenderlock/private_messages.h"
#include "quenderlock/select_password_dlg.h"
#include "varn32/drop_items.h"

namespace {

// Opens the working menu with a right-click once the first file starts; the menu stays open.
class right_click_at_start : public QObject {
  public:
    std::vector<int> codes;
    bool menu_seen_open = false;
    bool menu_open_after_end = false;
    explicit right_click_at_start(QWidget& window) : window_(window) { window.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (int(e->type()) != WM_APP_JOB_EVENT) return false;
        const int code = static_cast<job_event_message*>(e)->record().code;
        codes.push_back(code);
        if (code == codec::event_file_start && codes.size() == 1) {
            // Posted: it arrives before the worker's next event, and the menu's own loop then
            // carries the job on.
            const QPointF at(60, 60);
            QCoreApplication::postEvent(&window_,
                                        new QMouseEvent(QEvent::MouseButtonPress, at, window_.mapToGlobal(at),
                                                        Qt::RightButton, Qt::RightButton, Qt::NoModifier));
        } else if (qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            menu_seen_open = true;
        }
        if (code == codec::event_batch_end) {
            // Looked at once the window has handled the end; a menu still open then is closed
            // here, so that a fault fails the test instead of holding it.
            QTimer::singleShot(0, this, [this] {
                menu_open_after_end = QApplication::activePopupWidget() != nullptr;
                if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
            });
        }
        return false;
    }

  private:
    QWidget& window_;
};

} // namespace

TEST(WorkingMenu, ClosesWhenTheJobEnds) {
    program_state state;
    globals_singleton& g = state.g();
    message_box_log log_question;
    g.options.erase_originals = false;
    g.options.obfuscate_names = false;
    main_window window;
    window.show();
    const QString file = state.file(QStringLiteral("big.bin"), 16 << 20);

    right_click_at_start spy(window);
    when_modal<CSelectPasswordDlg>([](CSelectPasswordDlg* dialog) {
        dialog->control<QLineEdit>(CSelectPasswordDlg::IDC_PASSWORD)->setText(QStringLiteral("pw"));
        dialog->control<QLineEdit>(CSelectPasswordDlg::IDC_RETYPE)->setText(QStringLiteral("pw"));
        accept_dialog(dialog);
    });
    string_list items;
    append_to_list(items, file);
    QCoreApplication::postEvent(&window, new drop_files_event(build_drop_block(items)));
    ASSERT_TRUE(wait_until([&] { return !spy.codes.empty() && spy.codes.back() == codec::event_batch_end; }));
    ASSERT_TRUE(wait_until([&] { return !window.open_working_menu(); }, 5000));

    EXPECT_TRUE(spy.menu_seen_open);
    EXPECT_FALSE(spy.menu_open_after_end);
    EXPECT_TRUE(QFileInfo::exists(state.folder() + "/big.drp"));
}
