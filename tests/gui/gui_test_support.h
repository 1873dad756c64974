#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "program/globals_singleton.h"
#include "program/password_buffer.h"
#include "varn32/paths.h"
#include "varn32qt/qt_strings.h"
#include "varn32qt/testing.h"
#include "widget_test_support.h"

// The file system's bytes of a path, losslessly (see path_to_native).
inline std::string native_path(const QString& path)
{
    std::string bytes;
    path_to_native(to_u16(path), bytes);
    return bytes;
}

// A path the file system gave, as the program's text, losslessly (see path_from_native).
inline QString qt_path(const std::string& bytes)
{
    return to_qstring(path_from_native(bytes));
}

// A fresh global state for each test, with its password buffer, and a folder for its files.
class program_state {
public:
    program_state()
    {
        g_ = std::make_unique<globals_singleton>();
        g_->options.password.Allocate(password_buffer_bytes, 0);
    }
    ~program_state()
    {
        varn32qt_testing::set_message_box_answerer({});
        varn32qt_testing::set_dialog_answerer({});
        g_.reset();
    }

    globals_singleton& g() { return *g_; }
    QString folder() const { return dir_.path(); }

    // Writes a file of that many bytes (a repeating pattern) and returns its path.
    QString file(const QString& relative, qint64 bytes)
    {
        const QString path = QDir(dir_.path()).filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        QByteArray block(int(qMin<qint64>(bytes, 1 << 16)), '\0');
        for (int i = 0; i < block.size(); ++i)
            block[i] = char('a' + i % 23);
        for (qint64 left = bytes; left > 0; left -= block.size())
            f.write(block.constData(), qMin<qint64>(left, block.size()));
        return path;
    }
    QString make_folder(const QString& relative)
    {
        const QString path = QDir(dir_.path()).filePath(relative);
        QDir().mkpath(path);
        return path;
    }
    void drop(const QStringList& paths)
    {
        g_->dropped_items.clear();
        for (const QString& p : paths)
            append_to_list(g_->dropped_items, p);
    }
    void set_password(const QString& text) { password_from_text(text, g_->options.password, 0); }
    QString password() const
    {
        return QString::fromUtf16(password_chars(g_->options.password), qsizetype(password_units(g_->options.password)));
    }

private:
    QTemporaryDir dir_;
    std::unique_ptr<globals_singleton> g_;
};

// Runs act on the first modal widget of type T that comes up, from the event loop of whoever
// opened it.
template <class T>
void when_modal(std::function<void(T*)> act)
{
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (auto* modal = qobject_cast<T*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            act(modal);
        }
    });
    poll->start();
}

// OK and Cancel as the keyboard gives them (Enter, Escape).
inline void accept_dialog(QDialog* dialog)
{
    dialog->accept();
}
inline void reject_dialog(QDialog* dialog)
{
    dialog->reject();
}

// Message boxes answered by a test: each request is kept, and answered by answer().
struct message_box_log {
    std::vector<varn32qt_testing::message_box_request> seen;
    std::function<int(const varn32qt_testing::message_box_request&)> answer = [](const auto&) { return 1; };

    message_box_log()
    {
        varn32qt_testing::set_message_box_answerer([this](const varn32qt_testing::message_box_request& r) {
            seen.push_back(r);
            return answer(r);
        });
    }
    ~message_box_log() { varn32qt_testing::set_message_box_answerer({}); }
    bool saw(const QString& text) const
    {
        for (const auto& r : seen)
            if (r.text == text)
                return true;
        return false;
    }
    // The caption of the first box that said text ("" when none did).
    QString caption_of(const QString& text) const
    {
        for (const auto& r : seen)
            if (r.text == text)
                return r.caption;
        return {};
    }
};
