#pragma once

#include <QSize>
#include <QString>

#include "varn32ctrl/dialog_vn.h"

// A dialog that shows only the area of its frame control while collapsed and its full size
// while expanded; one button toggles. Controls outside the frame are disabled while collapsed.
// Every expanding dialog opens collapsed.
class VARN32CTRL_API CExpandingDialogVN : public CDialogVN {
    Q_OBJECT
public:
    CExpandingDialogVN(int template_id, QWidget* parent = nullptr);

    // Configuration, before the dialog opens.
    void SetFrameID(int id) { frame_id_ = id; }
    void SetBtnID(int id) { button_id_ = id; }
    void SetExpandButtonTexts(const QString& collapsed, const QString& expanded);

    // Changes to the state (true: expanded); true when the dialog is now in that state.
    bool Expand(bool expand);
    bool IsExpanded() const { return expanded_; }

    // The size remembered at the first collapse (0 x 0 before).
    QSize full_size() const { return full_size_; }
    QString collapsed_text() const { return collapsed_text_; }
    QString expanded_text() const { return expanded_text_; }

protected:
    bool OnInitDialog() override;
    // Asked before every change with the current state; false keeps the dialog as it is.
    virtual bool OnDialogExpanding(bool expanded);
    // Told after every change with the new state.
    virtual void OnDialogExpanded(bool expanded);

private:
    void change_state(bool expand);

    int frame_id_ = 0;
    int button_id_ = 0;
    QString collapsed_text_ = QStringLiteral("&More >>");
    QString expanded_text_ = QStringLiteral("&More <<");
    bool expanded_ = true;   // the template is laid out expanded
    QSize full_size_{0, 0};
};
