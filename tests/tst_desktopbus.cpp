// The task bar's progress and the notification at a batch's end go over a real bus, a private
// one started for the suite in place of the session's, to listeners and a fake notification
// server on it. Without a server or a bus nothing fails and nothing waits.
#include "BuildSettings.h"
#include "app/DesktopBus.h"
#include "app/MOVUnit.h"
#include "tests/support/WindowSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusPendingReply>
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
#include <sys/prctl.h>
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
    QStringList Updates;
    QString Path;
    QString Sender;
    int Sentinels = 0;

public slots:
    void Update(const QDBusMessage& Message)
    {
        Path = Message.path();
        Sender = Message.service();
        Updates.append(Described(Message));
    }
    void Sentinel() { ++Sentinels; }

private:
    static QString Described(const QDBusMessage& Message)
    {
        if (Message.signature() != QLatin1String("sa{sv}"))
            return QStringLiteral("signature ") + Message.signature();
        if (Message.arguments().at(0).toString() != QString(QStringLiteral("application://") + QLatin1String(BuildSettings::ApplicationId) + QStringLiteral(".desktop")))
            return QStringLiteral("app_uri ") + Message.arguments().at(0).toString();
        const QVariantMap Properties = qdbus_cast<QVariantMap>(Message.arguments().at(1));
        const QStringList Keys{QStringLiteral("count"), QStringLiteral("count-visible"), QStringLiteral("progress"),
                               QStringLiteral("progress-visible")};
        if (Properties.keys() != Keys)
            return QStringLiteral("keys ") + Properties.keys().join(QLatin1Char(','));
        const QVariant Progress = Properties.value(QStringLiteral("progress"));
        const QVariant Count = Properties.value(QStringLiteral("count"));
        const QVariant ProgressVisible = Properties.value(QStringLiteral("progress-visible"));
        const QVariant CountVisible = Properties.value(QStringLiteral("count-visible"));
        if (Progress.typeId() != QMetaType::Double || Count.typeId() != QMetaType::LongLong
            || ProgressVisible.typeId() != QMetaType::Bool || CountVisible.typeId() != QMetaType::Bool)
            return QStringLiteral("types");
        if (!ProgressVisible.toBool() && !CountVisible.toBool())
            return QStringLiteral("hidden");
        if (ProgressVisible.toBool() != CountVisible.toBool())
            return QStringLiteral("one of two shown");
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
        uint Id;
    };

    explicit TFakeNotificationServer(const QDBusConnection& Connection) : Bus(Connection)
    {
        Registered = Bus.registerObject(NotificationsPath, this, QDBusConnection::ExportScriptableSlots)
                     && Bus.registerService(NotificationsService);
    }
    ~TFakeNotificationServer() override
    {
        Bus.unregisterService(NotificationsService);
        Bus.unregisterObject(NotificationsPath);
    }

    void Emit(const QString& Name, uint Id, const QVariant& Argument)
    {
        Bus.send(QDBusMessage::createSignal(NotificationsPath, NotificationsService, Name) << Id << Argument);
    }

    QDBusConnection Bus;
    bool Registered = false;
    QList<TNotify> Calls;
    uint NextId = 41;
    bool Hangs = false;

public slots:
    Q_SCRIPTABLE uint Notify(const QString& AppName, uint ReplacesId, const QString& AppIcon, const QString& Summary,
                             const QString& Body, const QStringList& Actions, const QVariantMap& Hints, int Timeout)
    {
        Calls.append({AppName, ReplacesId, AppIcon, Summary, Body, Actions, Hints, Timeout, NextId});
        if (Hangs) {
            setDelayedReply(true);
            return 0;
        }
        return NextId++;
    }
};

namespace {
// The figures a script of "fraction/files" and "clear" steps shows, one step after another.
void RunScript(TLauncherEntry& Entry, const QString& Script)
{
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
    for (const QString& Name : Bus.interface()->registeredServiceNames().value())
        Count += Name.startsWith(QLatin1Char(':'));
    return Count;
}
}

class TDesktopBusTest : public QObject {
    Q_OBJECT
public:
    explicit TDesktopBusTest(const QString& BusAddress) : Address(BusAddress) {}

private:
    QString Address;
    TDockListener Dock;

    QDBusConnection Listener() const { return QDBusConnection::connectToBus(Address, QStringLiteral("listener")); }
    QDBusConnection Server() const { return QDBusConnection::connectToBus(Address, QStringLiteral("server")); }

    // Waits until every launcher-entry update sent so far on the session connection has come
    // in: a signal sent after them on the same connection arrives after them.
    bool AllUpdatesIn()
    {
        const int Expected = Dock.Sentinels + 1;
        QDBusConnection::sessionBus().send(
            QDBusMessage::createSignal(QStringLiteral("/sentinel"), QStringLiteral("org.tavrelo.Test"),
                                       QStringLiteral("Sentinel")));
        return QTest::qWaitFor([&] { return Dock.Sentinels == Expected; }, 5000);
    }

    // Shows a notification of the batch's end for Folder; the server's id for it.
    static uint Notified(TFakeNotificationServer& Server, TDesktopNotifier& Notifier, const QString& Folder)
    {
        const qsizetype Before = Server.Calls.size();
        Notifier.NotifyBatchEnded(TBatchEnd::Finished, TBatchTally{2, 0, 0}, Folder);
        if (!QTest::qWaitFor([&] { return Server.Calls.size() == Before + 1; }, 5000))
            return 0;
        return Server.Calls.constLast().Id;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(Listener().isConnected());
        QVERIFY(Server().isConnected());
        QVERIFY(Listener().connect(QString(), QString(), LauncherEntryInterface, QStringLiteral("Update"), &Dock,
                                   SLOT(Update(QDBusMessage))));
        QVERIFY(Listener().connect(QString(), QStringLiteral("/sentinel"), QStringLiteral("org.tavrelo.Test"),
                                   QStringLiteral("Sentinel"), &Dock, SLOT(Sentinel())));
    }

    void init() { Dock.Updates.clear(); }

    // First, while nothing of the process is on the session bus yet.
    void NothingConnectsBeforeTheFirstUse()
    {
        const int Before = ConnectionsOn(Listener());
        TLauncherEntry Entry;
        TDesktopNotifier Notifier;
        Entry.Clear();
        QCOMPARE(ConnectionsOn(Listener()), Before);

        QElapsedTimer Timer;
        Timer.start();
        Entry.Show(0.5, 2);
        QCOMPARE_LT(Timer.elapsed(), QuickMs);
        QTRY_COMPARE(ConnectionsOn(Listener()), Before + 1);
        QVERIFY(AllUpdatesIn());
        QCOMPARE(Dock.Updates, QStringList{QStringLiteral("0.5 2")});
    }

    void LauncherEntryUpdates_data()
    {
        QTest::addColumn<QString>("Script");
        QTest::addColumn<QStringList>("Updates");
        QTest::newRow("start of a batch") << "0/5" << QStringList{"0 5"};
        QTest::newRow("same percent and count again") << "0.25/3 0.2549/3 0.2451/3 0.25/3" << QStringList{"0.25 3"};
        QTest::newRow("a percent more") << "0.25/3 0.26/3" << QStringList{"0.25 3", "0.26 3"};
        QTest::newRow("a file fewer") << "0.5/3 0.5/2" << QStringList{"0.5 3", "0.5 2"};
        QTest::newRow("out of range") << "1.7/0 -0.2/-1" << QStringList{"1 0", "0 0"};
        QTest::newRow("cleared") << "0.9/1 clear" << QStringList{"0.9 1", "hidden"};
        QTest::newRow("cleared twice") << "0.9/1 clear clear" << QStringList{"0.9 1", "hidden"};
        QTest::newRow("clear before any show") << "clear" << QStringList{};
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
            const QDBusMessage Call =
                QDBusMessage::createMethodCall(Dock.Sender, Dock.Path, LauncherEntryInterface, QStringLiteral("Query"));
            QDBusPendingReply<QVariantMap> Reply = Listener().asyncCall(Call);
            // Answered by this thread: a blocking call would wait for itself.
            if (!QTest::qWaitFor([&] { return Reply.isFinished(); }, 5000) || !Reply.isValid())
                return QVariantMap{{QStringLiteral("error"), Reply.error().message()}};
            return Reply.value();
        };
        QVariantMap Expected{{QStringLiteral("progress"), 0.4}, {QStringLiteral("progress-visible"), true},
                             {QStringLiteral("count"), qint64(2)}, {QStringLiteral("count-visible"), true}};
        QCOMPARE(Query(), Expected);
        Entry.Clear();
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
        const TBatchEnd Finished = TBatchEnd::Finished;
        QTest::newRow("all converted") << Finished << 3 << 0 << 0 << "Conversion finished" << "3 files converted." << true;
        QTest::newRow("the one converted") << Finished << 1 << 0 << 0 << "Conversion finished" << "1 file converted."
                                           << true;
        QTest::newRow("some failed") << Finished << 3 << 2 << 0 << "Conversion finished with errors"
                                     << "3 files converted, 2 failed." << true;
        QTest::newRow("one of each") << Finished << 1 << 1 << 0 << "Conversion finished with errors"
                                     << "1 file converted, 1 failed." << true;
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
        TFakeNotificationServer Server(this->Server());
        QVERIFY(Server.Registered);
        TDesktopNotifier Notifier;
        QElapsedTimer Timer;
        Timer.start();
        Notifier.NotifyBatchEnded(End, TBatchTally{Converted, Failed, NotConverted}, QStringLiteral("/tmp/out"));
        QCOMPARE_LT(Timer.elapsed(), QuickMs);
        QTRY_COMPARE(Server.Calls.size(), 1);
        const TFakeNotificationServer::TNotify& Call = Server.Calls.constFirst();
        QCOMPARE(Call.AppName, QStringLiteral("Tavrelo"));
        QCOMPARE(Call.ReplacesId, 0u);
        QCOMPARE(Call.AppIcon, QLatin1String(BuildSettings::ApplicationId));
        QCOMPARE(Call.Summary, Summary);
        QCOMPARE(Call.Body, Body);
        const QStringList Actions{"default", "Open Folder", "open-folder", "Open Folder"};
        QCOMPARE(Call.Actions, OffersFolder ? Actions : QStringList());
        QCOMPARE(Call.Hints, (QVariantMap{{QStringLiteral("desktop-entry"), QLatin1String(BuildSettings::ApplicationId)}}));
        QCOMPARE(Call.Timeout, -1);
    }

    void ActionOpensTheFolder_data()
    {
        QTest::addColumn<QString>("ActionKey");
        QTest::addColumn<bool>("FromServer");
        QTest::addColumn<int>("IdOffset");
        QTest::addColumn<bool>("Opens");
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

        QDBusMessage Action = QDBusMessage::createSignal(NotificationsPath, NotificationsService,
                                                         QStringLiteral("ActionInvoked"))
                              << Id + uint(IdOffset) << ActionKey;
        (FromServer ? this->Server() : Listener()).send(Action);
        Server.Emit(QStringLiteral("ActionInvoked"), Id, QStringLiteral("default"));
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
        const uint First = Notified(Server, Notifier, QStringLiteral("/first"));
        const uint Second = Notified(Server, Notifier, QStringLiteral("/second"));
        QVERIFY(First != 0 && Second != 0 && First != Second);

        Server.Emit(QStringLiteral("ActionInvoked"), Second, QStringLiteral("open-folder"));
        Server.Emit(QStringLiteral("ActionInvoked"), First, QStringLiteral("open-folder"));
        QTRY_COMPARE(Opened.size(), 2);
        QCOMPARE(Opened.at(0).at(0).toString(), QStringLiteral("/second"));
        QCOMPARE(Opened.at(1).at(0).toString(), QStringLiteral("/first"));

        // Reason 2: dismissed by the user. A closed one is forgotten.
        Server.Emit(QStringLiteral("NotificationClosed"), First, 2u);
        Server.Emit(QStringLiteral("ActionInvoked"), First, QStringLiteral("default"));
        Server.Emit(QStringLiteral("ActionInvoked"), Second, QStringLiteral("default"));
        QTRY_COMPARE(Opened.size(), 3);
        QCOMPARE(Opened.at(2).at(0).toString(), QStringLiteral("/second"));
    }

    void NoNotificationServerIsSilent()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        QVERIFY(!Listener().interface()->isServiceRegistered(NotificationsService).value());
        TDesktopNotifier Notifier;
        QSignalSpy Opened(&Notifier, &TDesktopNotifier::OpenFolderRequested);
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
        Server.Hangs = true;
        TDesktopNotifier Notifier;
        QElapsedTimer Timer;
        Timer.start();
        Notifier.NotifyBatchEnded(TBatchEnd::Finished, TBatchTally{1, 0, 0}, QStringLiteral("/tmp/out"));
        QCOMPARE_LT(Timer.elapsed(), QuickMs);
        QTRY_COMPARE(Server.Calls.size(), 1);
    }

    void TheWindowsBatchReachesTheDesktop_data();
    void TheWindowsBatchReachesTheDesktop();
    void TheNotificationComesAsTheWorkEnds_data();
    void TheNotificationComesAsTheWorkEnds();

    void NoBusIsSilent()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        QTemporaryDir Folder;
        const QString Missing = QStringLiteral("unix:path=") + Folder.filePath(QStringLiteral("missing"));
        TLauncherEntry Entry(Missing);
        TDesktopNotifier Notifier(Missing);
        QSignalSpy Opened(&Notifier, &TDesktopNotifier::OpenFolderRequested);
        QElapsedTimer Timer;
        Timer.start();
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
    QVERIFY(AllUpdatesIn());
    Dock.Updates.clear();
    TWindowFixture Window;
    WriteBehavingConverter(Window.ConverterDir);
    if (Active) {
        Window.Form->show();
        Window.Form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Window.Form.get()));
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
    QVERIFY2(Dock.Updates.contains(QStringLiteral("1 0")), qPrintable(Dock.Updates.join(u',')));
    for (qsizetype Index = 1; Index + 1 < Dock.Updates.size(); ++Index) {
        const QStringList Before = Dock.Updates.at(Index - 1).split(u' ');
        const QStringList Now = Dock.Updates.at(Index).split(u' ');
        QVERIFY2(Now.at(0).toDouble() >= Before.at(0).toDouble() && Now.at(1).toInt() <= Before.at(1).toInt(),
                 qPrintable(Dock.Updates.join(u',')));
    }
    if (Active) {
        QTest::qWait(200);
        QCOMPARE(Server.Calls.size(), 0);
        return;
    }
    QTRY_COMPARE(Server.Calls.size(), 1);
    QCOMPARE(Server.Calls.constFirst().Body, QStringLiteral("2 files converted, 1 failed."));
    Server.Emit(QStringLiteral("ActionInvoked"), Server.Calls.constFirst().Id, QStringLiteral("open-folder"));
    QTRY_COMPARE(Window.Dialogs.Urls.size(), size_t(1));
    QCOMPARE(Window.Dialogs.Urls.front(), QUrl::fromLocalFile(Window.OutputDir));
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
        if (!Box || !Box->isVisible() || Box == Answered)
            return;
        Answered = Box;
        // A notification sent as the work ended is there by now.
        (void)QTest::qWaitFor([&] { return !Server.Calls.isEmpty(); }, 300);
        Seen << QStringLiteral("%1 | %2").arg(Box->text()).arg(Server.Calls.size());
        if (Esc && Box->buttons().size() > 1)
            QTest::keyClick(Box, Qt::Key_Escape);
        else
            QTest::mouseClick(Box->button(QMessageBox::Ok), Qt::LeftButton);
        // A box that does not close is closed here, so that the test fails instead of hanging.
        QTimer::singleShot(2000, Box, [this, Box] {
            if (Box->isVisible()) {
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
    if (!Startable)
        QVERIFY(QFile::setPermissions(Converter, QFile::ReadOwner | QFile::WriteOwner));
    TRealBoxes Dialogs;
    Dialogs.Folder = Folders.OutputDir;
    TMOVForm Form(Dialogs);
    Form.SetProgramFolder(Folders.ConverterDir);
    Form.SetBatchOptions({1, 1000});
    if (Active) {
        Form.show();
        Form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Form));
    } else {
        // The user went to another program, as the desktop tells it.
#ifdef TAVRELO_TEST_QPA
        QWindowSystemInterface::handleApplicationStateChanged<QWindowSystemInterface::SynchronousDelivery>(
            Qt::ApplicationInactive);
#else
        QSKIP("the program cannot be told that the user went elsewhere (Qt's private headers, "
              "qt6-base-private-dev, are missing)");
#endif
        QCOMPARE(QGuiApplication::applicationState(), Qt::ApplicationInactive);
    }
    for (const QString& Name : Inputs)
        Form.AddMOVFile(Folders.Input(Name), true);

    TBoxUser User(Server, Escape);
    Parts(Form).MOVConvertToolButton->click();
    QVERIFY(WaitUntil([&] { return !Form.IsBusy(); }, 20000));
    QVERIFY(Parts(Form).MOVAddToolButton->isEnabled());
    QCOMPARE(User.Seen, Seen);
    if (Body.isEmpty()) {
        QTest::qWait(200);
        QCOMPARE(Server.Calls.size(), 0);
        return;
    }
    QTest::qWait(200);
    QCOMPARE(Server.Calls.size(), 1);
    QCOMPARE(Server.Calls.constFirst().Body, Body);
}

int main(int argc, char* argv[])
{
    // The suite's bus stands for the session's before anything of Qt could reach for one.
    TPrivateBus Bus;
    if (Bus.Address.isEmpty()) {
        std::fprintf(stderr, "tst_desktopbus: cannot start dbus-daemon (apt-get install dbus-daemon)\n");
        return 1;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", Bus.Address.toUtf8());
    QApplication Application(argc, argv);
    // As the program names itself.
    QCoreApplication::setApplicationName(QStringLiteral("Tavrelo"));
    QGuiApplication::setDesktopFileName(QLatin1String(BuildSettings::ApplicationId));
    TDesktopBusTest Test(Bus.Address);
    return QTest::qExec(&Test, argc, argv);
}

#include "tst_desktopbus.moc"
