/*
 * Turns sheet photos into display-size pictures on request. picture() answers from the
 * byte-bounded cache and, when its record for the sheet's update stamp is missing or its picture
 * evicted, queues a read. readQueued() drains that queue one request at a time through read(),
 * which fetches the bytes, hashes them off the UI thread and decodes only digests not yet cached.
 * Each finished read records the stamp and digest and emits pictureReady(), so callers ask
 * picture() again.
 */
#include "ui/home/photo_thumbnails.h"

#include "core/platform/async/off_thread.h"
#include "core/platform/scaled_picture.h"

#include <QCryptographicHash>
#include <QPointer>
#include <exception>

namespace deduvere {

PhotoThumbnails::PhotoThumbnails(QSize cover, qint64 maxBytes, QObject* parent)
    : QObject(parent)
    , cover_(cover) {
    // Each entry costs its image's byte size, so this caps the decoded bytes held.
    pictures_.setMaxCost(maxBytes);
}

QPixmap PhotoThumbnails::picture(const SheetSummary& sheet) {
    if (!sheet.hasPhoto())
        return {};
    const QString stamp = sheet.updatedAt().toIsoText();
    const auto known = known_.constFind(sheet.id());
    const QPixmap* shown = known == known_.cend() ? nullptr : pictures_.object(known->digest);
    // Current needs a matching stamp and either a cached picture or an empty digest; an evicted
    // picture is read again.
    const bool current =
        known != known_.cend() && known->stamp == stamp && (shown || known->digest.isEmpty());
    // A request already queued for the same stamp is not queued twice.
    if (!current && queued_.value(sheet.id()) != stamp) {
        queued_.insert(sheet.id(), stamp);
        queue_.push_back({sheet.id(), stamp});
        if (!reading_)
            readQueued();
    }
    // An older picture of the same sheet stands in until the new one is read.
    return shown ? *shown : QPixmap();
}

QCoro::Task<void> PhotoThumbnails::readQueued() {
    QPointer<PhotoThumbnails> self = this;
    reading_ = true;
    // The object may be gone after any await.
    while (self && !queue_.empty()) {
        Request request = queue_.front();
        queue_.pop_front();
        co_await read(std::move(request));
    }
    if (self)
        reading_ = false;
}

QCoro::Task<void> PhotoThumbnails::read(Request request) {
    QPointer<PhotoThumbnails> self = this;
    std::optional<QByteArray> bytes;
    try {
        bytes = co_await repository_.findPhoto(request.sheetId);
    } catch (const std::exception&) {
        // Unreadable: the card keeps its person icon.
    }
    if (!self)
        co_return;
    QByteArray digest;
    if (bytes) {
        auto hash = [bytes] { return QCryptographicHash::hash(*bytes, QCryptographicHash::Sha1); };
        digest = co_await runOffThread(std::move(hash));
    }
    if (!self)
        co_return;
    if (bytes && !pictures_.contains(digest)) {
        auto decode = [bytes, cover = cover_] { return decodeScaledPicture(*bytes, cover); };
        const QImage image = co_await runOffThread(std::move(decode));
        if (!self)
            co_return;
        ++decoded_;
        // An empty digest marks the photo as no picture.
        if (image.isNull())
            digest.clear();
        else
            pictures_.insert(digest, new QPixmap(QPixmap::fromImage(image)),
                             static_cast<qsizetype>(image.sizeInBytes()));
    }
    if (!bytes)
        digest.clear();
    queued_.remove(request.sheetId);
    // A failed read is recorded too, so it is not retried until the sheet's stamp changes.
    known_.insert(request.sheetId, {request.stamp, digest});
    emit pictureReady();
}

} // namespace deduvere
