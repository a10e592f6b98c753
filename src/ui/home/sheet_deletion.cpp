#include "ui/home/sheet_deletion.h"

#include "core/platform/async/action_result.h"
#include "ui/kit/dialog/confirm_dialog.h"
#include "ui/kit/transient_message.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

// How long a message offers to undo a deletion.
constexpr std::chrono::seconds undoOfferDuration{10};

} // namespace

SheetDeletion::SheetDeletion(QWidget* screen, SummaryList& summaries, Hooks hooks)
    : QObject(screen)
    , screen_(screen)
    , summaries_(summaries)
    , hooks_(std::move(hooks)) {}

QCoro::Task<void> SheetDeletion::deleteSheets(SummaryList sheets) {
    QPointer<SheetDeletion> self = this;
    const QString title = sheets.size() == 1 ? u"Eliminare la scheda?"_s : u"Eliminare l’atleta?"_s;
    const QString text = u"%1 schede verranno eliminate definitivamente."_s.arg(sheets.size());
    const QString cancel = u"Annulla"_s;
    const QString confirm = u"Elimina"_s;
    const bool confirmed = co_await askConfirmation(screen_, title, text, cancel, confirm);
    if (!self || !confirmed)
        co_return;
    const SummaryList before = summaries_;
    std::erase_if(summaries_, [&](const auto& held) {
        return std::find(sheets.begin(), sheets.end(), held) != sheets.end();
    });
    hooks_.listChanged();
    // Counted before the deletion is queued: an older offer that ends from now on must not
    // forget the rows this one keeps.
    const int offer = ++offer_;
    const ActionResult<void> deleted = co_await resultOf(repository_.deleteSheets(idsOf(sheets)));
    if (!self)
        co_return;
    if (!deleted) {
        for (const auto& sheet : sheets)
            putBack(sheet, before);
        hooks_.listChanged();
        showTransientMessage(screen_, u"Eliminazione non riuscita: "_s + deleted.failure);
        endOffer(offer);
        co_return;
    }
    const QString done = sheets.size() == 1 ? u"Scheda eliminata"_s : u"Atleta eliminato"_s;
    UndoAction undo;
    undo.label = u"Annulla"_s;
    undo.undo = [self, sheets, before, offer] {
        if (self)
            self->undoDeletion(sheets, before, offer);
    };
    undo.onExpired = [self, offer] {
        if (self)
            self->endOffer(offer);
    };
    showTransientMessage(screen_, done, std::move(undo), undoOfferDuration);
    hooks_.deleted(sheets);
}

QCoro::Task<void> SheetDeletion::undoDeletion(SummaryList sheets, SummaryList before, int offer) {
    QPointer<SheetDeletion> self = this;
    const ActionResult<void> restored = co_await resultOf(repository_.restoreDeleted());
    if (!self)
        co_return;
    if (!restored) {
        showTransientMessage(screen_, u"Ripristino non riuscito: "_s + restored.failure);
        endOffer(offer);
        co_return;
    }
    for (const auto& sheet : sheets)
        putBack(sheet, before);
    hooks_.listChanged();
    hooks_.restored(sheets);
}

void SheetDeletion::endOffer(int offer) {
    // Not awaited: failing to let go of the kept rows changes nothing stored.
    if (offer == offer_)
        repository_.forgetDeleted();
}

void SheetDeletion::putBack(const std::shared_ptr<SheetSummary>& sheet, const SummaryList& before) {
    // Back where it stood, before the first sheet that followed it then and is still listed.
    auto next = std::find(before.begin(), before.end(), sheet);
    auto at = summaries_.end();
    for (++next; next != before.end() && at == summaries_.end(); ++next)
        at = std::find(summaries_.begin(), summaries_.end(), *next);
    summaries_.insert(at, sheet);
}

} // namespace deduvere
