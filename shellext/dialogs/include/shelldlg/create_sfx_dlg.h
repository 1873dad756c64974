#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "shelldlg/selected_files.h"
#include "varn32ctrl/dialog_vn.h"

class CListCtrlVN;

// "Quenderlock - Create SFX": a self-extracting program for each selected file, made by a
// worker thread that reports each file to the window before it goes on to the next.
class CCreateSfxDlg : public CDialogVN {
    Q_OBJECT
public:
    enum : int {
        IDD = 202,
        IDC_LIST = 1034,
        IDC_OBJECTS = 202,
        IDC_ERRORS = 203,
        IDC_SUMMARY = 1081,
        IDC_TIME = 1083,
        TIMER_CLOCK = 1,
    };
    // The worker's messages to the window.
    enum : int { WM_APP_FILE = 0x8000, WM_APP_FAILED = 0x8001, WM_APP_CREATED = 0x8002, WM_APP_DONE = 0x8003 };

    // stub: the extractor stub the programs start with.
    CCreateSfxDlg(const selected_files* files, QString stub, QWidget* parent = nullptr);
    ~CCreateSfxDlg() override;

    CListCtrlVN* list() const;
    bool worker_running() const { return worker_.joinable(); }
    // "00:00:00" from a number of seconds, hours counted modulo 24.
    static QString clock_text(long long seconds);

    // The extractor stub beside this program, else in ../share/quenderlock; empty when the
    // program's own folder cannot be told.
    static QString default_stub_path();

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    bool event(QEvent* e) override;

private:
    void sfx_worker(selected_files files, std::u16string stub);
    // Blocks the worker while the window asks whether to stop.
    void pass_pause_gate();
    void on_file(const QString& path);
    void on_failed(const QString& text);
    void on_created();
    void on_done();
    void on_tick();
    void stop_or_close();

    const selected_files* files_;
    QString stub_;
    std::thread worker_;
    std::atomic<bool> stop_{false};
    std::mutex pause_mutex_;
    std::condition_variable pause_changed_;
    bool paused_ = false;
    QTimer clock_;
    QElapsedTimer started_;
    long created_ = 0;
    long errors_ = 0;
};
