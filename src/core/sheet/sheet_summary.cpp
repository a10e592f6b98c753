#include "core/sheet/sheet_summary.h"

#include "core/sheet/sheet_vocabulary.h"

#include <tuple>

namespace deduvere {

namespace {

// Where each field stands in Fields, which holds them in the order of fieldKeys().
enum Place : size_t { Cognome, Nome, IdAtleta, DataScheda, Stagione, Societa, PlaceCount };
static_assert(PlaceCount == std::tuple_size_v<SheetSummary::Fields>);

QDate sheetDayOf(const QString& sheetDateText, Timestamp createdAt) {
    // A plain date (ten characters: Qt reads a longer text's first ten alone) is the usual case and
    // needs no time-zone work; anything else goes the long way.
    const QDate plain = sheetDateText.size() == 10 ? QDate::fromString(sheetDateText, Qt::ISODate) : QDate();
    return plain.isValid() ? plain : sheetDateOf(sheetDateText, createdAt).localDate();
}

} // namespace

const QStringList& SheetSummary::fieldKeys() {
    // In the order of Place.
    static const QStringList keys{sheetkeys::cognome,    sheetkeys::nome,     sheetkeys::idAtleta,
                                  sheetkeys::dataScheda, sheetkeys::stagione, sheetkeys::societa};
    return keys;
}

SheetSummary::Fields SheetSummary::fieldsOf(const FieldMap& fields) {
    Fields values;
    for (size_t place = 0; place < values.size(); ++place)
        if (const QString* value = fields.find(fieldKeys().at(static_cast<qsizetype>(place))))
            values[place] = *value;
    return values;
}

SheetSummary::SheetSummary(QString id, Timestamp createdAt, Timestamp updatedAt, Fields fields, bool hasPhoto)
    : id_(std::move(id))
    , createdAt_(createdAt)
    , updatedAt_(updatedAt)
    , fields_(std::move(fields))
    , hasPhoto_(hasPhoto)
    , displayName_(displayNameOf(fields_[Cognome], fields_[Nome]))
    , surnameOrder_(fields_[Cognome].trimmed().toLower())
    , nameOrder_(fields_[Nome].trimmed().toLower())
    // The same key from the names already trimmed and lowered: both change nothing more.
    , athleteKey_(athleteKeyOf(surnameOrder_, nameOrder_, fields_[IdAtleta], id_))
    , sheetDay_(sheetDayOf(fields_[DataScheda], createdAt_)) {}

SheetSummary SheetSummary::of(const AthleteSheet& sheet) {
    SheetSummary summary(sheet.id(), sheet.createdAt(), sheet.updatedAt(), fieldsOf(sheet.fields()),
                         sheet.photoBytes().has_value());
    summary.setAuthorship({sheet.authorFirstName(), sheet.authorLastName(), sheet.isImported()});
    return summary;
}

QString SheetSummary::f(const QString& key) const {
    const qsizetype place = fieldKeys().indexOf(key);
    return place < 0 ? QString() : fields_[static_cast<size_t>(place)];
}

Timestamp SheetSummary::sheetDate() const {
    return sheetDateOf(fields_[DataScheda], createdAt_);
}

QString SheetSummary::authorName() const {
    return authorship_ ? authorNameOf(authorship_->firstName, authorship_->lastName) : QString();
}

QStringList idsOf(const SummaryList& sheets) {
    QStringList ids;
    ids.reserve(static_cast<qsizetype>(sheets.size()));
    for (const auto& sheet : sheets)
        ids << sheet->id();
    return ids;
}

} // namespace deduvere
