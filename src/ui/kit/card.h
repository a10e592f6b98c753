#pragma once

#include <QColor>
#include <QFrame>

#include <optional>

namespace deduvere {

// A flat rounded card; clickable ones report a click anywhere outside their own buttons, take the
// keyboard focus with a visible ring, open with Enter or Space, report Delete, and let the arrows
// move to the neighbouring cards. Give a clickable card its accessible name and description.
class Card : public QFrame {
    Q_OBJECT

public:
    explicit Card(QWidget* parent = nullptr, bool clickable = false);
    // A fill of its own instead of the theme's card colour.
    void setFill(std::optional<QColor> fill);

signals:
    void clicked();
    void deletePressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void focusNeighbour(int step);

    bool clickable_;
    std::optional<QColor> fill_;
};

} // namespace deduvere
