#pragma once

#include <QHBoxLayout>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace deduvere {

// The bar at the top of a page: an optional back control, a title area and actions at the right.
class TitleBar : public QWidget {
    Q_OBJECT

public:
    explicit TitleBar(bool withBack, QWidget* parent = nullptr);

    // The title area: a row the page fills with its title widgets.
    QHBoxLayout* titleRow() const { return titleRow_; }
    // Puts a title in the title area, a third larger than the text around it.
    void addTitle(QLabel* title, int stretch = 0);
    void addAction(QWidget* action);
    void addTrailingGap(int width);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QHBoxLayout* titleRow_;
    QHBoxLayout* actions_;
};

// A page's frame: its title bar over the column the page puts its body in.
struct TitledPage {
    TitleBar* bar;
    QVBoxLayout* column;
};
TitledPage titledPage(QWidget* page, bool withBack);

} // namespace deduvere
