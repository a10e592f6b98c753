#pragma once

#include <QWidget>

#include <functional>

namespace deduvere {

// Places its children by a function of its width, its height following that width. The function
// gives the height the children need at a width and, asked to apply, also places them.
class ArrangedWidget : public QWidget {
    Q_OBJECT

public:
    using Arrange = std::function<int(int width, bool apply)>;
    ArrangedWidget(Arrange arrange, int hintWidth, QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange_(width, false); }
    QSize sizeHint() const override { return QSize(hintWidth_, heightForWidth(hintWidth_)); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Places the children again at the current width.
    void rearrange() const { arrange_(width(), true); }

private:
    Arrange arrange_;
    int hintWidth_;
};

} // namespace deduvere
