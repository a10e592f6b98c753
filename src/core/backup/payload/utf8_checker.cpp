#include "core/backup/payload/utf8_checker.h"

namespace deduvere {

namespace {

// Length of the sequence a lead byte starts; 0 for a byte that cannot lead.
qsizetype sequenceLength(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80)
        return 1;
    if ((byte & 0xE0) == 0xC0)
        return 2;
    if ((byte & 0xF0) == 0xE0)
        return 3;
    if ((byte & 0xF8) == 0xF0)
        return 4;
    return 0;
}

// Where the character that the piece leaves unfinished begins; the piece's size when none.
qsizetype unfinishedStart(QByteArrayView piece) {
    for (qsizetype back = 1; back <= std::min<qsizetype>(3, piece.size()); ++back) {
        const char c = piece[piece.size() - back];
        if ((static_cast<unsigned char>(c) & 0xC0) == 0x80)
            continue; // a continuation byte: look further back
        const qsizetype length = sequenceLength(c);
        return length > back ? piece.size() - back : piece.size();
    }
    return piece.size();
}

} // namespace

void Utf8Checker::feed(QByteArrayView piece) {
    if (!valid_)
        return;
    if (!carry_.isEmpty()) {
        const qsizetype needed = sequenceLength(carry_[0]) - carry_.size();
        const qsizetype taken = std::min(needed, piece.size());
        carry_.append(piece.first(taken));
        piece = piece.sliced(taken);
        if (taken < needed)
            return;
        valid_ = QByteArrayView(carry_).isValidUtf8();
        carry_.clear();
        if (!valid_)
            return;
    }
    const qsizetype cut = unfinishedStart(piece);
    valid_ = piece.first(cut).isValidUtf8();
    carry_ = piece.sliced(cut).toByteArray();
}

} // namespace deduvere
