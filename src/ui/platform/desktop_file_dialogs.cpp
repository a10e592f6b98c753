#include "ui/platform/desktop_file_dialogs.h"

#include "core/platform/async/next_signal.h"
#include "core/platform/file_io.h"

#include <QApplication>
#include <QFileDialog>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

// Built outside the coroutines: g++ 12 mishandles braced lists inside a coroutine body.
QFileDialog* makeQtDialog(const QString& title, const std::optional<FileFilter>& filter,
                          const std::optional<QString>& proposedName) {
    auto* dialog = new QFileDialog(QApplication::activeWindow(), title);
    dialog->setWindowModality(Qt::NonModal);
    if (proposedName) {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->selectFile(*proposedName);
    } else {
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
    }
    if (filter)
        dialog->setNameFilter(u"%1 (%2)"_s.arg(filter->name, filter->patterns.join(QLatin1Char(' '))));
    return dialog;
}

} // namespace

DesktopFileDialogs::DesktopFileDialogs(QDBusConnection bus)
    : portal_(std::move(bus)) {}

bool DesktopFileDialogs::usePortal() {
    if (!portalAvailable_)
        portalAvailable_ = portal_.isAvailable();
    return *portalAvailable_;
}

QCoro::Task<std::optional<QByteArray>> DesktopFileDialogs::openFile(QString title, FileFilter filter) {
    QCoro::Task<std::optional<QString>> choosing = choosePathToOpen(std::move(title), std::move(filter));
    const std::optional<QString> path = co_await choosing;
    if (!path)
        co_return std::nullopt;
    QCoro::Task<QByteArray> reading = readWholeFile(*path);
    co_return co_await reading;
}

QCoro::Task<std::optional<QString>> DesktopFileDialogs::saveFile(QString title, QString proposedName,
                                                                 QByteArray bytes) {
    QCoro::Task<std::optional<QString>> choosing =
        choosePathToSave(std::move(title), std::move(proposedName));
    std::optional<QString> path = co_await choosing;
    if (!path)
        co_return std::nullopt;
    QCoro::Task<void> writing = writeFileAtomically(*path, std::move(bytes));
    co_await writing;
    co_return path;
}

QCoro::Task<std::optional<QString>> DesktopFileDialogs::choosePathToOpen(QString title, FileFilter filter) {
    std::optional<FileFilter> chosenFilter = std::move(filter);
    QCoro::Task<std::optional<QString>> choosing = choose(std::move(title), std::move(chosenFilter), std::nullopt);
    co_return co_await choosing;
}

QCoro::Task<std::optional<QString>> DesktopFileDialogs::choosePathToSave(QString title,
                                                                         QString proposedName) {
    std::optional<QString> name = std::move(proposedName);
    QCoro::Task<std::optional<QString>> choosing = choose(std::move(title), std::nullopt, std::move(name));
    co_return co_await choosing;
}

QCoro::Task<std::optional<QString>> DesktopFileDialogs::choose(QString title, std::optional<FileFilter> filter,
                                                               std::optional<QString> proposedName) {
    // Named tasks: g++ 12 mishandles a temporary task awaited in place.
    if (usePortal()) {
        try {
            QCoro::Task<std::optional<QString>> choosing = proposedName
                                                               ? portal_.chooseFileToSave(title, *proposedName)
                                                               : portal_.chooseFileToOpen(title, *filter);
            co_return co_await choosing;
        } catch (const PortalUnavailable&) {
            // Asked again next time: the portal may come back.
            portalAvailable_.reset();
        }
    }
    QCoro::Task<std::optional<QString>> choosing =
        chooseWithQtDialog(std::move(title), std::move(filter), std::move(proposedName));
    co_return co_await choosing;
}

QCoro::Task<std::optional<QString>> DesktopFileDialogs::chooseWithQtDialog(QString title,
                                                                         std::optional<FileFilter> filter,
                                                                         std::optional<QString> proposedName) {
    QPointer<QFileDialog> dialog = makeQtDialog(title, filter, proposedName);
    dialog->show();
    NextSignal finished(dialog.data(), &QDialog::finished);
    const std::optional<int> result = co_await finished;
    if (!dialog)
        co_return std::nullopt;
    dialog->deleteLater();
    if (result != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        co_return std::nullopt;
    co_return dialog->selectedFiles().front();
}

} // namespace deduvere
