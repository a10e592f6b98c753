#pragma once

#include "ui/theme/icons.h"

#include <QWidget>

#include <functional>
#include <vector>

class QToolButton;

namespace deduvere {

struct Destination {
    QString label;
    IconKind icon;
};

// The editor's section navigation: a vertical rail with every label shown, or a bar along the
// bottom. The selected destination shows its icon filled.
class NavigationBar : public QWidget {
    Q_OBJECT

public:
    enum class Form { Rail, BottomBar };
    NavigationBar(Form form, std::vector<Destination> destinations, QWidget* parent = nullptr);

    void setSelected(int index);
    int selected() const { return selected_; }
    Form form() const { return form_; }

signals:
    void selectedChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refreshIcons();

    Form form_;
    std::vector<Destination> destinations_;
    std::vector<QToolButton*> buttons_;
    int selected_ = 0;
};

} // namespace deduvere
