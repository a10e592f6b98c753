#pragma once

#include <QColor>
#include <QIcon>

namespace deduvere {

// The program's icons, glyphs of the Material Icons font compiled into the program, so that they
// look the same on every desktop and stay sharp at any size and scale.
enum class IconKind {
    Sun, Moon, Image, Business, Download, Upload, PersonAdd, Delete, Document, Add, Search, Person, Back,
    Save, Print, Calendar, AddPhoto, Compass, Target, Mind, Flag, Chart, Table
};

// filled: the solid form of the icon, shown while its destination is selected (where the font has
// an outlined form beside it).
QIcon makeIcon(IconKind kind, const QColor& color, bool filled = false);

// The font's code point for the icon.
char16_t iconGlyph(IconKind kind, bool filled = false);

// The family of the icon font, loaded from the resources on first use.
QString iconFontFamily();

} // namespace deduvere
