/*
 * Keeps the program's secrets in the desktop's Secret Service through QtKeychain jobs. finish()
 * drives each job to its end and turns any failure except a missing entry into an AppError.
 * isAvailable asks the session bus whether the secret service owns its name or can be started.
 */
#include "core/platform/keyring.h"

#include "core/platform/async/next_signal.h"

#include <QCoro/QCoroDBusPendingCall>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QTimer>
#include <qt6keychain/keychain.h>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

const QString secretService = u"org.freedesktop.secrets"_s;
const QString keychainService = u"Deduvere"_s;

// Builds a call to the bus daemon's own interface, used here for ListNames and
// ListActivatableNames.
QDBusMessage busCall(const QString& method) {
    return QDBusMessage::createMethodCall(u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s,
                                          u"org.freedesktop.DBus"_s, method);
}

// True only for a real reply whose first argument, a list of bus names, contains the secret
// service's name.
bool listed(const QDBusMessage& reply) {
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().front().toStringList().contains(secretService);
}

// Runs the job to its end; a failure other than an entry not found is thrown.
QCoro::Task<void> finish(QKeychain::Job& job) {
    // The jobs live on their callers' stacks, so a job must not delete itself when it finishes.
    job.setAutoDelete(false);
    NextSignal finished(&job, &QKeychain::Job::finished);
    // Started once the wait listens: a job that fails at once says so while it starts.
    QTimer::singleShot(0, &job, [&job] { job.start(); });
    co_await finished;
    if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound)
        throw AppError(u"Il portachiavi non risponde: "_s + job.errorString());
}

} // namespace

QString Keyring::unavailableText() {
    return u"Il portachiavi non è disponibile"_s;
}

SecretServiceKeyring::SecretServiceKeyring(QDBusConnection bus)
    : bus_(std::move(bus)) {}

// Running owners are asked first; the list of startable names is asked only when no running owner
// holds the name.
QCoro::Task<bool> SecretServiceKeyring::isAvailable() {
    if (!bus_.isConnected())
        co_return false;
    QDBusPendingCall running = bus_.asyncCall(busCall(u"ListNames"_s));
    if (listed(co_await running))
        co_return true;
    QDBusPendingCall startable = bus_.asyncCall(busCall(u"ListActivatableNames"_s));
    co_return listed(co_await startable);
}

QCoro::Task<std::optional<SecretBytes>> SecretServiceKeyring::read(QString name) {
    QKeychain::ReadPasswordJob job(keychainService);
    job.setKey(name);
    co_await finish(job);
    // finish let EntryNotFound through without throwing, so it is told apart here as nothing kept.
    if (job.error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    // Read in place: no copy of the job's bytes outlives it.
    SecretBytes secret(QByteArrayView(job.binaryData()));
    co_return secret;
}

QCoro::Task<void> SecretServiceKeyring::write(QString name, SecretBytes secret) {
    QKeychain::WritePasswordJob job(keychainService);
    job.setKey(name);
    job.setBinaryData(secret.view().toByteArray());
    co_await finish(job);
}

QCoro::Task<void> SecretServiceKeyring::remove(QString name) {
    QKeychain::DeletePasswordJob job(keychainService);
    job.setKey(name);
    // A missing entry passes finish quietly, so removing an absent name succeeds.
    co_await finish(job);
}

} // namespace deduvere
