#pragma once

#include <QDialog>
#include <QPixmap>
#include <QPoint>
#include <memory>

#include "varn32ctrl/dialog_template.h"
#include "varn32ctrl/export.h"

class CResizeCtrl;

// The dialog base: a template number, an optional background bitmap drawn by a style, and
// optional resizing of its controls. Subclasses build their controls in their constructor
// (each named by its number) and finish setting them up in OnInitDialog, which runs once,
// just before the dialog is first shown.
class VARN32CTRL_API CDialogVN : public QDialog {
    Q_OBJECT
public:
    // Dialog results as the callers compare them.
    static constexpr int IDOK = 1;
    static constexpr int IDCANCEL = 2;

    // Background bitmap styles.
    static constexpr int bk_centered = 1;
    static constexpr int bk_stretched = 2;
    static constexpr int bk_at_position = 3;
    static constexpr int bk_tiled = 0;   // and any other value

    CDialogVN(int template_id, QWidget* parent = nullptr);
    ~CDialogVN() override;

    int template_id() const { return template_id_; }

    // Loads the background bitmap; true on success.
    bool set_bk_bitmap(int bitmap_id);
    void set_bk_bitmap_style(int style) { bk_style_ = style; update(); }
    void set_bk_bitmap_pos(QPoint pos) { bk_pos_ = pos; update(); }
    const QPixmap& bk_bitmap() const { return bk_bitmap_; }
    // Where the bitmap lands in a client area of that size by the current style (tiling
    // starts at the top-left corner; stretching covers the whole area).
    QRect bk_bitmap_rect(const QSize& client) const;

    // A resizable dialog gets its CResizeCtrl when it initialises.
    void set_resizable(bool resizable) { resizable_ = resizable; }
    bool is_resizable() const { return resizable_; }
    CResizeCtrl* resize_ctrl() const { return resize_.get(); }

    // Initialises (once) and runs the dialog modally; IDOK or IDCANCEL.
    int DoModal();
    // Runs OnInitDialog unless it already ran. Showing the dialog does this too.
    void ensure_initialised();
    bool is_initialised() const { return initialised_; }

    // Ends a modal run (or hides the dialog) with the result.
    void EndDialog(int result);

    // The control with that number, or nullptr.
    template <class W = QWidget>
    W* control(int id) const { return find_control<W>(this, id); }

    // Sizes the dialog's client area; fixed unless the dialog is resizable.
    void set_client_size(const QSize& size);

    // Moves values between the controls and the dialog's members (saving: controls to members).
    virtual void DoDataExchange(bool saving);
    bool UpdateData(bool saving = true);

    // A command from a menu or accelerator; true when handled.
    virtual bool OnCommand(int command);

protected:
    // The dialog's set-up once its controls exist; the resizable set-up happens here.
    virtual bool OnInitDialog();
    // Button 1 and the Enter key: take the values and close with IDOK.
    virtual void OnOK();
    // Button 2, Escape and the close button: close with IDCANCEL.
    virtual void OnCancel();

    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void connect_standard_buttons();

    int template_id_;
    QPixmap bk_bitmap_;
    int bk_style_ = bk_tiled;
    QPoint bk_pos_;
    bool resizable_ = false;
    bool initialised_ = false;
    std::unique_ptr<CResizeCtrl> resize_;
};
