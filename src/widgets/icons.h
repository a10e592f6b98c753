#pragma once

#include <QColor>
#include <QIcon>

namespace deduvere {

// The program's own icon set, drawn as vector shapes so that any colour and size stays sharp.
enum class IconKind {
    Sun, Moon, Image, Business, Download, Upload, PersonAdd, Delete, Document, Add, Search, Person, Back,
    Save, Print, Calendar, AddPhoto, Compass, Target, Mind, Flag
};

// filled: the solid form of the icon, shown while its destination is selected.
QIcon makeIcon(IconKind kind, const QColor& color, int size = 24, bool filled = false);

} // namespace deduvere
