#include "core/sheet/sheet_summary.h"

#include "core/sheet/sheet_vocabulary.h"

namespace deduvere {

namespace {

QDate sheetDayOf(const FieldMap& fields, Timestamp createdAt) {
    // A plain date (ten characters: Qt reads a longer text's first ten alone) is the usual case and
    // needs no time-zone work; anything else goes the long way.
    const QString* text = fields.find(sheetkeys::dataScheda);
    const QDate plain = text && text->size() == 10 ? QDate::fromString(*text, Qt::ISODate) : QDate();
    return plain.isValid() ? plain : sheetDateOf(fields, createdAt).localDate();
}

} // namespace

const QStringList& SheetSummary::fieldKeys() {
    static const QStringList keys{sheetkeys::cognome,    sheetkeys::nome,     sheetkeys::idAtleta,
                                  sheetkeys::dataScheda, sheetkeys::stagione, sheetkeys::societa};
    return keys;
}

SheetSummary::SheetSummary(QString id, Timestamp createdAt, Timestamp updatedAt, FieldMap fields,
                           bool hasPhoto)
    : id_(std::move(id))
    , createdAt_(createdAt)
    , updatedAt_(updatedAt)
    , fields_(std::move(fields))
    , hasPhoto_(hasPhoto)
    , displayName_(displayNameOf(fields_))
    , athleteKey_(athleteKeyOf(fields_, id_))
    , sheetDay_(sheetDayOf(fields_, createdAt_)) {}

SheetSummary SheetSummary::of(const AthleteSheet& sheet) {
    FieldMap fields;
    for (const QString& key : fieldKeys())
        if (const QString* value = sheet.fields().find(key))
            fields.insertOrAssign(key, *value);
    SheetSummary summary(sheet.id(), sheet.createdAt(), sheet.updatedAt(), std::move(fields),
                         sheet.photoBytes().has_value());
    summary.setAuthorship({sheet.authorFirstName(), sheet.authorLastName(), sheet.isImported()});
    return summary;
}

QString SheetSummary::f(const QString& key) const {
    const QString* value = fields_.find(key);
    return value ? *value : QString();
}

QString SheetSummary::authorName() const {
    return authorship_ ? authorNameOf(authorship_->firstName, authorship_->lastName) : QString();
}

} // namespace deduvere
