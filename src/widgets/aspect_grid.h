#pragma once

#include <QWidget>

namespace deduvere {

// Columns as the width allows: width / divisor rounded down, kept within 1 to 6.
int gridColumnsFor(double availableWidth, double divisor);

// Child widgets in a grid whose column count follows the width and whose cells keep one aspect
// ratio (width over height). As tall as its content; it does not scroll by itself.
class AspectGrid : public QWidget {
    Q_OBJECT

public:
    AspectGrid(double columnDivisor, double aspectRatio, int gap, QWidget* parent = nullptr);

    void addCell(QWidget* cell);
    int columns() const { return gridColumnsFor(width(), divisor_); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override { return QSize(600, heightForWidth(600)); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    double divisor_;
    double aspectRatio_;
    int gap_;
    QList<QWidget*> cells_;
};

} // namespace deduvere
