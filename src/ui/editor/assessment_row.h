#pragma once

#include "core/sheet/assessment_definitions.h"
#include "core/sheet/athlete_sheet.h"
#include "ui/kit/bound_widget.h"

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QPlainTextEdit;

namespace deduvere {

// One assessment item of a sheet: its numbered label, score 1 to 5, priority A/M/B and notes.
// Compact (narrow sections) stacks them with labels; otherwise one line under the column header.
class AssessmentRow : public BoundWidget {
    Q_OBJECT

public:
    AssessmentRow(int index, AssessmentDefinition item, AthleteSheet& sheet, std::function<void()> changed,
                  QWidget* parent = nullptr);

    void setCompact(bool compact);
    bool isCompact() const { return compact_; }
    void refresh() override;
    // The score of the previous sheet to show the change against; none hides the change.
    void setPreviousScore(std::optional<int> previous);
    QLabel* changeLabel() const { return change_; }

    QComboBox* scoreSelector() const { return score_; }
    QComboBox* prioritySelector() const { return priority_; }
    QPlainTextEdit* notesField() const { return notes_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The one path of every edit: change the entry, touch the sheet, notify.
    void applyEdit(const std::function<void(AssessmentEntry&)>& change);
    void arrange();
    void fitNotes();
    void showChange();

    AssessmentDefinition item_;
    AthleteSheet& sheet_;
    std::function<void()> changed_;
    bool compact_ = false;
    QLabel* text_;
    QComboBox* score_;
    QComboBox* priority_;
    QPlainTextEdit* notes_;
    QLabel* change_;
    std::optional<int> previousScore_;
    // The stored notes the notes field was last given or last wrote.
    QString shownNotes_;
    QList<QLabel*> compactLabels_;
};

} // namespace deduvere
