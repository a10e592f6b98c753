/*
 * Turns a colour scheme into the application's palette and style sheet, and animates moves between
 * the light and dark schemes. applyColorScheme records the scheme as current, then sets the
 * palette and the style sheet. ThemeAnimator calls it on every animation step with a blend of the
 * starting and target schemes, and once more with the exact target when the animation finishes.
 * jumpTo applies a scheme at once and cancels any running blend. switchTo starts a new blend from
 * the scheme current at that moment.
 */
#include "ui/theme/theme.h"

#include <QApplication>
#include <QPalette>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

QPalette paletteFor(const ColorScheme& s) {
    QPalette palette;
    palette.setColor(QPalette::Window, s.background);
    palette.setColor(QPalette::WindowText, s.onSurface);
    palette.setColor(QPalette::Base, s.surfaceContainerLowest);
    palette.setColor(QPalette::AlternateBase, s.surfaceContainerLow);
    palette.setColor(QPalette::Text, s.onSurface);
    palette.setColor(QPalette::PlaceholderText, s.onSurfaceVariant);
    palette.setColor(QPalette::Button, s.surfaceContainerLow);
    palette.setColor(QPalette::ButtonText, s.primary);
    palette.setColor(QPalette::Highlight, s.primary);
    palette.setColor(QPalette::HighlightedText, s.onPrimary);
    // Tool tips swap the surface colours: dark text surface as background, surface as text.
    palette.setColor(QPalette::ToolTipBase, s.onSurface);
    palette.setColor(QPalette::ToolTipText, s.surface);
    palette.setColor(QPalette::Link, s.primary);
    palette.setColor(QPalette::Mid, s.outlineVariant);
    palette.setColor(QPalette::Dark, s.outline);
    palette.setColor(QPalette::Light, s.surfaceContainerHighest);
    // Disabled text of every kind takes the muted onSurfaceVariant colour.
    palette.setColor(QPalette::Disabled, QPalette::Text, s.onSurfaceVariant);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, s.onSurfaceVariant);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, s.onSurfaceVariant);
    return palette;
}

// Dialogs stand on the page dimmed by the scrim: in the dark scheme the page colour would barely
// show against it, so they take the raised container colour there.
QColor dialogBackground(const ColorScheme& s) {
    // Lightness runs from 0 to 255. A background of lightness 20 takes surfaceContainerHigh, while
    // one of 250 keeps the background.
    return s.background.lightness() < 128 ? s.surfaceContainerHigh : s.background;
}

// The nine-argument arg fills the nine lowest markers, %1 to %9. The chained single arg then fills
// %10, the lowest marker left.
QString styleSheetFor(const ColorScheme& s) {
    // Dense outlined text fields with corners of radius 4; buttons by their "variant" property,
    // ringed in the text colour while they have the keyboard focus; filter chips (the "chip"
    // property) filled while chosen.
    return uR"(
QLineEdit, QPlainTextEdit, QTextEdit, QComboBox, QSpinBox {
    background: %1; color: %2; border: 1px solid %3; border-radius: 4px; padding: 4px 8px;
}
QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QComboBox:focus, QSpinBox:focus { border: 2px solid %4; }
QComboBox, QSpinBox { padding-right: 28px; }
QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: center right; width: 24px; border: none; }
QComboBox::down-arrow, QSpinBox::down-arrow { image: url(:/assets/icons/arrow-down.png); }
QSpinBox::up-arrow { image: url(:/assets/icons/arrow-up.png); }
QSpinBox::up-button, QSpinBox::down-button { subcontrol-origin: padding; width: 24px; border: none; }
QSpinBox::up-button { subcontrol-position: top right; }
QSpinBox::down-button { subcontrol-position: bottom right; }
QDialog { background: %10; }
QPushButton { border-radius: 18px; padding: 8px 18px; font-weight: 600; border: none; background: transparent; color: %4; }
QPushButton:hover { background: %5; }
QPushButton[variant="filled"] { background: %4; color: %6; }
QPushButton[variant="filled"]:hover { background: %7; }
QPushButton[variant="outlined"] { border: 1px solid %3; }
QToolButton { border: none; border-radius: 18px; padding: 6px; background: transparent; }
QToolButton:hover { background: %5; }
QToolButton[variant="tonal"] { background: %8; }
QPushButton:focus { border: 2px solid %2; border-radius: 18px; padding: 6px 16px; outline: none; }
QToolButton:focus { border: 2px solid %2; border-radius: 18px; padding: 4px; outline: none; }
QPushButton[chip="true"] { border-radius: 8px; padding: 6px 14px; }
QPushButton[chip="true"]:focus { padding: 5px 13px; }
QPushButton[chip="true"]:checked { background: %8; border-color: %8; color: %2; }
QPushButton[chip="true"]:checked:focus { border-color: %2; }
QToolTip { background: %2; color: %9; border: none; padding: 4px 8px; }
)"_s.arg(s.surfaceContainerLowest.name(), s.onSurface.name(), s.outline.name(), s.primary.name(),
         s.surfaceContainerHigh.name(), s.onPrimary.name(), s.primary.lighter(115).name(),
         s.secondaryContainer.name(), s.surface.name())
        .arg(dialogBackground(s).name());
}

} // namespace

void applyColorScheme(const ColorScheme& scheme) {
    // The scheme is made current before the palette changes, so code that reacts to the
    // PaletteChange, such as keepTextInSchemeColor's filter, already reads the new scheme.
    setCurrentColorScheme(scheme);
    QApplication::setPalette(paletteFor(scheme));
    qApp->setStyleSheet(styleSheetFor(scheme));
}

ThemeAnimator::ThemeAnimator(QObject* parent)
    : QObject(parent) {
    // Each animated value from 0 to 1 is the blend fraction between from_ and to_.
    animation_.setDuration(200);
    animation_.setStartValue(0.0);
    animation_.setEndValue(1.0);
    connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        applyColorScheme(ColorScheme::blend(from_, to_, value.toDouble()));
    });
    // The last step applies to_ exactly, so no interpolated colour is left in force after the
    // animation.
    connect(&animation_, &QVariantAnimation::finished, this, [this] { applyColorScheme(to_); });
}

void ThemeAnimator::jumpTo(ThemeMode mode) {
    // Stopping first keeps a running blend from overwriting the jumped-to scheme with its next
    // step.
    animation_.stop();
    mode_ = mode;
    applyColorScheme(ColorScheme::fromSeed(seedColor, mode));
}

void ThemeAnimator::switchTo(ThemeMode mode) {
    // A repeat of the current mode is ignored only when no blend is running. While one runs, the
    // call restarts the blend toward the mode.
    if (mode == mode_ && animation_.state() != QAbstractAnimation::Running)
        return;
    mode_ = mode;
    animation_.stop();
    // Starting from the scheme now in force, not from the old target, lets a reversal mid-blend
    // continue from the colours on screen.
    from_ = currentColorScheme();
    to_ = ColorScheme::fromSeed(seedColor, mode);
    animation_.start();
}

} // namespace deduvere
