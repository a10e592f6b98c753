#pragma once

#include "core/sheet/sheet_summary.h"
#include "core/storage/athlete_repository.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace deduvere {

// Deletes sheets from the home screen's list after a confirmation, and offers for a while to put
// them back where they stood.
class SheetDeletion : public QObject {
    Q_OBJECT

public:
    struct Hooks {
        // The list changed: the screens showing it follow.
        std::function<void()> listChanged;
        // The sheets are gone from the file.
        std::function<void(const SummaryList&)> deleted;
        // The sheets of the last deletion are back.
        std::function<void(const SummaryList&)> restored;
    };

    // summaries: the screen's list, which outlives this.
    SheetDeletion(QWidget* screen, SummaryList& summaries, Hooks hooks);

    QCoro::Task<void> deleteSheets(SummaryList sheets);

private:
    // Puts the sheets of the last deletion back in the file and where they stood in before.
    QCoro::Task<void> undoDeletion(SummaryList sheets, SummaryList before, int offer);
    // Lets go of the rows that deletion kept, unless a newer deletion keeps its own.
    void endOffer(int offer);
    void putBack(const std::shared_ptr<SheetSummary>& sheet, const SummaryList& before);

    QPointer<QWidget> screen_;
    SummaryList& summaries_;
    Hooks hooks_;
    AthleteRepository repository_;
    // Numbers the deletions, so that an undo offer knows whether a newer one took its place.
    int offer_ = 0;
};

} // namespace deduvere
