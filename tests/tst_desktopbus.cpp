// The task bar's progress and the notification at a batch's end go over a real bus, a private
// one started for the suite in place of the session's, to listeners and a fake notification
// server on it. Without a server or a bus nothing fails and nothing waits.
#include "BuildSettings.h"
#include "commands/ConvertCommand.h"
#include "commands/WatchCommand.h"
#include "desktop/DesktopBus.h"
#include "app/MOVUnit.h"
#include "desktop/SleepInhibitor.h"
#include "tests/support/WindowSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <cstring>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#ifdef TAVRELO_TEST_QPA
#include <qpa/qwindowsysteminterface.h>
#endif
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
const QString LauncherEntryInterface = QStringLiteral("com.canonical.Unity.LauncherEntry");
const QString NotificationsService = QStringLiteral("org.freedesktop.Notifications");
const QString NotificationsPath = QStringLiteral("/org/freedesktop/Notifications");
// Far above what a call that sends and returns takes, far below what a user would notice.
constexpr qint64 QuickMs = 100;

}

// moc needs the classes with signals and slots outside the anonymous namespace.

// Listens on the bus as a dock does, recording each launcher-entry update as "0.25 3" (progress
// and files left, both shown) or "hidden" (both hidden); anything else says what is wrong.
class TDockListener : public QObject {
    Q_OBJECT
public:
    // Updates keeps the order of arrival, which tests compare as a whole. It is cleared before
    // each test, while Path and Sender keep the values of the last update received.
    QStringList Updates;
    QString Path;
    QString Sender;
    // This is a running count that is not reset between tests, so a waiting test compares it with
    // the count it saw before.
    int Sentinels = 0;

public slots:
    // The slot takes the whole message rather than the unpacked arguments, because the path, the
    // sender and the signature are wanted too.
    void Update(const QDBusMessage& Message)
    {
        Path = Message.path();
        Sender = Message.service();
        Updates.append(Described(Message));
    }
    void Sentinel() { ++Sentinels; }

private:
    // The checks build on one another: the signature proves that there are two arguments of the
    // right kind before they are read, and the key list proves that the four values exist before
    // their types are compared. The first one that does not hold ends up in the text, so a failed
    // comparison shows the reason.
    static QString Described(const QDBusMessage& Message)
    {
        if (Message.signature() != QLatin1String("sa{sv}"))
            return QStringLiteral("signature ") + Message.signature();
        if (Message.arguments().at(0).toString() != QString(QStringLiteral("application://") + QLatin1String(BuildSettings::ApplicationId) + QStringLiteral(".desktop")))
            return QStringLiteral("app_uri ") + Message.arguments().at(0).toString();
        // A map nested in a message arrives as a QDBusArgument that is still packed, so it has to
        // be unpacked with qdbus_cast.
        const QVariantMap Properties = qdbus_cast<QVariantMap>(Message.arguments().at(1));
        // The keys of a QVariantMap come out sorted, so this list has to stay in alphabetical
        // order for the comparison to hold.
        const QStringList Keys{QStringLiteral("count"), QStringLiteral("count-visible"), QStringLiteral("progress"),
                               QStringLiteral("progress-visible")};
        if (Properties.keys() != Keys)
            return QStringLiteral("keys ") + Properties.keys().join(QLatin1Char(','));
        const QVariant Progress = Properties.value(QStringLiteral("progress"));
        const QVariant Count = Properties.value(QStringLiteral("count"));
        const QVariant ProgressVisible = Properties.value(QStringLiteral("progress-visible"));
        const QVariant CountVisible = Properties.value(QStringLiteral("count-visible"));
        // D-Bus sends the type along with each value, and a receiver may reject a plain int where
        // it expects 64 bits. The exact types are therefore part of what is tested.
        if (Progress.typeId() != QMetaType::Double || Count.typeId() != QMetaType::LongLong
            || ProgressVisible.typeId() != QMetaType::Bool || CountVisible.typeId() != QMetaType::Bool)
            return QStringLiteral("types");
        if (!ProgressVisible.toBool() && !CountVisible.toBool())
            return QStringLiteral("hidden");
        if (ProgressVisible.toBool() != CountVisible.toBool())
            return QStringLiteral("one of two shown");
        // Whole numbers come out without a decimal part: progress 1.0 with no files left becomes
        // "1 0", and 0.25 with three files left becomes "0.25 3".
        return QStringLiteral("%1 %2").arg(Progress.toDouble()).arg(Count.toLongLong());
    }
};

// A notification server as the desktop's: records each Notify and gives the next id, or when
// told to hang, leaves the call unanswered.
class TFakeNotificationServer : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct TNotify {
        QString AppName;
        uint ReplacesId;
        QString AppIcon;
        QString Summary;
        QString Body;
        QStringList Actions;
        QVariantMap Hints;
        int Timeout;
        // This is the id the call was answered with, so a test can address a later signal to this
        // notification.
        uint Id;
    };

    explicit TFakeNotificationServer(const QDBusConnection& Connection) : Bus(Connection)
    {
        // The object is registered before the name, so whoever finds the service by its name also
        // finds the object. Registered stays false if either step fails, and tests check it before
        // going on.
        Registered = Bus.registerObject(NotificationsPath, this, QDBusConnection::ExportScriptableSlots)
                     && Bus.registerService(NotificationsService);
    }
    ~TFakeNotificationServer() override
    {
        // Tests share one server connection, so the name and the path have to be given up here for
        // the next test's fake to be able to take them.
        Bus.unregisterService(NotificationsService);
        Bus.unregisterObject(NotificationsPath);
    }

    void Emit(const QString& Name, uint Id, const QVariant& Argument)
    {
        // The QVariant is sent as the type it holds: a string for ActionInvoked and an unsigned
        // number for NotificationClosed.
        Bus.send(QDBusMessage::createSignal(NotificationsPath, NotificationsService, Name) << Id << Argument);
    }

    QDBusConnection Bus;
    bool Registered = false;
    QList<TNotify> Calls;
    // Counting starts above zero, so an id of 0 is free to mean that no notification came.
    uint NextId = 41;
    bool Hangs = false;

public slots:
    Q_SCRIPTABLE uint Notify(const QString& AppName, uint ReplacesId, const QString& AppIcon, const QString& Summary,
                             const QString& Body, const QStringList& Actions, const QVariantMap& Hints, int Timeout)
    {
        // The call is recorded before the question of answering it, so a test can see that a call
        // reached a server that hangs.
        Calls.append({AppName, ReplacesId, AppIcon, Summary, Body, Actions, Hints, Timeout, NextId});
        if (Hangs) {
            // With a delayed reply Qt does not send the returned value, and since no reply is sent
            // later either, the caller is left waiting.
            setDelayedReply(true);
            return 0;
        }
        // The id goes up after it has been returned, so the recorded Id and the answer are the
        // same: 41 for the first call, 42 for the second.
        return NextId++;
    }
};

// How a fake service answers: as a desktop's would, with an error, never, or once told to.
enum class TAnswer { Answers, Refuses, Silent, Later };

// A desktop service on the test bus under its well-known name, with its object at Path; each
// call is answered as told.
class TFakeService : public QObject, protected QDBusContext {
    Q_OBJECT // so that Qt finds the call's context behind the derived services
public:
    // The constructor only stores its arguments. Registering is left to the derived class, whose
    // slots do not exist yet at this point.
    TFakeService(const QDBusConnection& Connection, TAnswer How, const QString& ServiceName, const QString& ObjectPath)
        : Bus(Connection), Answer(How), Service(ServiceName), Path(ObjectPath)
    {
    }
    ~TFakeService() override
    {
        // A derived class that publishes further objects has to take them down itself; this covers
        // the one at Path.
        Bus.unregisterService(Service);
        Bus.unregisterObject(Path);
    }

    QDBusConnection Bus;
    TAnswer Answer;
    bool Registered = false;

protected:
    // Called by the derived class's constructor, once its slots exist.
    void Register()
    {
        // The object comes first here too, so the name is not to be found before calls to it can
        // be handled.
        Registered = Bus.registerObject(Path, this, QDBusConnection::ExportScriptableSlots) && Bus.registerService(Service);
    }
    // Within a call: whether it is to be answered; a refusal or silence is already under way.
    bool Answers(QDBusError::ErrorType Error, const QString& Why)
    {
        if (Answer == TAnswer::Refuses)
            sendErrorReply(Error, Why);
        else if (Answer == TAnswer::Silent)
            setDelayedReply(true);
        // The result is also false for Later, although nothing has been done about the reply then.
        // A service that supports Later has to test for it before it calls this.
        return Answer == TAnswer::Answers;
    }

private:
    QString Service, Path;
};

// The desktop portal's Inhibit: records "inhibit <flags> <reason>" for each call and "close
// <n>" for each request closed; answers with the handle of a request object of its own.
class TFakePortalRequest : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Request")
public:
    TFakePortalRequest(QStringList& EventLog, int Number) : Log(EventLog), Id(Number) {}
    // This refers to the portal's own list, so inhibitions and closings appear in one log in the
    // order they came in. The portal owns its requests and declares Log before them, so the list
    // outlives them.
    QStringList& Log;
    int Id;
public slots:
    Q_SCRIPTABLE void Close() { Log << QStringLiteral("close %1").arg(Id); }
};

class TFakePortal : public TFakeService {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Inhibit")
public:
    TFakePortal(const QDBusConnection& Connection, TAnswer How)
        : TFakeService(Connection, How, QStringLiteral("org.freedesktop.portal.Desktop"),
                       QStringLiteral("/org/freedesktop/portal/desktop"))
    {
        Register();
    }
    ~TFakePortal() override
    {
        // The base class takes down the portal's main object, but the request objects have paths
        // of their own. They are unregistered here, before the vector that owns them is destroyed,
        // and their numbers start at 1.
        for (int Id = 1; Id <= int(Requests.size()); ++Id)
            Bus.unregisterObject(RequestPath(Id));
    }
    static QString RequestPath(int Id)
    {
        return QStringLiteral("/org/freedesktop/portal/desktop/request/1_1/t%1").arg(Id);
    }
    // Inhibitions answered and not closed.
    int Live() const { return int(Log.filter(QStringLiteral("inhibit")).size() - Log.filter(QStringLiteral("close")).size()) - Unanswered; }

    QStringList Log;
    std::vector<std::unique_ptr<TFakePortalRequest>> Requests;
    // A refused or unanswered call is logged as an inhibition but gets no request that could be
    // closed. Counting it here keeps Live() right: one refused call gives 1 logged - 0 closed - 1
    // unanswered = 0.
    int Unanswered = 0;

public slots:
    Q_SCRIPTABLE QDBusObjectPath Inhibit(const QString& Window, uint Flags, const QVariantMap& Options)
    {
        // The call is logged before it is answered, so refused and unanswered calls appear too.
        // The window handle stands in brackets so that an empty one can be seen as [].
        Log << QStringLiteral("inhibit %1 %2 [%3]").arg(Flags).arg(Options.value(QStringLiteral("reason")).toString(), Window);
        if (!Answers(QDBusError::AccessDenied, QStringLiteral("Not allowed"))) {
            ++Unanswered;
            // The empty path is not sent: an error reply is already on its way, or the reply has
            // been put off for good.
            return {};
        }
        // The number is worked out before the request is added, so the first one gets 1, the same
        // number its path carries below.
        Requests.push_back(std::make_unique<TFakePortalRequest>(Log, int(Requests.size()) + 1));
        // The request object must be on the bus before its path is returned, since the caller may
        // close it as soon as it has the answer.
        Bus.registerObject(RequestPath(int(Requests.size())), Requests.back().get(),
                           QDBusConnection::ExportScriptableSlots);
        return QDBusObjectPath(RequestPath(int(Requests.size())));
    }
};

// logind's Inhibit on the system bus: records "logind <what> <who> <why> <mode>" and hands out
// the write end of a pipe, whose read end tells whether any holder is left.
class TFakeLogind : public TFakeService {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    TFakeLogind(const QDBusConnection& Connection, TAnswer How)
        : TFakeService(Connection, How, QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"))
    {
        Register();
    }
    ~TFakeLogind() override
    {
        // The read ends belong to this fake, and Live() needs them open until the end.
        for (int Fd : ReadEnds)
            ::close(Fd);
    }
    // Descriptors handed out whose holder has not closed them yet.
    int Live() const
    {
        int Count = 0;
        // Nothing is ever written into these pipes, so poll() with no waiting time returns 0 while
        // somebody holds the write end. Once the last copy is closed it reports a hang-up and
        // returns 1. With three handed out and one closed, the count is 2.
        for (int Fd : ReadEnds) {
            pollfd Poll{Fd, POLLIN, 0};
            Count += ::poll(&Poll, 1, 0) == 0;
        }
        return Count;
    }

    QStringList Log;
    QList<int> ReadEnds;

public slots:
    Q_SCRIPTABLE QDBusUnixFileDescriptor Inhibit(const QString& What, const QString& Who, const QString& Why,
                                                  const QString& Mode)
    {
        Log << QStringList{QStringLiteral("logind"), What, Who, Why, Mode}.join(u' ');
        // Later has to be tested first, because Answers() returns false for it without having
        // dealt with the reply.
        if (Answer != TAnswer::Later && !Answers(QDBusError::AccessDenied, QStringLiteral("Not allowed")))
            return {};
        int Pipe[2];
        if (::pipe2(Pipe, O_CLOEXEC) != 0)
            return {};
        // The read end stays with the fake as its means of telling whether the block is still
        // held.
        ReadEnds << Pipe[0];
        // The object duplicates the descriptor it is given, so the original write end has to be
        // closed right after. Left open in this process it would count as a holder, and Live()
        // would not fall.
        QDBusUnixFileDescriptor Handed(Pipe[1]); // a copy; the reply carries it
        ::close(Pipe[1]);
        if (Answer == TAnswer::Later) {
            setDelayedReply(true);
            // The reply is made now because the context of the call is valid only inside the slot.
            // The stored message also carries a copy of the descriptor, so the pipe has a holder
            // from here on.
            HeldBack << message().createReply(QVariant::fromValue(Handed));
            return {};
        }
        return Handed;
    }

public:
    // Sends the answers held back (TAnswer::Later).
    void AnswerNow()
    {
        for (const QDBusMessage& Reply : std::as_const(HeldBack))
            Bus.send(Reply);
        // Clearing the list drops the fake's own copies of the descriptors. Without this the block
        // would still look held after the program had let go of it.
        HeldBack.clear();
    }

private:
    QList<QDBusMessage> HeldBack;
};

// A file manager: records the URIs of each ShowItems, or refuses, or never answers.
class TFakeFileManager : public TFakeService {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    TFakeFileManager(const QDBusConnection& Connection, TAnswer How)
        : TFakeService(Connection, How, QStringLiteral("org.freedesktop.FileManager1"),
                       QStringLiteral("/org/freedesktop/FileManager1"))
    {
        Register();
    }

    // There is one entry for each call with the URIs it carried, so a test sees both how often it
    // was asked and for which files.
    QList<QStringList> Shown;

public slots:
    Q_SCRIPTABLE void ShowItems(const QStringList& Uris, const QString&)
    {
        // Refused and unanswered calls are recorded too, which lets a test tell a call that failed
        // from one that was not made.
        Shown << Uris;
        (void)Answers(QDBusError::Failed, QStringLiteral("Cannot show"));
    }
};

namespace {
// The figures a script of "fraction/files" and "clear" steps shows, one step after another.
void RunScript(TLauncherEntry& Entry, const QString& Script)
{
    // As an example, "0.9/1 clear" becomes Show(0.9, 1) followed by Clear(). Empty parts are
    // skipped, so extra blanks do no harm.
    for (const QString& Step : Script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (Step == QLatin1String("clear")) {
            Entry.Clear();
            continue;
        }
        const QStringList Figures = Step.split(QLatin1Char('/'));
        Entry.Show(Figures.at(0).toDouble(), Figures.at(1).toInt());
    }
}

int ConnectionsOn(const QDBusConnection& Bus)
{
    int Count = 0;
    // The bus gives every connection a unique name that starts with a colon, and service names do
    // not. Counting the colons therefore counts connections: ":1.0", ":1.4" and one service name
    // make 2.
    for (const QString& Name : Bus.interface()->registeredServiceNames().value())
        Count += Name.startsWith(QLatin1Char(':'));
    return Count;
}
}

class TDesktopBusTest : public QObject {
    Q_OBJECT
public:
    // The addresses are passed in because main() starts both buses before the application object,
    // and the test opens its own connections to them by address.
    TDesktopBusTest(const QString& BusAddress, const QString& SystemBusAddress)
        : Address(BusAddress), SystemAddress(SystemBusAddress)
    {
    }

private:
    QString Address;
    QString SystemAddress;
    QDBusConnection SystemServer() const
    {
        // Qt keeps connections by name, so repeated calls return the same connection and do not
        // open a new one.
        return QDBusConnection::connectToBus(SystemAddress, QStringLiteral("system server"));
    }
    TDockListener Dock;

    // The listener and the server are two connections with two unique names, so the program under
    // test can tell them apart as senders even though both belong to this process.
    QDBusConnection Listener() const { return QDBusConnection::connectToBus(Address, QStringLiteral("listener")); }
    QDBusConnection Server() const { return QDBusConnection::connectToBus(Address, QStringLiteral("server")); }

    // Waits until every launcher-entry update sent so far on the session connection has come
    // in: a signal sent after them on the same connection arrives after them.
    bool AllUpdatesIn()
    {
        // A number is waited for rather than a flag, so sentinels that earlier calls counted do
        // not satisfy this one.
        const int Expected = Dock.Sentinels + 1;
        QDBusConnection::sessionBus().send(
            QDBusMessage::createSignal(QStringLiteral("/sentinel"), QStringLiteral("org.tavrelo.Test"),
                                       QStringLiteral("Sentinel")));
        // The wait runs the event loop, without which the dock's slots in this same thread would
        // not be called.
        return QTest::qWaitFor([&] { return Dock.Sentinels == Expected; }, 5000);
    }

    // Shows a notification of the batch's end for Folder; the server's id for it.
    static uint Notified(TFakeNotificationServer& Server, TDesktopNotifier& Notifier, const QString& Folder)
    {
        // The server may have calls from before, so the wait is for one more than now. The last
        // call is then the one for Folder.
        const qsizetype Before = Server.Calls.size();
        Notifier.NotifyBatchEnded(TBatchEnd::Finished, TBatchTally{2, 0, 0}, Folder);
        // The return value 0 means that the call did not arrive in time. The fake server starts at
        // 41, so 0 cannot be a real id.
        if (!QTest::qWaitFor([&] { return Server.Calls.size() == Before + 1; }, 5000))
            return 0;
        return Server.Calls.constLast().Id;
    }

private slots:
    void initTestCase()
    {
        // The whole suite depends on these two connections, and a failure in initTestCase() keeps
        // the tests from running at all.
        QVERIFY(Listener().isConnected());
        QVERIFY(Server().isConnected());
        // The empty service and path match any sender and any object, because the test learns both
        // from the updates themselves.
        QVERIFY(Listener().connect(QString(), QString(), LauncherEntryInterface, QStringLiteral("Update"), &Dock,
                                   SLOT(Update(QDBusMessage))));
        QVERIFY(Listener().connect(QString(), QStringLiteral("/sentinel"), QStringLiteral("org.tavrelo.Test"),
                                   QStringLiteral("Sentinel"), &Dock, SLOT(Sentinel())));
    }

    // Qt Test calls this before each test and each data row, so the updates compared are those of
    // the current row.
    void init() { Dock.Updates.clear(); }

    // First, while nothing of the process is on the session bus yet.
    void NothingConnectsBeforeTheFirstUse()
    {
        // The count is taken after Listener() has connected, so the test's own connection is part
        // of it.
        const int Before = ConnectionsOn(Listener());
        TLauncherEntry Entry;
        TDesktopNotifier Notifier;
        // Clearing an entry that has shown nothing must not open a connection, nor must creating
        // the two objects.
        Entry.Clear();
        QCOMPARE(ConnectionsOn(Listener()), Before);

        QElapsedTimer Timer;
        Timer.start();
        Entry.Show(0.5, 2);
        QCOMPARE_LT(Timer.elapsed(), QuickMs);
        // The connection is counted before AllUpdatesIn() runs, because that function uses the
        // session bus itself and would hide whether Show() had connected.
        QTRY_COMPARE(ConnectionsOn(Listener()), Before + 1);
        QVERIFY(AllUpdatesIn());
        QCOMPARE(Dock.Updates, QStringList{QStringLiteral("0.5 2")});
    }

    void LauncherEntryUpdates_data()
    {
        QTest::addColumn<QString>("Script");
        QTest::addColumn<QStringList>("Updates");
        QTest::newRow("start of a batch") << "0/5" << QStringList{"0 5"};
        // As whole percents, 25, 25.49, 24.51 and 25 all round to 25, so one update is expected.
        // Cutting off the decimals would turn 24.51 into 24 and cause further updates.
        QTest::newRow("same percent and count again") << "0.25/3 0.2549/3 0.2451/3 0.25/3" << QStringList{"0.25 3"};
        QTest::newRow("a percent more") << "0.25/3 0.26/3" << QStringList{"0.25 3", "0.26 3"};
        QTest::newRow("a file fewer") << "0.5/3 0.5/2" << QStringList{"0.5 3", "0.5 2"};
        // Values beyond the limits are brought back to them: 1.7 becomes 1, while -0.2 and -1 file
        // become 0 and 0.
        QTest::newRow("out of range") << "1.7/0 -0.2/-1" << QStringList{"1 0", "0 0"};
        QTest::newRow("cleared") << "0.9/1 clear" << QStringList{"0.9 1", "hidden"};
        QTest::newRow("cleared twice") << "0.9/1 clear clear" << QStringList{"0.9 1", "hidden"};
        QTest::newRow("clear before any show") << "clear" << QStringList{};
        // Clearing also makes the entry forget its last figures. The same ones would otherwise be
        // held back as unchanged and the bar would stay hidden.
        QTest::newRow("same figures after a clear") << "0.9/1 clear 0.9/1" << QStringList{"0.9 1", "hidden", "0.9 1"};
    }

    void LauncherEntryUpdates()
    {
        QFETCH(QString, Script);
        QFETCH(QStringList, Updates);
        TLauncherEntry Entry;
        RunScript(Entry, Script);
        QVERIFY(AllUpdatesIn());
        QCOMPARE(Dock.Updates, Updates);
        // Without an update in this row, Sender and Path would still hold what an earlier row left
        // there.
        if (!Updates.isEmpty()) {
            QCOMPARE(Dock.Sender, QDBusConnection::sessionBus().baseService());
            QVERIFY2(Dock.Path.startsWith(QLatin1String("/org/tavrelo/")), qPrintable(Dock.Path));
        }
    }

    // A dock that starts in the middle of a batch asks the entry where its updates come from.
    void QueryAnswersTheFiguresShown()
    {
        TLauncherEntry Entry;
        Entry.Show(0.4, 2);
        QVERIFY(AllUpdatesIn());
        const auto Query = [&] {
            // The call goes to the sender and path of the last update, which is all that a real
            // dock knows about the entry.
            const QDBusMessage Call =
                QDBusMessage::createMethodCall(Dock.Sender, Dock.Path, LauncherEntryInterface, QStringLiteral("Query"));
            QDBusPendingReply<QVariantMap> Reply = Listener().asyncCall(Call);
            // Answered by this thread: a blocking call would wait for itself.
            if (!QTest::qWaitFor([&] { return Reply.isFinished(); }, 5000) || !Reply.isValid())
                return QVariantMap{{QStringLiteral("error"), Reply.error().message()}};
            return Reply.value();
        };
        // The types count here as well as the values: the number of files is a 64-bit integer, as
        // in the update signal.
        QVariantMap Expected{{QStringLiteral("progress"), 0.4}, {QStringLiteral("progress-visible"), true},
                             {QStringLiteral("count"), qint64(2)}, {QStringLiteral("count-visible"), true}};
        QCOMPARE(Query(), Expected);
        Entry.Clear();
        // Clearing lowers the two visibility flags and leaves the figures 0.4 and 2 as they were,
        // so they are kept in the expected map.
        Expected[QStringLiteral("progress-visible")] = false;
        Expected[QStringLiteral("count-visible")] = false;
        QCOMPARE(Query(), Expected);
    }

    void NotificationTellsTheBatchFigures_data()
    {
        QTest::addColumn<TBatchEnd>("End");
        QTest::addColumn<int>("Converted");
        QTest::addColumn<int>("Failed");
        QTest::addColumn<int>("NotConverted");
        QTest::addColumn<QString>("Summary");
        QTest::addColumn<QString>("Body");
        QTest::addColumn<bool>("OffersFolder");
        // In the rows below the folder is offered exactly when at least one file was converted.
        // The body names failed and unconverted files only where there are some, and a number of 1
        // takes the singular "file".
        const TBatchEnd Finished = TBatchEnd::Finished;
        QTest::newRow("all converted") << Finished << 3 << 0 << 0 << "Conversion finished" << "3 files converted." << true;
        QTest::newRow("the one converted") << Finished << 1 << 0 << 0 << "Conversion finished" << "1 file converted."
                                           << true;
        QTest::newRow("some failed") << Finished << 3 << 2 << 0 << "Conversion finished with errors"
                                     << "3 files converted, 2 failed." << true;
        QTest::newRow("one of each") << Finished << 1 << 1 << 0 << "Conversion finished with errors"
                                     << "1 file converted, 1 failed." << true;
        // With nothing converted the title says "failed" rather than "finished with errors", and
        // there is no folder worth opening.
        QTest::newRow("all failed") << Finished << 0 << 2 << 0 << "Conversion failed" << "No files converted, 2 failed."
                                    << false;
        QTest::newRow("the converter could not start after one file")
            << TBatchEnd::StartFailed << 1 << 0 << 2 << "Conversion stopped: the converter could not start"
            << "1 file converted, 2 not converted." << true;
        QTest::newRow("the converter could not start at all")
            << TBatchEnd::StartFailed << 0 << 0 << 1 << "Conversion stopped: the converter could not start"
            << "No files converted, 1 not converted." << false;
        QTest::newRow("every kind") << TBatchEnd::StartFailed << 2 << 1 << 3
                                    << "Conversion stopped: the converter could not start"
                                    << "2 files converted, 1 failed, 3 not converted." << true;
        QTest::newRow("stopped") << TBatchEnd::Stopped << 1 << 0 << 1 << "Conversion stopped"
                                 << "1 file converted, 1 not converted." << true;
    }

    void NotificationTellsTheBatchFigures()
    {
        QFETCH(TBatchEnd, End);
        QFETCH(int, Converted);
        QFETCH(int, Failed);
        QFETCH(int, NotConverted);
        QFETCH(QString, Summary);
        QFETCH(QString, Body);
        QFETCH(bool, OffersFolder);
        // The local variable hides the member function of the same name, even in its own
        // initializer, so the function has to be reached through this.
        TFakeNotificationServer Server(this->Server());
        QVERIFY(Server.Registered);
        TDesktopNotifier Notifier;
        QElapsedTimer Timer;
        Timer.start();
        Notifier.NotifyBatchEnded(End, TBatchTally{Converted, Failed, NotConverted}, QStringLiteral("/tmp/out"));
        // The time covers the call alone. The arrival at the server is awaited separately on the
        // next line, since the notifier must not wait for it.
        QCOMPARE_LT(Timer.elapsed(), QuickMs);
        QTRY_COMPARE(Server.Calls.size(), 1);
        const TFakeNotificationServer::TNotify& Call = Server.Calls.constFirst();
        QCOMPARE(Call.AppName, QStringLiteral("Tavrelo"));
        // A value of 0 asks for a new notification, so one batch's result does not overwrite that
        // of another.
        QCOMPARE(Call.ReplacesId, 0u);
        QCOMPARE(Call.AppIcon, QLatin1String(BuildSettings::ApplicationId));
        QCOMPARE(Call.Summary, Summary);
        QCOMPARE(Call.Body, Body);
        // The actions are pairs of a key and a label. The key "default" stands for a click on the
        // notification itself, which is why the same label appears twice.
        const QStringList Actions{"default", "Open Folder", "open-folder", "Open Folder"};
        QCOMPARE(Call.Actions, OffersFolder ? Actions : QStringList());
        QCOMPARE(Call.Hints, (QVariantMap{{QStringLiteral("desktop-entry"), QLatin1String(BuildSettings::ApplicationId)}}));
        // With -1 the server decides how long the notification stays up.
        QCOMPARE(Call.Timeout, -1);
    }

    void ActionOpensTheFolder_data()
    {
        QTest::addColumn<QString>("ActionKey");
        QTest::addColumn<bool>("FromServer");
        QTest::addColumn<int>("IdOffset");
        QTest::addColumn<bool>("Opens");
        // IdOffset is added to the real id, so 1 addresses a notification the program did not
        // send. FromServer set to false sends the same signal from the listener's connection,
        // where the sender alone differs.
        QTest::newRow("notification clicked") << "default" << true << 0 << true;
        QTest::newRow("Open Folder") << "open-folder" << true << 0 << true;
        QTest::newRow("another action") << "inline-reply" << true << 0 << false;
        QTest::newRow("another notification") << "default" << true << 1 << false;
        QTest::newRow("from another program") << "default" << false << 0 << false;
    }

    // Each signal under test is followed by a click on the notification from the server: once
    // that has opened the folder, the one before it has been handled too.
    void ActionOpensTheFolder()
    {
        QFETCH(QString, ActionKey);
        QFETCH(bool, FromServer);
        QFETCH(int, IdOffset);
        QFETCH(bool, Opens);
        TFakeNotificationServer Server(this->Server());
        QVERIFY(Server.Registered);
        TDesktopNotifier Notifier;
        QSignalSpy Opened(&Notifier, &TDesktopNotifier::OpenFolderRequested);
        const QString Folder = QStringLiteral("/home/user/Videos/out put");
        const uint Id = Notified(Server, Notifier, Folder);
        QVERIFY(Id != 0);

        // The signal is built by hand rather than through Server.Emit(), because the row decides
        // on the id, the key and the sending connection.
        QDBusMessage Action = QDBusMessage::createSignal(NotificationsPath, NotificationsService,
                                                         QStringLiteral("ActionInvoked"))
                              << Id + uint(IdOffset) << ActionKey;
        (FromServer ? this->Server() : Listener()).send(Action);
        Server.Emit(QStringLiteral("ActionInvoked"), Id, QStringLiteral("default"));
        // The closing click always opens the folder, so a signal that counts gives 2 requests and
        // one that must be ignored gives 1.
        QTRY_COMPARE(Opened.size(), Opens ? 2 : 1);
        for (const QList<QVariant>& Arguments : Opened)
            QCOMPARE(Arguments.at(0).toString(), Folder);
    }

    void EachNotificationOpensItsOwnFolderUntilClosed()
    {
        TFakeNotificationServer Server(this->Server());
        QVERIFY(Server.Registered);
        TDesktopNotifier Notifier;
        QSignalSpy Opened(&Notifier, &TDesktopNotifier::OpenFolderRequested);
        // Both notifications stay open at the same time, with the ids 41 and 42, so the notifier
        // has to remember a folder for each id.
        const uint First = Notified(Server, Notifier, QStringLiteral("/first"));
        const uint Second = Notified(Server, Notifier, QStringLiteral("/second"));
        QVERIFY(First != 0 && Second != 0 && First != Second);

        // The later one is answered first. A notifier that knew just the latest folder would
        // report /second twice.
        Server.Emit(QStringLiteral("ActionInvoked"), Second, QStringLiteral("open-folder"));
        Server.Emit(QStringLiteral("ActionInvoked"), First, QStringLiteral("open-folder"));
        QTRY_COMPARE(Opened.size(), 2);
        QCOMPARE(Opened.at(0).at(0).toString(), QStringLiteral("/second"));
        QCOMPARE(Opened.at(1).at(0).toString(), QStringLiteral("/first"));

        // Reason 2: dismissed by the user. A closed one is forgotten.
        Server.Emit(QStringLiteral("NotificationClosed"), First, 2u);
        Server.Emit(QStringLiteral("ActionInvoked"), First, QStringLiteral("default"));
        // This click comes after the one on the closed notification and acts as a marker: once it
        // has opened /second, the other has been dealt with too. A total of 3 then shows that it
        // opened nothing.
        Server.Emit(QStringLiteral("ActionInvoked"), Second, QStringLiteral("default"));
        QTRY_COMPARE(Opened.size(), 3);
        QCOMPARE(Opened.at(2).at(0).toString(), QStringLiteral("/second"));
    }

    void NoNotificationServerIsSilent()
    {
        // The pattern matches any warning that has text, so a complaint from Qt about the missing
        // service makes the test fail as well.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        QVERIFY(!Listener().interface()->isServiceRegistered(NotificationsService).value());
        TDesktopNotifier Notifier;
        QSignalSpy Opened(&Notifier, &TDesktopNotifier::OpenFolderRequested);
        // The second round notifies after the first refusal has come back, so a notifier that has
        // met a missing server must still stay quick and silent.
        for (int Batch = 0; Batch < 2; ++Batch) {
            QElapsedTimer Timer;
            Timer.start();
            Notifier.NotifyBatchEnded(TBatchEnd::Finished, TBatchTally{1, 0, 0}, QStringLiteral("/tmp/out"));
            QCOMPARE_LT(Timer.elapsed(), QuickMs);
            // Time for the bus's refusal to come back and be handled.
            QTest::qWait(100);
        }
        QVERIFY(Opened.isEmpty());
    }

    void HangingServerIsNotWaitedFor()
    {
        TFakeNotificationServer Server(this->Server());
        QVERIFY(Server.Registered);
        // The flag is set before the notification, so its one call remains without an answer while
        // the notifier is destroyed at the end of the test.
        Server.Hangs = true;
        TDesktopNotifier Notifier;
        QElapsedTimer Timer;
        Timer.start();
        Notifier.NotifyBatchEnded(TBatchEnd::Finished, TBatchTally{1, 0, 0}, QStringLiteral("/tmp/out"));
        QCOMPARE_LT(Timer.elapsed(), QuickMs);
        QTRY_COMPARE(Server.Calls.size(), 1);
    }

    // These tests are defined below the class but run in the order of this list.
    // NothingConnectsBeforeTheFirstUse() has to keep its place ahead of them.
    void TheWindowsBatchReachesTheDesktop_data();
    void TheWindowsBatchReachesTheDesktop();
    void SleepInhibition_data();
    void SleepInhibition();
    void OneInhibitionHoweverFastTakenAndReleased_data();
    void OneInhibitionHoweverFastTakenAndReleased();
    void LogindAnsweringLateHoldsOnlyWhatIsWanted_data();
    void LogindAnsweringLateHoldsOnlyWhatIsWanted();
    void NoBusKeepsNothingAwake();
    void ShowItemsSelectsTheFiles_data();
    void ShowItemsSelectsTheFiles();
    void TheWindowKeepsTheMachineAwake_data();
    void TheWindowKeepsTheMachineAwake();
    void TheCommandsKeepTheMachineAwake_data();
    void TheCommandsKeepTheMachineAwake();
    void AServiceThatRefusesOrHangsChangesNothing_data();
    void AServiceThatRefusesOrHangsChangesNothing();
    void TheFilesMadeAreShownSelected_data();
    void TheFilesMadeAreShownSelected();
    void TheNotificationComesAsTheWorkEnds_data();
    void TheNotificationComesAsTheWorkEnds();

    void NoBusIsSilent()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        QTemporaryDir Folder;
        // The folder exists and the socket in it does not, so connecting fails at once on any
        // machine.
        const QString Missing = QStringLiteral("unix:path=") + Folder.filePath(QStringLiteral("missing"));
        TLauncherEntry Entry(Missing);
        TDesktopNotifier Notifier(Missing);
        QSignalSpy Opened(&Notifier, &TDesktopNotifier::OpenFolderRequested);
        QElapsedTimer Timer;
        Timer.start();
        // Several calls follow one another so that those made after the failed connection are
        // covered as well. Together they have to stay under the one time limit.
        Entry.Show(0.3, 4);
        Notifier.NotifyBatchEnded(TBatchEnd::Finished, TBatchTally{4, 0, 0}, QStringLiteral("/tmp/out"));
        Entry.Show(0.6, 2);
        Entry.Clear();
        QCOMPARE_LT(Timer.elapsed(), QuickMs);
        QTest::qWait(100);
        QVERIFY(Opened.isEmpty());
    }
};

// The window's batch on the desktop: the task bar follows it, and a notification tells its end
// when the window is not the active one, and opens the output folder on request.
void TDesktopBusTest::TheWindowsBatchReachesTheDesktop_data()
{
    QTest::addColumn<bool>("Active");
    QTest::newRow("the window is not the active one") << false;
    QTest::newRow("the window is active") << true;
}

void TDesktopBusTest::TheWindowsBatchReachesTheDesktop()
{
    QFETCH(bool, Active);
    TFakeNotificationServer Server(this->Server());
    QVERIFY(Server.Registered);
    // Updates still on their way from an earlier test are taken in first and then thrown away, so
    // the first entry below belongs to this batch.
    QVERIFY(AllUpdatesIn());
    Dock.Updates.clear();
    TWindowFixture Window;
    // This fake converter acts by the name of its input: fail.mov ends in an error and the other
    // two give a result.
    WriteBehavingConverter(Window.ConverterDir);
    if (Active) {
        QVERIFY(ShowActive(*Window.Form));
    }
    for (const char* Name : {"a.mov", "fail.mov", "c.mov"})
        Window.Form->AddMOVFile(Window.Input(Name), true);
    Window.Dialogs.FolderAnswers = {Window.OutputDir};
    Parts(*Window.Form).MOVConvertToolButton->click();
    QVERIFY(RunBatch(*Window.Form));
    QVERIFY(AllUpdatesIn());
    // Files left fall from three to none as the fraction grows; the entry is hidden at the end.
    QCOMPARE(Dock.Updates.constFirst(), QStringLiteral("0 3"));
    QCOMPARE(Dock.Updates.constLast(), QStringLiteral("hidden"));
    // The failed file counts as done too, so the fraction reaches 1 with no files left although
    // one of the three has no output.
    QVERIFY2(Dock.Updates.contains(QStringLiteral("1 0")), qPrintable(Dock.Updates.join(u',')));
    // The loop compares neighbouring updates and stops before the last, because "hidden" has no
    // figures to split. With five updates it compares the pairs up to the fourth.
    for (qsizetype Index = 1; Index + 1 < Dock.Updates.size(); ++Index) {
        const QStringList Before = Dock.Updates.at(Index - 1).split(u' ');
        const QStringList Now = Dock.Updates.at(Index).split(u' ');
        QVERIFY2(Now.at(0).toDouble() >= Before.at(0).toDouble() && Now.at(1).toInt() <= Before.at(1).toInt(),
                 qPrintable(Dock.Updates.join(u',')));
    }
    if (Active) {
        // The absence of a notification cannot be waited for, so a stray one gets 200 ms to arrive
        // before the count is checked.
        QTest::qWait(200);
        QCOMPARE(Server.Calls.size(), 0);
        return;
    }
    QTRY_COMPARE(Server.Calls.size(), 1);
    QCOMPARE(Server.Calls.constFirst().Body, QStringLiteral("2 files converted, 1 failed."));
    // The server plays the user pressing Open Folder, and the address the window then opens is
    // caught by the fixture's dialogs instead of being shown.
    Server.Emit(QStringLiteral("ActionInvoked"), Server.Calls.constFirst().Id, QStringLiteral("open-folder"));
    QTRY_COMPARE(Window.Dialogs.Urls.size(), size_t(1));
    QCOMPARE(Window.Dialogs.Urls.front(), QUrl::fromLocalFile(Window.OutputDir));
}


namespace {
// -1: the service is not there; else how it answers.
std::unique_ptr<TFakePortal> PortalOn(const QDBusConnection& Bus, int How)
{
    // The number comes from a data table, where a TAnswer is stored as an int. A null result means
    // that the service's name is not on the bus at all, which differs from a service that refuses.
    return How < 0 ? nullptr : std::make_unique<TFakePortal>(Bus, TAnswer(How));
}
std::unique_ptr<TFakeLogind> LogindOn(const QDBusConnection& Bus, int How)
{
    return How < 0 ? nullptr : std::make_unique<TFakeLogind>(Bus, TAnswer(How));
}
// These texts have to match what the fakes write to their logs: flags, reason and the bracketed
// window for the portal, and the four arguments joined by blanks for logind.
const QString PortalInhibit = QStringLiteral("inhibit 12 Converting videos []");
const QString LogindInhibit = QStringLiteral("logind sleep:idle Tavrelo Converting videos block");
const QString NeitherWarning = QStringLiteral("neither the desktop portal nor logind keeps the machine awake");
// A silent service is given up on after this long.
constexpr int ShortTimeout = 300;
}

void TDesktopBusTest::SleepInhibition_data()
{
    QTest::addColumn<int>("Portal");
    QTest::addColumn<int>("Logind");
    QTest::addColumn<QString>("HeldBy");
    // The names keep the table below readable, since its columns hold plain integers so that -1
    // can stand for a missing service.
    const int None = -1, Answers = int(TAnswer::Answers), Refuses = int(TAnswer::Refuses), Silent = int(TAnswer::Silent);
    QTest::newRow("the portal") << Answers << Answers << "portal";
    QTest::newRow("the portal refuses: logind") << Refuses << Answers << "logind";
    QTest::newRow("the portal never answers: logind") << Silent << Answers << "logind";
    QTest::newRow("no portal: logind") << None << Answers << "logind";
    QTest::newRow("no portal, logind refuses") << None << Refuses << "none";
    QTest::newRow("the portal refuses, logind never answers") << Refuses << Silent << "none";
    QTest::newRow("neither") << None << None << "none";
}

// Taken, the machine is kept awake by the first service that does it; released, nothing is
// held. With neither, one line goes to the log, however often it is tried.
void TDesktopBusTest::SleepInhibition()
{
    QFETCH(int, Portal);
    QFETCH(int, Logind);
    QFETCH(QString, HeldBy);
    // The fakes live as long as the test, so both rounds meet the same services and their logs
    // show the calls of both.
    const auto FakePortal = PortalOn(Server(), Portal);
    const auto FakeLogind = LogindOn(SystemServer(), Logind);
    if (FakePortal)
        QVERIFY(FakePortal->Registered);
    if (FakeLogind)
        QVERIFY(FakeLogind->Registered);
    const bool Warned = HeldBy == QLatin1String("none");
    // One expected message is used up by one warning. A second warning in the next round is no
    // longer covered and fails the test through failOnWarning().
    if (Warned)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(NeitherWarning));
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    TSleepInhibitor Inhibitor(QString(), QString(), ShortTimeout);
    // The second round shows that the inhibitor can be taken again after a release and that the
    // warning is not repeated.
    for (int Round = 0; Round < 2; ++Round) {
        QElapsedTimer Timer;
        Timer.start();
        Inhibitor.Take();
        QCOMPARE_LT(Timer.elapsed(), QuickMs);
        // Take() only starts the asking. While it lasts the holder is not settled, and with a
        // silent service it ends when the timeout of 300 ms has passed.
        QTRY_VERIFY(!Inhibitor.IsAsking());
        const TSleepInhibitor::THeld Held = Inhibitor.Held();
        // The two comparisons together cover the third case: with HeldBy "none" both right sides
        // are false, so neither service may be the holder.
        QCOMPARE(Held == TSleepInhibitor::THeld::Portal, HeldBy == QLatin1String("portal"));
        QCOMPARE(Held == TSleepInhibitor::THeld::Logind, HeldBy == QLatin1String("logind"));
        if (FakePortal && HeldBy == QLatin1String("portal"))
            QCOMPARE(FakePortal->Live(), 1);
        // logind is checked even where the portal holds the block, because nothing may be held
        // twice.
        if (FakeLogind)
            QCOMPARE(FakeLogind->Live(), HeldBy == QLatin1String("logind") ? 1 : 0);
        Inhibitor.Release();
        // The inhibitor's own state changes at once, without a wait. The services hear of the
        // release over the bus, so their counts are given time below.
        QCOMPARE(Inhibitor.Held(), TSleepInhibitor::THeld::None);
        if (FakePortal)
            QTRY_COMPARE(FakePortal->Live(), 0);
        // Qt's bus thread may hold its copy of the descriptor a moment longer.
        if (FakeLogind)
            QTRY_COMPARE(FakeLogind->Live(), 0);
    }
    if (FakePortal) {
        // With the portal holding, two rounds give inhibit, close 1, inhibit, close 2. A portal
        // that refuses or stays silent hands out no request, so its log holds two inhibits and no
        // close.
        QStringList Expected{PortalInhibit};
        if (HeldBy == QLatin1String("portal"))
            Expected << QStringLiteral("close 1") << PortalInhibit << QStringLiteral("close 2");
        else
            Expected << PortalInhibit;
        QCOMPARE(FakePortal->Log, Expected);
    }
    // logind only where the portal did not do it.
    if (FakeLogind)
        QCOMPARE(FakeLogind->Log, (HeldBy == QLatin1String("portal") ? QStringList{}
                                                                     : QStringList{LogindInhibit, LogindInhibit}));
}

void TDesktopBusTest::OneInhibitionHoweverFastTakenAndReleased_data()
{
    // T takes, R releases, w waits until the portal has answered.
    QTest::addColumn<QString>("Script");
    // Live is the number of inhibitions still open when the script has run and the answers are in.
    // It is 1 when the last step on the inhibitor is T and 0 when it is R.
    QTest::addColumn<int>("Live");
    QTest::newRow("released before the answer") << "TR" << 0;
    QTest::newRow("paused and resumed before the answer") << "TRT" << 1;
    QTest::newRow("taken twice") << "TT" << 1;
    // Here two releases come before any answer. However many questions that leads to, the portal
    // must be left with one open request and not three.
    QTest::newRow("paused and resumed twice, quickly") << "TRTRT" << 1;
    QTest::newRow("paused and resumed, each answered") << "TwRTw" << 1;
    QTest::newRow("paused, resumed and paused") << "TwRTwR" << 0;
    QTest::newRow("resumed right after a pause") << "TwRT" << 1;
}

void TDesktopBusTest::OneInhibitionHoweverFastTakenAndReleased()
{
    QFETCH(QString, Script);
    QFETCH(int, Live);
    TFakePortal Portal(Server(), TAnswer::Answers);
    QVERIFY(Portal.Registered);
    {
        // The inner block ends the inhibitor while the portal still exists, so the release made by
        // its destructor can be seen afterwards.
        TSleepInhibitor Inhibitor(QString(), QString(), ShortTimeout);
        // Nothing runs the event loop between T and R, so an answer cannot be handled there. Only
        // a w gives it the chance.
        for (const QChar Step : Script) {
            if (Step == u'T')
                Inhibitor.Take();
            else if (Step == u'R')
                Inhibitor.Release();
            else
                QTRY_VERIFY(!Inhibitor.IsAsking());
        }
        // The script may end while a question is still open, and the count is meaningful only when
        // the last answer has been handled.
        QTRY_VERIFY(!Inhibitor.IsAsking());
        // Time for a close on its way to arrive.
        QTest::qWait(100);
        QCOMPARE(Portal.Live(), Live);
        QCOMPARE(Inhibitor.Held() == TSleepInhibitor::THeld::Portal, Live == 1);
    }
    // Gone with the program's window: nothing is left held.
    QTRY_COMPARE(Portal.Live(), 0);
}

void TDesktopBusTest::LogindAnsweringLateHoldsOnlyWhatIsWanted_data()
{
    // After the first T (asked, not answered): T takes, R releases.
    QTest::addColumn<QString>("Script");
    QTest::addColumn<int>("Live");
    // The block arrives after the release, so it must be closed on arrival: a pipe is handed out,
    // but Live() returns to 0.
    QTest::newRow("paused, stopped or failed before the answer") << "R" << 0;
    QTest::newRow("paused and resumed before the answer") << "RT" << 1;
}

// Without a portal, logind answers after the batch no longer wants the machine awake: its
// block is let go at once.
void TDesktopBusTest::LogindAnsweringLateHoldsOnlyWhatIsWanted()
{
    QFETCH(QString, Script);
    QFETCH(int, Live);
    // With no portal on the bus the inhibitor turns to logind, and Later keeps its answer back
    // until AnswerNow().
    TFakeLogind Logind(SystemServer(), TAnswer::Later);
    QVERIFY(Logind.Registered);
    {
        // The timeout is long on purpose: with 300 ms the inhibitor could give up before the test
        // has sent the late answer.
        TSleepInhibitor Inhibitor(QString(), QString(), 10000);
        Inhibitor.Take();
        // The call must have reached logind first, since otherwise AnswerNow() would find no
        // stored reply to send.
        QTRY_COMPARE(Logind.Log, QStringList{LogindInhibit});
        for (const QChar Step : Script) {
            if (Step == u'T')
                Inhibitor.Take();
            else
                Inhibitor.Release();
        }
        // A release does not end the asking: the question is still open, and its answer has to be
        // received so that the block in it can be let go.
        QVERIFY(Inhibitor.IsAsking());
        Logind.AnswerNow();
        QTRY_VERIFY(!Inhibitor.IsAsking());
        QTRY_COMPARE(Logind.Live(), Live);
        QCOMPARE(Inhibitor.Held() == TSleepInhibitor::THeld::Logind, Live == 1);
        // One call is enough even for "RT", because the second Take() makes use of the question
        // that is already under way.
        QCOMPARE(Logind.Log.size(), 1);
    }
    QTRY_COMPARE(Logind.Live(), 0);
}

void TDesktopBusTest::NoBusKeepsNothingAwake()
{
    QTemporaryDir Folder;
    const QString Missing = QStringLiteral("unix:path=") + Folder.filePath(QStringLiteral("missing"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(NeitherWarning));
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    // Both bus addresses lead nowhere, so neither the portal nor logind can be asked.
    TSleepInhibitor Inhibitor(Missing, Missing, ShortTimeout);
    QElapsedTimer Timer;
    Timer.start();
    Inhibitor.Take();
    Inhibitor.Release();
    // The second Take() fails like the first one but must not warn again, since a single message
    // is expected above.
    Inhibitor.Take();
    QCOMPARE_LT(Timer.elapsed(), QuickMs);
    // This is checked without a wait, because without a bus there is no answer to come and the
    // asking has to be over within the call.
    QVERIFY(!Inhibitor.IsAsking());
    QCOMPARE(Inhibitor.Held(), TSleepInhibitor::THeld::None);
}

void TDesktopBusTest::ShowItemsSelectsTheFiles_data()
{
    QTest::addColumn<int>("FileManager");
    QTest::addColumn<QStringList>("Files");
    QTest::addColumn<bool>("OpensFolder");
    QTest::addColumn<QString>("BusKind"); // the test's bus, none at all, or one that never answers
    // The names contain a blank, letters beyond ASCII and a #, which all have to be encoded in a
    // URI.
    const QStringList Files{"/out/a b.wmv", QString::fromUtf8("/out/\xC3\xA9t\xC3\xA9#1.wmv")};
    QTest::newRow("shown selected") << int(TAnswer::Answers) << Files << false << "bus";
    QTest::newRow("the file manager refuses") << int(TAnswer::Refuses) << Files << true << "bus";
    QTest::newRow("the file manager never answers") << int(TAnswer::Silent) << Files << true << "bus";
    QTest::newRow("no file manager") << -1 << Files << true << "bus";
    // With no files to select there is nothing to ask the file manager for, so the folder is
    // opened although a working one is there.
    QTest::newRow("no file made") << int(TAnswer::Answers) << QStringList{} << true << "bus";
    QTest::newRow("no bus") << -1 << Files << true << "none";
    QTest::newRow("a bus that never answers") << -1 << Files << true << "hung";
}

void TDesktopBusTest::ShowItemsSelectsTheFiles()
{
    QFETCH(int, FileManager);
    QFETCH(QStringList, Files);
    QFETCH(bool, OpensFolder);
    QFETCH(QString, BusKind);
    std::unique_ptr<TFakeFileManager> Fake;
    // A negative number leaves Fake null, and the checks at the end test for that before they look
    // at its record.
    if (FileManager >= 0) {
        Fake = std::make_unique<TFakeFileManager>(Server(), TAnswer(FileManager));
        QVERIFY(Fake->Registered);
    }
    // A socket that takes connections and never speaks stands for a hung bus.
    QTemporaryDir Folder;
    const QByteArray Socket = QFile::encodeName(Folder.filePath(QStringLiteral("bus")));
    // The socket is made for every row, but its address is used only where the bus is to hang.
    const int Listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un SocketAddress{};
    SocketAddress.sun_family = AF_UNIX;
    // The structure is zeroed above and one byte less than its size is copied, so the path always
    // ends in a zero byte.
    std::strncpy(SocketAddress.sun_path, Socket.constData(), sizeof SocketAddress.sun_path - 1);
    QVERIFY(::bind(Listening, reinterpret_cast<const sockaddr*>(&SocketAddress), sizeof SocketAddress) == 0);
    // A client can connect because the kernel queues it on the listening socket. Nobody accepts or
    // answers it, so the client waits for a greeting that does not come.
    QVERIFY(::listen(Listening, 4) == 0);
    const QString BusAddress = BusKind == QLatin1String("none")   ? QStringLiteral("unix:path=/nonexistent/bus")
                             : BusKind == QLatin1String("hung") ? QStringLiteral("unix:path=") + QString::fromUtf8(Socket)
                                                                  : QString();
    TFileManager Manager(BusAddress, ShortTimeout);
    QSignalSpy Opened(&Manager, &TFileManager::OpenFolderInstead);
    QElapsedTimer Timer;
    Timer.start();
    Manager.ShowItems(Files, QStringLiteral("/out"));
    // The limit of 100 ms holds for the hung bus as well, so ShowItems() may wait neither for a
    // connection nor for an answer.
    QCOMPARE_LT(Timer.elapsed(), QuickMs);
    if (OpensFolder) {
        QTRY_COMPARE_WITH_TIMEOUT(Opened.size(), 1, 8000);
        // The signal carries the folder given to ShowItems(), which lets the receiver open it
        // without having kept it.
        QCOMPARE(Opened.at(0).at(0).toString(), QStringLiteral("/out"));
        ::close(Listening);
    } else {
        ::close(Listening);
        QTRY_COMPARE(Fake->Shown.size(), 1);
        // The wait goes 100 ms beyond the manager's timeout, so a timer left running after a good
        // answer would have opened the folder by now.
        QTest::qWait(ShortTimeout + 100);
        QCOMPARE(Opened.size(), 0);
    }
    if (Fake && !Files.isEmpty()) {
        QCOMPARE(Fake->Shown.size(), 1);
        // The blank becomes %20, each accented e its two UTF-8 bytes %C3%A9, and the # becomes
        // %23, since a bare # would begin a fragment and cut the name short.
        QCOMPARE(Fake->Shown.constFirst(),
                 (QStringList{"file:///out/a%20b.wmv", "file:///out/%C3%A9t%C3%A9%231.wmv"}));
    }
    if (Fake && Files.isEmpty())
        QCOMPARE(Fake->Shown.size(), 0);
}

void TDesktopBusTest::TheWindowKeepsTheMachineAwake_data()
{
    QTest::addColumn<QString>("End");
    // The text in this column chooses the path through the test: what happens to the pause button
    // first, and then how the batch ends.
    QTest::newRow("the batch ends") << "finished";
    QTest::newRow("Stop") << "stopped";
    QTest::newRow("the window closes") << "closed";
    QTest::newRow("paused and resumed, then the batch ends") << "paused";
    QTest::newRow("paused and resumed at once") << "quickly";
    QTest::newRow("paused, then Stop") << "paused stopped";
}

// Asked when the first converter starts, closed when the batch ends however it ends.
void TDesktopBusTest::TheWindowKeepsTheMachineAwake()
{
    QFETCH(QString, End);
    TFakePortal Portal(Server(), TAnswer::Answers);
    QVERIFY(Portal.Registered);
    TWindowFixture Window;
    WriteBehavingConverter(Window.ConverterDir);
    // The first file converts straight away and gate.mov waits until the test opens it, so the
    // batch stays busy for as long as the test needs.
    Window.Form->AddMOVFile(Window.Input(QStringLiteral("a.mov")), true);
    Window.Form->AddMOVFile(Window.Input(QStringLiteral("gate.mov")), true);
    Window.Dialogs.FolderAnswers = {Window.OutputDir};
    // Filling the list must not keep the machine awake; the inhibition is asked for only after the
    // click on Convert.
    QVERIFY(Portal.Log.isEmpty());
    Parts(*Window.Form).MOVConvertToolButton->click();
    QTRY_COMPARE(Portal.Live(), 1);
    QVERIFY(Window.Form->Batch()->IsBusy());
    QCOMPARE(Portal.Log, QStringList{PortalInhibit});
    QToolButton* Pause = Parts(*Window.Form).PauseToolButton;
    // This is the plain course, one inhibition and its closing. The branches below add a second
    // pair where a pause led to a second question.
    QStringList Expected{PortalInhibit, QStringLiteral("close 1")};
    if (End == QLatin1String("paused") || End == QLatin1String("paused stopped")) {
        // The machine may sleep while nothing converts.
        Pause->click();
        // The pause closes the request and not just the row, so with "paused stopped" nothing is
        // left to close when Stop is clicked.
        QTRY_COMPARE(Portal.Live(), 0);
        if (End == QLatin1String("paused")) {
            Pause->click();
            QTRY_COMPARE(Portal.Live(), 1);
            Expected << PortalInhibit << QStringLiteral("close 2");
        }
    } else if (End == QLatin1String("quickly")) {
        Pause->click();
        Pause->click();
        // Either the portal's answer came before the pause (the request is closed and asked
        // again) or after the resume (the one request stands): one is held either way.
        QTest::qWait(200);
        QTRY_COMPARE(Portal.Live(), 1);
        // One entry means that the single request stood through both clicks. Three mean inhibit,
        // close 1 and a second inhibit. The expected log is chosen to match, with the last closing
        // still to come.
        QVERIFY2(Portal.Log.size() == 1 || Portal.Log.size() == 3, qPrintable(Portal.Log.join(u',')));
        if (Portal.Log.size() == 1)
            Expected = QStringList{PortalInhibit, QStringLiteral("close 1")};
        else
            Expected << PortalInhibit << QStringLiteral("close 2");
    }
    if (End == QLatin1String("finished") || End == QLatin1String("paused") || End == QLatin1String("quickly")) {
        // Opening the gate lets the second converter finish, without which the batch would not
        // come to an end.
        Window.Open(QStringLiteral("gate.mov"));
        QVERIFY(RunBatch(*Window.Form));
    } else if (End.endsWith(QLatin1String("stopped"))) {
        Parts(*Window.Form).StopToolButton->click();
    } else {
        // The remaining case is "closed". The form object still exists after close(), so its batch
        // can be asked below.
        Window.Form->close();
    }
    QVERIFY(!Window.Form->Batch()->IsBusy());
    QTRY_COMPARE(Portal.Live(), 0);
    // A surplus call would still be on its way here, so it gets time to arrive before the whole
    // log is compared.
    QTest::qWait(100);
    QCOMPARE(Portal.Log, Expected);
}

void TDesktopBusTest::AServiceThatRefusesOrHangsChangesNothing_data()
{
    QTest::addColumn<int>("Portal");
    QTest::addColumn<int>("Logind");
    QTest::newRow("the portal refuses, logind never answers") << int(TAnswer::Refuses) << int(TAnswer::Silent);
    // The silent portal has no logind to fall back on in this row, so nothing keeps the machine
    // awake and the batch must run all the same.
    QTest::newRow("the portal never answers") << int(TAnswer::Silent) << -1;
}

// The batch goes as without them, at its own pace, and nothing is held after it.
void TDesktopBusTest::AServiceThatRefusesOrHangsChangesNothing()
{
    QFETCH(int, Portal);
    QFETCH(int, Logind);
    const auto FakePortal = PortalOn(Server(), Portal);
    const auto FakeLogind = LogindOn(SystemServer(), Logind);
    TWindowFixture Window;
    WriteBehavingConverter(Window.ConverterDir);
    for (const char* Name : {"a.mov", "fail.mov", "c.mov"})
        Window.Form->AddMOVFile(Window.Input(Name), true);
    Window.Dialogs.FolderAnswers = {Window.OutputDir};
    QElapsedTimer Timer;
    Timer.start();
    Parts(*Window.Form).MOVConvertToolButton->click();
    QVERIFY(RunBatch(*Window.Form));
    // The time includes starting the batch and all three files. It stays under 3 seconds only if
    // the batch does not stand still while a service is silent.
    QCOMPARE_LT(Timer.elapsed(), 3000);
    QCOMPARE(Window.OutputColumn(), InFolder(QStringList{"{in}/a.wmv", "", "{in}/c.wmv"}, Window.OutputDir));
    // FakePortal is used without a check because both rows have a portal. A new row without one
    // would need the check that FakeLogind gets below. The single entry shows that the batch asks
    // once and not once per file.
    QCOMPARE(FakePortal->Log, QStringList{PortalInhibit});
    // logind is asked only after the portal's refusal has come back, so its call is waited for and
    // may arrive late.
    if (FakeLogind)
        QTRY_COMPARE(FakeLogind->Log, QStringList{LogindInhibit});
    if (FakeLogind)
        QCOMPARE(FakeLogind->Live(), 0);
}

void TDesktopBusTest::TheFilesMadeAreShownSelected_data()
{
    // From says where the user presses Open Folder: in the box at the end of the batch or on the
    // notification.
    QTest::addColumn<QString>("From");
    QTest::addColumn<bool>("FileManager");
    QTest::newRow("the box's Open Folder") << "box" << true;
    QTest::newRow("the notification's Open Folder") << "notification" << true;
    QTest::newRow("the box's Open Folder, no file manager: the folder") << "box" << false;
}

void TDesktopBusTest::TheFilesMadeAreShownSelected()
{
    QFETCH(QString, From);
    QFETCH(bool, FileManager);
    std::unique_ptr<TFakeFileManager> Fake;
    if (FileManager)
        Fake = std::make_unique<TFakeFileManager>(Server(), TAnswer::Answers);
    TFakeNotificationServer Notifications(this->Server());
    TWindowFixture Window;
    WriteBehavingConverter(Window.ConverterDir);
    for (const char* Name : {"a.mov", "fail.mov", "c.mov"})
        Window.Form->AddMOVFile(Window.Input(Name), true);
    Window.Dialogs.FolderAnswers = {Window.OutputDir};
    // This queues the user's answer to the box's offer: the folder is opened from there in the
    // "box" rows and declined in the other.
    Window.Dialogs.ActionAnswers = {From == QLatin1String("box")};
    if (From == QLatin1String("notification")) {
        // The user is elsewhere, whatever window an earlier case made active.
#ifdef TAVRELO_TEST_QPA
        QWindowSystemInterface::handleApplicationStateChanged<QWindowSystemInterface::SynchronousDelivery>(
            Qt::ApplicationInactive);
#else
        // A test that needs the user to be elsewhere cannot arrange it without this call, so it is
        // skipped and not reported as passed.
        QSKIP("the program cannot be told that the user went elsewhere (Qt's private headers, "
              "qt6-base-private-dev, are missing)");
#endif
    }
    Parts(*Window.Form).MOVConvertToolButton->click();
    QVERIFY(RunBatch(*Window.Form));
    if (From == QLatin1String("notification")) {
        QTRY_COMPARE(Notifications.Calls.size(), 1);
        Notifications.Emit(QStringLiteral("ActionInvoked"), Notifications.Calls.constFirst().Id,
                           QStringLiteral("open-folder"));
    }
    if (!Fake) {
        // Without a file manager the window falls back to opening the output folder, once, and
        // selects nothing.
        QTRY_COMPARE(Window.Dialogs.Urls.size(), size_t(1));
        QCOMPARE(Window.Dialogs.Urls.front(), QUrl::fromLocalFile(Window.OutputDir));
        return;
    }
    QTRY_COMPARE(Fake->Shown.size(), 1);
    // Only the files that were made are listed, in the order of the rows; fail.mov has no output
    // and is left out.
    QCOMPARE(Fake->Shown.constFirst(), (QStringList{QUrl::fromLocalFile(Window.OutputDir + "/a.wmv").toString(),
                                                    QUrl::fromLocalFile(Window.OutputDir + "/c.wmv").toString()}));
    // The folder must not be opened in addition to the selection, so a late request is given time
    // to show itself.
    QTest::qWait(100);
    QVERIFY(Window.Dialogs.Urls.empty());
}

namespace {
// Qt's own message boxes, as the program shows them; the folder is answered at once and what
// would open is noted.
class TRealBoxes : public TQtDialogs {
public:
    QString Folder;
    std::vector<QUrl> Urls;
    bool BrowseFolder(QWidget*, const QString&, const QString&, QString& Chosen) override
    {
        // The choice comes back through the reference, and the result true means that the user
        // confirmed it.
        Chosen = Folder;
        return true;
    }
    void OpenUrl(const QUrl& Address) override { Urls.push_back(Address); }
};

// A user at the screen: each message box that comes up is read, then answered with OK, or
// with Esc for the completion box when asked. What the notification server had received the
// moment each box came up is noted beside its text.
class TBoxUser : public QObject {
public:
    // A modal box runs an event loop of its own, and the code that opened it does not return until
    // the box is closed. A timer goes on firing inside that loop, so it can find the box and
    // answer it from within.
    TBoxUser(const TFakeNotificationServer& NotificationServer, bool Escape) : Server(NotificationServer), Esc(Escape)
    {
        Poll.setInterval(20);
        QObject::connect(&Poll, &QTimer::timeout, this, [this] { Look(); });
        Poll.start();
    }
    QStringList Seen; // "text | notifications so far"

private:
    void Look()
    {
        auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The timer fires every 20 ms, more often than a box closes, so one that was already
        // answered is skipped. Answered is a QPointer and turns null when its box is deleted.
        if (!Box || !Box->isVisible() || Box == Answered)
            return;
        // The box is marked before the wait below, because that wait runs the event loop and
        // Look() would be entered again for the same box.
        Answered = Box;
        // A notification sent as the work ended is there by now.
        (void)QTest::qWaitFor([&] { return !Server.Calls.isEmpty(); }, 300);
        Seen << QStringLiteral("%1 | %2").arg(Box->text()).arg(Server.Calls.size());
        // The completion box is told from the others by having more than one button, so Esc goes
        // to that one and the rest get OK.
        if (Esc && Box->buttons().size() > 1)
            QTest::keyClick(Box, Qt::Key_Escape);
        else
            QTest::mouseClick(Box->button(QMessageBox::Ok), Qt::LeftButton);
        // A box that does not close is closed here, so that the test fails instead of hanging.
        QTimer::singleShot(2000, Box, [this, Box] {
            if (Box->isVisible()) {
                // The extra line makes the comparison of Seen fail, and the click then lets the
                // blocked code return.
                Seen << QStringLiteral("still open: ") + Box->text();
                Box->button(QMessageBox::Ok)->click();
            }
        });
    }

    const TFakeNotificationServer& Server;
    bool Esc;
    QTimer Poll;
    QPointer<QMessageBox> Answered;
};
}

// The notification is decided as the work ends, before any box: sent at once to a user who is
// elsewhere, never to one who is at the window, whatever the boxes after it; it tells what
// became of the files. The boxes are Qt's own, answered by a user at the screen.
void TDesktopBusTest::TheNotificationComesAsTheWorkEnds_data()
{
    QTest::addColumn<bool>("Active");
    QTest::addColumn<bool>("Escape");
    QTest::addColumn<QStringList>("Inputs");
    QTest::addColumn<bool>("Startable");
    QTest::addColumn<QStringList>("Seen");
    QTest::addColumn<QString>("Body"); // empty: no notification
    const QString Done = QStringLiteral("Success conversion, Output files save in the output folder.");
    // The number after the bar is the count of notifications that had arrived when the box came
    // up: 0 for a user at the window, 1 for one who is elsewhere.
    QTest::newRow("here, OK pressed") << true << false << QStringList{"a.mov", "b.mov"} << true
                                      << QStringList{Done + " | 0"} << QString();
    QTest::newRow("here, Esc pressed") << true << true << QStringList{"a.mov", "b.mov"} << true
                                       << QStringList{Done + " | 0"} << QString();
    QTest::newRow("here, the last fails") << true << false << QStringList{"a.mov", "fail.mov"} << true
                                          << QStringList{"Can't decode file. | 0"} << QString();
    QTest::newRow("elsewhere") << false << false << QStringList{"a.mov", "b.mov"} << true
                               << QStringList{Done + " | 1"} << "2 files converted.";
    QTest::newRow("elsewhere, the last fails") << false << false << QStringList{"a.mov", "fail.mov"} << true
                                               << QStringList{"Can't decode file. | 1"} << "1 file converted, 1 failed.";
    // The converter cannot be started, so both files count as not converted and neither as failed,
    // and a single box reports it.
    QTest::newRow("elsewhere, the converter cannot start")
        << false << false << QStringList{"a.mov", "b.mov"} << false << QStringList{"Can't start to deocde video. | 1"}
        << "No files converted, 2 not converted.";
}

void TDesktopBusTest::TheNotificationComesAsTheWorkEnds()
{
    QFETCH(bool, Active);
    QFETCH(bool, Escape);
    QFETCH(QStringList, Inputs);
    QFETCH(bool, Startable);
    QFETCH(QStringList, Seen);
    QFETCH(QString, Body);
    TFakeNotificationServer Server(this->Server());
    QVERIFY(Server.Registered);
    TBatchFolders Folders;
    const QString Converter = WriteBehavingConverter(Folders.ConverterDir);
    // Without the execute bit the file is still there, but the system refuses to start it.
    if (!Startable)
        QVERIFY(QFile::setPermissions(Converter, QFile::ReadOwner | QFile::WriteOwner));
    // The form uses these dialogs for as long as it lives, so they are declared first and
    // destroyed after it.
    TRealBoxes Dialogs;
    Dialogs.Folder = Folders.OutputDir;
    TMOVForm Form(Dialogs);
    Form.SetProgramFolder(Folders.ConverterDir);
    Form.SetBatchOptions({1, 1000});
    // The covering window is declared outside the branch, so it stays open until the end of the
    // test and keeps the keyboard.
    TCoveringWindow Cover;
    if (Active) {
        QVERIFY(ShowActive(Form));
    } else if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        // The user went to another program's window, which took the keyboard from this one.
        QVERIFY(ShowActive(Form));
        QVERIFY(Cover.Open());
        QVERIFY(WaitUntil([] { return QGuiApplication::applicationState() == Qt::ApplicationInactive; }));
    } else {
        // The user went to another program, as the desktop tells it.
#ifdef TAVRELO_TEST_QPA
        QWindowSystemInterface::handleApplicationStateChanged<QWindowSystemInterface::SynchronousDelivery>(
            Qt::ApplicationInactive);
#else
        QSKIP("the program cannot be told that the user went elsewhere (Qt's private headers, "
              "qt6-base-private-dev, are missing)");
#endif
        // The state has to be in place before the batch starts, since the decision to notify
        // depends on it.
        QCOMPARE(QGuiApplication::applicationState(), Qt::ApplicationInactive);
    }
    for (const QString& Name : Inputs)
        Form.AddMOVFile(Folders.Input(Name), true);

    // The user has to be there before the click, because the batch may open a box during it and
    // nothing after the click would run until somebody answers.
    TBoxUser User(Server, Escape);
    Parts(Form).MOVConvertToolButton->click();
    // The form stays busy until the boxes are answered, so this wait covers the conversions as
    // well as the user's replies.
    QVERIFY(WaitUntil([&] { return !Form.IsBusy(); }, 20000));
    QVERIFY(Parts(Form).MOVAddToolButton->isEnabled());
    QCOMPARE(User.Seen, Seen);
    if (Body.isEmpty()) {
        QTest::qWait(200);
        QCOMPARE(Server.Calls.size(), 0);
        return;
    }
    // The count is checked after a pause, so a second notification sent when the box closed would
    // be noticed.
    QTest::qWait(200);
    QCOMPARE(Server.Calls.size(), 1);
    QCOMPARE(Server.Calls.constFirst().Body, Body);
}

// --convert and --watch keep the machine awake while their converters run, through the portal,
// and let it sleep once none runs: the batch over, or the watch caught up.
void TDesktopBusTest::TheCommandsKeepTheMachineAwake_data()
{
    QTest::addColumn<bool>("Watch");
    QTest::newRow("--convert") << false;
    QTest::newRow("--watch") << true;
}

void TDesktopBusTest::TheCommandsKeepTheMachineAwake()
{
    QFETCH(bool, Watch);
    const auto FakePortal = PortalOn(Server(), int(TAnswer::Answers));
    QVERIFY(FakePortal->Registered);
    TBatchFolders Folders;
    WriteBehavingConverter(Folders.ConverterDir);
    const QString Input = Folders.Input(QStringLiteral("gate1.mov"));
    // The value -1 means that the check did not get through. A failing QTRY_ macro returns from
    // the lambda alone, so the comparison at the end of the test reads this figure as well.
    int HeldWhileConverting = -1;
    const auto WhileConverting = [&] {
        // The inhibition is checked while gate1.mov still holds the converter back. Opening the
        // gate first would let the run end before it could be seen.
        QTRY_VERIFY_WITH_TIMEOUT(FakePortal->Live() == 1, 10000);
        HeldWhileConverting = FakePortal->Live();
        Folders.Open(QStringLiteral("gate1.mov"));
    };
    if (Watch) {
        const QString State = Folders.Root.filePath(QStringLiteral("state"));
        QDir().mkpath(State);
        TWatchCommand Command(Folders.InputDir, Folders.OutputDir);
        Command.SetProgramFolder(Folders.ConverterDir);
        Command.SetFfmpegFile(FfmpegPath());
        Command.SetBatchOptions({1, 50});
        // The two options shorten the waiting: ticks come every 50 ms, and QuietMs is set to 100.
        TWatchOptions Options;
        Options.QuietMs = 100;
        Command.SetWatchOptions(Options);
        Command.SetStateFolder(State);
        Command.SetKeepsAwake(true);
        Command.SetErrorOutput(-1, false);
        // Run() does not return until the command ends, so the steps are queued beforehand and
        // carried out by the event loop inside it.
        QTimer::singleShot(0, &Command, [&] {
            WhileConverting();
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(Folders.Output(QStringLiteral("gate1.wmv"))), 10000);
            QTRY_COMPARE(FakePortal->Live(), 0); // caught up: nothing runs
            // The watch goes on until it is told to stop, here as if by SIGTERM. Run() then
            // returns 128 + 15 = 143, the usual exit code for that signal.
            Command.Stop(SIGTERM);
        });
        QCOMPARE(Command.Run(), 128 + SIGTERM);
    } else {
        TConvertCommand Command({Input}, Folders.OutputDir);
        Command.SetProgramFolder(Folders.ConverterDir);
        Command.SetFfmpegFile(FfmpegPath());
        Command.SetBatchOptions({1, 50});
        Command.SetKeepsAwake(true);
        Command.SetErrorOutput(-1, false);
        // The batch ends on its own once the gate is open, so nothing has to stop this command as
        // the watch needs.
        QTimer::singleShot(0, &Command, WhileConverting);
        QCOMPARE(Command.Run(), int(ConvertAllMade));
        // The closing travels over the bus and may reach the portal after Run() has returned, so
        // it is waited for.
        QTRY_COMPARE(FakePortal->Live(), 0);
    }
    QCOMPARE(HeldWhileConverting, 1);
}

int main(int argc, char* argv[])
{
    // The suite's bus stands for the session's before anything of Qt could reach for one.
    TPrivateBus Bus;
    // The system bus gets a private daemon too, because the fake logind needs to own a well-known
    // name there.
    TPrivateBus SystemBus;
    if (Bus.Address.isEmpty() || SystemBus.Address.isEmpty()) {
        std::fprintf(stderr, "tst_desktopbus: cannot start dbus-daemon (apt-get install dbus-daemon)\n");
        return 1;
    }
    // Qt reads these variables when it first connects, so they are set before the application
    // object exists. The code under test then finds the private buses without being told.
    qputenv("DBUS_SESSION_BUS_ADDRESS", Bus.Address.toUtf8());
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", SystemBus.Address.toUtf8());
    QApplication Application(argc, argv);
    // As the program names itself.
    QCoreApplication::setApplicationName(QStringLiteral("Tavrelo"));
    // The desktop file name is set to the application id, which the tests expect in the launcher's
    // address and in the notification's hint.
    QGuiApplication::setDesktopFileName(QLatin1String(BuildSettings::ApplicationId));
    // Objects here are destroyed in reverse order, so the test and the application are gone before
    // the two buses stop.
    TDesktopBusTest Test(Bus.Address, SystemBus.Address);
    return QTest::qExec(&Test, argc, argv);
}

#include "tst_desktopbus.moc"
