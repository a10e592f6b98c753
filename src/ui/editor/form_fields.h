#pragma once

#include "core/sheet/athlete_sheet.h"
#include "ui/kit/layout/arranged_widget.h"
#include "ui/kit/bound_widget.h"

#include <QFrame>

#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace deduvere {

// What every editor control needs: the sheet it writes and the page's change notification.
struct FormContext {
    AthleteSheet& sheet;
    std::function<void()> changed;
};

// A text field with its label inside the box, on a filled background, showing exactly `lines`
// lines (more scroll). Each keystroke hands the whole text to the setter, then notifies.
class FormField : public BoundWidget {
    Q_OBJECT

public:
    FormField(const QString& label, std::function<QString()> value, std::function<void(const QString&)> setter,
              std::function<void()> changed, int lines = 1, QWidget* parent = nullptr);

    void refresh() override;
    QString text() const;
    // The editing widget, a QLineEdit for one line, a QPlainTextEdit otherwise.
    QWidget* editor() const;
    const QString& label() const { return label_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Gives the control a stored value without counting it as an edit.
    void display(const QString& value);
    // Writes what the control holds: only a user's edit gets here.
    void edited(const QString& text);

    QString label_;
    // The stored value the control was last given or last wrote.
    QString shown_;
    std::function<QString()> value_;
    std::function<void(const QString&)> setter_;
    std::function<void()> changed_;
    QLineEdit* line_ = nullptr;
    QPlainTextEdit* block_ = nullptr;
};

// The box of the editor's fields: filled, outlined in the primary colour while focused.
void paintFieldBox(QWidget* widget, bool focused);

// A one-line field bound to a field key, width fixed when given.
FormField* sizedField(const FormContext& context, const QString& label, const QString& key,
                      std::optional<int> width = std::nullopt, QWidget* parent = nullptr);

// A field of several lines bound to a field key.
FormField* textField(const FormContext& context, const QString& label, const QString& key, int lines,
                     QWidget* parent = nullptr);

struct CheckChoice {
    QString key;
    QString label;
};

// Independent check marks in a labelled frame; the box or the rest of an entry toggles it.
class CheckGroupField : public BoundWidget {
    Q_OBJECT

public:
    CheckGroupField(const FormContext& context, const QString& label, std::vector<CheckChoice> choices,
               QWidget* parent = nullptr);
    void refresh() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Mark {
        QString key;
        QCheckBox* box;
    };

    AthleteSheet& sheet_;
    std::vector<Mark> marks_;
};

// A bold sub-heading in the primary colour over a 2-pixel rule in #F0A000.
class SubHeading : public QWidget {
    Q_OBJECT

public:
    explicit SubHeading(const QString& title, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Places cells of one width left to right, wrapping them within `width`, 10 apart both ways,
// each as tall as it needs at that width; gives the height they take.
int wrapCells(const std::vector<QWidget*>& cells, int cellWidth, int width, bool apply);

// Child widgets in a wrap of cells whose width follows the container's, as the form's grids say.
class ResponsiveCells : public ArrangedWidget {
    Q_OBJECT

public:
    using CellWidth = std::function<int(int width)>;
    ResponsiveCells(CellWidth cellWidth, QWidget* parent = nullptr);
    void addCell(QWidget* cell);

    QSize minimumSizeHint() const override { return QSize(100, 40); }

private:
    CellWidth cellWidth_;
    std::vector<QWidget*> cells_;
};

// Cell width of the form's two-column grids: W below 760, else (W - 10) / 2.
int gridCellWidth(int width);

} // namespace deduvere
