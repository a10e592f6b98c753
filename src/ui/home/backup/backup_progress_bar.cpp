/*
 * Shows the progress of a backup as a percentage and builds the callbacks that feed it.
 */
#include "ui/home/backup/backup_progress_bar.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace deduvere {

BackupProgressBar::BackupProgressBar(QWidget* parent)
    : QProgressBar(parent) {
    setObjectName(u"backup-progress"_s);
    setAccessibleName(u"Avanzamento del backup"_s);
    // The range 0 to 100 lets a reported percent be set as the value unchanged.
    setRange(0, 100);
    setTextVisible(true);
    hide();
}

ProgressReport BackupProgressBar::reporter(QString what) {
    QPointer<BackupProgressBar> bar = this;
    // The QPointer lets a report that arrives after the bar is destroyed do nothing.
    return [bar, what = std::move(what)](int percent) {
        if (!bar)
            return;
        // %p is the bar's own percentage placeholder.
        bar->setFormat(what + u": %p%"_s);
        bar->setValue(percent);
        bar->show();
    };
}

} // namespace deduvere
