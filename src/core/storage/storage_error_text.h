#pragma once

#include <QString>

namespace deduvere {

// The text a coach reads for an SQLite failure: Italian for what the file or the disk did, which
// the coach can act on; SQLite's own message otherwise (a constraint names its table and column).
QString storageErrorText(int resultCode, const char* sqliteMessage);

} // namespace deduvere
