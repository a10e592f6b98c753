/*
 * Runs the Secret Service keyring against a real gnome-keyring-daemon on a private D-Bus bus, so
 * the tests touch no keyring of the user's. PrivateSecretService starts the daemon with its own
 * home, data and runtime folders, and waits until the secrets name is registered on the bus. The
 * first test then writes, reads back, overwrites and removes a secret. The second checks that
 * isAvailable is false both on a bare bus and on a bus that cannot be reached.
 */
#include "core/platform/keyring.h"
#include "support/await_task.h"
#include "support/private_bus.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

using namespace deduvere;
using namespace deduvere::test;
using namespace Qt::StringLiterals;

namespace {

// GNOME Keyring's Secret Service on a private bus, with a login keyring of its own, unlocked.
class PrivateSecretService {
public:
    explicit PrivateSecretService(const PrivateBus& bus) {
        // The XDG base directory rules expect the runtime folder to be accessible only to its
        // owner, hence the owner-only permissions set next.
        for (const char* folder : {"run", "data"})
            QDir(home_.path()).mkpath(QString::fromLatin1(folder));
        QFile::setPermissions(home_.filePath(u"run"_s),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, bus.address());
        environment.insert(u"HOME"_s, home_.path());
        environment.insert(u"XDG_DATA_HOME"_s, home_.filePath(u"data"_s));
        environment.insert(u"XDG_RUNTIME_DIR"_s, home_.filePath(u"run"_s));
        daemon_.setProcessEnvironment(environment);
        daemon_.start(u"gnome-keyring-daemon"_s,
                      {u"--foreground"_s, u"--unlock"_s, u"--components=secrets"_s});
        if (!daemon_.waitForStarted(10000))
            throw std::runtime_error("gnome-keyring-daemon did not start");
        // With --unlock the daemon reads the login keyring's password from standard input; closing
        // the write channel ends that input so the daemon can go on.
        daemon_.write("login password\n");
        daemon_.closeWriteChannel();
        const QDeadlineTimer deadline(15000);
        // Polls the bus for the service name, processing events up to 50 ms at a time, and gives
        // up after 15 s or as soon as the daemon has exited.
        while (!bus.connection().interface()->isServiceRegistered(u"org.freedesktop.secrets"_s)) {
            if (deadline.hasExpired() || daemon_.state() == QProcess::NotRunning)
                throw std::runtime_error("the Secret Service did not start");
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
    }
    ~PrivateSecretService() {
        // The daemon is killed and then waited for, so the process has ended before the temporary
        // home is removed.
        daemon_.kill();
        daemon_.waitForFinished();
    }

private:
    QTemporaryDir home_;
    QProcess daemon_;
};

// Turns the awaited optional SecretBytes into a plain byte array for comparison, keeping nullopt
// for a secret that is not stored.
std::optional<QByteArray> readBack(SecretServiceKeyring& keyring, const QString& name) {
    const std::optional<SecretBytes> secret = awaitTask(keyring.read(name));
    if (!secret)
        return std::nullopt;
    return secret->view().toByteArray();
}

TEST(KeyringTest, StoresReadsBackAndRemovesASecretInTheSecretService) {
    // GLib's shared connection to the session bus, which QtKeychain's libsecret opens, raises
    // SIGTERM once that bus goes away at the test's end.
    std::signal(SIGTERM, SIG_IGN);
    PrivateBus bus;
    // QtKeychain reaches the Secret Service through the session bus of the environment.
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    const PrivateSecretService service(bus);
    SecretServiceKeyring keyring(bus.connection());
    EXPECT_TRUE(awaitTask(keyring.isAvailable()));

    const QString name = u"auto_backup_password"_s;
    EXPECT_EQ(readBack(keyring, name), std::nullopt);
    // Non-ASCII letters and a control byte check that the secret round-trips as raw bytes.
    const QByteArray password = "pàssword di prova\x01 lunga";
    awaitTask(keyring.write(name, SecretBytes(password)));
    EXPECT_EQ(readBack(keyring, name), password);
    EXPECT_EQ(readBack(keyring, u"other_name"_s), std::nullopt);
    // Writing the same name again must replace the stored value, as the read-back of "seconda"
    // shows.
    awaitTask(keyring.write(name, SecretBytes(QByteArrayView("seconda"))));
    EXPECT_EQ(readBack(keyring, name), QByteArray("seconda"));
    awaitTask(keyring.remove(name));
    EXPECT_EQ(readBack(keyring, name), std::nullopt);
    // Removing what is not there is no failure.
    awaitTask(keyring.remove(name));
}

// A bus that starts nothing on demand, without the desktop's services.
const char* bareBusConfig =
    R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

TEST(KeyringTest, WithoutASecretServiceOnTheBusTheKeyringIsUnavailable) {
    QFile config(u"bare-bus.conf"_s);
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(bareBusConfig);
    config.close();
    // Starts the bus from the config file written above, so no service on it owns the secrets
    // name.
    const PrivateBus bus(u"--config-file="_s + QFileInfo(config).absoluteFilePath());
    SecretServiceKeyring keyring(bus.connection());
    EXPECT_FALSE(awaitTask(keyring.isAvailable()));
    // A bus that cannot be reached at all.
    SecretServiceKeyring unreachable(
        QDBusConnection::connectToBus(u"unix:path=/nonexistent"_s, u"nowhere"_s));
    EXPECT_FALSE(awaitTask(unreachable.isAvailable()));
}

} // namespace
