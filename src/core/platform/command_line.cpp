/*
 * Turns the program's arguments into one action. Help or version is chosen as soon as either is
 * met, and an error is returned at the first unknown or malformed argument. Otherwise the result
 * is a run with the data directory of the last --data-dir or --xdg-data given.
 */
#include "core/platform/command_line.h"

#include <QDir>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

CommandLine refused(const QString& message) { return {.action = CommandLine::Action::Error, .error = message}; }

// $XDG_DATA_HOME/deduvere, or ~/.local/share/deduvere when the variable is unset.
QString userDataDirectory() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/deduvere"_s;
}

} // namespace

CommandLine parseCommandLine(const QStringList& arguments) {
    CommandLine line;
    // Index 0 is the program name.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == u"-h"_s || argument == u"--help"_s)
            return {.action = CommandLine::Action::Help};
        if (argument == u"--version"_s)
            return {.action = CommandLine::Action::Version};
        if (argument == u"--xdg-data"_s) {
            line.dataDirectory = userDataDirectory();
        } else if (argument == u"--data-dir"_s || argument.startsWith(u"--data-dir="_s)) {
            QString folder;
            if (argument == u"--data-dir"_s) {
                // The following argument is taken as the folder whatever it looks like, even one
                // starting with '-'.
                if (++i == arguments.size())
                    return refused(u"l’opzione --data-dir richiede il nome di una cartella"_s);
                folder = arguments[i];
            } else {
                // 11 is the length of "--data-dir=", so "--data-dir=/srv" gives "/srv".
                folder = argument.mid(11);
            }
            // "--data-dir=" and an empty next argument are refused alike.
            if (folder.isEmpty())
                return refused(u"l’opzione --data-dir richiede il nome di una cartella"_s);
            // A relative folder is made absolute against the current working directory at parse
            // time.
            line.dataDirectory = QDir(folder).absolutePath();
        } else if (argument.startsWith(u'-')) {
            return refused(u"opzione sconosciuta: %1"_s.arg(argument));
        } else {
            return refused(u"argomento inatteso: %1"_s.arg(argument));
        }
    }
    return line;
}

QString commandLineHelp() {
    return u"Uso: deduvere [OPZIONE]...\n"
           u"Schede di valutazione degli atleti per gli allenatori di tiro con l’arco.\n"
           u"\n"
           u"I dati stanno in databases/deduvere.sqlite sotto la cartella di lavoro,\n"
           u"o sotto la cartella indicata da un’opzione.\n"
           u"\n"
           u"Opzioni:\n"
           u"  --data-dir CARTELLA  tiene i dati in CARTELLA/databases\n"
           u"  --xdg-data           tiene i dati nella cartella dati dell’utente:\n"
           u"                       $XDG_DATA_HOME/deduvere (di solito ~/.local/share/deduvere)\n"
           u"  -h, --help           mostra questo aiuto ed esce\n"
           u"      --version        mostra la versione ed esce\n"_s;
}

// DEDUVERE_VERSION must expand to a string literal to join the adjacent ones.
QString commandLineVersion() { return u"deduvere " DEDUVERE_VERSION u"\n"_s; }

} // namespace deduvere
