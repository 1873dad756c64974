#pragma once

#include <QLabel>

#include "varn32ctrl/export.h"

// A label for a path too long for it: it shows the beginning, "...", and as much of the end
// (always the whole file name) as fits, fitted again whenever it is resized.
class VARN32CTRL_API CAutoStaticVN : public QLabel {
    Q_OBJECT
public:
    explicit CAutoStaticVN(QWidget* parent = nullptr);

    void SetWindowTextW(const QString& text);
    QString full_text() const { return full_text_; }

    // The text shown for a label of label_width with an average character width: unchanged
    // when it fits; else its first three characters, "...", the characters before the last '/'
    // (':' left out) as far as fit_count = label_width / average_width allows, and the name
    // after the last '/'. A text without '/' keeps its beginning and its end.
    static QString fit_path_text(const QString& text, int average_width, int label_width);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refit();

    QString full_text_;
};
