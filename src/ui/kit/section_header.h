#pragma once

#include <QFrame>

namespace deduvere {

// A full-width bar in the primary-container colour: a bold title at the left, a subtitle at the
// right. The assessment sections use the large form; the editor's other sections the small one.
class SectionHeader : public QFrame {
    Q_OBJECT

public:
    enum class Size { Small, Large };
    SectionHeader(const QString& title, const QString& subtitle, Size size = Size::Large, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyTextColor();
};

} // namespace deduvere
