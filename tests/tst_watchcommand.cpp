// tavrelo --watch as the built program, started beside a fake converter of its own: files
// converted as they arrive, both kinds in one folder with no loop, SIGINT and SIGTERM, a
// second start that converts nothing twice, a watch killed and started again.
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <csignal>

namespace {
QStringList FilesIn(const QString& Folder)
{
    return QDir(Folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// The program beside the behaving fake converter, watching the inputs' folder.
struct TWatchRun : TBatchFolders {
    QString Program;
    QString State = Root.filePath("state");
    QProcess Process;

    TWatchRun()
    {
        WriteBehavingConverter(ConverterDir);
        PutCheckableClips(Root.path()); // the program checks its outputs
        Program = ConverterDir + QStringLiteral("tavrelo");
        QFile::copy(BuiltProgramDir() + QStringLiteral("tavrelo"), Program);
        QDir().mkpath(State);
    }
    bool Start(const QStringList& Arguments)
    {
        QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
        for (const char* Name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS"})
            Environment.remove(QString::fromLatin1(Name));
        Environment.insert("XDG_STATE_HOME", State);
        Environment.insert("TAVRELO_WATCH_QUIET_MS", "200");
        Process.setProcessEnvironment(Environment);
        Process.setProcessChannelMode(QProcess::MergedChannels);
        Process.start(Program, Arguments);
        return Process.waitForStarted();
    }
    bool StartWatch() { return Start({"--watch", InputDir}); }
    QString Said() { return QString::fromLocal8Bit(Process.readAll()); }
    bool End(int Signal)
    {
        ::kill(pid_t(Process.processId()), Signal);
        return Process.waitForFinished(10000);
    }
};
}

class TWatchCommandTest : public QObject {
    Q_OBJECT
private slots:
    // Both kinds in one folder, their outputs beside them: each converted once as it arrives,
    // none of the outputs taken back; a signal stops it as Stop does.
    void ConvertsWhatArrivesUntilStopped_data()
    {
        QTest::addColumn<int>("Signal");
        QTest::newRow("Ctrl+C") << SIGINT;
        QTest::newRow("SIGTERM") << SIGTERM;
    }
    void ConvertsWhatArrivesUntilStopped()
    {
        QFETCH(int, Signal);
        TWatchRun Run;
        Run.Input("a.mov");
        QVERIFY(Run.StartWatch());
        QString Said;
        QTRY_VERIFY_WITH_TIMEOUT((Said += Run.Said()).contains("made " + Run.InputDir + "/a.wmv\n"), 10000);
        Run.Input("b.WMV");
        Run.Input("c.asf");
        Run.Input("fail.mov");
        WriteFile(Run.InputDir + "/d.mov.part", "partial");
        QTRY_VERIFY_WITH_TIMEOUT((Said += Run.Said()).contains("made " + Run.InputDir + "/c.mov\n"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(Said.contains("made " + Run.InputDir + "/b.mov\n"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT((Said += Run.Said()).contains("failed " + Run.InputDir + "/fail.mov: Can't decode file. "
                                                                "clip.mov: Invalid data found when processing input\n"),
                                 10000);
        QTest::qWait(1000);
        Said += Run.Said();
        QCOMPARE(FilesIn(Run.InputDir),
                 (QStringList{"a.mov", "a.wmv", "b.WMV", "b.mov", "c.asf", "c.mov", "d.mov.part", "fail.mov"}));
        QCOMPARE(Said.count("made "), 3);
        QVERIFY(Run.End(Signal));
        QCOMPARE(Run.Process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(Run.Process.exitCode(), 128 + Signal);
    }

    // A name with a newline, made or failed, is one line, escaped as --convert writes it.
    void ANewlineInANameStaysOneLine()
    {
        TWatchRun Run;
        Run.Input("new\nline.mov");
        Run.Input("fail\nx.mov");
        QVERIFY(Run.StartWatch());
        QString Said;
        const QString Made = "made '" + Run.InputDir + "/new'$'\\n''line.wmv'\n";
        const QString Failed = "failed '" + Run.InputDir + "/fail'$'\\n''x.mov': Can't decode file. ";
        QTRY_VERIFY2_WITH_TIMEOUT((Said += Run.Said()).contains(Made) && Said.contains(Failed), qPrintable(Said), 10000);
        QVERIFY(Run.End(SIGTERM));
    }

    // Stopped while a converter works: its partial output goes; the next start converts that
    // file again and nothing twice. Killed while one works: what it had written stays under
    // its hidden name, never under the output's; the next start deletes it and converts the
    // file again, with no "(1)" copy.
    void ASecondStartFinishesWhatWasLeft_data()
    {
        QTest::addColumn<int>("Signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGKILL") << SIGKILL;
    }
    void ASecondStartFinishesWhatWasLeft()
    {
        QFETCH(int, Signal);
        TWatchRun Run;
        Run.Input("a.mov");
        Run.Input("halfgate.mov");
        const QStringList Arguments{"--watch", Run.InputDir, "--output-dir", Run.OutputDir};
        QVERIFY(Run.Start(Arguments));
        QString Said;
        QTRY_VERIFY2_WITH_TIMEOUT((Said += Run.Said()).contains("made " + Run.Output("a.wmv")), qPrintable(Said), 10000);
        // Its half is written under a hidden name.
        const auto Half = [&] { return HiddenEntries(Run.OutputDir).filter(QRegularExpression("\\.wmv$")); };
        QTRY_COMPARE_WITH_TIMEOUT(Half().size(), 1, 10000);
        QVERIFY(Run.End(Signal));
        QVERIFY(!QFile::exists(Run.Output("halfgate.wmv")));
        QCOMPARE(Half().size(), Signal == SIGKILL ? 1 : 0);
        // The converter of a killed program is left working: it ends here, its output cut off.
        for (const QString& Pid : QDir("/proc").entryList(QDir::Dirs))
            if (ProcFile(pid_t(Pid.toInt()), "cmdline").contains("halfgate.mov"))
                ::kill(pid_t(Pid.toInt()), SIGKILL);
        Run.Open("halfgate.mov");
        QVERIFY(Run.Start(Arguments));
        Said.clear();
        QTRY_VERIFY2_WITH_TIMEOUT((Said += Run.Said()).contains("made " + Run.Output("halfgate.wmv")), qPrintable(Said), 10000);
        QTest::qWait(1000);
        Said += Run.Said();
        QVERIFY(Run.End(SIGINT));
        QCOMPARE(Run.Process.exitCode(), 130);
        QVERIFY2(!Said.contains("a.wmv") && !Said.contains("(1)"), qPrintable(Said));
        QCOMPARE(FilesIn(Run.OutputDir), (QStringList{"a.wmv", "halfgate.wmv"}));
        QCOMPARE(HiddenEntries(Run.OutputDir), QStringList());
        QFile Made(Run.Output("halfgate.wmv")), Clip(CheckableClip(".wmv"));
        QVERIFY(Made.open(QIODevice::ReadOnly) && Clip.open(QIODevice::ReadOnly));
        QCOMPARE(Made.readAll(), Clip.readAll());
    }

    // A folder that is not there, or a converter that fails its check: 2 before anything.
    void RefusesWhatCannotBeWatched()
    {
        TWatchRun Run;
        QVERIFY(Run.Start({"--watch", Run.Root.filePath("nowhere")}));
        QVERIFY(Run.Process.waitForFinished(10000));
        QCOMPARE(Run.Process.exitCode(), 2);
        QVERIFY(Run.Said().startsWith("tavrelo: Directory \"" + Run.Root.filePath("nowhere")));
        QVERIFY(Run.Start({"--watch", Run.InputDir, "a.mov"}));
        QVERIFY(Run.Process.waitForFinished(10000));
        QCOMPARE(Run.Process.exitCode(), 2);
        QCOMPARE(Run.Said(), QStringLiteral("tavrelo: --watch takes its folder alone\n"));
    }
};

QTEST_GUILESS_MAIN(TWatchCommandTest)
#include "tst_watchcommand.moc"
