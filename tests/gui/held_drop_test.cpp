// A drop or a second start's hand-over that arrives while the Select Password dialog is open:
// the dialog keeps its items and totals, and the new paths become the next job.
#include <QCheckBox>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "codec/events.h"
#include "gui_test_support.h"
#include "quenderlock/held_drops.h"
#include "quenderlock/main_window.h"
#include "quenderlock/private_messages.h"
#include "quenderlock/select_password_dlg.h"
#include "varn32/drop_items.h"
#include "varn32ctrl/static_color_vn.h"

namespace {

// A second start's hand-over, as the instance server delivers it.
void hand_over(QWidget& window, const QStringList& paths) {
    string_list items;
    for (const QString& p : paths)
        append_to_list(items, p);
    QCoreApplication::postEvent(&window, new drop_files_event(build_drop_block(items)));
}

// What one Select Password dialog showed, before and after the hand-over arrived.
struct dialog_seen {
    QString totals_before, totals_after, totals_recursed;
    QStringList items_after;
    bool balloon = false;
    // The balloon covers nothing of the dialog, its OK and Cancel above all.
    bool balloon_clear_of_dialog = false;
    bool balloon_clear_of_buttons = false;
};

QString totals_of(CSelectPasswordDlg* dialog) {
    return dialog->control<CStaticColorVN>(CSelectPasswordDlg::IDC_TOTALS)->text();
}

class HeldDrop : public ::testing::Test {
  protected:
    program_state state;
    globals_singleton& g = state.g();
    message_box_log log_question; // "View log now?": not Yes
    std::unique_ptr<main_window> window;

    void SetUp() override {
        g.options.erase_originals = false;
        g.options.obfuscate_names = false;
        g.options.recurse = true;
        window = std::make_unique<main_window>();
        window->show();
    }
    void TearDown() override {
        window.reset();
        close_balloons();
    }

    // Answers the next dialog: hands `arriving` over while it is open, looks at the dialog again
    // (recursion toggled off and on, which rebuilds its list), then OK with the password or Cancel.
    // The dialog after it is answered with OK, its totals kept in follow_totals.
    void answer_with_hand_over(const QStringList& arriving, bool ok, dialog_seen& seen,
                               QString& follow_totals) {
        when_modal<CSelectPasswordDlg>([this, arriving, ok, &seen,
                                        &follow_totals](CSelectPasswordDlg* dialog) {
            seen.totals_before = totals_of(dialog);
            hand_over(*window, arriving);
            QCoreApplication::processEvents();
            seen.balloon =
                !open_balloons().empty() && open_balloons().front()->content() == held_drops::balloon_text();
            if (seen.balloon) {
                const QRect balloon = open_balloons().front()->frameGeometry();
                seen.balloon_clear_of_dialog = !balloon.intersects(dialog->frameGeometry());
                seen.balloon_clear_of_buttons = true;
                for (const int id : {int(CDialogVN::IDOK), int(CDialogVN::IDCANCEL)}) {
                    QWidget* button = dialog->control(id);
                    const QRect on_screen(button->mapToGlobal(QPoint(0, 0)), button->size());
                    seen.balloon_clear_of_buttons = seen.balloon_clear_of_buttons && !balloon.intersects(on_screen);
                }
            }
            close_balloons();
            seen.totals_after = totals_of(dialog);
            seen.items_after = to_qstringlist(g.dropped_items);
            auto* recurse = dialog->control<QCheckBox>(CSelectPasswordDlg::IDC_RECURSE);
            recurse->click();
            recurse->click();
            seen.totals_recursed = totals_of(dialog);
            if (ok) {
                dialog->control<QLineEdit>(CSelectPasswordDlg::IDC_PASSWORD)->setText(QStringLiteral("pw"));
                dialog->control<QLineEdit>(CSelectPasswordDlg::IDC_RETYPE)->setText(QStringLiteral("pw"));
                accept_dialog(dialog);
            } else {
                reject_dialog(dialog);
            }
            answer_ok(follow_totals);
        });
    }

    // Answers the next dialog with OK and the password; its title and totals are kept.
    static void answer_ok(QString& totals) {
        when_modal<CSelectPasswordDlg>([&totals](CSelectPasswordDlg* dialog) {
            totals = totals_of(dialog);
            dialog->control<QLineEdit>(CSelectPasswordDlg::IDC_PASSWORD)->setText(QStringLiteral("pw"));
            dialog->control<QLineEdit>(CSelectPasswordDlg::IDC_RETYPE)->setText(QStringLiteral("pw"));
            accept_dialog(dialog);
        });
    }
};

} // namespace

// Both ways the dialog can close: OK runs its own job first and the held paths after it;
// Cancel forgets its own items and the held paths follow at once.
TEST_F(HeldDrop, HandOverWhileTheDialogIsOpenLeavesItAloneAndFollows) {
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        const QString base = ok ? QStringLiteral("ok") : QStringLiteral("cancel");
        const QString first_folder = state.make_folder(base + "/first");
        state.file(base + "/first/a.txt", 3000);
        state.file(base + "/first/sub/b.txt", 5000);
        const QString late = state.file(base + "/late/big.bin", 200000);
        state.file(base + "/late/small.txt", 10);
        const QString out = state.folder() + "/" + base;

        dialog_seen seen;
        QString follow_totals;
        answer_with_hand_over({late}, ok, seen, follow_totals);
        string_list first_drop;
        append_to_list(first_drop, first_folder);
        QCoreApplication::postEvent(window.get(), new drop_files_event(build_drop_block(first_drop)));
        ASSERT_TRUE(wait_until(
            [&] { return !follow_totals.isEmpty() && !g.job.working() && !g.password_dialog_open; }));

        // The open dialog kept its own two files and its totals.
        EXPECT_EQ(seen.totals_before, QStringLiteral("2   (7.8 KB)"));
        EXPECT_EQ(seen.totals_after, seen.totals_before);
        EXPECT_EQ(seen.totals_recursed, seen.totals_before);
        EXPECT_EQ(seen.items_after, QStringList{first_folder});
        EXPECT_TRUE(seen.balloon);
        EXPECT_TRUE(seen.balloon_clear_of_dialog);
        EXPECT_TRUE(seen.balloon_clear_of_buttons);

        // The next dialog describes the paths handed over, and its job encrypted them.
        EXPECT_EQ(follow_totals, QStringLiteral("1   (195.3 KB)"));
        ASSERT_TRUE(wait_until([&] { return QFileInfo::exists(out + "/late/big.drp"); }, 10000));
        EXPECT_EQ(QFileInfo::exists(out + "/first/a.drp"), ok);
        EXPECT_EQ(QFileInfo::exists(out + "/first/sub/b.drp"), ok);
        EXPECT_FALSE(QFileInfo::exists(out + "/late/small.drp"));
        EXPECT_TRUE(window->waiting_drops().empty());
    }
}

// Two hand-overs while the dialog is open make one next job, in the order they came.
TEST_F(HeldDrop, SeveralWaitingDropsMakeOneJob) {
    const QString first = state.file(QStringLiteral("first.txt"), 100);
    const QString second = state.file(QStringLiteral("second.txt"), 200);
    const QString third = state.file(QStringLiteral("third.txt"), 300);
    QStringList waiting;
    QString follow_totals;
    when_modal<CSelectPasswordDlg>([&](CSelectPasswordDlg* dialog) {
        hand_over(*window, {second});
        hand_over(*window, {third});
        QCoreApplication::processEvents();
        waiting = to_qstringlist(window->waiting_drops().items());
        reject_dialog(dialog);
        answer_ok(follow_totals);
    });
    hand_over(*window, {first});
    ASSERT_TRUE(
        wait_until([&] { return !follow_totals.isEmpty() && !g.job.working() && !g.password_dialog_open; }));
    EXPECT_EQ(waiting, (QStringList{second, third}));
    EXPECT_EQ(follow_totals, QStringLiteral("2   (500 Bytes)"));
    ASSERT_TRUE(wait_until([&] { return QFileInfo::exists(state.folder() + "/third.drp"); }, 10000));
    EXPECT_TRUE(QFileInfo::exists(state.folder() + "/second.drp"));
    EXPECT_FALSE(QFileInfo::exists(state.folder() + "/first.drp"));
}
