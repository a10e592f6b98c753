/*
 * Checks how photo thumbnails are decoded, sized, cached and shown on athlete cards, using sheets
 * saved through the real repository with encoded images. Each test stores sheets, asks
 * PhotoThumbnails for a picture (which comes back empty until it has been read), waits for
 * pictureReady, and then checks the settled picture, the decode count and the cache bytes. The
 * last test grabs the card view's pixels to compare the avatar area against the person icon.
 */
#include "core/storage/app_database.h"
#include "core/storage/athlete_repository.h"
#include "support/await_task.h"
#include "support/sql_jobs.h"
#include "support/sqlite_file.h"
#include "support/widget_helpers.h"
#include "ui/home/athlete_card_view.h"
#include "ui/home/photo_thumbnails.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace deduvere;
using namespace deduvere::test;

namespace {

// Produces real encoded file bytes of one flat colour, so the thumbnails go through the image
// decoder rather than receiving a ready QImage.
QByteArray encoded(QSize size, QColor color, const char* format) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

class PhotoThumbnailsTest : public ::testing::Test {
protected:
    void SetUp() override { awaitTask(openedConnection()); }

    // A stored sheet with this photo; none when photo is null.
    std::shared_ptr<SheetSummary> stored(const QString& id, const QByteArray& photo) {
        // The counter keeps each sheet's timestamp distinct by one microsecond.
        const Timestamp time = Timestamp::fromMicroseconds(1700000000000000 + counter_++);
        // A null photo is stored as no photo at all, while QByteArray("") is not null and so is
        // stored as empty bytes; the first test relies on this difference.
        const AthleteSheet sheet(
            SheetValues{.id = id,
                        .createdAt = time,
                        .updatedAt = time,
                        .fields = {},
                        .photoBytes = photo.isNull() ? std::nullopt : std::optional(photo)});
        awaitTask(repository_.save(sheet));
        return std::make_shared<SheetSummary>(SheetSummary::of(sheet));
    }

    // The picture once every photo asked for has been read.
    QPixmap settled(PhotoThumbnails& thumbnails, const SheetSummary& sheet) {
        thumbnails.picture(sheet);
        drainUntilRead(thumbnails);
        return thumbnails.picture(sheet);
    }

    // Waits for at least one pictureReady emission and then drains the remaining work, so later
    // reads of the same sheet see a settled cache.
    void drainUntilRead(PhotoThumbnails& thumbnails) {
        int ready = 0;
        QObject::connect(&thumbnails, &PhotoThumbnails::pictureReady, [&] { ++ready; });
        waitUntil([&] { return ready > 0; });
        drainPendingWork();
    }

    AthleteRepository repository_;
    qint64 counter_ = 0;
};

TEST_F(PhotoThumbnailsTest, PhotosAreDecodedAtTheSizeShownAndWhatIsNoPictureShowsNone) {
    // Expected sizes cover 88 x 88 and keep the aspect ratio: 4032 x 3024 is scaled by 88/3024 to
    // about 117.3 x 88, so 117 x 88, and 20 x 40 is scaled by 4.4 to 88 x 176.
    const struct {
        const char* what;
        QByteArray photo;
        QSize expected; // empty: no picture
    } cases[] = {
        {"a large JPEG, covered", encoded(QSize(4032, 3024), Qt::red, "JPEG"), QSize(117, 88)},
        {"a small PNG, enlarged", encoded(QSize(20, 40), Qt::blue, "PNG"), QSize(88, 176)},
        {"bytes that are no picture", QByteArray("\x00\x11\x22\x33", 4), QSize()},
        {"an empty photo", QByteArray(""), QSize()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh instance for each case keeps decodedCount local to that case.
        PhotoThumbnails thumbnails(QSize(88, 88), 1 << 20);
        const auto sheet = stored(QString::fromLatin1(c.what), c.photo);
        const QPixmap picture = settled(thumbnails, *sheet);
        if (c.expected.isEmpty())
            EXPECT_TRUE(picture.isNull());
        else
            EXPECT_EQ(picture.size(), c.expected);
        // Known now: asking again reads and decodes nothing more.
        const int decoded = thumbnails.decodedCount();
        thumbnails.picture(*sheet);
        drainPendingWork();
        EXPECT_EQ(thumbnails.decodedCount(), decoded);
    }
    // A sheet with no photo gives an empty picture at once and never reaches the decoder, so no
    // pictureReady is waited for here.
    PhotoThumbnails thumbnails(QSize(88, 88), 1 << 20);
    EXPECT_TRUE(thumbnails.picture(*stored(QStringLiteral("none"), QByteArray())).isNull());
    drainPendingWork();
    EXPECT_EQ(thumbnails.decodedCount(), 0);
}

TEST_F(PhotoThumbnailsTest, SharedPhotosAreDecodedOnceAndTheCacheKeepsItsBound) {
    const QByteArray shared = encoded(QSize(640, 480), Qt::green, "JPEG");
    // Room for three pictures of 88 x 88 (117 x 88 once covered) only.
    PhotoThumbnails thumbnails(QSize(88, 88), 3 * 117 * 88 * 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(settled(thumbnails, *stored(QStringLiteral("shared%1").arg(i), shared)).isNull());
    // Four sheets with identical bytes cost a single decode.
    EXPECT_EQ(thumbnails.decodedCount(), 1);

    // Each colour differs, so each of the six photos is a new decode, giving 1 + 6 = 7; with room
    // for only three pictures, the cache has to drop older ones to stay within maxBytes.
    for (int i = 0; i < 6; ++i) {
        const QByteArray own = encoded(QSize(640, 480), QColor(i * 40, 0, 0), "JPEG");
        EXPECT_FALSE(settled(thumbnails, *stored(QStringLiteral("own%1").arg(i), own)).isNull());
        EXPECT_LE(thumbnails.cachedBytes(), thumbnails.maxBytes());
    }
    EXPECT_EQ(thumbnails.decodedCount(), 7);
    EXPECT_GT(thumbnails.cachedBytes(), 0);
}

TEST_F(PhotoThumbnailsTest, ACardShowsThePersonIconUntilItsPictureIsReadyAndWhenThereIsNone) {
    AthleteCardView view;
    view.resize(300, 260);
    view.show();
    // Crops the 44 x 44 avatar area at offset 16, 16 inside the first card.
    auto avatar = [&] {
        const QRect card = view.cardRect(0);
        return view.viewport()->grab().toImage().copy(card.left() + 16, card.top() + 16, 44, 44);
    };
    // The reference image is the person icon, taken from a sheet without a photo.
    const QImage withoutPhoto = [&] {
        view.setGroups({{stored(QStringLiteral("none"), QByteArray())}});
        return avatar();
    }();

    const auto broken = stored(QStringLiteral("broken"), QByteArray("not a picture"));
    view.setGroups({{broken}});
    // Bytes that cannot be decoded show the icon both while they are being read and after the read
    // has failed.
    EXPECT_EQ(avatar(), withoutPhoto); // while it is read
    drainUntilRead(view.photos());
    EXPECT_EQ(avatar(), withoutPhoto);

    const auto photographed = stored(QStringLiteral("photo"), encoded(QSize(400, 300), Qt::red, "JPEG"));
    view.setGroups({{photographed}});
    EXPECT_EQ(avatar(), withoutPhoto);
    drainUntilRead(view.photos());
    const QImage shown = avatar();
    EXPECT_NE(shown, withoutPhoto);
    // The centre pixel must be mostly red; the loose bounds allow for JPEG colour drift.
    EXPECT_GT(QColor(shown.pixel(22, 22)).red(), 200);
    EXPECT_LT(QColor(shown.pixel(22, 22)).green(), 60);
}

} // namespace
