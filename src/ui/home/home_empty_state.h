#pragma once

#include <QLabel>

namespace deduvere {

// The one-line message shown when no athlete is left to show.
class HomeEmptyState : public QLabel {
    Q_OBJECT

public:
    explicit HomeEmptyState(QWidget* parent = nullptr);
    // Filtered: the search text, trimmed, is not empty.
    void setFiltered(bool filtered);
};

} // namespace deduvere
