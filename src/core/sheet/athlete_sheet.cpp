/*
 * Holds one athlete's sheet: free-text fields, check flags and assessment entries, each in a keyed
 * map, plus an optional photo, an author and timestamps. The readers f, c and a return an empty
 * string, false or a default entry for any missing key, so callers never test for presence.
 * setField and setCheck also move updatedAt to the current time. Construction adds an entry for
 * every catalogued assessment item. toJson writes the whole sheet with rapidjson in a fixed key
 * order, and the free functions derive the display name, the athlete key and the sheet date from
 * raw text without needing a sheet.
 */
#include "core/sheet/athlete_sheet.h"

#include "core/sheet/assessment_definitions.h"
#include "core/sheet/sheet_vocabulary.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <atomic>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// A process-wide counter that starts at 1; being atomic, concurrent callers never get the same
// number. A sheet copied with the default copy keeps its version.
quint64 newPhotoVersion() {
    static std::atomic<quint64> last = 0;
    return ++last;
}

void writeString(JsonWriter& writer, const QString& text) {
    // The explicit length makes rapidjson write every UTF-8 byte instead of stopping at a null
    // character.
    const QByteArray utf8 = text.toUtf8();
    writer.String(utf8.constData(), static_cast<rapidjson::SizeType>(utf8.size()));
}

void writeEntry(JsonWriter& writer, const AssessmentEntry& entry) {
    writer.StartObject();
    writer.Key("score");
    writer.Int(entry.score);
    writer.Key("priority");
    writeString(writer, entry.priority);
    writer.Key("notes");
    writeString(writer, entry.notes);
    writer.EndObject();
}

QByteArray toBytes(const rapidjson::StringBuffer& buffer) {
    // GetSize counts the bytes written, so the copy holds exactly the JSON text without its
    // terminating null.
    return QByteArray(buffer.GetString(), static_cast<qsizetype>(buffer.GetSize()));
}

} // namespace

QByteArray AssessmentEntry::toJson() const {
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writeEntry(writer, *this);
    return toBytes(buffer);
}

AthleteSheet::AthleteSheet(SheetValues values)
    : id_(std::move(values.id))
    , createdAt_(values.createdAt)
    , updatedAt_(values.updatedAt)
    , fields_(std::move(values.fields))
    , checks_(std::move(values.checks))
    , assessments_(std::move(values.assessments))
    , photoBytes_(std::move(values.photoBytes))
    , photoVersion_(newPhotoVersion())
    , authorFirstName_(std::move(values.authorFirstName))
    , authorLastName_(std::move(values.authorLastName))
    , isImported_(values.isImported) {
    // valueOrInsert adds a default entry only where the loaded values lack one. Stored scores
    // survive, all 40 ids can be read afterwards, and ids outside the catalogue are kept.
    for (const AssessmentDefinition& definition : allAssessmentDefinitions())
        assessments_.valueOrInsert(definition.id);
}

void AthleteSheet::setPhotoBytes(std::optional<QByteArray> bytes) {
    photoBytes_ = std::move(bytes);
    // Every assignment takes a new version, even one of the same bytes or of no photo.
    photoVersion_ = newPhotoVersion();
}

AthleteSheet AthleteSheet::newForAthlete(Timestamp now, const AthleteSheet& earlier) {
    FieldMap fields;
    // Only the identity keys and the photo carry over from the earlier sheet. Checks, assessments
    // and the author start empty, and the sheet date becomes the local date of now.
    for (const QString& key : sheetkeys::carriedIdentityKeys)
        fields.insertOrAssign(key, earlier.f(key));
    fields.insertOrAssign(sheetkeys::dataScheda, isoDateText(now.localDate()));
    return AthleteSheet({
        .id = sheetIdFor(now),
        .createdAt = now,
        .updatedAt = now,
        .fields = std::move(fields),
        .photoBytes = earlier.photoBytes_,
    });
}

AthleteSheet AthleteSheet::withAuthor(const QString& firstName, const QString& lastName) const {
    // The copy keeps the id, timestamps and photo version; only the two author names change, and
    // updatedAt is not touched.
    AthleteSheet copy = *this;
    copy.authorFirstName_ = firstName;
    copy.authorLastName_ = lastName;
    return copy;
}

QString AthleteSheet::f(const QString& key) const {
    const QString* value = fields_.find(key);
    return value ? *value : QString();
}

bool AthleteSheet::c(const QString& key) const {
    const bool* value = checks_.find(key);
    // A check counts as on only when it is stored and true.
    return value && *value;
}

// This overload inserts a default entry for an unknown id and does not touch updatedAt. The const
// overload below never inserts and hands back one shared default entry.
AssessmentEntry& AthleteSheet::a(const QString& id) { return assessments_.valueOrInsert(id); }

const AssessmentEntry& AthleteSheet::a(const QString& id) const {
    static const AssessmentEntry none;
    const AssessmentEntry* entry = assessments_.find(id);
    return entry ? *entry : none;
}

void AthleteSheet::setField(const QString& key, const QString& value) {
    fields_.insertOrAssign(key, value);
    touch();
}

void AthleteSheet::setCheck(const QString& key, bool value) {
    checks_.insertOrAssign(key, value);
    touch();
}

void AthleteSheet::touch() { updatedAt_ = Timestamp::now(); }

QString AthleteSheet::displayName() const { return displayNameOf(f(sheetkeys::cognome), f(sheetkeys::nome)); }

QString AthleteSheet::athleteKey() const {
    return athleteKeyOf(f(sheetkeys::cognome), f(sheetkeys::nome), f(sheetkeys::idAtleta), id_);
}

Timestamp AthleteSheet::sheetDate() const { return sheetDateOf(f(sheetkeys::dataScheda), createdAt_); }

QString AthleteSheet::authorName() const { return authorNameOf(authorFirstName_, authorLastName_); }

QString displayNameOf(const QString& surname, const QString& name) {
    // Trimming each part and then the whole leaves no stray space when one part is empty: surname
    // "Ré" with an empty name gives "Ré", and both empty give "Nuovo atleta".
    const QString shown = (surname.trimmed() + QLatin1Char(' ') + name.trimmed()).trimmed();
    return shown.isEmpty() ? u"Nuovo atleta"_s : shown;
}

QString athleteKeyOf(const QString& surname, const QString& name, const QString& card, const QString& sheetId) {
    // QString::toLower applies the full Unicode mapping and ignores the locale.
    const QString surnameKey = surname.trimmed().toLower();
    const QString nameKey = name.trimmed().toLower();
    // A name outranks the card number, and the card outranks the sheet id. Surname " Ré " with no
    // name gives "ré|", a card " AB12 " alone gives "id:ab12", and an empty sheet gives "sheet:"
    // plus its own id.
    if (!surnameKey.isEmpty() || !nameKey.isEmpty())
        return surnameKey + QLatin1Char('|') + nameKey;
    const QString cardKey = card.trimmed().toLower();
    if (!cardKey.isEmpty())
        return u"id:"_s + cardKey;
    return u"sheet:"_s + sheetId;
}

Timestamp sheetDateOf(const QString& sheetDateText, Timestamp createdAt) {
    // An empty or unparseable date text falls back to the creation time.
    return Timestamp::parseIso(sheetDateText).value_or(createdAt);
}

QString authorNameOf(const QString& firstName, const QString& lastName) {
    // The surname comes first; with only one name present, the trim removes the leftover space.
    return (lastName + QLatin1Char(' ') + firstName).trimmed();
}

QByteArray AthleteSheet::toJson() const {
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    writer.Key("id");
    writeString(writer, id_);
    writer.Key("createdAt");
    writeString(writer, createdAt_.toIsoText());
    writer.Key("updatedAt");
    writeString(writer, updatedAt_.toIsoText());
    writer.Key("fields");
    writer.StartObject();
    for (const auto& [key, value] : fields_) {
        writeString(writer, key);
        writeString(writer, value);
    }
    writer.EndObject();
    writer.Key("checks");
    writer.StartObject();
    for (const auto& [key, value] : checks_) {
        writeString(writer, key);
        writer.Bool(value);
    }
    writer.EndObject();
    writer.Key("assessments");
    writer.StartObject();
    for (const auto& [key, entry] : assessments_) {
        writeString(writer, key);
        writeEntry(writer, entry);
    }
    writer.EndObject();
    writer.Key("photo");
    // The photo is written as a Base64 string, or as JSON null when there is none.
    if (photoBytes_)
        writeString(writer, QString::fromLatin1(photoBytes_->toBase64()));
    else
        writer.Null();
    writer.Key("authorFirstName");
    writeString(writer, authorFirstName_);
    writer.Key("authorLastName");
    writeString(writer, authorLastName_);
    writer.Key("isImported");
    writer.Bool(isImported_);
    writer.EndObject();
    return toBytes(buffer);
}

// The id is the given instant written as decimal microseconds since the epoch.
QString sheetIdFor(Timestamp now) { return QString::number(now.microsecondsSinceEpoch()); }

} // namespace deduvere
