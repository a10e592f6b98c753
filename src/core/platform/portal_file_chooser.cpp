/*
 * Asks the XDG desktop portal's FileChooser over D-Bus for one file or folder and returns its
 * local path. Each choice goes through request(), which calls OpenFile or SaveFile with options
 * built by the helpers below. It then waits for the Response signal of the Request object that the
 * call creates. A ResponseReceiver catches that signal, and a service watcher wakes the same wait
 * when the portal leaves the bus. The filter types get their own D-Bus marshalling, registered
 * once per process when a chooser is built.
 */
#include "core/platform/portal_file_chooser.h"

#include "core/errors.h"
#include "core/platform/async/next_signal.h"

#include <QCoro/QCoroDBusPendingCall>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusServiceWatcher>
#include <QRandomGenerator>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

const QString portalService = u"org.freedesktop.portal.Desktop"_s;
const QString portalPath = u"/org/freedesktop/portal/desktop"_s;
const QString chooserInterface = u"org.freedesktop.portal.FileChooser"_s;
const QString requestInterface = u"org.freedesktop.portal.Request"_s;

// One filter as the portal takes it: a name and (kind, pattern) pairs, kind 0 being a glob.
struct PortalFilter {
    QString name;
    QList<QPair<uint, QString>> patterns;
};
using PortalFilters = QList<PortalFilter>;

} // namespace
} // namespace deduvere

// These declarations let QVariant hold a filter or a list of filters, as the options map needs.
Q_DECLARE_METATYPE(deduvere::PortalFilter)
Q_DECLARE_METATYPE(deduvere::PortalFilters)

namespace deduvere {

namespace {

// Writes a filter as a structure of its name and an array of (uint, string) structures, the D-Bus
// signature (sa(us)).
QDBusArgument& operator<<(QDBusArgument& argument, const PortalFilter& filter) {
    argument.beginStructure();
    argument << filter.name;
    argument.beginArray(qMetaTypeId<QPair<uint, QString>>());
    for (const auto& [kind, pattern] : filter.patterns) {
        argument.beginStructure();
        argument << kind << pattern;
        argument.endStructure();
    }
    argument.endArray();
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalFilter& filter) {
    argument.beginStructure();
    argument >> filter.name;
    argument.beginArray();
    // Cleared first, so a filter that is read into twice does not keep its earlier patterns.
    filter.patterns.clear();
    while (!argument.atEnd()) {
        uint kind = 0;
        QString pattern;
        argument.beginStructure();
        argument >> kind >> pattern;
        argument.endStructure();
        filter.patterns.append({kind, pattern});
    }
    argument.endArray();
    argument.endStructure();
    return argument;
}

void registerTypes() {
    // The static local runs the registration on the first call only; later calls find it done.
    static const bool registered = [] {
        qDBusRegisterMetaType<QPair<uint, QString>>();
        qDBusRegisterMetaType<PortalFilter>();
        qDBusRegisterMetaType<PortalFilters>();
        return true;
    }();
    Q_UNUSED(registered);
}

// The Request object the portal will create for this caller and token.
QString requestPath(const QDBusConnection& bus, const QString& token) {
    // The sender is the unique bus name without its leading colon, with dots turned into
    // underscores: ":1.42" with token "deduvere7" gives
    // "/org/freedesktop/portal/desktop/request/1_42/deduvere7".
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return u"/org/freedesktop/portal/desktop/request/%1/%2"_s.arg(sender, token);
}

// Receives the Response signal of one Request, including one that arrives before the reply
// to the call that created it.
class ResponseReceiver : public QObject {
    Q_OBJECT

public:
    // Empty until a Response arrives; it stays empty when the wait ends because the portal left
    // the bus.
    std::optional<std::pair<uint, QVariantMap>> response;

public slots:
    // The signature must match the SLOT string that listen() and stopListening() use, since they
    // connect by name.
    void onResponse(uint code, const QVariantMap& results) {
        response = std::pair(code, results);
        emit received();
    }

signals:
    void received();
};

bool listen(QDBusConnection& bus, const QString& path, ResponseReceiver* receiver) {
    return bus.connect(portalService, path, requestInterface, u"Response"_s, receiver,
                       SLOT(onResponse(uint, QVariantMap)));
}

void stopListening(QDBusConnection& bus, const QString& path, ResponseReceiver* receiver) {
    bus.disconnect(portalService, path, requestInterface, u"Response"_s, receiver, SLOT(onResponse(uint, QVariantMap)));
}

// The bus's answers when nobody owns the portal's name, or its owner left without replying.
bool portalGone(const QString& errorName) {
    // A match makes request() throw PortalUnavailable instead of an AppError carrying the bus's
    // message.
    static const QStringList gone = {u"org.freedesktop.DBus.Error.ServiceUnknown"_s,
                                     u"org.freedesktop.DBus.Error.NameHasNoOwner"_s,
                                     u"org.freedesktop.DBus.Error.NoReply"_s, u"org.freedesktop.DBus.Error.Disconnected"_s};
    // A portal listed as startable whose start fails.
    return gone.contains(errorName) || errorName.startsWith(u"org.freedesktop.DBus.Error.Spawn."_s);
}

// Built outside the coroutines: g++ 12 mishandles braced lists inside a coroutine body.
QVariantMap openOptions(const FileFilter& filter) {
    // Each pattern becomes a glob pair of kind 0: "*.png" gives (0, "*.png").
    PortalFilter portalFilter{filter.name, {}};
    for (const QString& pattern : filter.patterns)
        portalFilter.patterns.append({0u, pattern});
    QVariantMap options;
    options.insert(u"modal"_s, false);
    options.insert(u"multiple"_s, false);
    // The one filter is both the whole list and the one preselected.
    options.insert(u"filters"_s, QVariant::fromValue(PortalFilters{portalFilter}));
    options.insert(u"current_filter"_s, QVariant::fromValue(portalFilter));
    return options;
}

QVariantMap saveOptions(const QString& proposedName) {
    QVariantMap options;
    options.insert(u"modal"_s, false);
    options.insert(u"current_name"_s, proposedName);
    return options;
}

QVariantMap folderOptions() {
    QVariantMap options;
    options.insert(u"modal"_s, false);
    // With directory set, OpenFile picks a folder instead of a file; chooseFolder relies on this.
    options.insert(u"directory"_s, true);
    return options;
}

} // namespace

PortalUnavailable::PortalUnavailable()
    : AppError(u"Il portale dei file del desktop non risponde"_s) {}

PortalFileChooser::PortalFileChooser(QDBusConnection bus)
    : bus_(std::move(bus)) {
    // Registration comes before any call that marshals a filter inside the options.
    registerTypes();
}

// Blocks for up to 2000 ms on the activatable list, and only when nobody owns the portal's name
// yet.
bool PortalFileChooser::isAvailable() const {
    if (!bus_.isConnected() || !bus_.interface())
        return false;
    if (bus_.interface()->isServiceRegistered(portalService))
        return true;
    const QDBusMessage call = QDBusMessage::createMethodCall(u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s,
                                                             u"org.freedesktop.DBus"_s, u"ListActivatableNames"_s);
    const QDBusMessage reply = bus_.call(call, QDBus::Block, 2000);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().front().toStringList().contains(portalService);
}

QCoro::Task<std::optional<QString>> PortalFileChooser::chooseFileToOpen(QString title, FileFilter filter) {
    QVariantMap options = openOptions(filter);
    const QString method = u"OpenFile"_s;
    co_return co_await request(method, title, std::move(options));
}

QCoro::Task<std::optional<QString>> PortalFileChooser::chooseFileToSave(QString title, QString proposedName) {
    QVariantMap options = saveOptions(proposedName);
    const QString method = u"SaveFile"_s;
    co_return co_await request(method, title, std::move(options));
}

QCoro::Task<std::optional<QString>> PortalFileChooser::chooseFolder(QString title) {
    QVariantMap options = folderOptions();
    const QString method = u"OpenFile"_s;
    co_return co_await request(method, title, std::move(options));
}

QCoro::Task<std::optional<QString>> PortalFileChooser::request(QString method, QString title, QVariantMap options) {
    // A random 32-bit number makes the token unique enough that the Request path can be known
    // before the call returns.
    const QString token = u"deduvere%1"_s.arg(QRandomGenerator::system()->generate());
    options.insert(u"handle_token"_s, token);
    QString path = requestPath(bus_, token);
    // Listening starts before the call, so that an early Response is not lost.
    auto receiver = std::make_unique<ResponseReceiver>();
    listen(bus_, path, receiver.get());
    // A portal that stops while its dialog is open never sends the Response.
    QDBusServiceWatcher watcher(portalService, bus_, QDBusServiceWatcher::WatchForUnregistration);
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceUnregistered, receiver.get(), &ResponseReceiver::received);

    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, chooserInterface, method);
    call << QString() << title << options;
    // The reply, which carries the Request's handle, may be awaited for up to an hour: 60 * 60 *
    // 1000 ms.
    QDBusPendingCall pending = bus_.asyncCall(call, 60 * 60 * 1000);
    const QDBusMessage reply = co_await pending;
    if (reply.type() == QDBusMessage::ErrorMessage) {
        // The listener is dropped before either throw, since no Request will answer a failed call.
        stopListening(bus_, path, receiver.get());
        if (portalGone(reply.errorName()))
            throw PortalUnavailable();
        throw AppError(reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage());
    }
    const QString handle = reply.arguments().value(0).value<QDBusObjectPath>().path();
    // When the portal names another path the listener moves there; an empty handle keeps the
    // predicted path.
    if (!handle.isEmpty() && handle != path) {
        // An older portal picks its own path.
        stopListening(bus_, path, receiver.get());
        path = handle;
        listen(bus_, path, receiver.get());
    }
    // A Response that came before the reply is already stored, and waiting for it again would
    // never end.
    if (!receiver->response) {
        NextSignal received(receiver.get(), &ResponseReceiver::received);
        co_await received;
    }
    stopListening(bus_, path, receiver.get());
    // Still empty here only when the watcher woke the wait.
    if (!receiver->response)
        throw PortalUnavailable();

    const auto [code, results] = *receiver->response;
    // Code 1 counts as a cancel and yields none; any other non-zero code is an abnormal end.
    if (code == 1)
        co_return std::nullopt;
    if (code != 0)
        throw AppError(u"La finestra di scelta dei file si è chiusa senza una scelta"_s);
    const QStringList uris = results.value(u"uris"_s).toStringList();
    if (uris.isEmpty())
        co_return std::nullopt;
    co_return QUrl(uris.front()).toLocalFile();
}

} // namespace deduvere

#include "portal_file_chooser.moc"
