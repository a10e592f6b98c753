#pragma once

#include <QFrame>
#include <functional>

class QLabel;

namespace deduvere {

class LabelButton;

// A calm band above a screen's content: a short text and one button that acts on it. Read by
// its text.
class ReminderStrip : public QFrame {
    Q_OBJECT

public:
    ReminderStrip(const QString& actionText, std::function<void()> onAction, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* label_;
    LabelButton* action_;
};

} // namespace deduvere
