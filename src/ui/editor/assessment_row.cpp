/*
 * Builds one editable row tied to the sheet's entry for a single item id. The score and priority
 * combo boxes and the notes field write through applyEdit, which edits the entry, touches the
 * sheet, updates the change label and calls the caller's callback. refresh works the other way,
 * pulling the stored entry into the controls without writing anything back. arrange rebuilds the
 * grid whenever compact mode or comparison switches; fitNotes sizes the notes field to its lines;
 * showChange shows and colours the score difference against a previous sheet.
 */
#include "ui/editor/assessment_row.h"

#include "core/analysis/sheet_comparison.h"
#include "ui/kit/accessibility.h"
#include "ui/kit/heading.h"
#include "ui/kit/selector_accessible.h"
#include "ui/theme/color_scheme.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextBlock>

#include <utility>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

// The priority codes in the same order as the priority combo's items, so a code's index here is
// its combo index; any other stored code gives -1, which means no selection.
const QStringList priorities{u"A"_s, u"M"_s, u"B"_s};

} // namespace

AssessmentRow::AssessmentRow(int index, AssessmentDefinition item, AthleteSheet& sheet, std::function<void()> changed,
                             QWidget* parent)
    : BoundWidget(parent)
    , item_(std::move(item))
    , sheet_(sheet)
    , changed_(std::move(changed))
    , text_(new QLabel(u"%1. %2"_s.arg(index + 1).arg(item_.label), this))
    , score_(new QComboBox(this))
    , priority_(new QComboBox(this))
    , notes_(new QPlainTextEdit(this))
    , change_(new QLabel(this)) {
    setObjectName(u"assessment-row-"_s + item_.id);
    QFont semiBold = text_->font();
    semiBold.setWeight(QFont::DemiBold);
    text_->setFont(semiBold);
    text_->setWordWrap(true);

    score_->setObjectName(u"score"_s);
    // Named by what they ask, not by the value chosen (Qt's own combo box reads its value as name).
    const QString row = u"%1. %2"_s.arg(index + 1).arg(item_.label);
    // Each selector's accessible name is its field label followed by the numbered item text, for
    // example "Priorità " plus "3. " and the label.
    for (const auto& [combo, label] : {std::pair(score_, u"Val. 1–5 "_s), std::pair(priority_, u"Priorità "_s)}) {
        combo->setAccessibleName(label + row);
        setSelectorAccessible(combo);
    }
    notes_->setAccessibleName(u"Osservazioni / correzioni "_s + row);
    nameScrollBars(notes_);
    // The item data is the score itself, so index i holds score i+1, which refresh relies on when
    // mapping back.
    for (int value = 1; value <= 5; ++value)
        score_->addItem(QString::number(value), value);
    priority_->setObjectName(u"priority"_s);
    // The item data is the stored code, and it is read back when an item is activated.
    priority_->addItem(u"A - Alta"_s, u"A"_s);
    priority_->addItem(u"M - Media"_s, u"M"_s);
    priority_->addItem(u"B - Bassa"_s, u"B"_s);
    priority_->setFixedWidth(140);
    notes_->setObjectName(u"notes"_s);
    // Tab moves to the next control instead of typing a tab character into the notes.
    notes_->setTabChangesFocus(true);
    notes_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    // No choice is blank: an unscored entry, or a stored value outside the choices, shows no
    // current choice and stays stored until the coach picks one.
    connect(score_, qOverload<int>(&QComboBox::activated), this, [this](int choice) {
        // activated fires only when the user picks an item, not when refresh calls
        // setCurrentIndex, so refresh never triggers an edit.
        const int value = score_->itemData(choice).toInt();
        applyEdit([value](AssessmentEntry& entry) { entry.score = value; });
    });
    connect(priority_, qOverload<int>(&QComboBox::activated), this, [this](int choice) {
        const QString value = priority_->itemData(choice).toString();
        applyEdit([value](AssessmentEntry& entry) { entry.priority = value; });
    });
    // Refreshes set the notes with signals blocked: every change seen here is the user's.
    connect(notes_, &QPlainTextEdit::textChanged, this, [this] {
        // Resized before storing, so the height follows each keystroke.
        fitNotes();
        const QString text = notes_->toPlainText();
        // Remembered so that the next refresh finds the stored notes equal to what is shown and
        // does not reset the text under the cursor.
        shownNotes_ = text;
        applyEdit([text](AssessmentEntry& entry) { entry.notes = text; });
    });
    for (const QString& label : {u"Val. 1–5"_s, u"Priorità"_s, u"Osservazioni / correzioni"_s})
        compactLabels_ << smallLabel(label, this);
    // A resize of the viewport changes how many lines the text wraps to, so the filter refits the
    // notes.
    notes_->viewport()->installEventFilter(this);
    for (QComboBox* selector : {score_, priority_}) {
        // Focus by click or Tab only, so that a wheel passing over leaves it alone.
        selector->setFocusPolicy(Qt::StrongFocus);
        selector->installEventFilter(this);
    }
    change_->setObjectName(u"score-change"_s);
    change_->setFixedWidth(48);
    change_->setAlignment(Qt::AlignCenter);
    change_->hide();
    // refresh fills the controls first, so arrange and fitNotes work with the final contents.
    refresh();
    arrange();
    fitNotes();
}

bool AssessmentRow::eventFilter(QObject* watched, QEvent* event) {
    // A selector without focus lets the wheel go on to scroll the page.
    if ((watched == score_ || watched == priority_) && event->type() == QEvent::Wheel &&
        !static_cast<QWidget*>(watched)->hasFocus()) {
        // Returning true keeps the event from the combo box; because it is left ignored, it is
        // offered to the parent widgets in turn.
        event->ignore();
        return true;
    }
    // The number of lines depends on the width the notes finally get.
    if (watched == notes_->viewport() && event->type() == QEvent::Resize)
        fitNotes();
    return BoundWidget::eventFilter(watched, event);
}

void AssessmentRow::applyEdit(const std::function<void(AssessmentEntry&)>& change) {
    // The entry is edited in place through the reference that a returns for this item id.
    change(sheet_.a(item_.id));
    sheet_.touch();
    showChange();
    // The callback runs last, after the entry and the change label are up to date.
    changed_();
}

void AssessmentRow::setPreviousScore(std::optional<int> previous) {
    // Only a switch between comparing and not comparing moves widgets, so arrange runs only then;
    // a new previous value only relabels.
    const bool placed = previousScore_.has_value();
    previousScore_ = previous;
    if (placed != previous.has_value())
        arrange();
    showChange();
}

void AssessmentRow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        showChange(); // in the new theme's colours
    BoundWidget::changeEvent(event);
}

void AssessmentRow::showChange() {
    if (!previousScore_)
        return;
    const int current = sheet_.a(item_.id).score;
    const QString text = scoreChangeText(*previousScore_, current);
    const ColorScheme& scheme = currentColorScheme();
    // For example, previous 2 and now 4 gives +2 in the primary colour, 4 to 3 gives the error
    // colour, and an equal score gives the muted colour.
    const int change = current - *previousScore_;
    QPalette palette = change_->palette();
    palette.setColor(QPalette::WindowText,
                     change > 0 ? scheme.primary : change < 0 ? scheme.error : scheme.onSurfaceVariant);
    change_->setPalette(palette);
    change_->setText(text);
    // An empty text clears the spoken name; otherwise the first two characters of the label text
    // are dropped, and no change is spoken as "invariato".
    change_->setAccessibleName(text.isEmpty() ? QString()
                                              : u"Variazione rispetto alla scheda precedente: %1"_s.arg(
                                                    change == 0 ? u"invariato"_s : text.mid(2)));
}

void AssessmentRow::refresh() {
    const AssessmentEntry& entry = sheet_.a(item_.id);
    // Scores 1 to 5 map to indices 0 to 4; 0 or any other score gives -1, no current item, and the
    // stored value is left alone.
    const int scoreIndex = entry.score >= 1 && entry.score <= 5 ? entry.score - 1 : -1;
    // Set only when it differs; setCurrentIndex does not emit activated, so this is not taken as
    // an edit.
    if (score_->currentIndex() != scoreIndex)
        score_->setCurrentIndex(scoreIndex);
    // indexOf gives -1 for a code outside the list, which shows no current priority.
    const auto priorityIndex = static_cast<int>(priorities.indexOf(entry.priority));
    if (priority_->currentIndex() != priorityIndex)
        priority_->setCurrentIndex(priorityIndex);
    // The control may hold a converted form of the notes (line ends, spaces): compare with what
    // it was given, and never write back.
    if (entry.notes != shownNotes_) {
        shownNotes_ = entry.notes;
        // Signals are blocked so textChanged does not fire and store the refreshed text as if the
        // user had typed it.
        const QSignalBlocker quiet(notes_);
        notes_->setPlainText(entry.notes);
        fitNotes();
    }
}

// One line when empty, growing with the text up to three, then scrolling.
void AssessmentRow::fitNotes() {
    const int lineHeight = notes_->fontMetrics().lineSpacing();
    int lines = 0;
    // The viewport width is floored at 40 so the division below never divides by zero before the
    // first layout.
    const qreal width = std::max(40, notes_->viewport()->width());
    for (QTextBlock block = notes_->document()->begin(); block.isValid(); block = block.next())
        lines += std::max(1, static_cast<int>(std::ceil(notes_->fontMetrics().horizontalAdvance(block.text()) / width)));
    // The document margin and the frame, each counted on both sides, are added to the lines'
    // height.
    const int chrome = static_cast<int>(2 * notes_->document()->documentMargin()) + 2 * notes_->frameWidth();
    // Clamped, so 5 lines of text still give a 3-line height and the field scrolls.
    const int height = std::clamp(lines, 1, 3) * lineHeight + chrome;
    if (notes_->height() != height)
        notes_->setFixedHeight(height);
}

void AssessmentRow::setCompact(bool compact) {
    // Skips the rebuild when compact mode is unchanged, unless the widget has no layout yet.
    if (compact == compact_ && layout())
        return;
    compact_ = compact;
    arrange();
}

void AssessmentRow::arrange() {
    // The old grid is deleted first because a widget accepts a new layout only when it has none;
    // the child widgets survive and are added again below.
    delete layout();
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(0);
    for (QLabel* label : compactLabels_)
        label->setVisible(compact_);
    // While comparing, the change takes a column of its own right after the score.
    const bool comparing = previousScore_.has_value();
    change_->setVisible(comparing);
    // With comparison on, priority moves from column 1 to 2 in compact mode and from 2 to 3 in the
    // wide layout.
    const int shift = comparing ? 1 : 0;
    if (compact_) {
        score_->setFixedWidth(88);
        grid->addWidget(text_, 0, 0, 1, 3 + shift);
        grid->setRowMinimumHeight(1, 10);
        // compactLabels_ holds the score, priority and notes labels in that order.
        grid->addWidget(compactLabels_[0], 2, 0);
        grid->addWidget(compactLabels_[1], 2, 1 + shift);
        grid->addWidget(score_, 3, 0);
        if (comparing)
            grid->addWidget(change_, 3, 1);
        grid->addWidget(priority_, 3, 1 + shift);
        // The empty column after priority takes the spare width, so both selectors keep to the
        // left.
        grid->setColumnStretch(2 + shift, 1);
        grid->setRowMinimumHeight(4, 8);
        grid->addWidget(compactLabels_[2], 5, 0, 1, 3 + shift);
        grid->addWidget(notes_, 6, 0, 1, 3 + shift);
    } else {
        score_->setFixedWidth(72);
        grid->addWidget(text_, 0, 0, Qt::AlignTop);
        grid->addWidget(score_, 0, 1, Qt::AlignTop);
        if (comparing)
            grid->addWidget(change_, 0, 2, Qt::AlignTop);
        grid->addWidget(priority_, 0, 2 + shift, Qt::AlignTop);
        grid->addWidget(notes_, 0, 3 + shift, Qt::AlignTop);
        // The label and the notes share the spare width equally, 5 to 5, while the selectors keep
        // fixed widths.
        grid->setColumnStretch(0, 5);
        grid->setColumnStretch(3 + shift, 5);
    }
}

void AssessmentRow::paintEvent(QPaintEvent*) {
    const ColorScheme& scheme = currentColorScheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(scheme.outlineVariant, 1));
    painter.setBrush(scheme.surfaceContainerLow);
    // The half-pixel inset puts the 1 px border on pixel centres so it is not clipped at the
    // widget's edge; the corners have a radius of 12.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

} // namespace deduvere
