#pragma once

#include <QString>
#include <QStringList>

namespace deduvere {

// What the program was asked to do from the command line.
struct CommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    // The folder that holds "databases"; empty for the working directory.
    QString dataDirectory;
    // The Italian message of a refused command line.
    QString error;
};

// arguments: the program's arguments, the program's own name first.
CommandLine parseCommandLine(const QStringList& arguments);

QString commandLineHelp();
QString commandLineVersion();

} // namespace deduvere
