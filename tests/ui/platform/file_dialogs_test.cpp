/*
 * Tests the desktop file dialogs against a portal service started on the test's own D-Bus. The
 * portal answers each request as startPortal was told: with a file URI, or by cancelling, failing,
 * closing, or vanishing mid-request. It writes each call it receives to a JSON-lines record, which
 * the fixture reads back to check the options sent. Other tests stop the portal or leave it out,
 * and check that the same calls then fall back to Qt's own non-modal QFileDialog, driven by typing
 * a path and accepting.
 */
#include "support/await_task.h"
#include "support/private_bus.h"
#include "support/widget_helpers.h"
#include "ui/platform/desktop_file_dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QUrl>

#include <gtest/gtest.h>

using namespace deduvere;
using namespace deduvere::test;

namespace {

class FileDialogsTest : public ::testing::Test {
protected:
    // Every file lives in the process's current directory.
    QString path(const char* name) const { return QDir::current().absoluteFilePath(QString::fromLatin1(name)); }
    // The answer passed to startPortal: "uri:" followed by the file's URL, as against the bare
    // words "cancel", "error", "other" and "vanish" used elsewhere.
    QString uri(const char* name) const { return QStringLiteral("uri:") + QUrl::fromLocalFile(path(name)).toString(); }

    void write(const char* name, const QByteArray& bytes) {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray read(const char* name) {
        QFile file(path(name));
        // A missing file reads as empty, so asked() then returns no calls.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // What the portal was asked, one object per call.
    QList<QJsonObject> asked() {
        QList<QJsonObject> calls;
        // Empty lines are skipped, including the one after the final newline.
        for (const QByteArray& line : read("portal-record.jsonl").split('\n'))
            if (!line.isEmpty())
                calls << QJsonDocument::fromJson(line).object();
        return calls;
    }

    // Tests that need one portal use this bus; the loops make a fresh bus per pass so each pass
    // starts its own portal.
    PrivateBus bus;
};

TEST_F(FileDialogsTest, OpenYieldsTheChosenPathWhetherTheResponseComesLateOrEarly) {
    // Runs once with the portal's early flag off and once on, covering a reply that arrives late
    // and one that arrives early.
    for (const bool early : {false, true}) {
        SCOPED_TRACE(early);
        write("logo.png", QByteArray("\x89PNG bytes", 10));
        PrivateBus ownBus;
        ownBus.startPortal(uri("logo.png"), path("portal-record.jsonl"), early);
        DesktopFileDialogs dialogs(ownBus.connection());
        EXPECT_EQ(awaitTask(dialogs.choosePathToOpen(QStringLiteral("Importa database"),
                                                     {QStringLiteral("Custom"), {QStringLiteral("*.zav")}})),
                  path("logo.png"));
    }
    // Both passes append to the same record file, hence two calls.
    const QList<QJsonObject> calls = asked();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].value(QStringLiteral("method")).toString(), QStringLiteral("OpenFile"));
    EXPECT_EQ(calls[0].value(QStringLiteral("title")).toString(), QStringLiteral("Importa database"));
    EXPECT_FALSE(calls[0].value(QStringLiteral("modal")).toBool());
    EXPECT_FALSE(calls[0].value(QStringLiteral("multiple")).toBool());
    // Each filter is [name, [[kind, pattern]]], kind 0 being a glob pattern in the portal's filter
    // format.
    EXPECT_EQ(QJsonDocument(calls[0].value(QStringLiteral("filters")).toArray()).toJson(QJsonDocument::Compact),
              QByteArray(R"([["Custom",[[0,"*.zav"]]]])"));
}

TEST_F(FileDialogsTest, SaveYieldsTheChosenPathAndTouchesNoFile) {
    write("backup.zav", QByteArray(1000, 'x'));
    bus.startPortal(uri("backup.zav"), path("portal-record.jsonl"));
    DesktopFileDialogs dialogs(bus.connection());
    EXPECT_EQ(awaitTask(dialogs.choosePathToSave(QStringLiteral("Esporta database"), QStringLiteral("deduvere_backup.zav"))),
              path("backup.zav"));
    // Choosing where to save must leave the existing file's 1000 bytes untouched.
    EXPECT_EQ(read("backup.zav"), QByteArray(1000, 'x'));
    const QList<QJsonObject> calls = asked();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].value(QStringLiteral("method")).toString(), QStringLiteral("SaveFile"));
    EXPECT_EQ(calls[0].value(QStringLiteral("current_name")).toString(), QStringLiteral("deduvere_backup.zav"));
    EXPECT_FALSE(calls[0].value(QStringLiteral("modal")).toBool());
    // Nothing is left beside the file.
    EXPECT_EQ(QDir::current().entryList(QDir::Files), (QStringList{"backup.zav", "portal-record.jsonl"}));
}

TEST_F(FileDialogsTest, CancelGivesNoneAndWritesNothing) {
    bus.startPortal(QStringLiteral("cancel"), path("portal-record.jsonl"));
    DesktopFileDialogs dialogs(bus.connection());
    // A cancel yields nullopt for both open and save, and no file named by the save is created.
    EXPECT_EQ(awaitTask(dialogs.choosePathToOpen(QString(), imageFileFilter())), std::nullopt);
    EXPECT_EQ(awaitTask(dialogs.choosePathToSave(QStringLiteral("Salva"), QStringLiteral("a.pdf"))), std::nullopt);
    EXPECT_EQ(QDir::current().entryList({QStringLiteral("*.pdf")}, QDir::Files), QStringList());
}

TEST_F(FileDialogsTest, PortalErrorsReachTheCaller) {
    const struct {
        const char* answer;
        const char* message;
    } cases[] = {{"error", "Accesso al portale negato"},
                 {"other", "La finestra di scelta dei file si è chiusa senza una scelta"}};
    for (const auto& c : cases) {
        PrivateBus ownBus;
        ownBus.startPortal(QString::fromLatin1(c.answer), path("portal-record.jsonl"));
        DesktopFileDialogs dialogs(ownBus.connection());
        EXPECT_EQ(errorOf(dialogs.choosePathToOpen(QString(), imageFileFilter())), QString::fromUtf8(c.message)) << c.answer;
    }
}

// The visible Qt file dialog, once it has opened.
QFileDialog* shownQtDialog() {
    QFileDialog* dialog = nullptr;
    // Polls the top-level windows until a visible QFileDialog appears.
    waitUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if ((dialog = qobject_cast<QFileDialog*>(widget)) && dialog->isVisible())
                return true;
        return false;
    });
    return dialog;
}

// Types the path into Qt's dialog, as a user does, and confirms it.
void chooseInQtDialog(QFileDialog* dialog, const QString& path) {
    dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
    static_cast<QDialog*>(dialog)->accept(); // QFileDialog hides accept()
}

TEST_F(FileDialogsTest, APortalThatGoesAwayGivesWayToQtsOwnDialog) {
    write("logo.png", QByteArray("logo"));
    write("other.png", QByteArray("other"));
    // In the first pass the portal is stopped and gone. In the second, a portal that vanishes
    // while a request is open takes its place. Both must end in Qt's dialog.
    for (const bool whileOpen : {false, true}) {
        SCOPED_TRACE(whileOpen);
        QFile::remove(path("a.pdf"));
        PrivateBus ownBus;
        ownBus.startPortal(uri("logo.png"), path("portal-record.jsonl"));
        DesktopFileDialogs dialogs(ownBus.connection());
        // The first request still goes through the working portal, so the fallback is tested after
        // a successful portal use.
        ASSERT_EQ(awaitTask(dialogs.choosePathToOpen(QString(), imageFileFilter())), path("logo.png"));
        ownBus.stopPortal();
        if (whileOpen)
            ownBus.startPortal(QStringLiteral("vanish"), path("portal-record.jsonl"));
        auto opening = dialogs.choosePathToOpen(QString(), imageFileFilter());
        chooseInQtDialog(shownQtDialog(), path("other.png"));
        EXPECT_EQ(awaitTask(std::move(opening)), path("other.png"));
        // As the event loop would before the next click: the dialog closed is deleted, and with it
        // whatever took it, still the active window here, as its parent.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // And so on afterwards, saving too.
        auto saving = dialogs.choosePathToSave(QStringLiteral("Salva"), QStringLiteral("a.pdf"));
        chooseInQtDialog(shownQtDialog(), path("a.pdf"));
        EXPECT_EQ(awaitTask(std::move(saving)), path("a.pdf"));
    }
}

TEST_F(FileDialogsTest, WithoutAPortalQtsOwnDialogOpensNotModal) {
    DesktopFileDialogs dialogs(bus.connection());
    auto opening = dialogs.choosePathToOpen(QString(), imageFileFilter());
    QFileDialog* dialog = shownQtDialog();
    EXPECT_EQ(dialog->windowModality(), Qt::NonModal);
    // The image filter reaches Qt's dialog as one name filter listing its extensions.
    EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("Image (*.bmp *.gif *.jpeg *.jpg *.png *.webp)")});
    // Rejecting the dialog ends the task with nullopt.
    dialog->reject();
    EXPECT_EQ(awaitTask(std::move(opening)), std::nullopt);
}

} // namespace

namespace {

TEST_F(FileDialogsTest, AFolderIsChosenThroughThePortalOrQtsOwnDialog) {
    QDir().mkpath(path("backups"));
    {
        PrivateBus ownBus;
        ownBus.startPortal(uri("backups"), path("portal-record.jsonl"));
        DesktopFileDialogs dialogs(ownBus.connection());
        EXPECT_EQ(awaitTask(dialogs.chooseFolder(QStringLiteral("Cartella dei backup"))), path("backups"));
    }
    const QList<QJsonObject> calls = asked();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].value(QStringLiteral("method")).toString(), QStringLiteral("OpenFile"));
    EXPECT_EQ(calls[0].value(QStringLiteral("title")).toString(), QStringLiteral("Cartella dei backup"));
    // A folder request goes through OpenFile with the directory flag set.
    EXPECT_TRUE(calls[0].value(QStringLiteral("directory")).toBool());
    EXPECT_FALSE(calls[0].value(QStringLiteral("modal")).toBool());

    // No portal on this bus: Qt's own dialog, for folders only.
    DesktopFileDialogs dialogs(bus.connection());
    auto choosing = dialogs.chooseFolder(QStringLiteral("Cartella dei backup"));
    QFileDialog* dialog = shownQtDialog();
    EXPECT_EQ(dialog->windowModality(), Qt::NonModal);
    // Qt's dialog is set to pick directories and to show only directories.
    EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
    EXPECT_TRUE(dialog->testOption(QFileDialog::ShowDirsOnly));
    chooseInQtDialog(dialog, path("backups"));
    EXPECT_EQ(awaitTask(std::move(choosing)), path("backups"));
}

} // namespace
