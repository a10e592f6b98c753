// The editor's two report actions, "Salva PDF" and "Stampa".

#include "core/platform/async/action_result.h"
#include "ui/editor/athlete_form_page.h"
#include "ui/editor/sheet_report_output.h"
#include "ui/kit/transient_message.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace deduvere {

// Both actions build their task from the current sheet and logo and pass it, with a label for the
// message, to runPdfAction.
QCoro::Task<void> AthleteFormPage::savePdf() {
    const QString label = u"il salvataggio"_s;
    co_await runPdfAction(saveSheetReport(*sheet_, logoBytes_), label);
}

QCoro::Task<void> AthleteFormPage::printPdf() {
    const QString label = u"la stampa"_s;
    co_await runPdfAction(printSheetReport(*sheet_, logoBytes_), label);
}

QCoro::Task<void> AthleteFormPage::runPdfAction(QCoro::Task<void> action, QString label) {
    QPointer<AthleteFormPage> self = this;
    // A failure of the action becomes a result carrying its message, shown as, for example,
    // "Errore durante la stampa del PDF: " followed by that message.
    const ActionResult<void> result = co_await resultOf(std::move(action));
    // Only while the editor is still shown.
    if (!result && self && self->isVisible())
        showTransientMessage(self, u"Errore durante %1 del PDF: %2"_s.arg(label, result.failure));
}

} // namespace deduvere
