#include "app/DesktopBus.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <memory>
#include <thread>

Q_LOGGING_CATEGORY(BusLog, "tavrelo.bus")

namespace {
const QString LauncherEntryInterface = QStringLiteral("com.canonical.Unity.LauncherEntry");
// Receivers listen to every path; one of the program's own keeps it apart from others.
const QString LauncherEntryPath = QStringLiteral("/org/tavrelo/Tavrelo/LauncherEntry");

const QString NotificationsService = QStringLiteral("org.freedesktop.Notifications");
const QString NotificationsPath = QStringLiteral("/org/freedesktop/Notifications");
const QString OpenFolderAction = QStringLiteral("open-folder");
// As long as a server waits for anything; the call is never waited for.
constexpr int NotifyTimeout = 25000;

QString DesktopId()
{
    return QGuiApplication::desktopFileName();
}

QString FilesText(int Count)
{
    return Count == 1 ? QStringLiteral("1 file") : QStringLiteral("%1 files").arg(Count);
}

QString BatchEndedSummary(int Converted, int Failed)
{
    if (Failed == 0)
        return QStringLiteral("Conversion finished");
    return Converted == 0 ? QStringLiteral("Conversion failed") : QStringLiteral("Conversion finished with errors");
}

QString BatchEndedBody(int Converted, int Failed)
{
    QString Body =
        Converted == 0 ? QStringLiteral("No files converted") : FilesText(Converted) + QStringLiteral(" converted");
    if (Failed > 0)
        Body += QStringLiteral(", %1 failed").arg(Failed);
    return Body + QLatin1Char('.');
}
}

namespace {
std::atomic<bool> GivenUp = false;
}

std::optional<QDBusConnection> ConnectBus(const QString& Address, int TimeoutMs)
{
    if (GivenUp)
        return std::nullopt;
    // A bus that is not there fails at once: its socket is missing or refuses. One that takes
    // the connection and never answers would keep Qt waiting for 25 s, so the connection is
    // made on a thread of its own and waited for only so long; a late one is left behind.
    using TResult = std::promise<std::optional<QDBusConnection>>;
    auto Result = std::make_shared<TResult>();
    std::future<std::optional<QDBusConnection>> Connected = Result->get_future();
    std::thread([Result, Address] {
        QDBusConnection Connection = Address.isEmpty()
            ? QDBusConnection::sessionBus()
            : QDBusConnection::connectToBus(Address, QStringLiteral("tavrelo ") + Address);
        Result->set_value(Connection.isConnected() ? std::optional(Connection) : std::nullopt);
    }).detach();
    if (Connected.wait_for(std::chrono::milliseconds(TimeoutMs)) != std::future_status::ready) {
        GivenUp = true;
        qCWarning(BusLog, "the bus %s did not answer within %d ms; going on without it",
                  Address.isEmpty() ? "of the session" : qPrintable(Address), TimeoutMs);
        return std::nullopt;
    }
    return Connected.get();
}

bool BusGivenUp()
{
    return GivenUp;
}

QDBusConnection* TLazyBus::Connection()
{
    if (!Attempted) {
        Attempted = true;
        Bus = ConnectBus(Address);
    }
    return Bus ? &*Bus : nullptr;
}

TLauncherEntry::TLauncherEntry(const QString& BusAddress, QObject* Parent) : QObject(Parent), Bus(BusAddress) {}

void TLauncherEntry::Show(double Fraction, int FilesLeft)
{
    const int NewPercent = int(std::lround(std::clamp(Fraction, 0.0, 1.0) * 100));
    const int NewLeft = std::max(FilesLeft, 0);
    if (Visible && NewPercent == Percent && NewLeft == Left)
        return;
    Visible = true;
    Percent = NewPercent;
    Left = NewLeft;
    SendUpdate();
}

void TLauncherEntry::Clear()
{
    if (!Visible)
        return;
    Visible = false;
    SendUpdate();
}

QVariantMap TLauncherEntry::Query() const
{
    return {{QStringLiteral("progress"), Percent / 100.0},
            {QStringLiteral("progress-visible"), Visible},
            {QStringLiteral("count"), qint64(Left)},
            {QStringLiteral("count-visible"), Visible}};
}

void TLauncherEntry::SendUpdate()
{
    QDBusConnection* Connection = Bus.Connection();
    if (!Connection)
        return;
    if (!Registered)
        Registered = Connection->registerObject(LauncherEntryPath, this, QDBusConnection::ExportScriptableSlots);
    QDBusMessage Update =
        QDBusMessage::createSignal(LauncherEntryPath, LauncherEntryInterface, QStringLiteral("Update"));
    Update << QStringLiteral("application://%1.desktop").arg(DesktopId()) << Query();
    Connection->send(Update);
}

TDesktopNotifier::TDesktopNotifier(const QString& BusAddress, QObject* Parent) : QObject(Parent), Bus(BusAddress) {}

void TDesktopNotifier::NotifyBatchEnded(int Converted, int Failed, const QString& OutputFolder)
{
    QDBusConnection* Connection = Bus.Connection();
    if (!Connection)
        return;
    if (!Listening) {
        // From any sender, so that connecting asks the bus nothing; the server is checked on arrival.
        Connection->connect(QString(), NotificationsPath, NotificationsService, QStringLiteral("ActionInvoked"), this,
                            SLOT(ActionInvoked(uint, QString, QDBusMessage)));
        Connection->connect(QString(), NotificationsPath, NotificationsService, QStringLiteral("NotificationClosed"),
                            this, SLOT(NotificationClosed(uint, uint, QDBusMessage)));
        Listening = true;
    }
    // Offered without asking the server's capabilities: one without actions ignores them. A batch
    // that converted nothing has no output worth opening.
    QStringList Actions;
    if (Converted > 0)
        Actions = QStringList{QStringLiteral("default"), QStringLiteral("Open Folder"), OpenFolderAction,
                              QStringLiteral("Open Folder")};
    QDBusMessage Notify = QDBusMessage::createMethodCall(NotificationsService, NotificationsPath, NotificationsService,
                                                         QStringLiteral("Notify"));
    // The icon is installed under the desktop entry's name; -1 leaves the expiry to the server.
    Notify << QCoreApplication::applicationName() << uint(0) << DesktopId() << BatchEndedSummary(Converted, Failed)
           << BatchEndedBody(Converted, Failed) << Actions
           << QVariantMap{{QStringLiteral("desktop-entry"), DesktopId()}} << -1;
    auto* Watcher = new QDBusPendingCallWatcher(Connection->asyncCall(Notify, NotifyTimeout), this);
    const bool OffersFolder = !Actions.isEmpty();
    connect(Watcher, &QDBusPendingCallWatcher::finished, this,
            [this, OutputFolder, OffersFolder](QDBusPendingCallWatcher* Call) {
                Call->deleteLater();
                // An error (no server, or a refusal) is left unsaid: the notification is only a courtesy.
                const QDBusPendingReply<uint> Reply = *Call;
                if (Reply.isValid() && OffersFolder)
                    Shown.insert(Reply.value(), {Reply.reply().service(), OutputFolder});
            });
}

void TDesktopNotifier::ActionInvoked(uint Id, const QString& ActionKey, const QDBusMessage& Message)
{
    const auto Found = Shown.constFind(Id);
    // Ids are the server's, and other programs' notifications share the signal.
    if (Found == Shown.cend() || Found->Server != Message.service())
        return;
    if (ActionKey == QLatin1String("default") || ActionKey == OpenFolderAction)
        emit OpenFolderRequested(Found->Folder);
}

void TDesktopNotifier::NotificationClosed(uint Id, uint, const QDBusMessage& Message)
{
    const auto Found = Shown.constFind(Id);
    if (Found != Shown.cend() && Found->Server == Message.service())
        Shown.erase(Found);
}
