#include "core/platform/scaled_picture.h"

#include <QBuffer>
#include <QImageReader>

namespace deduvere {

QImage decodeScaledPicture(const QByteArray& bytes, QSize cover) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize full = reader.size();
    if (!full.isValid())
        return {};
    const QSize target = full.scaled(cover, Qt::KeepAspectRatioByExpanding);
    if (target.width() < full.width())
        reader.setScaledSize(target);
    const QImage image = reader.read();
    // The decoder may stop short of the size asked for; a small picture is enlarged.
    return image.isNull() || image.size() == target
               ? image
               : image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace deduvere
