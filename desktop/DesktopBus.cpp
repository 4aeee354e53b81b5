#include "desktop/DesktopBus.h"

#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QFile>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QSet>
#include <QSocketNotifier>
#include <QStringList>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <future>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

Q_LOGGING_CATEGORY(BusLog, "tavrelo.bus")

Q_LOGGING_CATEGORY(DesktopLog, "tavrelo.desktop")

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
    return QString::fromUtf8(BuildSettings::ApplicationId);
}

QString BatchEndedSummary(TBatchEnd End, const TBatchTally& Tally)
{
    if (End == TBatchEnd::StartFailed)
        return TDesktopNotifier::tr("Conversion stopped: the converter could not start");
    if (End == TBatchEnd::Stopped)
        return TDesktopNotifier::tr("Conversion stopped");
    if (Tally.Failed == 0 && Tally.NotConverted == 0)
        return TDesktopNotifier::tr("Conversion finished");
    return Tally.Made == 0 ? TDesktopNotifier::tr("Conversion failed")
                           : TDesktopNotifier::tr("Conversion finished with errors");
}

QString BatchEndedBody(const TBatchTally& Tally)
{
    // English says one file in a text of its own; %n gives other languages their plural forms.
    QString Body = Tally.Made == 0   ? TDesktopNotifier::tr("No files converted")
                   : Tally.Made == 1 ? TDesktopNotifier::tr("1 file converted")
                                     : TDesktopNotifier::tr("%n files converted", nullptr, Tally.Made);
    if (Tally.Failed > 0)
        Body += TDesktopNotifier::tr(", %n failed", nullptr, Tally.Failed);
    if (Tally.NotConverted > 0)
        Body += TDesktopNotifier::tr(", %n not converted", nullptr, Tally.NotConverted);
    return Body + QLatin1Char('.');
}

// A bus answers its greeting within this, or it is taken for hung.
constexpr int ProbeTimeoutMs = 3000;

// The buses of this process that answered once: Qt's connection to them is made, or made at
// once, and they are not asked again.
QSet<QString>& AnsweredBuses()
{
    static QSet<QString> Buses;
    return Buses;
}

// The address of the session bus as the D-Bus library finds it: the environment's, else the
// user's bus in the runtime folder.
QString SessionBusAddress()
{
    const QString Address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (!Address.isEmpty())
        return Address;
    const QString Runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (Runtime.isEmpty() || access(QFile::encodeName(Runtime + QStringLiteral("/bus")).constData(), F_OK) != 0)
        return {};
    return QStringLiteral("unix:path=") + Runtime + QStringLiteral("/bus");
}

// The address of the system bus as the D-Bus library finds it.
QString SystemBusAddress()
{
    const QString Address = qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS");
    return Address.isEmpty() ? QStringLiteral("unix:path=/var/run/dbus/system_bus_socket") : Address;
}

// A socket connecting, without waiting, to the first Unix socket of a D-Bus address
// ("unix:path=…" or "unix:abstract=…", values %-escaped); -1 when there is none or it refuses.
int ConnectToBusSocket(const QString& Address)
{
    for (const QString& Entry : Address.split(u';', Qt::SkipEmptyParts)) {
        if (!Entry.startsWith(QLatin1String("unix:")))
            continue;
        for (const QString& Pair : Entry.mid(5).split(u',', Qt::SkipEmptyParts)) {
            const bool Abstract = Pair.startsWith(QLatin1String("abstract="));
            if (!Abstract && !Pair.startsWith(QLatin1String("path=")))
                continue;
            const QByteArray Path = QByteArray::fromPercentEncoding(Pair.section(u'=', 1).toUtf8());
            sockaddr_un Socket{};
            Socket.sun_family = AF_UNIX;
            const qsizetype At = Abstract ? 1 : 0; // an abstract name starts with a zero byte
            if (Path.isEmpty() || size_t(At + Path.size()) >= sizeof Socket.sun_path)
                return -1;
            std::memcpy(Socket.sun_path + At, Path.constData(), size_t(Path.size()));
            const auto Length = socklen_t(offsetof(sockaddr_un, sun_path) + size_t(At + Path.size() + (Abstract ? 0 : 1)));
            const int Fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (Fd < 0)
                return -1;
            if (connect(Fd, reinterpret_cast<const sockaddr*>(&Socket), Length) != 0) {
                close(Fd);
                return -1;
            }
            return Fd;
        }
    }
    return -1;
}

// A socket to the bus at Address with the greeting of its authentication sent, which a bus
// answers at once; -1 when the bus cannot be reached.
int GreetBus(const QString& Address)
{
    const int Fd = ConnectToBusSocket(Address);
    const QByteArray Greeting =
        QByteArray("\0AUTH EXTERNAL ", 15) + QByteArray::number(uint(getuid())).toHex() + QByteArray("\r\n");
    if (Fd >= 0 && send(Fd, Greeting.constData(), size_t(Greeting.size()), MSG_NOSIGNAL) != Greeting.size()) {
        close(Fd);
        return -1;
    }
    return Fd;
}
}

namespace {
std::atomic<bool> GivenUp = false;
}

bool GiveUpSessionBusIfHung(int TimeoutMs)
{
    const QString Address = SessionBusAddress();
    const int Fd = Address.isEmpty() ? -1 : GreetBus(Address);
    // No bus, or one that refuses: Qt's own connect fails at once too.
    if (Fd < 0)
        return false;
    pollfd Answer{Fd, POLLIN, 0};
    const QDeadlineTimer Deadline(TimeoutMs);
    int Ready;
    do
        Ready = poll(&Answer, 1, int(Deadline.remainingTime()));
    while (Ready < 0 && errno == EINTR && !Deadline.hasExpired());
    close(Fd);
    if (Ready != 0)
        return false;
    GivenUp = true;
    qCWarning(BusLog, "the bus of the session did not answer within %d ms; going on without it", TimeoutMs);
    // Qt's own users of the session bus (the accessibility bridge as the window is built, the
    // platform theme) ask it without a time limit; an address that fails at once keeps them
    // from waiting. The accessibility bus named by AT_SPI_BUS_ADDRESS is still reached.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null/tavrelo-session-bus-hung");
    return true;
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

TLazyBus::TLazyBus(const QString& BusAddress, QDBusConnection::BusType Type) : Address(BusAddress), BusType(Type)
{
    ProbeTimer.setSingleShot(true);
    ProbeTimer.setInterval(ProbeTimeoutMs);
    connect(&ProbeTimer, &QTimer::timeout, this, [this] { ProbeAnswered(false); });
}

TLazyBus::~TLazyBus()
{
    CloseProbe();
}

void TLazyBus::Use(std::function<void(QDBusConnection&)> Act, std::function<void()> Without)
{
    if (State == TState::Idle)
        StartProbe();
    if (State == TState::Up)
        Act(*Bus);
    else if (State == TState::Probing)
        Waiting.push_back({std::move(Act), std::move(Without)});
    else if (Without)
        Without();
}

void TLazyBus::GiveUpWaiting()
{
    std::vector<TWaiting> Given;
    Given.swap(Waiting);
    for (const TWaiting& Each : Given)
        if (Each.Without)
            Each.Without();
}

void TLazyBus::StartProbe()
{
    const QString Resolved = !Address.isEmpty()                      ? Address
        : BusType == QDBusConnection::SystemBus ? SystemBusAddress()
                                                : SessionBusAddress();
    // A bus given up at start-up may still hold Qt's bus thread: Qt's connect would wait on it.
    if (Resolved.isEmpty() || BusGivenUp()) {
        State = TState::Down;
        return;
    }
    if (AnsweredBuses().contains(Resolved)) {
        ConnectNow();
        return;
    }
    // A missing or refusing socket fails here, at once; one that takes the connection must
    // answer the greeting of the bus's authentication.
    ProbeFd = GreetBus(Resolved);
    if (ProbeFd < 0) {
        State = TState::Down;
        return;
    }
    State = TState::Probing;
    ProbeWatch = new QSocketNotifier(ProbeFd, QSocketNotifier::Read, this);
    connect(ProbeWatch, &QSocketNotifier::activated, this, [this, Resolved] {
        char Answer[64];
        const ssize_t Count = recv(ProbeFd, Answer, sizeof Answer, MSG_DONTWAIT);
        if (Count < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        if (Count > 0)
            AnsweredBuses().insert(Resolved);
        ProbeAnswered(Count > 0);
    });
    ProbeTimer.start();
}

void TLazyBus::ProbeAnswered(bool Alive)
{
    if (State != TState::Probing)
        return;
    ProbeTimer.stop();
    CloseProbe();
    if (Alive) {
        ConnectNow();
    } else {
        State = TState::Down;
        GiveUpWaiting();
    }
}

void TLazyBus::ConnectNow()
{
    // The bus has just answered: Qt's connect goes through at once.
    QDBusConnection Connected = !Address.isEmpty()
        ? QDBusConnection::connectToBus(Address, QStringLiteral("tavrelo ") + Address)
        : BusType == QDBusConnection::SystemBus ? QDBusConnection::systemBus()
                                                : QDBusConnection::sessionBus();
    State = Connected.isConnected() ? TState::Up : TState::Down;
    if (State == TState::Down) {
        GiveUpWaiting();
        return;
    }
    Bus = Connected;
    std::vector<TWaiting> Acts;
    Acts.swap(Waiting);
    for (const TWaiting& Each : Acts)
        Each.Act(*Bus);
}

void TLazyBus::CloseProbe()
{
    if (ProbeWatch) {
        ProbeWatch->setEnabled(false);
        ProbeWatch->deleteLater();
        ProbeWatch = nullptr;
    }
    if (ProbeFd >= 0) {
        close(ProbeFd);
        ProbeFd = -1;
    }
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
    // The figures of now: sent later, they are still the ones that were shown in turn.
    QDBusMessage Update =
        QDBusMessage::createSignal(LauncherEntryPath, LauncherEntryInterface, QStringLiteral("Update"));
    Update << QStringLiteral("application://%1.desktop").arg(DesktopId()) << Query();
    Bus.Use([this, Update](QDBusConnection& Connection) {
        if (!Registered)
            Registered = Connection.registerObject(LauncherEntryPath, this, QDBusConnection::ExportScriptableSlots);
        Connection.send(Update);
    });
}

TDesktopNotifier::TDesktopNotifier(const QString& BusAddress, QObject* Parent) : QObject(Parent), Bus(BusAddress) {}

void TDesktopNotifier::NotifyBatchEnded(TBatchEnd End, const TBatchTally& Tally, const QString& OutputFolder,
                                        const QStringList& Made)
{
    Bus.Use([=, this](QDBusConnection& Connection) { Notify(Connection, End, Tally, OutputFolder, Made); });
}

void TDesktopNotifier::Notify(QDBusConnection& Connection, TBatchEnd End, const TBatchTally& Tally,
                              const QString& OutputFolder, const QStringList& Made)
{
    if (!Listening) {
        // From any sender, so that connecting asks the bus nothing; the server is checked on arrival.
        Connection.connect(QString(), NotificationsPath, NotificationsService, QStringLiteral("ActionInvoked"), this,
                           SLOT(ActionInvoked(uint, QString, QDBusMessage)));
        Connection.connect(QString(), NotificationsPath, NotificationsService, QStringLiteral("NotificationClosed"),
                           this, SLOT(NotificationClosed(uint, uint, QDBusMessage)));
        Listening = true;
    }
    // Offered without asking the server's capabilities: one without actions ignores them. A batch
    // that converted nothing has no output worth opening.
    QStringList Actions;
    if (Tally.Made > 0)
        Actions = QStringList{QStringLiteral("default"), tr("Open Folder"), OpenFolderAction, tr("Open Folder")};
    QDBusMessage Notify = QDBusMessage::createMethodCall(NotificationsService, NotificationsPath, NotificationsService,
                                                         QStringLiteral("Notify"));
    // The icon is installed under the desktop entry's name; -1 leaves the expiry to the server.
    Notify << QCoreApplication::applicationName() << uint(0) << DesktopId() << BatchEndedSummary(End, Tally)
           << BatchEndedBody(Tally) << Actions
           << QVariantMap{{QStringLiteral("desktop-entry"), DesktopId()}} << -1;
    auto* Watcher = new QDBusPendingCallWatcher(Connection.asyncCall(Notify, NotifyTimeout), this);
    const bool OffersFolder = !Actions.isEmpty();
    connect(Watcher, &QDBusPendingCallWatcher::finished, this,
            [this, OutputFolder, Made, OffersFolder](QDBusPendingCallWatcher* Call) {
                Call->deleteLater();
                // An error (no server, or a refusal) is left unsaid: the notification is only a courtesy.
                const QDBusPendingReply<uint> Reply = *Call;
                if (Reply.isValid() && OffersFolder)
                    Shown.insert(Reply.value(), {Reply.reply().service(), OutputFolder, Made});
            });
}

void TDesktopNotifier::NotifyDiskFull(const QString& Text)
{
    Bus.Use([=](QDBusConnection& Connection) {
        QDBusMessage Notify = QDBusMessage::createMethodCall(NotificationsService, NotificationsPath,
                                                             NotificationsService, QStringLiteral("Notify"));
        Notify << QCoreApplication::applicationName() << uint(0) << DesktopId() << QCoreApplication::applicationName()
               << Text << QStringList() << QVariantMap{{QStringLiteral("desktop-entry"), DesktopId()}} << -1;
        Connection.asyncCall(Notify, NotifyTimeout);
    });
}

void TDesktopNotifier::ActionInvoked(uint Id, const QString& ActionKey, const QDBusMessage& Message)
{
    const auto Found = Shown.constFind(Id);
    // Ids are the server's, and other programs' notifications share the signal.
    if (Found == Shown.cend() || Found->Server != Message.service())
        return;
    if (ActionKey == QLatin1String("default") || ActionKey == OpenFolderAction)
        emit OpenFolderRequested(Found->Folder, Found->Made);
}

void TDesktopNotifier::NotificationClosed(uint Id, uint, const QDBusMessage& Message)
{
    const auto Found = Shown.constFind(Id);
    if (Found != Shown.cend() && Found->Server == Message.service())
        Shown.erase(Found);
}

TFileManager::TFileManager(const QString& BusAddress, int TimeoutMs, QObject* Parent)
    : QObject(Parent), Bus(BusAddress), Timeout(TimeoutMs)
{
}

void TFileManager::ShowItems(const QStringList& Files, const QString& Folder)
{
    if (Files.isEmpty()) {
        emit OpenFolderInstead(Folder);
        return;
    }
    Bus.Use([=, this](QDBusConnection& Connection) { Ask(Connection, Files, Folder); },
            [=, this] { emit OpenFolderInstead(Folder); });
}

void TFileManager::Ask(QDBusConnection& Connection, const QStringList& Files, const QString& Folder)
{
    QStringList Uris;
    for (const QString& File : Files)
        Uris << QString::fromUtf8(QUrl::fromLocalFile(File).toEncoded());
    QDBusMessage Call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    Call << Uris << QString();
    auto* Watcher = new QDBusPendingCallWatcher(Connection.asyncCall(Call, Timeout), this);
    connect(Watcher, &QDBusPendingCallWatcher::finished, this, [this, Folder](QDBusPendingCallWatcher* Answer) {
        Answer->deleteLater();
        if (Answer->isError()) {
            qCInfo(DesktopLog, "the file manager did not show the files (%s): opening their folder",
                   qPrintable(Answer->error().name()));
            emit OpenFolderInstead(Folder);
        }
    });
}
