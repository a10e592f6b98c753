#pragma once

#include "core/storage/settings/theme_mode.h"

#include <QColor>

namespace deduvere {

// The colour roles the widgets ask for, generated from one seed colour as tonal palettes.
struct ColorScheme {
    QColor primary, onPrimary, primaryContainer, onPrimaryContainer;
    QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    QColor tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
    QColor error, onError, errorContainer, onErrorContainer;
    QColor surface, onSurface, onSurfaceVariant;
    QColor surfaceContainerLowest, surfaceContainerLow, surfaceContainer, surfaceContainerHigh,
        surfaceContainerHighest;
    QColor outline, outlineVariant;
    QColor background; // the page background

    static ColorScheme fromSeed(const QColor& seed, ThemeMode mode);

    // Every role mixed from a to b by t (0 gives a, 1 gives b).
    static ColorScheme blend(const ColorScheme& a, const ColorScheme& b, double t);

    friend bool operator==(const ColorScheme&, const ColorScheme&) = default;
};

inline const QColor seedColor{0x17, 0x36, 0x5D};

// The scheme in force; widgets that paint themselves read it.
const ColorScheme& currentColorScheme();
void setCurrentColorScheme(const ColorScheme& scheme);

} // namespace deduvere
