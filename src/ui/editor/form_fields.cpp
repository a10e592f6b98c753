/*
 * Provides the editor's bound controls and their layout helpers. FormField and CheckGroupField
 * write to the sheet only on user edits. Their refresh pulls stored values back into the controls
 * without triggering writes. keyField binds a field to a sheet key through two lambdas.
 * paintFieldBox draws the shared rounded box, and SubHeading draws a title over a rule. wrapCells
 * and ResponsiveCells lay cells out in wrapped rows whose width follows the container.
 */
#include "ui/editor/form_fields.h"

#include "ui/kit/accessibility.h"
#include "ui/kit/layout/flow_layout.h"
#include "ui/kit/heading.h"
#include "ui/theme/color_scheme.h"
#include "ui/theme/scheme_color.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <limits>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

QLabel* floatingLabel(const QString& text, QWidget* parent) {
    QLabel* label = smallLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

FormField::FormField(const QString& label, std::function<QString()> value, std::function<void(const QString&)> setter,
                     std::function<void()> changed, int lines, QWidget* parent)
    : BoundWidget(parent)
    , label_(label)
    , value_(std::move(value))
    , setter_(std::move(setter))
    , changed_(std::move(changed)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 4, 10, 4);
    column->setSpacing(0);
    column->addWidget(floatingLabel(label, this));
    if (lines <= 1) {
        line_ = new QLineEdit(this);
        // QLineEdit's default length limit is lifted, so long stored text is not cut short on
        // display.
        line_->setMaxLength(std::numeric_limits<int>::max());
        line_->setAccessibleName(label);
        line_->setFrame(false);
        // The visible frame comes from paintFieldBox, so the editor itself is borderless and
        // transparent.
        line_->setStyleSheet(u"QLineEdit { border: none; background: transparent; padding: 2px 0; }"_s);
        // textEdited fires only for user edits, not for setText, so display never writes the value
        // back.
        connect(line_, &QLineEdit::textEdited, this, &FormField::edited);
        column->addWidget(line_);
    } else {
        block_ = new QPlainTextEdit(this);
        block_->setAccessibleName(label);
        nameScrollBars(block_);
        block_->setFrameShape(QFrame::NoFrame);
        block_->setStyleSheet(u"QPlainTextEdit { border: none; background: transparent; padding: 0; }"_s);
        // Tab moves the focus on instead of inserting a tab character.
        block_->setTabChangesFocus(true);
        // With a line spacing of 16 and 3 lines, the fixed height is 16 * 3 + 10 = 58 pixels;
        // longer text scrolls.
        block_->setFixedHeight(block_->fontMetrics().lineSpacing() * lines + 10);
        // textChanged also fires on setPlainText, which is why display blocks the editor's
        // signals.
        connect(block_, &QPlainTextEdit::textChanged, this, [this] { edited(block_->toPlainText()); });
        column->addWidget(block_);
    }
    // The initial value goes through display, not edited, so building the field writes nothing.
    display(value_());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void FormField::refresh() {
    const QString current = value_();
    // The control may hold a converted form of the value (line ends, spaces): compare with
    // what it was given, not with what it holds.
    if (current != shown_)
        display(current);
}

void FormField::display(const QString& value) {
    shown_ = value;
    // The signal blocker keeps setPlainText's textChanged from reaching edited and counting as a
    // user edit.
    const QSignalBlocker quiet(editor());
    if (line_)
        line_->setText(value);
    else
        block_->setPlainText(value);
}

void FormField::edited(const QString& text) {
    // shown_ is recorded first, so the next refresh sees the value just written and leaves the
    // control and its cursor alone.
    shown_ = text;
    setter_(text);
    changed_();
}

QString FormField::text() const { return line_ ? line_->text() : block_->toPlainText(); }

QWidget* FormField::editor() const { return line_ ? static_cast<QWidget*>(line_) : block_; }

void paintFieldBox(QWidget* widget, bool focused) {
    const ColorScheme& scheme = currentColorScheme();
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(focused ? scheme.primary : scheme.outlineVariant, 1));
    painter.setBrush(scheme.surfaceContainerLowest);
    // The rectangle is inset by half a pixel so the 1-pixel pen lands on whole pixels inside the
    // widget.
    painter.drawRoundedRect(QRectF(widget->rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}

void FormField::paintEvent(QPaintEvent*) { paintFieldBox(this, editor()->hasFocus()); }

namespace {

FormField* keyField(const FormContext& context, const QString& label, const QString& key, int lines, QWidget* parent) {
    AthleteSheet& sheet = context.sheet;
    // The lambdas capture the sheet by reference and the key by value, so the sheet must outlive
    // the field.
    auto* field = new FormField(
        label, [&sheet, key] { return sheet.f(key); }, [&sheet, key](const QString& text) { sheet.setField(key, text); },
        context.changed, lines, parent);
    // Names of the form "field-" plus the key let a field be found by its key.
    field->setObjectName(u"field-"_s + key);
    return field;
}

} // namespace

FormField* sizedField(const FormContext& context, const QString& label, const QString& key, std::optional<int> width,
                      QWidget* parent) {
    FormField* field = keyField(context, label, key, 1, parent);
    // Without a width, the field keeps its preferred width.
    if (width)
        field->setFixedWidth(*width);
    return field;
}

FormField* textField(const FormContext& context, const QString& label, const QString& key, int lines, QWidget* parent) {
    return keyField(context, label, key, lines, parent);
}

CheckGroupField::CheckGroupField(const FormContext& context, const QString& label, std::vector<CheckChoice> choices,
                       QWidget* parent)
    : BoundWidget(parent)
    , sheet_(context.sheet) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 4, 10, 8);
    column->setSpacing(4);
    column->addWidget(floatingLabel(label, this));
    auto* entries = new QWidget(this);
    auto* flow = new FlowLayout(entries, 10, 4);
    for (const CheckChoice& choice : choices) {
        // QCheckBox toggles from its box and its label alike.
        auto* box = new QCheckBox(choice.label, entries);
        box->setObjectName(u"check-"_s + choice.key);
        // setChecked does not emit clicked, so setting the initial state writes nothing to the
        // sheet.
        box->setChecked(sheet_.c(choice.key));
        // clicked fires only on user interaction, unlike toggled, so setChecked in refresh never
        // writes to the sheet.
        connect(box, &QCheckBox::clicked, this, [this, key = choice.key, changed = context.changed](bool checked) {
            sheet_.setCheck(key, checked);
            changed();
        });
        flow->addWidget(box);
        marks_.push_back({choice.key, box});
    }
    column->addWidget(entries);
}

void CheckGroupField::refresh() {
    for (const Mark& mark : marks_) {
        const bool marked = sheet_.c(mark.key);
        // Only boxes that differ from the sheet are set.
        if (mark.box->isChecked() != marked)
            mark.box->setChecked(marked);
    }
}

void CheckGroupField::paintEvent(QPaintEvent*) { paintFieldBox(this, false); }

SubHeading::SubHeading(const QString& title, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 18, 0, 8);
    auto* label = new QLabel(title, this);
    label->setObjectName(u"sub-heading"_s);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    keepTextInSchemeColor(label, &ColorScheme::primary);
    column->addWidget(label);
}

void SubHeading::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The 2-pixel rule is drawn inside the layout's bottom margin of 8, starting at height - 8.
    painter.fillRect(QRect(0, height() - 8, width(), 2), QColor(0xF0, 0xA0, 0x00));
}

// At 1000 the cell width is (1000 - 10) / 2 = 495, giving two cells and a 10-pixel gap; at 700
// there is one full-width cell.
int gridCellWidth(int width) { return width < 760 ? width : (width - 10) / 2; }

int wrapCells(const std::vector<QWidget*>& cells, int cellWidth, int width, bool apply) {
    // The width is clamped to at least 1, so heightForWidth never receives zero or less.
    const int cell = std::max(1, cellWidth);
    int x = 0;
    int y = 0;
    int lineHeight = 0;
    for (QWidget* child : cells) {
        const int height = child->hasHeightForWidth() ? child->heightForWidth(cell) : child->sizeHint().height();
        // A cell wraps only when its line already holds one, so a cell wider than the row gets a
        // line of its own and no empty line is left.
        if (x > 0 && x + cell > width) {
            x = 0;
            // Width 1000, cell 495: the second cell starts at x 505 and ends exactly at 1000. The
            // third would start at 1010, so it wraps to y = tallest height + 10.
            y += lineHeight + 10;
            lineHeight = 0;
        }
        if (apply)
            child->setGeometry(x, y, cell, height);
        x += cell + 10;
        lineHeight = std::max(lineHeight, height);
    }
    // The result is the bottom of the last line; an empty list gives 0.
    return y + lineHeight;
}

ResponsiveCells::ResponsiveCells(CellWidth cellWidth, QWidget* parent)
    : ArrangedWidget(
          [this](int width, bool apply) { return wrapCells(cells_, cellWidth_(width), width, apply); }, 800,
          parent)
    , cellWidth_(std::move(cellWidth)) {}

void ResponsiveCells::addCell(QWidget* cell) {
    // Reparenting makes the container the cell's parent. updateGeometry has the height measured
    // again.
    cell->setParent(this);
    cells_.push_back(cell);
    updateGeometry();
}

} // namespace deduvere
