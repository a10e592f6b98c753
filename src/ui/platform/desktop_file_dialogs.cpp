/*
 * Picks file and folder paths through the desktop portal when it answers, otherwise through a
 * non-modal Qt dialog. Whether the portal is available is asked once and cached; a
 * PortalUnavailable thrown during a request clears the cache, and that same request falls back to
 * Qt's dialog at once. Open and save share one path, told apart by whether a proposed name is
 * given. Qt dialogs are built by plain functions, awaited through their finished signal, then
 * deleted later.
 */
#include "ui/platform/desktop_file_dialogs.h"

#include "core/platform/async/next_signal.h"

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
    // A proposed name makes a save dialog that accepts paths not yet existing; without one the
    // dialog opens only an existing file.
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

QFileDialog* makeFolderDialog(const QString& title) {
    auto* dialog = new QFileDialog(QApplication::activeWindow(), title);
    dialog->setWindowModality(Qt::NonModal);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    return dialog;
}

} // namespace

DesktopFileDialogs::DesktopFileDialogs(QDBusConnection bus)
    : portal_(std::move(bus)) {}

bool DesktopFileDialogs::usePortal() {
    // Only an unknown state asks the bus; a reset after a failure makes the next call ask again.
    if (!portalAvailable_)
        portalAvailable_ = portal_.isAvailable();
    return *portalAvailable_;
}

QCoro::Task<std::optional<QString>> DesktopFileDialogs::choosePathToOpen(QString title, FileFilter filter) {
    std::optional<FileFilter> chosenFilter = std::move(filter);
    co_return co_await choose(std::move(title), std::move(chosenFilter), std::nullopt);
}

QCoro::Task<std::optional<QString>> DesktopFileDialogs::choosePathToSave(QString title,
                                                                         QString proposedName) {
    std::optional<QString> name = std::move(proposedName);
    co_return co_await choose(std::move(title), std::nullopt, std::move(name));
}

QCoro::Task<std::optional<QString>> DesktopFileDialogs::chooseFolder(QString title) {
    if (usePortal()) {
        try {
            co_return co_await portal_.chooseFolder(title);
        } catch (const PortalUnavailable&) {
            portalAvailable_.reset();
        }
    }
    QCoro::Task<std::optional<QString>> selecting = selectedBy(makeFolderDialog(title));
    co_return co_await selecting;
}

QCoro::Task<std::optional<QString>> DesktopFileDialogs::choose(QString title,
                                                               std::optional<FileFilter> filter,
                                                               std::optional<QString> proposedName) {
    if (usePortal()) {
        try {
            if (proposedName)
                co_return co_await portal_.chooseFileToSave(title, *proposedName);
            // Reached only from choosePathToOpen, which always passes a filter, so the filter
            // holds a value here.
            co_return co_await portal_.chooseFileToOpen(title, *filter);
        } catch (const PortalUnavailable&) {
            // Asked again next time: the portal may come back.
            portalAvailable_.reset();
        }
    }
    co_return co_await chooseWithQtDialog(std::move(title), std::move(filter), std::move(proposedName));
}

QCoro::Task<std::optional<QString>>
DesktopFileDialogs::chooseWithQtDialog(QString title, std::optional<FileFilter> filter,
                                       std::optional<QString> proposedName) {
    QCoro::Task<std::optional<QString>> selecting = selectedBy(makeQtDialog(title, filter, proposedName));
    co_return co_await selecting;
}

QCoro::Task<std::optional<QString>> DesktopFileDialogs::selectedBy(QFileDialog* shown) {
    // The guard turns null if the dialog is destroyed while waiting, for instance along with its
    // parent window; that case is then treated as a cancel.
    QPointer<QFileDialog> dialog = shown;
    dialog->show();
    NextSignal finished(dialog.data(), &QDialog::finished);
    const std::optional<int> result = co_await finished;
    if (!dialog)
        co_return std::nullopt;
    // deleteLater keeps the dialog alive while its selection is read below.
    dialog->deleteLater();
    if (result != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        co_return std::nullopt;
    co_return dialog->selectedFiles().front();
}

} // namespace deduvere
