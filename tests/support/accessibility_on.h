#pragma once

#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace deduvere::test {

// Switches the platform's accessibility on, as a screen reader does on a desktop, so that the
// program's accessibility events are delivered (to the handler a test installs).
inline void switchAccessibilityOn() {
    if (QPlatformAccessibility* accessibility = QGuiApplicationPrivate::platformIntegration()->accessibility())
        accessibility->setActive(true);
}

} // namespace deduvere::test
