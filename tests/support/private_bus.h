#pragma once

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QCoreApplication>
#include <QUuid>

#include <stdexcept>

namespace deduvere::test {

// A session bus of the test's own (dbus-daemon), optionally with the fake file-chooser portal.
class PrivateBus {
public:
    // config: the daemon's configuration, the session's (which starts the desktop's services on
    // demand) unless given.
    explicit PrivateBus(const QString& config = QStringLiteral("--session")) {
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {config, QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!daemon_.waitForReadyRead(10000))
            throw std::runtime_error("dbus-daemon did not start");
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
        connectionName_ = QUuid::createUuid().toString();
    }

    ~PrivateBus() {
        portal_.kill();
        portal_.waitForFinished();
        QDBusConnection::disconnectFromBus(connectionName_);
        daemon_.kill();
        daemon_.waitForFinished();
    }

    const QString& address() const { return address_; }

    QDBusConnection connection() const { return QDBusConnection::connectToBus(address_, connectionName_); }

    // Starts the fake portal answering as described in fake_portal.py; waits until it is on the bus.
    void startPortal(const QString& answer, const QString& recordFile, bool early = false) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
        environment.insert(QStringLiteral("FAKE_PORTAL_ANSWER"), answer);
        environment.insert(QStringLiteral("FAKE_PORTAL_RECORD"), recordFile);
        environment.insert(QStringLiteral("FAKE_PORTAL_EARLY"), early ? QStringLiteral("1") : QStringLiteral("0"));
        portal_.setProcessEnvironment(environment);
        portal_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        portal_.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(DEDUVERE_FAKE_PORTAL)});
        const QDeadlineTimer deadline(15000);
        while (!connection().interface()->isServiceRegistered(QStringLiteral("org.freedesktop.portal.Desktop"))) {
            if (deadline.hasExpired() || portal_.state() == QProcess::NotRunning)
                throw std::runtime_error("the fake portal did not start");
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
    }

    // The portal leaves the bus, as when the desktop's portal service stops.
    void stopPortal() {
        portal_.kill();
        portal_.waitForFinished();
        const QDeadlineTimer deadline(15000);
        while (connection().interface()->isServiceRegistered(QStringLiteral("org.freedesktop.portal.Desktop"))) {
            if (deadline.hasExpired())
                throw std::runtime_error("the fake portal did not leave the bus");
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
    }

private:
    QProcess daemon_;
    QProcess portal_;
    QString address_;
    QString connectionName_;
};

} // namespace deduvere::test
