#pragma once

#include <QLabel>

namespace deduvere {

// A label that cuts its text with an ellipsis after at most maxLines lines.
class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidedLabel(const QString& text = {}, int maxLines = 1, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int maxLines_;
};

// Lays text out in width and cuts it after maxLines lines with an ellipsis.
QStringList elidedLines(const QString& text, const QFont& font, int width, int maxLines);

} // namespace deduvere
