#pragma once

#include <QHBoxLayout>
#include <QWidget>

namespace deduvere {

// The bar at the top of a page: an optional back control, a title area and actions at the right.
class TitleBar : public QWidget {
    Q_OBJECT

public:
    explicit TitleBar(bool withBack, QWidget* parent = nullptr);

    // The title area: a row the page fills with its title widgets.
    QHBoxLayout* titleRow() const { return titleRow_; }
    void addAction(QWidget* action);
    void addTrailingGap(int width);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QHBoxLayout* titleRow_;
    QHBoxLayout* actions_;
};

} // namespace deduvere
