// One window for every start, over a real bus: a private one started for the suite in place of
// the session's. The suite's own window is the first start; the built program, started as a
// shell would start it, is the second.
#include "BuildSettings.h"
#include "desktop/DesktopBus.h"
#include "app/OneWindow.h"
#include "tests/support/WindowSupport.h"

#include <QApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QFileInfo>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
const QString ApplicationId = QString::fromLatin1(BuildSettings::ApplicationId);

QString ProgramPath()
{
    return BuiltProgramDir() + QStringLiteral("tavrelo");
}

// The built program started by bash in Folder with the shell words Words (so that any bytes
// may be named), with the suite's bus unless Environment says otherwise.
void StartProgram(QProcess& Process, const QString& Words, const QString& Folder,
                  const QProcessEnvironment& Environment = QProcessEnvironment::systemEnvironment())
{
    Process.setProcessEnvironment(Environment);
    Process.setWorkingDirectory(Folder);
    Process.start(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), QStringLiteral("exec \"$0\" ") + Words,
                                                ProgramPath()});
    QVERIFY(Process.waitForStarted(10000));
}

// Waits, with the event loop running so that the window answers, for Process to end; its exit
// code, -1 when it did not end in TimeoutMs (it is left running) or crashed.
int WaitForExit(QProcess& Process, int TimeoutMs = 10000)
{
    if (!WaitUntil([&] { return Process.state() == QProcess::NotRunning; }, TimeoutMs))
        return -1;
    return Process.exitStatus() == QProcess::NormalExit ? Process.exitCode() : -1;
}

void EndProgram(QProcess& Process)
{
    Process.kill();
    Process.waitForFinished(10000);
}

// The process that owns the ID on the suite's bus; 0 when none does.
uint OwnerProcess()
{
    const QDBusReply<uint> Reply = QDBusConnection::sessionBus().interface()->servicePid(ApplicationId);
    return Reply.isValid() ? Reply.value() : 0;
}

// A socket that takes connections and never answers: a bus that hangs.
class THungBus {
public:
    THungBus()
    {
        Path = Folder.filePath(QStringLiteral("bus"));
        Fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un Address = {};
        Address.sun_family = AF_UNIX;
        const QByteArray Name = QFile::encodeName(Path);
        std::snprintf(Address.sun_path, sizeof Address.sun_path, "%s", Name.constData());
        Listening = bind(Fd, reinterpret_cast<sockaddr*>(&Address), sizeof Address) == 0 && listen(Fd, 16) == 0;
    }
    ~THungBus() { close(Fd); }
    QString BusAddress() const { return QStringLiteral("unix:path=") + Path; }
    // Whether anyone has connected since the last look.
    bool Connected()
    {
        bool Any = false;
        for (int Client; (Client = accept(Fd, nullptr, nullptr)) >= 0; Any = true)
            Accepted << Client; // kept open and unanswered
        return Any;
    }
    QProcessEnvironment Environment() const
    {
        QProcessEnvironment Result = QProcessEnvironment::systemEnvironment();
        Result.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), BusAddress());
        return Result;
    }

    QTemporaryDir Folder;
    QString Path;
    int Fd = -1;
    bool Listening = false;
    QList<int> Accepted;
};
}

class TOneWindowTest : public QObject {
    Q_OBJECT

    // The suite's window as the first start: it owns the ID.
    struct TFirstStart : TWindowFixture {
        TOneWindow OneWindow;
        TFirstStart()
        {
            for (const char* Name : {"a.mov", "b.mov", "c.wmv", "notes.txt"})
                Input(QString::fromLatin1(Name));
            Input(QStringLiteral("new\nline.mov"));
            Input(QStringLiteral("odd #%?&.mov"));
            for (const QString& Name : {QStringLiteral("non\uFFFFchar\uFDD0.mov"), QStringLiteral(":clip.mov"),
                                        QStringLiteral("\uFEFFbom.mov")})
                Input(Name);
            // A name that is no UTF-8: the system takes any bytes.
            const QByteArray Bad = QFile::encodeName(InputDir) + "/bad\xff.mov";
            close(::open(Bad.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
            if (!OneWindow.HandOver({}) && OneWindow.OwnsName())
                OneWindow.Serve(*Form);
        }
        ~TFirstStart() { ::unlink((QFile::encodeName(InputDir) + "/bad\xff.mov").constData()); }
    };

private slots:
    void init()
    {
        QVERIFY2(OwnerProcess() == 0, "a start of an earlier test still owns the name");
    }

    // A later start hands its files, as absolute paths, to the window; they join the lists as
    // the window's own command line would put them, and the later start ends at once with 0.
    void ALaterStartHandsItsFilesOver_data()
    {
        QTest::addColumn<QString>("Words"); // the later start's arguments, in bash
        QTest::addColumn<QStringList>("MOVRows");
        QTest::addColumn<QStringList>("WMVRows");
        QTest::addColumn<int>("Page");
        QTest::addColumn<QString>("Message");
        const QStringList None;
        QTest::newRow("relative names") << "a.mov c.wmv ./x/../b.mov" << QStringList{"{in}/a.mov", "{in}/b.mov"}
                                        << QStringList{"{in}/c.wmv"} << 0 << "";
        QTest::newRow("WMV first") << "c.wmv a.mov" << QStringList{"{in}/a.mov"} << QStringList{"{in}/c.wmv"} << 1
                                   << "";
        QTest::newRow("a newline in a name") << "$'new\\nline.mov'" << QStringList{"{in}/new\nline.mov"} << None << 0
                                             << "";
        QTest::newRow("address characters") << "'odd #%?&.mov'" << QStringList{"{in}/odd #%?&.mov"} << None << 0
                                            << "";
        // No name is changed on its way, whatever it holds or begins with.
        QTest::newRow("noncharacters") << "$'non\\xef\\xbf\\xbfchar\\xef\\xb7\\x90.mov'"
                                       << QStringList{QStringLiteral("{in}/non\uFFFFchar\uFDD0.mov")} << None << 0 << "";
        QTest::newRow("a colon first") << "':clip.mov'" << QStringList{"{in}/:clip.mov"} << None << 0 << "";
        QTest::newRow("a byte-order mark first") << "$'\\xef\\xbb\\xbfbom.mov'"
                                                 << QStringList{QStringLiteral("{in}/\uFEFFbom.mov")} << None << 0 << "";
        // Qt reads names as UTF-8, the command line too: both name it as not found, alike.
        QTest::newRow("bytes of no encoding")
            << "$'bad\\xff.mov'" << None << None << 0
            << QStringLiteral("Some files were not added.\n\nNot found:\n{in}/bad\uFFFD.mov");
        QTest::newRow("missing and another kind")
            << "gone.mov notes.txt a.mov" << QStringList{"{in}/a.mov"} << None << 0
            << "Some files were not added.\n\nNot found:\n{in}/gone.mov\n\nNot a MOV, WMV or ASF video:\n{in}/notes.txt";
    }
    void ALaterStartHandsItsFilesOver()
    {
        QFETCH(QString, Words);
        QFETCH(QStringList, MOVRows);
        QFETCH(QStringList, WMVRows);
        QFETCH(int, Page);
        QFETCH(QString, Message);
        TFirstStart First;
        QVERIFY(First.OneWindow.OwnsName());
        QVERIFY(QDir(First.InputDir).mkpath(QStringLiteral("x")));

        QProcess Later;
        StartProgram(Later, Words, First.InputDir);
        QElapsedTimer Clock;
        Clock.start();
        QCOMPARE(WaitForExit(Later), 0);
        QVERIFY2(Clock.elapsed() < 5000, qPrintable(QString::number(Clock.elapsed())));
        QVERIFY(WaitUntil([&] { return First.OneWindow.WaitingFiles().isEmpty(); }));
        CompareAddedFiles(First, MOVRows, WMVRows, Page, Message);
    }

    // Without files a later start only raises the window: a minimized one comes back.
    void ALaterStartWithoutFilesRaisesTheWindow()
    {
        TFirstStart First;
        First.Form->showMinimized();
        QVERIFY(First.Form->isMinimized());
        QProcess Later;
        StartProgram(Later, QString(), First.InputDir);
        QCOMPARE(WaitForExit(Later), 0);
        QTRY_VERIFY(!First.Form->isMinimized());
        QVERIFY(First.Form->isVisible());
        CompareAddedFiles(First, {}, {}, 0, QString());
    }

    // Files handed over while a batch runs join its lists once the batch is over, none lost.
    void ABatchHoldsHandedFilesBack()
    {
        TFirstStart First;
        WriteBehavingConverter(First.ConverterDir);
        First.Form->AddMOVFile(First.Input(QStringLiteral("gate.mov")), false);
        First.Dialogs.FolderAnswers.push_back(First.OutputDir);
        First.Form->MOVConvertToolButtonClick();
        QVERIFY(First.Form->IsBusy());

        QProcess Later;
        StartProgram(Later, QStringLiteral("b.mov c.wmv"), First.InputDir);
        QCOMPARE(WaitForExit(Later), 0);
        QTest::qWait(300); // the window looks again meanwhile
        QCOMPARE(ListedVideos(Parts(*First.Form).MOVListView), InFolder(QStringList{"{in}/gate.mov"}, First.InputDir));
        QCOMPARE(First.OneWindow.WaitingFiles().size(), 2);

        First.Open(QStringLiteral("gate.mov"));
        QVERIFY(RunBatch(*First.Form));
        QTRY_COMPARE(ListedVideos(Parts(*First.Form).MOVListView),
                     InFolder(QStringList{"{in}/gate.mov", "{in}/b.mov"}, First.InputDir));
        QCOMPARE(ListedVideos(Parts(*First.Form).WMVListView), InFolder(QStringList{"{in}/c.wmv"}, First.InputDir));
    }

    // A later start while the window shows a box: it is answered at once and ends; the files
    // join after the user has closed the box, not under it.
    void AModalBoxHoldsHandedFilesBack()
    {
        TFirstStart First;
        QProcess Later;
        int LaterExit = -2;
        QStringList ListedUnderTheBox;
        QTimer::singleShot(0, this, [&] {
            auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(Box);
            StartProgram(Later, QStringLiteral("a.mov"), First.InputDir);
            LaterExit = WaitForExit(Later);
            QTest::qWait(300);
            ListedUnderTheBox = ListedVideos(Parts(*First.Form).MOVListView);
            Box->accept(); // the user presses OK
        });
        QMessageBox::information(First.Form.get(), QStringLiteral("INFORMATION"), QStringLiteral("A box"));
        QCOMPARE(LaterExit, 0);
        QCOMPARE(ListedUnderTheBox, QStringList());
        QTRY_COMPARE(ListedVideos(Parts(*First.Form).MOVListView), InFolder(QStringList{"{in}/a.mov"}, First.InputDir));
    }

    // The window that owned the name was killed, or hangs: the next start is a window, not a
    // start that hands its files to no one and ends.
    void AStaleOwnerLeavesTheNextStartAWindow_data()
    {
        QTest::addColumn<int>("Signal");
        QTest::newRow("killed") << SIGKILL;
        QTest::newRow("hung") << SIGSTOP;
    }
    void AStaleOwnerLeavesTheNextStartAWindow()
    {
        QFETCH(int, Signal);
        QTemporaryDir Folder;
        QProcess First;
        StartProgram(First, QString(), Folder.path());
        QVERIFY(WaitUntil([&] { return OwnerProcess() == uint(First.processId()); }));
        ::kill(pid_t(First.processId()), Signal);

        QProcess Next;
        StartProgram(Next, QStringLiteral("clip.mov"), Folder.path());
        if (Signal == SIGKILL) // the bus gave the name back: the next start owns it
            QVERIFY(WaitUntil([&] { return OwnerProcess() == uint(Next.processId()); }));
        QCOMPARE(WaitForExit(Next, BusTimeoutMs + 2000), -1); // still running: a window
        EndProgram(Next);
        EndProgram(First);
    }

    // A bus that takes the connection and never answers: after a bounded wait each start is
    // a window of its own, and says why.
    void AHungBusLeavesEachStartItsOwnWindow()
    {
        THungBus Bus;
        QVERIFY(Bus.Listening);
        QTemporaryDir Folder;
        QProcess Start;
        Start.setProcessChannelMode(QProcess::SeparateChannels);
        QElapsedTimer Clock;
        Clock.start();
        StartProgram(Start, QStringLiteral("clip.mov"), Folder.path(), Bus.Environment());
        QByteArray Said;
        QVERIFY2(WaitUntil([&] {
                     Said += Start.readAllStandardError();
                     return Said.contains("did not answer");
                 }),
                 Said.constData());
        QVERIFY2(Clock.elapsed() < BusTimeoutMs + 3000, qPrintable(QString::number(Clock.elapsed())));
        QVERIFY(Bus.Connected());
        QCOMPARE(WaitForExit(Start, 1000), -1); // a window of its own
        EndProgram(Start);
    }

    // --help and --version answer without a word to any bus.
    void HelpAndVersionNeverReachTheBus_data()
    {
        QTest::addColumn<QString>("Words");
        QTest::newRow("--help") << "--help";
        QTest::newRow("--version") << "--version";
        QTest::newRow("-v with a file") << "clip.mov -v";
    }
    void HelpAndVersionNeverReachTheBus()
    {
        QFETCH(QString, Words);
        THungBus Bus;
        QVERIFY(Bus.Listening);
        QProcess Start;
        StartProgram(Start, Words, Bus.Folder.path(), Bus.Environment());
        QCOMPARE(WaitForExit(Start, 3000), 0);
        QVERIFY(!Bus.Connected());
    }

    // Started by the bus, as a desktop with D-Bus activation starts it: a bus that knows the
    // program only by the service file the package installs starts it on the first call, and
    // the program it started answers that call.
    void TheBusStartsTheProgramOnDemand()
    {
        QTemporaryDir Services;
        QFile Installed(QStringLiteral(TAVRELO_TEST_SERVICE_FILE));
        QVERIFY2(Installed.open(QIODevice::ReadOnly), qPrintable(Installed.fileName()));
        QByteArray Text = Installed.readAll();
        QVERIFY2(Text.contains("\nName=" + ApplicationId.toUtf8() + '\n'), Text.constData());
        // The package's program is not installed here: the service starts the one just built.
        const qsizetype Exec = Text.indexOf("\nExec=");
        QVERIFY(Exec >= 0);
        const qsizetype End = Text.indexOf('\n', Exec + 1);
        Text.replace(Exec + 6, (End < 0 ? Text.size() : End) - Exec - 6, QFile::encodeName(ProgramPath()));
        WriteFile(Services.filePath(ApplicationId + QStringLiteral(".service")), Text);
        TPrivateBus Bus(Services.path());
        QVERIFY(!Bus.Address.isEmpty());
        QDBusConnection Connection = QDBusConnection::connectToBus(Bus.Address, QStringLiteral("activation"));
        QVERIFY(Connection.isConnected());
        QVERIFY(!Connection.interface()->isServiceRegistered(ApplicationId));

        QTemporaryDir Folder;
        const QString Clip = WriteFile(Folder.filePath(QStringLiteral("clip.mov")), "not a video");
        QDBusMessage Call = QDBusMessage::createMethodCall(ApplicationId, TOneWindow::ObjectPath(),
                                                           QStringLiteral("org.freedesktop.Application"),
                                                           QStringLiteral("Open"));
        Call << QStringList{QUrl::fromLocalFile(Clip).toString()} << QVariantMap();
        const QDBusMessage Reply = Connection.call(Call, QDBus::Block, 30000);
        const QDBusReply<uint> Owner = Connection.interface()->servicePid(ApplicationId);
        const pid_t Started = Owner.isValid() ? pid_t(Owner.value()) : 0;
        if (Started > 0)
            ::kill(Started, SIGTERM);
        QDBusConnection::disconnectFromBus(QStringLiteral("activation"));
        QCOMPARE(Reply.type(), QDBusMessage::ReplyMessage);
        QVERIFY(Started > 0);
        QCOMPARE(ExecutableOf(Started), QFileInfo(ProgramPath()).canonicalFilePath());
    }

    // The program has no actions; the call is refused, not left without an answer.
    void ActionsAreRefused()
    {
        TFirstStart First;
        QDBusMessage Call = QDBusMessage::createMethodCall(ApplicationId, TOneWindow::ObjectPath(),
                                                           QStringLiteral("org.freedesktop.Application"),
                                                           QStringLiteral("ActivateAction"));
        Call << QStringLiteral("quit") << QVariantList() << QVariantMap();
        const QDBusMessage Reply = QDBusConnection::sessionBus().call(Call, QDBus::BlockWithGui, 5000);
        QCOMPARE(Reply.type(), QDBusMessage::ErrorMessage);
        QCOMPARE(Reply.errorName(), QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
    }
};

int main(int argc, char* argv[])
{
    // The suite's bus stands for the session's before anything of Qt could reach for one.
    TPrivateBus Bus;
    if (Bus.Address.isEmpty()) {
        std::fprintf(stderr, "tst_onewindow: cannot start dbus-daemon (apt-get install dbus-daemon)\n");
        return 1;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", Bus.Address.toUtf8());
    QApplication Application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tavrelo"));
    QGuiApplication::setDesktopFileName(ApplicationId);
    TOneWindowTest Test;
    return QTest::qExec(&Test, argc, argv);
}

#include "tst_onewindow.moc"
