#pragma once

#include <QByteArray>

namespace deduvere {

// Checks that a text arriving in pieces is valid UTF-8, a character possibly split between two
// pieces.
class Utf8Checker {
public:
    void feed(QByteArrayView piece);
    // Whether everything fed was valid and ended on a whole character.
    bool finish() const { return valid_ && carry_.isEmpty(); }

private:
    QByteArray carry_;
    bool valid_ = true;
};

} // namespace deduvere
