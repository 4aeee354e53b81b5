// A session bus that takes the connection and never answers (a stopped dbus-daemon): nothing
// of the program waits for it. The window's batch runs and ends, the window answering all the
// while; the task bar and the notification give up quietly. The program itself, started on an X
// server with accessibility on as a screen reader turns it on, shows its window all the same.
#include "desktop/DesktopBus.h"
#include "app/MOVUnit.h"
#include "tests/support/WindowSupport.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// Far above what a call that sends and returns takes, far below what a user would notice.
constexpr qint64 QuickMs = 100;

// A socket that listens and never speaks: connections are taken by the system, never answered.
class TSilentBus {
public:
    TSilentBus()
    {
        if (!Folder.isValid())
            return;
        const QByteArray Path = QFile::encodeName(Folder.filePath(QStringLiteral("bus")));
        sockaddr_un Socket{};
        Socket.sun_family = AF_UNIX;
        if (size_t(Path.size()) >= sizeof Socket.sun_path)
            return;
        std::memcpy(Socket.sun_path, Path.constData(), size_t(Path.size()));
        Fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (Fd < 0 || bind(Fd, reinterpret_cast<const sockaddr*>(&Socket), sizeof Socket) != 0 || listen(Fd, 16) != 0)
            return;
        Address = QStringLiteral("unix:path=") + QString::fromUtf8(Path);
    }
    ~TSilentBus()
    {
        if (Fd >= 0)
            close(Fd);
    }

    QTemporaryDir Folder;
    int Fd = -1;
    QString Address;
};

// Notes the longest the event loop went without a turn.
class TResponsiveness {
public:
    TResponsiveness()
    {
        Clock.start();
        Tick.setInterval(10);
        QObject::connect(&Tick, &QTimer::timeout, [this] {
            Longest = qMax(Longest, Clock.restart());
        });
        Tick.start();
    }
    qint64 Longest = 0;

private:
    QElapsedTimer Clock;
    QTimer Tick;
};
}

class THungBusTest : public QObject {
    Q_OBJECT
private slots:
    void TheWindowsBatchEnds_data()
    {
        QTest::addColumn<bool>("Active");
        QTest::newRow("the window elsewhere: a notification is due") << false;
        QTest::newRow("the window active") << true;
    }
    void TheWindowsBatchEnds()
    {
        QFETCH(bool, Active);
        TWindowFixture Window;
        WriteBehavingConverter(Window.ConverterDir);
        if (Active) {
            QVERIFY(ShowActive(*Window.Form));
        }
        for (const char* Name : {"a.mov", "fail.mov", "c.mov"})
            Window.Form->AddMOVFile(Window.Input(Name), true);
        Window.Dialogs.FolderAnswers = {Window.OutputDir};
        TResponsiveness Loop;
        QElapsedTimer Clock;
        Clock.start();
        Parts(*Window.Form).MOVConvertToolButton->click();
        QCOMPARE_LT(Clock.elapsed(), 1000);
        QVERIFY(QTest::qWaitFor([&] { return !Window.Form->IsBusy(); }, 20000));
        QCOMPARE(Window.OutputColumn(), Window.Expected({"a.wmv", "", "c.wmv"}));
        // Past the greeting's time limit: the program has given the bus up by now.
        QTest::qWait(3500);
        QVERIFY2(Loop.Longest < 500, qPrintable(QString::number(Loop.Longest)));
        QVERIFY(Parts(*Window.Form).MOVConvertToolButton->isEnabled());
    }

    void TheProgramsWindowShowsOnX_data()
    {
        QTest::addColumn<bool>("Silent");
        QTest::addColumn<bool>("Accessible");
        QTest::addColumn<bool>("AccessibilityBusNamed");
        QTest::newRow("a silent bus, accessibility on") << true << true << false;
        QTest::newRow("a silent bus, accessibility on, its bus named") << true << true << true;
        QTest::newRow("a silent bus, accessibility off") << true << false << false;
        QTest::newRow("a bus that answers, accessibility on") << false << true << false;
    }
    // Qt's accessibility bridge asks the session bus for the accessibility bus, without a time
    // limit, while the window is built: only a platform with the bridge (xcb) shows whether the
    // program kept it from waiting.
    void TheProgramsWindowShowsOnX()
    {
        QFETCH(bool, Silent);
        QFETCH(bool, Accessible);
        QFETCH(bool, AccessibilityBusNamed);
        TXServer Server;
        QVERIFY2(!Server.Display.isEmpty(), qPrintable(Server.Error));
        TPrivateBus LiveBus;
        TPrivateBus AccessibilityBus;
        QVERIFY(!LiveBus.Address.isEmpty() && !AccessibilityBus.Address.isEmpty());
        QTemporaryDir State;
        QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
        Environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        Environment.insert(QStringLiteral("DISPLAY"), Server.Display);
        Environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        Environment.insert(QStringLiteral("XDG_STATE_HOME"), State.path());
        if (!Silent)
            Environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), LiveBus.Address);
        Environment.remove(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"));
        if (Accessible)
            Environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        Environment.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
        if (AccessibilityBusNamed)
            Environment.insert(QStringLiteral("AT_SPI_BUS_ADDRESS"), AccessibilityBus.Address);
        QProcess Program;
        Program.setProcessEnvironment(Environment);
        Program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer Clock;
        Clock.start();
        Program.start(BuiltProgramDir() + QStringLiteral("tavrelo"), {});
        QVERIFY(Program.waitForStarted());
        TProcessGuard Guard(pid_t(Program.processId()));
        // The bus's time limit and a start's own time, which a window that waits on the bus
        // passes by far (Qt's own wait is 25 s or more).
        const qint64 BoundMs = BusTimeoutMs + 3000;
        bool Shown = false;
        while (!Shown && Clock.elapsed() < 3 * BoundMs && Program.state() == QProcess::Running)
            Shown = !VisibleWindows(Server.Display, QStringLiteral("Tavrelo ")).isEmpty();
        const qint64 ShownMs = Clock.elapsed();
        QVERIFY2(Shown, "the window never showed");
        QVERIFY2(ShownMs < BoundMs, qPrintable(QString::number(ShownMs)));
        if (!Silent) {
            // A bus that answers is used: the window owns the program's name on it.
            QDBusConnection Live = QDBusConnection::connectToBus(LiveBus.Address, QStringLiteral("live"));
            QVERIFY(Live.interface()->isServiceRegistered(QString::fromUtf8(BuildSettings::ApplicationId)));
        }
        if (AccessibilityBusNamed) {
            // The accessibility bus needs no session bus: the program is on it.
            QDBusConnection Access = QDBusConnection::connectToBus(AccessibilityBus.Address, QStringLiteral("a11y"));
            QVERIFY(QTest::qWaitFor(
                [&] {
                    for (const QString& Name : Access.interface()->registeredServiceNames().value())
                        if (Access.interface()->servicePid(Name).value() == uint(Program.processId()))
                            return true;
                    return false;
                },
                5000));
        }
        Program.terminate();
        QVERIFY(Program.waitForFinished(10000));
    }

    void NothingWaitsForTheBus()
    {
        TLauncherEntry Entry;
        TDesktopNotifier Notifier;
        TResponsiveness Loop;
        QElapsedTimer Clock;
        Clock.start();
        Entry.Show(0.5, 2);
        Notifier.NotifyBatchEnded(TBatchEnd::Finished, TBatchTally{2, 0, 0}, QStringLiteral("/tmp/out"));
        Entry.Clear();
        QCOMPARE_LT(Clock.elapsed(), QuickMs);
        QTest::qWait(3500);
        Entry.Show(0.7, 1);
        QCOMPARE_LT(Loop.Longest, 500);
    }
};

int main(int argc, char* argv[])
{
    TSilentBus Bus;
    if (Bus.Address.isEmpty()) {
        std::fprintf(stderr, "tst_hungbus: cannot make the silent bus's socket\n");
        return 1;
    }
    // The silent bus stands for the session's; a test that hangs on it fails within a minute.
    qputenv("DBUS_SESSION_BUS_ADDRESS", Bus.Address.toUtf8());
    qputenv("QTEST_FUNCTION_TIMEOUT", "60000");
    QApplication Application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tavrelo"));
    QGuiApplication::setDesktopFileName(QStringLiteral("tavrelo"));
    THungBusTest Test;
    return QTest::qExec(&Test, argc, argv);
}

#include "tst_hungbus.moc"
