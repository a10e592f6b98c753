#pragma once

#include "ui/kit/bound_widget.h"

#include <QCoro/QCoroTask>
#include <QDate>

#include <functional>
#include <optional>

class QLabel;

namespace deduvere {

// The sheet date: a box in the style of the text fields, "Data scheda", that opens a date picker.
// It shows a stored ISO date as day/month/year and anything else as "Seleziona data".
class DateField : public BoundWidget {
    Q_OBJECT

public:
    DateField(std::function<QString()> value, std::function<void(const QString&)> setter,
              std::function<void()> changed, QWidget* parent = nullptr);

    void refresh() override;
    QString shownText() const;

    // The stored text read as a date, or none.
    static std::optional<QDate> parseDate(const QString& text);
    static QDate firstSelectableDate() { return QDate(1900, 1, 1); }
    static QDate lastSelectableDate() { return QDate(QDate::currentDate().year() + 20, 12, 31); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QCoro::Task<void> pickDate();
    void refreshIcon();

    std::function<QString()> value_;
    std::function<void(const QString&)> setter_;
    std::function<void()> changed_;
    QLabel* text_;
    QLabel* icon_ = nullptr;
};

} // namespace deduvere
