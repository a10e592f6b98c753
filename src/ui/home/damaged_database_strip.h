#pragma once

#include <QFrame>
#include <functional>

namespace deduvere {

// Says, below the title bar until the coach acts on it, that the database file is damaged, and
// offers the restore from a backup. A strip rather than a dialog: the sheets still readable stay
// at hand, and the way out stays in sight.
class DamagedDatabaseStrip : public QFrame {
    Q_OBJECT

public:
    DamagedDatabaseStrip(std::function<void()> onRestore, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace deduvere
