#pragma once

#include "core/sheet/sheet_summary.h"
#include "core/storage/athlete_repository.h"

#include <QCache>
#include <QHash>
#include <QObject>
#include <QPixmap>
#include <deque>

namespace deduvere {

// Sheets' photos at display size. Each photo is read from its own sheet and decoded scaled off
// the UI thread, one at a time; the pictures stay in a cache bounded in bytes. Sheets whose
// photos hold the same bytes share one picture, decoded once.
class PhotoThumbnails : public QObject {
    Q_OBJECT

public:
    PhotoThumbnails(QSize cover, qint64 maxBytes, QObject* parent = nullptr);

    // The picture of the sheet's photo; a null pixmap while it is read and when the sheet has no
    // photo or its bytes are no picture. A missing picture is asked for.
    QPixmap picture(const SheetSummary& sheet);

    qint64 cachedBytes() const { return pictures_.totalCost(); }
    qint64 maxBytes() const { return pictures_.maxCost(); }
    // How many photos have been decoded so far.
    int decodedCount() const { return decoded_; }

signals:
    // A picture asked for is ready (or known to be none).
    void pictureReady();

private:
    // What the photo of a sheet, as of one update time, turned out to be.
    struct Known {
        QString stamp;
        QByteArray digest; // empty when the bytes are no picture
    };
    struct Request {
        QString sheetId;
        QString stamp;
    };

    QCoro::Task<void> readQueued();
    QCoro::Task<void> read(Request request);

    QSize cover_;
    AthleteRepository repository_;
    QHash<QString, Known> known_;
    QCache<QByteArray, QPixmap> pictures_;
    std::deque<Request> queue_;
    QHash<QString, QString> queued_; // sheet id to its stamp
    bool reading_ = false;
    int decoded_ = 0;
};

} // namespace deduvere
