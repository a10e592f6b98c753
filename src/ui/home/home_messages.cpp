/*
 * Shows a failure text as a transient message on the given widget, with a prefix for each kind of
 * failure. showFileActionFailure also returns whether to go on: false only when a message was
 * shown.
 */
#include "ui/home/home_messages.h"

#include "ui/kit/transient_message.h"

using namespace Qt::StringLiterals;

namespace deduvere {

void showReadFailure(QWidget* context, const QString& failure) {
    showTransientMessage(context, u"Lettura non riuscita: "_s + failure);
}

void showSaveFailure(QWidget* context, const QString& failure) {
    showTransientMessage(context, u"Salvataggio non riuscito: "_s + failure);
}

bool showFileActionFailure(QWidget* context, const QString& failure) {
    if (failure.isNull())
        return true;
    showTransientMessage(context, u"Operazione non riuscita: "_s + failure);
    return false;
}

} // namespace deduvere
