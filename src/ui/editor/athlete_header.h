#pragma once

#include "ui/editor/form_fields.h"

#include <QByteArray>
#include <QWidget>

#include <optional>

namespace deduvere {

// The band above the sections that stays in place: organization logo, sheet date, season.
class AthleteHeader : public QWidget {
    Q_OBJECT

public:
    AthleteHeader(const FormContext& context, const std::optional<QByteArray>& logoBytes, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace deduvere
