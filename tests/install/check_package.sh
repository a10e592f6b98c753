#!/bin/sh
# What `cmake --install` and `cpack -G DEB` deliver: the program, the menu entry, the icons and
# the software-centre description in the standard places, each passing its validator, and a
# Debian package that depends on Debian 12's runtime packages. $1: the build folder.
set -eu
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
id=org.deduvere.Deduvere
fail() { echo "$*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/root/usr" >/dev/null
share="$work/root/usr/share"
for file in "$work/root/usr/bin/deduvere" "$share/applications/$id.desktop" "$share/metainfo/$id.metainfo.xml"; do
    [ -s "$file" ] || fail "not installed: $file"
done
for size in 16 24 32 48 64 128 256; do
    icon="$share/icons/hicolor/${size}x${size}/apps/$id.png"
    [ -s "$icon" ] || fail "not installed: $icon"
    file "$icon" | grep -q "PNG image data, $size x $size" || fail "not a $size pixel PNG: $icon"
done
desktop-file-validate "$share/applications/$id.desktop"
grep -qx "Categories=Education;Sports;" "$share/applications/$id.desktop" || fail "categories"
grep -qx "Exec=deduvere --xdg-data" "$share/applications/$id.desktop" || fail "the menu entry does not use the XDG data folder"
appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml" >/dev/null ||
    { appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml"; fail "metainfo not valid"; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null
deb="$(ls "$work"/package/deduvere_*.deb)"
info="$(dpkg-deb --info "$deb")"
for field in "Package: deduvere" "Section: education"; do
    echo "$info" | grep -q "^ $field" || fail "control data lacks $field: $info"
done
depends="$(echo "$info" | sed -n 's/^ Depends: //p')"
for package in libqt6core6 libqt6gui6 libqt6widgets6 libqt6dbus6 libqt6printsupport6 libsqlite3-0 libssl3 libcups2 qt6-qpa-plugins; do
    echo "$depends" | grep -Eq "(^|, )$package( |,|$)" || fail "Depends lacks $package: $depends"
done
contents="$(dpkg-deb --contents "$deb" | awk '{print $6}')"
for path in ./usr/bin/deduvere ./usr/share/applications/$id.desktop ./usr/share/metainfo/$id.metainfo.xml \
            ./usr/share/icons/hicolor/48x48/apps/$id.png ./usr/share/icons/hicolor/256x256/apps/$id.png; do
    echo "$contents" | grep -qx "$path" || fail "the package lacks $path"
done
echo "install and package: ok"
