#pragma once

#include "core/backup/database_backup_service.h"

#include <QProgressBar>

namespace deduvere {

// The share of a backup written or read, shown at the foot of the home screen while one runs.
class BackupProgressBar : public QProgressBar {
    Q_OBJECT

public:
    explicit BackupProgressBar(QWidget* parent = nullptr);

    // Shows the bar with the first share reported, once the file dialog has been answered.
    ProgressReport reporter(QString what);
};

} // namespace deduvere
