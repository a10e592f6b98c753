#pragma once

#include "core/sheet/athlete_sheet.h"

#include <QStringList>
#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace deduvere {

// Who wrote a sheet. Stored behind the photo, so read only for the sheets a page shows.
struct Authorship {
    QString firstName;
    QString lastName;
    bool isImported = false;
};

// What the home lists show, group and order a sheet by, without its photo or its other fields.
class SheetSummary {
public:
    // The fields a summary holds: identity, date, season and club.
    static const QStringList& fieldKeys();
    // The values of fieldKeys(), each in its key's place; null where the sheet has none. Six
    // strings instead of a map: a start reads a summary for every sheet of the database.
    using Fields = std::array<QString, 6>;
    static Fields fieldsOf(const FieldMap& fields);

    SheetSummary(QString id, Timestamp createdAt, Timestamp updatedAt, Fields fields, bool hasPhoto);
    // The summary of a sheet in memory, authorship included.
    static SheetSummary of(const AthleteSheet& sheet);

    const QString& id() const { return id_; }
    Timestamp createdAt() const { return createdAt_; }
    Timestamp updatedAt() const { return updatedAt_; }
    bool hasPhoto() const { return hasPhoto_; }
    QString f(const QString& key) const;

    const std::optional<Authorship>& authorship() const { return authorship_; }
    void setAuthorship(Authorship authorship) { authorship_ = std::move(authorship); }
    // "" and false until the authorship is read.
    bool isImported() const { return authorship_ && authorship_->isImported; }
    QString authorName() const;

    // Kept from construction: the search groups and filters every summary on each keystroke.
    const QString& displayName() const { return displayName_; }
    const QString& athleteKey() const { return athleteKey_; }
    // Surname and name as athletes are ordered by them: trimmed, in lower case.
    const QString& surnameOrder() const { return surnameOrder_; }
    const QString& nameOrder() const { return nameOrder_; }
    Timestamp sheetDate() const;
    // The local day of sheetDate(), kept from construction: the reassessment of every athlete
    // reads it on each change of the list.
    const QDate& sheetDay() const { return sheetDay_; }

private:
    QString id_;
    Timestamp createdAt_;
    Timestamp updatedAt_;
    Fields fields_;
    bool hasPhoto_ = false;
    std::optional<Authorship> authorship_;
    QString displayName_;
    QString surnameOrder_;
    QString nameOrder_;
    QString athleteKey_;
    QDate sheetDay_;
};

// Summaries are shared by identity between the home list, its grid and the sheet picker.
using SummaryList = std::vector<std::shared_ptr<SheetSummary>>;

// The ids of the sheets, in the list's order.
QStringList idsOf(const SummaryList& sheets);

} // namespace deduvere
