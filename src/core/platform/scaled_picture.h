#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace deduvere {

// The picture in bytes, decoded straight at the size that covers cover (keeping its aspect):
// a JPEG is decoded scaled, never at its full size. A null image when the bytes are no picture.
QImage decodeScaledPicture(const QByteArray& bytes, QSize cover);

} // namespace deduvere
