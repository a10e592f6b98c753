/*
 * Renders a check box with the app style in light and dark themes, both empty and ticked, onto a
 * field of the theme's lowest surface colour. It then checks that some pixel inside the indicator
 * reaches at least 3:1 contrast against that field. Contrast is the sRGB relative-luminance ratio,
 * which runs from 1 for equal colours to 21 for black on white.
 */
#include "ui/theme/app_style.h"
#include "ui/theme/color_scheme.h"
#include "ui/theme/theme.h"

#include <QCheckBox>
#include <QImage>
#include <QStyleOptionButton>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace deduvere;

namespace {

double luminance(QColor color) {
    auto channel = [](double value) {
        // Each channel is linearised: values up to 0.03928 are divided by 12.92, and larger ones
        // follow a 2.4 power curve before weighting.
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
           0.0722 * channel(color.blueF());
}

double contrast(QColor a, QColor b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    // The larger luminance goes on top, so the ratio is never below 1. Black against white gives
    // 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The strongest contrast any pixel of the box reaches against the field behind it.
double strongestContrastOfBox(const QImage& image, QRect box, QColor behind) {
    // Starts at 1, a colour's ratio with itself, so an empty rectangle yields 1 and fails the 3:1
    // check.
    double strongest = 1.0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            strongest = std::max(strongest, contrast(image.pixelColor(x, y), behind));
    return strongest;
}

} // namespace

// A check box must show where it is before it is ticked, in the dark theme too (3:1 is the
// least contrast a control's outline needs to be seen).
TEST(CheckBoxStyleTest, EveryBoxStandsOutFromTheFieldBehindIt) {
    struct Case {
        const char* name;
        ThemeMode mode;
        bool checked;
    };
    const Case cases[] = {{"light, empty", ThemeMode::Light, false},
                          {"light, ticked", ThemeMode::Light, true},
                          {"dark, empty", ThemeMode::Dark, false},
                          {"dark, ticked", ThemeMode::Dark, true}};
    // One style object outlives every box and is shared by all four cases.
    const std::unique_ptr<QStyle> style = makeAppStyle();
    for (const Case& c : cases) {
        const ColorScheme scheme = ColorScheme::fromSeed(seedColor, c.mode);
        applyColorScheme(scheme);
        QCheckBox box(QStringLiteral("Olimpico"));
        box.setStyle(style.get());
        box.setChecked(c.checked);
        box.resize(box.sizeHint());
        QImage image(box.size(), QImage::Format_RGB32);
        // The image is prefilled with the field colour, and the widget's own painting is rendered
        // over it.
        image.fill(scheme.surfaceContainerLowest);
        box.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        QStyleOptionButton option;
        option.initFrom(&box);
        // Only the indicator's rectangle is scanned, so the label text cannot satisfy the check on
        // the indicator's behalf.
        const QRect indicator = box.style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, &box);
        EXPECT_GE(strongestContrastOfBox(image, indicator, scheme.surfaceContainerLowest), 3.0) << c.name;
    }
}
