/*
 * A centred, word-wrapped label at double the font size. Its text says there are no sheets or,
 * when filtered, that no athlete matches.
 */
#include "ui/home/home_empty_state.h"

using namespace Qt::StringLiterals;

namespace deduvere {

HomeEmptyState::HomeEmptyState(QWidget* parent)
    : QLabel(parent) {
    setObjectName(u"empty-state"_s);
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    QFont headline = font();
    headline.setPointSizeF(headline.pointSizeF() * 2);
    setFont(headline);
    setFiltered(false);
}

void HomeEmptyState::setFiltered(bool filtered) {
    setText(filtered ? u"Nessun atleta trovato"_s : u"Nessuna scheda atleta"_s);
}

} // namespace deduvere
