/*
 * Checks the icon set. Each kind maps to a glyph the Material Icons font contains, and no two
 * kinds share an outline glyph. Icons are drawn natively at each device pixel ratio in the
 * requested colour, and for two kinds the filled form must differ from the outline. allKinds is
 * the list every loop walks, and coverage measures how much of a picture is painted and whether
 * painted pixels stay near one colour.
 */
#include "ui/theme/icons.h"

#include <QFontMetrics>
#include <QImage>
#include <QSet>

#include <gtest/gtest.h>

using namespace deduvere;

namespace {

// Every loop below walks this list, so a kind left out of it goes unchecked.
const IconKind allKinds[] = {IconKind::Sun,      IconKind::Moon,   IconKind::Image,  IconKind::Business,
                             IconKind::Download, IconKind::Upload, IconKind::PersonAdd, IconKind::Delete,
                             IconKind::Document, IconKind::Add,    IconKind::Search, IconKind::Person,
                             IconKind::Back,     IconKind::Save,   IconKind::Print,  IconKind::Calendar,
                             IconKind::AddPhoto, IconKind::Compass, IconKind::Target, IconKind::Mind,
                             IconKind::Flag,     IconKind::Chart,  IconKind::Table};

TEST(IconsTest, EveryIconIsItsOwnGlyphOfTheCompiledInFont) {
    ASSERT_EQ(iconFontFamily(), QStringLiteral("Material Icons"));
    const QFontMetrics metrics{QFont(iconFontFamily())};
    QSet<char16_t> used;
    for (const IconKind kind : allKinds) {
        for (const bool filled : {false, true}) {
            const char16_t glyph = iconGlyph(kind, filled);
            // On failure the glyph's code point is printed in hex.
            EXPECT_TRUE(metrics.inFont(QChar(glyph))) << std::hex << static_cast<int>(glyph);
            // Filled glyphs may repeat an outline glyph, so uniqueness is required only among
            // outline glyphs.
            if (!filled) {
                EXPECT_FALSE(used.contains(glyph)) << "shared glyph " << std::hex << static_cast<int>(glyph);
                used.insert(glyph);
            }
        }
    }
}

// Share of the pixels that are painted, and whether every painted pixel is of the colour asked.
struct Coverage {
    // The fraction of all pixels with any alpha, from 0 to 1.
    double painted = 0;
    bool onlyColor = true;
};

Coverage coverage(const QImage& image, const QColor& color) {
    Coverage result;
    int painted = 0;
    // Converting to ARGB32 gives pixelColor the same non-premultiplied alpha whatever the source
    // format.
    const QImage plain = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x) {
            const QColor pixel = plain.pixelColor(x, y);
            // Fully transparent pixels are background and count neither as painted nor against the
            // colour.
            if (pixel.alpha() == 0)
                continue;
            ++painted;
            // Antialiased edges keep the hue; their colour is only rounded.
            if (pixel.alpha() > 64 && (std::abs(pixel.red() - color.red()) > 8 ||
                                       std::abs(pixel.green() - color.green()) > 8 ||
                                       std::abs(pixel.blue() - color.blue()) > 8))
                result.onlyColor = false;
        }
    // Dividing by every pixel gives a share: for example, 230 painted pixels in a 24 × 24 image
    // give about 0.40.
    result.painted = painted / static_cast<double>(plain.width() * plain.height());
    return result;
}

TEST(IconsTest, DrawnInTheThemeColorAtTheDevicesResolution) {
    const QColor color(0x17, 0x36, 0x5D);
    for (const IconKind kind : allKinds) {
        const QIcon icon = makeIcon(kind, color);
        for (const qreal ratio : {1.0, 1.5, 2.0, 3.0}) {
            const QPixmap scaled = icon.pixmap(QSize(24, 24), ratio);
            // Drawn at the device's pixels, not an enlarged 24-pixel picture.
            EXPECT_EQ(scaled.size(), QSize(qRound(24 * ratio), qRound(24 * ratio))) << ratio;
            EXPECT_EQ(scaled.devicePixelRatio(), ratio);
            const QImage direct =
                makeIcon(kind, color).pixmap(QSize(qRound(24 * ratio), qRound(24 * ratio)), 1.0).toImage();
            EXPECT_EQ(scaled.toImage().convertToFormat(QImage::Format_ARGB32),
                      direct.convertToFormat(QImage::Format_ARGB32))
                << ratio;
            const Coverage drawn = coverage(scaled.toImage(), color);
            // Between 4% and 90% painted: the icon is neither nearly blank nor a filled square.
            EXPECT_GT(drawn.painted, 0.04) << static_cast<int>(kind) << " at " << ratio;
            EXPECT_LT(drawn.painted, 0.9) << static_cast<int>(kind) << " at " << ratio;
            EXPECT_TRUE(drawn.onlyColor) << static_cast<int>(kind) << " at " << ratio;
        }
    }
    // Another colour, another picture: the icons follow the theme.
    const QImage light = makeIcon(IconKind::Save, Qt::white).pixmap(24, 24).toImage();
    // White pixels differ from the dark test colour by far more than 8 on each channel, so the
    // second check must fail.
    EXPECT_TRUE(coverage(light, Qt::white).onlyColor);
    EXPECT_FALSE(coverage(light, color).onlyColor);
}

TEST(IconsTest, TheFilledFormDiffersWhereTheFontHasAnOutline) {
    const auto picture = [](IconKind kind, bool filled) {
        return makeIcon(kind, Qt::black, filled).pixmap(24, 24).toImage();
    };
    // For these two kinds the filled form must produce a different picture from the outline.
    EXPECT_NE(picture(IconKind::Person, false), picture(IconKind::Person, true));
    EXPECT_NE(picture(IconKind::Flag, false), picture(IconKind::Flag, true));
}

} // namespace
