/*
 * Checks parseCommandLine against tables of argument lists: the action it picks, the data
 * directory it resolves, and the Italian error text it gives for refused lines. It also checks the
 * help and version texts. The parse helper prepends the program name, as argv would carry it, so
 * each case lists only its options.
 */
#include "core/platform/command_line.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace deduvere;

namespace {

using Action = CommandLine::Action;

CommandLine parse(QStringList arguments) {
    arguments.prepend(QStringLiteral("deduvere"));
    return parseCommandLine(arguments);
}

TEST(CommandLineTest, ActionsAndDataDirectories) {
    // XDG_DATA_HOME is set for the whole process, so --xdg-data resolves under it here;
    // XdgDataFallsBackToTheHomeFolder unsets it.
    qputenv("XDG_DATA_HOME", "/tmp/xdg-home");
    // A relative --data-dir is resolved against the current directory, which is why the "club"
    // case expects here + "/club".
    const QString here = QDir::currentPath();
    const struct {
        QStringList arguments;
        Action action;
        QString dataDirectory;
    } cases[] = {
        {{}, Action::Run, QString()},
        {{"--help"}, Action::Help, QString()},
        {{"-h"}, Action::Help, QString()},
        {{"--version"}, Action::Version, QString()},
        {{"--data-dir", "/srv/coach"}, Action::Run, "/srv/coach"},
        {{"--data-dir=/srv/coach"}, Action::Run, "/srv/coach"},
        {{"--data-dir", "club"}, Action::Run, here + "/club"},
        {{"--xdg-data"}, Action::Run, "/tmp/xdg-home/deduvere"},
        // The last folder named wins, as later options override earlier ones.
        {{"--xdg-data", "--data-dir", "/srv/coach"}, Action::Run, "/srv/coach"},
        {{"--data-dir", "/srv/coach", "--help"}, Action::Help, QString()},
    };
    // Each failure message carries the arguments joined by spaces, so a failing row can be told
    // apart from the others.
    for (const auto& c : cases) {
        const CommandLine line = parse(c.arguments);
        EXPECT_EQ(line.action, c.action) << c.arguments.join(u' ').toStdString();
        EXPECT_EQ(line.dataDirectory, c.dataDirectory) << c.arguments.join(u' ').toStdString();
        EXPECT_TRUE(line.error.isEmpty());
    }
}

TEST(CommandLineTest, XdgDataFallsBackToTheHomeFolder) {
    // Without XDG_DATA_HOME, --xdg-data falls back to .local/share under the home path, with the
    // program's folder appended.
    qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(parse({"--xdg-data"}).dataDirectory, QDir::homePath() + QStringLiteral("/.local/share/deduvere"));
}

TEST(CommandLineTest, RefusedLinesSayWhyInItalian) {
    const struct {
        QStringList arguments;
        const char* error;
    } cases[] = {
        {{"--data-dir"}, "l’opzione --data-dir richiede il nome di una cartella"},
        {{"--data-dir="}, "l’opzione --data-dir richiede il nome di una cartella"},
        {{"--color"}, "opzione sconosciuta: --color"},
        {{"-x", "--help"}, "opzione sconosciuta: -x"},
        {{"scheda.sqlite"}, "argomento inatteso: scheda.sqlite"},
    };
    // A refused line must carry the Error action and exactly the expected message; the -x case
    // shows that an unknown option is refused even when --help follows it.
    for (const auto& c : cases) {
        const CommandLine line = parse(c.arguments);
        EXPECT_EQ(line.action, Action::Error);
        EXPECT_EQ(line.error, QString::fromUtf8(c.error));
    }
}

TEST(CommandLineTest, HelpAndVersionAreItalianAndNameEveryOption) {
    const QString help = commandLineHelp();
    EXPECT_TRUE(help.startsWith(QStringLiteral("Uso: deduvere [OPZIONE]...\n")));
    for (const char* option : {"--data-dir CARTELLA", "--xdg-data", "-h, --help", "--version"})
        EXPECT_TRUE(help.contains(QString::fromLatin1(option))) << option;
    // DEDUVERE_PROJECT_VERSION is a string macro, joined into the literal by adjacent string
    // concatenation.
    EXPECT_EQ(commandLineVersion(), QStringLiteral("deduvere " DEDUVERE_PROJECT_VERSION "\n"));
}

} // namespace
