#pragma once

#include "core/platform/timestamp.h"
#include "core/sheet/ordered_map.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace deduvere {

struct AssessmentEntry {
    int score = 0;    // 0 not yet scored, otherwise 1 to 5
    QString priority; // "", "A", "M" or "B"
    QString notes;

    QByteArray toJson() const;
    friend bool operator==(const AssessmentEntry&, const AssessmentEntry&) = default;
};

using FieldMap = OrderedMap<QString>;
using CheckMap = OrderedMap<bool>;
using AssessmentMap = OrderedMap<AssessmentEntry>;

// The values a sheet is built from; unnamed members keep their defaults.
struct SheetValues {
    QString id;
    Timestamp createdAt;
    Timestamp updatedAt;
    FieldMap fields;
    CheckMap checks = {};
    AssessmentMap assessments = {};
    std::optional<QByteArray> photoBytes = {};
    QString authorFirstName = {};
    QString authorLastName = {};
    bool isImported = false;
};

// One assessment sheet of one athlete. Edited in place by the editor and shared by reference
// between the home list, the editor and the report.
class AthleteSheet {
public:
    // Adopts the maps and adds a default entry for every catalogue item without one.
    explicit AthleteSheet(SheetValues values);

    // A further, otherwise empty sheet of the athlete of earlier: identity fields, photo, and today
    // as its date.
    static AthleteSheet newForAthlete(Timestamp now, const AthleteSheet& earlier);

    // The same sheet with other author names; everything else, the id included, is kept.
    AthleteSheet withAuthor(const QString& firstName, const QString& lastName) const;

    const QString& id() const { return id_; }
    Timestamp createdAt() const { return createdAt_; }
    Timestamp updatedAt() const { return updatedAt_; }
    const FieldMap& fields() const { return fields_; }
    const CheckMap& checks() const { return checks_; }
    const AssessmentMap& assessments() const { return assessments_; }
    const std::optional<QByteArray>& photoBytes() const { return photoBytes_; }
    // Tells photos apart without comparing their bytes: a number of its own for every photo set
    // in this process, kept by copies of the sheet.
    quint64 photoVersion() const { return photoVersion_; }
    const QString& authorFirstName() const { return authorFirstName_; }
    const QString& authorLastName() const { return authorLastName_; }
    bool isImported() const { return isImported_; }

    QString f(const QString& key) const;
    bool c(const QString& key) const;
    // The entry of an assessment id, added as a default entry when the sheet has none.
    AssessmentEntry& a(const QString& id);
    // The entry of an assessment id, or a default entry when the sheet has none.
    const AssessmentEntry& a(const QString& id) const;

    void setField(const QString& key, const QString& value);
    void setCheck(const QString& key, bool value);
    void setPhotoBytes(std::optional<QByteArray> bytes);
    void touch();

    QString displayName() const;
    QString athleteKey() const;
    Timestamp sheetDate() const;
    QString authorName() const;

    // The sheet as one JSON object, members in a fixed order.
    QByteArray toJson() const;

private:
    QString id_;
    Timestamp createdAt_;
    Timestamp updatedAt_;
    FieldMap fields_;
    CheckMap checks_;
    AssessmentMap assessments_;
    std::optional<QByteArray> photoBytes_;
    quint64 photoVersion_;
    QString authorFirstName_;
    QString authorLastName_;
    bool isImported_ = false;
};

// Sheets are shared by identity between the home list, the editor and the report.
using SheetList = std::vector<std::shared_ptr<AthleteSheet>>;

// A new sheet's identifier: microseconds since the Unix epoch, in decimal.
QString sheetIdFor(Timestamp now);

// The getters' rules on a sheet's fields, shared by the sheet and its summary.
QString displayNameOf(const QString& surname, const QString& name);
QString athleteKeyOf(const QString& surname, const QString& name, const QString& card, const QString& sheetId);
Timestamp sheetDateOf(const QString& sheetDateText, Timestamp createdAt);
QString authorNameOf(const QString& firstName, const QString& lastName);

} // namespace deduvere
