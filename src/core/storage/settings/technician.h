#pragma once

#include <QString>

namespace deduvere {

// The coach of this installation.
struct Technician {
    QString firstName;
    QString lastName;

    bool isComplete() const { return !firstName.trimmed().isEmpty() && !lastName.trimmed().isEmpty(); }
    friend bool operator==(const Technician&, const Technician&) = default;
};

} // namespace deduvere
