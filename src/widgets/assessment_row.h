#pragma once

#include "data/assessment_definitions.h"
#include "models/athlete_sheet.h"
#include "widgets/bound_widget.h"

#include <functional>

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

    QComboBox* scoreSelector() const { return score_; }
    QComboBox* prioritySelector() const { return priority_; }
    QPlainTextEdit* notesField() const { return notes_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The one path of every edit: change the entry, touch the sheet, notify.
    void applyEdit(const std::function<void(AssessmentEntry&)>& change);
    void arrange();
    void fitNotes();

    AssessmentDefinition item_;
    AthleteSheet& sheet_;
    std::function<void()> changed_;
    bool compact_ = false;
    QLabel* text_;
    QComboBox* score_;
    QComboBox* priority_;
    QPlainTextEdit* notes_;
    // The stored notes the notes field was last given or last wrote.
    QString shownNotes_;
    QList<QLabel*> compactLabels_;
};

} // namespace deduvere
