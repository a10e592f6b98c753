#pragma once

#include <QColor>
#include <QFrame>

#include <optional>

namespace deduvere {

// A flat rounded card; clickable ones report a click anywhere outside their own buttons.
class Card : public QFrame {
    Q_OBJECT

public:
    explicit Card(QWidget* parent = nullptr, bool clickable = false);
    // A fill of its own instead of the theme's card colour.
    void setFill(std::optional<QColor> fill);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool clickable_;
    std::optional<QColor> fill_;
};

} // namespace deduvere
