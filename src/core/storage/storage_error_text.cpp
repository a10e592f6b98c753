/*
 * Turns an SQLite result code into the message shown to the coach. It has fixed Italian texts for
 * file, disk, lock and memory failures, and falls back to SQLite's own message for everything
 * else.
 */
#include "core/storage/storage_error_text.h"

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace deduvere {

QString storageErrorText(int resultCode, const char* sqliteMessage) {
    // An extended code keeps its primary code in the low 8 bits. SQLITE_IOERR_READ (266) masked
    // with 0xff gives 10, which is SQLITE_IOERR.
    switch (resultCode & 0xff) {
    case SQLITE_NOTADB:
        return u"il file dei dati non è un database di Deduvere o è danneggiato"_s;
    case SQLITE_CORRUPT:
        return u"il file dei dati è danneggiato"_s;
    case SQLITE_FULL:
        return u"spazio su disco esaurito"_s;
    case SQLITE_READONLY:
        return u"il file dei dati è di sola lettura"_s;
    case SQLITE_CANTOPEN:
        return u"impossibile aprire il file dei dati"_s;
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return u"accesso al file dei dati negato"_s;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return u"il file dei dati è in uso da un altro programma"_s;
    case SQLITE_IOERR:
        return u"errore di lettura o scrittura sul disco"_s;
    case SQLITE_NOMEM:
        return u"memoria insufficiente"_s;
    default:
        return QString::fromUtf8(sqliteMessage);
    }
}

} // namespace deduvere
