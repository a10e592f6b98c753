#pragma once

#include "models/athlete_sheet.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QPixmap>

#include <vector>

namespace deduvere {

// The scrolling grid of athlete cards. Cards are painted, not built from widgets, so that a
// thousand athletes filter and scroll within a frame: only the visible ones are drawn.
class AthleteCardView : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit AthleteCardView(QWidget* parent = nullptr);

    void setGroups(std::vector<SheetList> groups);
    const std::vector<SheetList>& groups() const { return groups_; }

    int columns() const;
    // In viewport coordinates.
    QRect cardRect(int index) const;
    QRect deleteButtonRect(int index) const;

    static QString countText(size_t sheetCount);

signals:
    void openRequested(const SheetList& group);
    void deleteRequested(const SheetList& group);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    QSizeF cellSize() const;
    int indexAt(const QPoint& point) const;
    void updateScrollRange();
    void paintCard(QPainter& painter, int index, const QRect& rect);
    QPixmap avatarFor(const AthleteSheet& sheet, int size);

    std::vector<SheetList> groups_;
    int hovered_ = -1;
    bool deleteHovered_ = false;
    struct CachedPhoto {
        QByteArray bytes;
        QPixmap pixmap;
    };
    QHash<QString, CachedPhoto> photos_;
};

} // namespace deduvere
