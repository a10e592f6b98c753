#pragma once

#include "ui/home/home_screen.h"
#include "ui/kit/page_stack.h"

namespace deduvere::test {

// A home screen in the light theme with the default branding, shown as the stack's first page; it
// starts loading at once.
inline HomeScreen* showHome(PageStack& stack) {
    stack.resize(1000, 700);
    auto* home =
        new HomeScreen(stack, ThemeMode::Light, [](ThemeMode) {}, BrandingSettings(), [](BrandingSettings) {}, &stack);
    stack.addWidget(home);
    stack.show();
    return home;
}

} // namespace deduvere::test
