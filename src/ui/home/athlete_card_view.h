#pragma once

#include "core/analysis/reassessment.h"
#include "core/sheet/sheet_summary.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QHash>
#include <QPixmap>

#include <vector>

namespace deduvere {

class AspectCells;
class PhotoThumbnails;

// The scrolling grid of athlete cards. Cards are painted, not built from widgets, so that a
// thousand athletes filter and scroll within a frame: only the visible ones are drawn. The
// keyboard moves a focus ring over the cards (arrows, Home, End), Enter or Space opens the card
// and Delete asks to delete the athlete; Tab moves the ring on to the card's "Elimina", where
// Enter or Space asks the same. Assistive technology sees each card as a list item.
class AthleteCardView : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit AthleteCardView(QWidget* parent = nullptr);

    void setGroups(std::vector<SummaryList> groups);
    const std::vector<SummaryList>& groups() const { return groups_; }
    // The rule and the day the cards' reassessment badges are worked out for.
    void setReassessment(const ReassessmentRule& rule, const QDate& today);
    const Reassessment& reassessment(int index) const { return due_[static_cast<size_t>(index)]; }
    PhotoThumbnails& photos() const { return *photos_; }

    int columns() const;
    // In viewport coordinates.
    QRect cardRect(int index) const;
    QRect deleteButtonRect(int index) const;

    static QString countText(size_t sheetCount);
    // The count, the club when set and the reassessment:
    // "2 schede · Arcieri del Lago · In scadenza il 12/03/2026".
    QString descriptionText(int index) const;

    // The card with the keyboard focus ring, -1 when none.
    int currentIndex() const { return current_; }
    // Whether the ring is on the current card's "Elimina" rather than on the card.
    bool isDeleteFocused() const { return deleteFocused_; }
    void setCurrentIndex(int index);
    // Gives the keyboard focus to the card holding one of these sheets, or to the nearest card
    // when none does: where the coach acted, after a page, a dialog or a message has gone.
    void focusCardOf(const QStringList& sheetIds);
    // What a click on the card or on its bin does.
    void openCard(int index);
    void deleteCard(int index);

signals:
    void openRequested(const SummaryList& group);
    void deleteRequested(const SummaryList& group);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    AspectCells cells() const;
    int indexAt(const QPoint& point) const;
    void updateScrollRange();
    void paintCard(QPainter& painter, int index, const QRect& rect);
    void paintBadge(QPainter& painter, int index, const QRect& rect);
    void reassess();

    std::vector<SummaryList> groups_;
    ReassessmentRule rule_;
    QDate today_;
    // One per group, in the same order.
    std::vector<Reassessment> due_;
    void scrollToCard(int index);
    void notifyAccessibility(QAccessible::Event type, int child = -1);
    void setDeleteFocused(bool focused);

    int hovered_ = -1;
    int current_ = -1;
    bool deleteHovered_ = false;
    bool deleteFocused_ = false;
    PhotoThumbnails* photos_;
};

} // namespace deduvere
