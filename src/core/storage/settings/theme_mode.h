#pragma once

namespace deduvere {

enum class ThemeMode { Light, Dark };

} // namespace deduvere
