// The program ended by a signal (SIGTERM at logout, SIGHUP when its terminal goes, SIGINT)
// ends its batch as closing the window does: no converter lives on, no cut-off output stays.
#include "app/MOVUnit.h"
#include "app/QuitSignals.h"
#include "tests/support/WindowSupport.h"

#include <QDir>
#include <QProcess>
#include <QTest>
#include <QToolButton>
#include <csignal>
#include <utility>

class TQuitSignalsTest : public QObject {
    Q_OBJECT
private slots:
    void ASignalEndsTheBatchAsACloseDoes_data()
    {
        QTest::addColumn<int>("Signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void ASignalEndsTheBatchAsACloseDoes()
    {
        QFETCH(int, Signal);
        TWindowFixture Window;
        WriteBehavingConverter(Window.ConverterDir);
        Window.Form->SetBatchOptions({2, 1000});
        CloseOnQuitSignals(*Window.Form);
        Window.Form->show();
        // The first is done, the two after it are cut off half written.
        for (const char* Name : {"a.mov", "long-b.mov", "long-c.mov"})
            Window.Form->AddMOVFile(Window.Input(Name), true);
        Window.Dialogs.FolderAnswers = {Window.OutputDir};
        Parts(*Window.Form).MOVConvertToolButton->click();
        TBatchRun* Batch = Window.Form->Batch();
        QVERIFY(QTest::qWaitFor([&] {
            return Batch->RunningCount() == 2 && QFile::exists(Window.Written("long-b.wmv"))
                   && QFile::exists(Window.Written("long-c.wmv"));
        }));
        const QList<qint64> Converters = Batch->RunningProcessIds();

        QVERIFY(raise(Signal) == 0);
        QVERIFY(QTest::qWaitFor([&] { return !Window.Form->isVisible(); }));
        QVERIFY(!Batch->IsBusy());
        QCOMPARE(Batch->RunningCount(), 0);
        for (qint64 Pid : Converters)
            QVERIFY2(kill(pid_t(Pid), 0) != 0, qPrintable(QString::number(Pid)));
        QCOMPARE(QDir(Window.OutputDir).entryList(QDir::Files), QStringList{"a.wmv"});
    }

    // The program itself: a signal makes it leave its event loop and end normally, a message
    // box's loop as well (here the one that names a file it could not add).
    void TheProgramEndsNormallyOnASignal_data()
    {
        QTest::addColumn<int>("Signal");
        QTest::addColumn<QStringList>("Arguments");
        const QStringList Missing{QStringLiteral("/nonexistent/tavrelo-test/clip.mov")};
        for (const auto& [Name, Signal] : {std::pair{"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}, {"SIGINT", SIGINT}}) {
            QTest::addRow("%s", Name) << Signal << QStringList();
            QTest::addRow("%s, a message box open", Name) << Signal << Missing;
        }
    }
    void TheProgramEndsNormallyOnASignal()
    {
        QFETCH(int, Signal);
        QFETCH(QStringList, Arguments);
        QProcess Program;
        QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
        Environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        Program.setProcessEnvironment(Environment);
        Program.setProcessChannelMode(QProcess::MergedChannels);
        Program.start(BuiltProgramDir() + QStringLiteral("tavrelo"), Arguments);
        QVERIFY(Program.waitForStarted());
        // Time to show its window; a signal that came before the program took it would kill it,
        // which the checks below tell.
        QTest::qWait(1500);
        QCOMPARE(Program.state(), QProcess::Running);
        kill(pid_t(Program.processId()), Signal);
        QVERIFY(Program.waitForFinished(10000));
        QCOMPARE(Program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(Program.exitCode(), 0);
    }
};

QTEST_MAIN(TQuitSignalsTest)
#include "tst_quitsignals.moc"
