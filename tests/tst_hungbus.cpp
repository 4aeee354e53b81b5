// A session bus that takes the connection and never answers (a stopped dbus-daemon): nothing
// of the program waits for it. The window's batch runs and ends, the window answering all the
// while; the task bar and the notification give up quietly.
#include "desktop/DesktopBus.h"
#include "app/MOVUnit.h"
#include "tests/support/WindowSupport.h"

#include <QApplication>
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
