#pragma once

#include <QLabel>

// "Learn More": a label drawn like a link that opens the program's help pages at a topic.
class help_link : public QLabel {
    Q_OBJECT
public:
    help_link(const QString& text, int topic, QWidget* parent = nullptr);

    int topic() const { return topic_; }
    // The page and anchor of the topic the label opens.
    QString topic_address() const;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void set_colour(const QColor& colour);

    int topic_;
};
