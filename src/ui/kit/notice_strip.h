#pragma once

#include <QFrame>
#include <functional>

class QLabel;

namespace deduvere {

class LabelButton;

// A band across a screen: a short text and one button that acts on it. Read by its text. Calm for
// a reminder; in the error colours, and read out at once, for something that went wrong.
class NoticeStrip : public QFrame {
    Q_OBJECT

public:
    enum class Tone { Calm, Alarm };

    NoticeStrip(Tone tone, const QString& actionText, std::function<void()> onAction,
                QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Tone tone_;
    QLabel* label_;
    LabelButton* action_;
};

} // namespace deduvere
