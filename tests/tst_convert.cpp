// tavrelo --convert: the batch without a window, with the fake converters of the tests; in the
// suite itself, and as the built program a shell starts (beside a fake converter of its own).
#include "commands/CommandLines.h"
#include "commands/ConvertCommand.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {
struct TConvertResult {
    int Status = -1;
    QString Said; // on the error output
};

// Converts Files (whose "{in}" and "{out}" stand for the folders) with the fake converter of
// WriteBehavingConverter, two at once.
// During runs once the command has started; signals come on SignalFd. KeepsAwake: as the program
// runs it, keeping the machine awake.
TConvertResult Convert(TBatchFolders& Folders, const QStringList& Files, const QString& OutputDir = QString(),
                       bool Terminal = false, int SignalFd = -1, const std::function<void()>& During = {},
                       bool KeepsAwake = false)
{
    auto Place = [&](QString Text) {
        return Text.replace(QStringLiteral("{in}"), Folders.InputDir).replace(QStringLiteral("{out}"), Folders.OutputDir);
    };
    QStringList Named;
    for (const QString& File : Files)
        Named << Place(File);
    TConvertCommand Command(Named, OutputDir.isNull() ? QString() : Place(OutputDir));
    Command.SetProgramFolder(Folders.ConverterDir);
    Command.SetFfmpegFile(FfmpegPath());
    Command.SetBatchOptions({2, 50});
    QTemporaryFile Said;
    if (!Said.open())
        return {};
    Command.SetErrorOutput(Said.handle(), Terminal);
    Command.SetStopSignals(SignalFd);
    Command.SetKeepsAwake(KeepsAwake);
    if (During)
        QTimer::singleShot(0, &Command, During);
    TConvertResult Result;
    Result.Status = Command.Run();
    Said.seek(0);
    Result.Said = QString::fromUtf8(Said.readAll());
    return Result;
}

QString Placed(QString Text, const TBatchFolders& Folders)
{
    return Text.replace(QStringLiteral("{in}"), Folders.InputDir).replace(QStringLiteral("{out}"), Folders.OutputDir);
}

// The built program copied beside a fake converter, so that it runs that one.
QString ProgramBeside(const TBatchFolders& Folders)
{
    // The program checks its outputs: the behaving converter writes whole videos for it.
    PutCheckableClips(Folders.Root.path());
    const QString Copy = Folders.ConverterDir + QStringLiteral("tavrelo");
    QFile::remove(Copy);
    return QFile::copy(BuiltProgramDir() + QStringLiteral("tavrelo"), Copy) ? Copy : QString();
}

// The built program beside the behaving converter, to be started as a process.
struct TProgramRun {
    TBatchFolders Folders;
    QString Program;
    QProcess Run;
    TProgramRun()
    {
        WriteBehavingConverter(Folders.ConverterDir);
        Program = ProgramBeside(Folders);
        Run.setProcessChannelMode(QProcess::MergedChannels);
    }
};

// The processes whose parent is Parent.
QList<pid_t> ChildrenOf(pid_t Parent)
{
    QList<pid_t> Children;
    for (const QString& Name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs))
        if (const pid_t Pid = pid_t(Name.toInt()); Pid > 0 && ParentOf(Pid) == Parent)
            Children << Pid;
    return Children;
}

QStringList FilesIn(const QString& Folder)
{
    return QDir(Folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}
}

class TConvertTest : public QObject {
    Q_OBJECT
private slots:
    // Each file by its extension, to its own folder or the one given, never over an existing
    // file; a line for each as it ends; 0 when every file was made, 1 when any failed, and the
    // files that cannot be converted named first.
    void ConvertsEachFileByItsExtension_data()
    {
        QTest::addColumn<QStringList>("Files");
        QTest::addColumn<QString>("OutputDir"); // null: none given
        QTest::addColumn<QStringList>("Lines");
        QTest::addColumn<int>("Status");
        QTest::newRow("beside each input")
            << QStringList{"{in}/a.mov", "{in}/sub/b.WMV", "{in}/c.asf"} << QString()
            << QStringList{"made {in}/a.wmv", "made {in}/sub/b.mov", "made {in}/c.mov"} << 0;
        QTest::newRow("into the output folder")
            << QStringList{"{in}/a.mov", "{in}/sub/b.WMV", "{in}/c.asf"} << "{out}"
            << QStringList{"made {out}/a.wmv", "made {out}/b.mov", "made {out}/c.mov"} << 0;
        QTest::newRow("never over an existing file")
            << QStringList{"{in}/taken.mov", "{in}/sub/taken.mov"} << "{in}"
            << QStringList{"made {in}/taken(1).wmv", "made {in}/taken(2).wmv"} << 0;
        QTest::newRow("a file named twice") << QStringList{"{in}/a.mov", "{in}/a.mov"} << QString()
                                            << QStringList{"made {in}/a.wmv"} << 0;
        QTest::newRow("relative names") << QStringList{"a.mov", "sub/../c.asf"} << "../out"
                                        << QStringList{"made {out}/a.wmv", "made {out}/c.mov"} << 0;
        QTest::newRow("missing, a folder and another kind")
            << QStringList{"{in}/gone.mov", "{in}/a.mov", "{in}/folder.mov", "{in}/notes.txt"} << QString()
            << QStringList{"failed {in}/gone.mov: Not found", "failed {in}/folder.mov: Not a MOV, WMV or ASF video",
                           "failed {in}/notes.txt: Not a MOV, WMV or ASF video", "made {in}/a.wmv"}
            << 1;
        QTest::newRow("a file that does not convert")
            << QStringList{"{in}/fail.mov", "{in}/a.mov", "{in}/empty.mov"} << "{out}"
            << QStringList{"failed {in}/fail.mov: Can't decode file. clip.mov: Invalid data found when processing input",
                           "made {out}/a.wmv",
                           "failed {in}/empty.mov: Can't decode file. The converter made an empty file."}
            << 1;
        // No one is there to free space: the batch ends, the file that met the full disk, the
        // one still at work and those not begun fail for it, and none is said made.
        QTest::newRow("a full disk")
            << QStringList{"{in}/full.mov", "{in}/gate-b.mov", "{in}/a.mov", "{in}/sub/b.WMV"} << "{out}"
            << QStringList{"failed {in}/full.mov: No space left on device", "failed {in}/gate-b.mov: No space left on device",
                           "failed {in}/a.mov: No space left on device", "failed {in}/sub/b.WMV: No space left on device"}
            << 1;
        QTest::newRow("a full disk, the converter saying so with 0")
            << QStringList{"{in}/fullzero.mov"} << "{out}" << QStringList{"failed {in}/fullzero.mov: No space left on device"}
            << 1;
    }
    void ConvertsEachFileByItsExtension()
    {
        QFETCH(QStringList, Files);
        QFETCH(QString, OutputDir);
        QFETCH(QStringList, Lines);
        QFETCH(int, Status);
        TBatchFolders Folders;
        WriteBehavingConverter(Folders.ConverterDir);
        QVERIFY(QDir(Folders.InputDir).mkpath(QStringLiteral("sub")));
        QVERIFY(QDir(Folders.InputDir).mkpath(QStringLiteral("folder.mov")));
        for (const char* Name : {"a.mov", "sub/b.WMV", "c.asf", "notes.txt", "fail.mov", "empty.mov", "taken.mov",
                                 "taken.wmv", "sub/taken.mov", "full.mov", "fullzero.mov", "gate-b.mov"})
            Folders.Input(QString::fromLatin1(Name));
        const QString StartFolder = QDir::currentPath();
        QDir::setCurrent(Folders.InputDir);
        const TConvertResult Result = Convert(Folders, Files, OutputDir);
        QDir::setCurrent(StartFolder);
        QCOMPARE(Result.Said, Placed(Lines.join(u'\n') + u'\n', Folders));
        QCOMPARE(Result.Status, Status);
        for (const QString& Line : Lines)
            if (Line.startsWith(QLatin1String("made ")))
                QVERIFY2(QFileInfo(Placed(Line.mid(5), Folders)).size() > 0, qPrintable(Line));
        if (QString(QTest::currentDataTag()).startsWith("a full disk"))
            QCOMPARE(FilesIn(Folders.OutputDir), QStringList{}); // no cut-off file left
    }

    // Usage errors and a converter that fails its check end with 2 before anything is made.
    void RefusesBeforeConverting_data()
    {
        QTest::addColumn<QStringList>("Files");
        QTest::addColumn<QString>("OutputDir");
        QTest::addColumn<bool>("Converter");
        QTest::addColumn<QString>("Said");
        QTest::newRow("no files") << QStringList() << QString() << true
                                  << "tavrelo: --convert needs the files to convert\n";
        QTest::newRow("a missing output folder") << QStringList{"{in}/a.mov"} << "{out}/gone" << true
                                                 << "tavrelo: Directory \"{out}/gone\" don't exists.\n";
        QTest::newRow("an output folder that is a file") << QStringList{"{in}/a.mov"} << "{in}/notes.txt" << true
                                                         << "tavrelo: Directory \"{in}/notes.txt\" don't exists.\n";
        QTest::newRow("an empty output folder") << QStringList{"{in}/a.mov"} << "" << true
                                                << "tavrelo: Directory \"\" don't exists.\n";
        QTest::newRow("no converter") << QStringList{"{in}/a.mov", "{in}/gone.mov"} << QString() << false
                                      << "tavrelo: Video Codec error, please reinstall.\n";
    }
    void RefusesBeforeConverting()
    {
        QFETCH(QStringList, Files);
        QFETCH(QString, OutputDir);
        QFETCH(bool, Converter);
        QFETCH(QString, Said);
        TBatchFolders Folders;
        if (Converter)
            WriteBehavingConverter(Folders.ConverterDir);
        Folders.Input(QStringLiteral("a.mov"));
        Folders.Input(QStringLiteral("notes.txt"));
        const TConvertResult Result = Convert(Folders, Files, OutputDir);
        QCOMPARE(Result.Said, Placed(Said, Folders));
        QCOMPARE(Result.Status, 2);
        QCOMPARE(FilesIn(Folders.InputDir), (QStringList{"a.mov", "notes.txt"}));
        QCOMPARE(FilesIn(Folders.OutputDir), QStringList());
    }

    // On a terminal a live line tells which file of how many and how far; the result lines
    // come above it, and it is gone at the end. Elsewhere no such line.
    void ALiveLineOnlyOnATerminal_data()
    {
        QTest::addColumn<bool>("Terminal");
        QTest::newRow("terminal") << true;
        QTest::newRow("pipe or file") << false;
    }
    void ALiveLineOnlyOnATerminal()
    {
        QFETCH(bool, Terminal);
        TBatchFolders Folders;
        WriteBehavingConverter(Folders.ConverterDir);
        const QString A = Folders.Input(QStringLiteral("a.mov"));
        const QString B = Folders.Input(QStringLiteral("b.mov"));
        const TConvertResult Result = Convert(Folders, {A, B}, Folders.OutputDir, Terminal);
        QCOMPARE(Result.Status, 0);
        const QString Made = QStringLiteral("made %1/a.wmv\n").arg(Folders.OutputDir);
        if (!Terminal) {
            QCOMPARE(Result.Said, Made + QStringLiteral("made %1/b.wmv\n").arg(Folders.OutputDir));
            return;
        }
        // The line is cleared before each result line and drawn again after it.
        QVERIFY2(Result.Said.startsWith(QStringLiteral("\r\033[K1 of 2 \u00B7 0%")), qPrintable(Result.Said));
        QVERIFY2(Result.Said.contains(QStringLiteral("\r\033[K") + Made + QStringLiteral("1 of 2 \u00B7 ")),
                 qPrintable(Result.Said));
        QVERIFY2(Result.Said.contains(QStringLiteral("\r\033[K2 of 2 \u00B7 ")), qPrintable(Result.Said));
        QVERIFY2(Result.Said.endsWith(QStringLiteral("/b.wmv\n2 of 2 \u00B7 100%\r\033[K")), qPrintable(Result.Said));
    }

    // Nothing keeps the machine awake (no portal, no logind: a server, ssh, cron): a terminal is
    // told so in a line of its own; elsewhere the lines are the files' alone, and nothing of it
    // goes to the log, which is the same error output.
    void NothingKeepsAwakeIsSaidOnATerminal_data()
    {
        QTest::addColumn<bool>("Terminal");
        QTest::newRow("terminal") << true;
        QTest::newRow("pipe or file") << false;
    }
    void NothingKeepsAwakeIsSaidOnATerminal()
    {
        QFETCH(bool, Terminal);
        const QByteArray SystemBus = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/system_bus_socket");
        const auto Restore = qScopeGuard([&] { qputenv("DBUS_SYSTEM_BUS_ADDRESS", SystemBus); });
        QTest::failOnWarning(QRegularExpression(QStringLiteral("keeps the machine awake")));
        TBatchFolders Folders;
        WriteBehavingConverter(Folders.ConverterDir);
        const QString A = Folders.Input(QStringLiteral("a.mov"));
        const TConvertResult Result = Convert(Folders, {A}, Folders.OutputDir, Terminal, -1, {}, true);
        QCOMPARE(Result.Status, 0);
        const QString Made = QStringLiteral("made %1/a.wmv\n").arg(Folders.OutputDir);
        const QString Line = QStringLiteral("tavrelo: neither the desktop portal nor logind keeps the machine awake: "
                                            "it may sleep during the conversion\n");
        if (!Terminal) {
            QCOMPARE(Result.Said, Made);
            return;
        }
        QCOMPARE(Result.Said.count(Line), 1);
        QVERIFY2(Result.Said.contains(Made), qPrintable(Result.Said));
    }

    // A converter that can no longer be started halfway: the files from there on fail, and
    // so does the command.
    void TheConverterGoneHalfwayFailsTheCommand()
    {
        TBatchFolders Folders;
        const QString Converter = WriteBehavingConverter(Folders.ConverterDir);
        const QStringList Files{Folders.Input(QStringLiteral("steered.mov")), Folders.Input(QStringLiteral("gate-b.mov")),
                                Folders.Input(QStringLiteral("c.mov"))};
        const TConvertResult Result = Convert(Folders, Files, Folders.OutputDir, false, -1, [&] {
            // Both first files at work: the converter goes, and the third cannot start.
            QVERIFY(SayToConverter(Folders.Root.path(), "running\n"));
            QVERIFY(QFile::remove(Converter));
            Folders.Open(QStringLiteral("gate-b.mov"));
            WriteFile(Folders.Root.filePath(QStringLiteral("end")));
        });
        QCOMPARE(Result.Status, 1);
        QCOMPARE(Result.Said.split(u'\n', Qt::SkipEmptyParts),
                 (QStringList{"made " + Folders.Output("steered.wmv"), "made " + Folders.Output("gate-b.wmv"),
                              "failed " + Files[2] + ": Can't start to deocde video."}));
    }

    // Stop by a signal ends the converters at work and deletes what they wrote; nothing more
    // starts, the files made keep their lines, and the status tells the signal.
    void ASignalStopsAsStopDoes_data()
    {
        QTest::addColumn<int>("Signal");
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void ASignalStopsAsStopDoes()
    {
        QFETCH(int, Signal);
        TBatchFolders Folders;
        WriteBehavingConverter(Folders.ConverterDir);
        // Two at once: a and long, then long2 in a's place; b waits behind them.
        const QStringList Files{Folders.Input(QStringLiteral("a.mov")), Folders.Input(QStringLiteral("long.mov")),
                                Folders.Input(QStringLiteral("long2.mov")), Folders.Input(QStringLiteral("b.mov"))};
        int Pipe[2];
        QVERIFY(pipe(Pipe) == 0);
        const TConvertResult Result = Convert(Folders, Files, Folders.OutputDir, false, Pipe[0], [&] {
            // Once a is made and long and long2 write under their hidden names (nothing stands
            // under an output's name before it is whole), the signal comes as a handler writes it.
            QVERIFY(WaitUntil([&] {
                return QFileInfo::exists(Folders.Output(QStringLiteral("a.wmv"))) &&
                       HiddenEntries(Folders.OutputDir).size() == 2;
            }));
            QVERIFY(!QFileInfo::exists(Folders.Output(QStringLiteral("long.wmv"))));
            const char Byte = char(Signal);
            QVERIFY(::write(Pipe[1], &Byte, 1) == 1);
        });
        close(Pipe[0]);
        close(Pipe[1]);
        QCOMPARE(Result.Status, 128 + Signal);
        QCOMPARE(Result.Said, QStringLiteral("made %1/a.wmv\n").arg(Folders.OutputDir));
        QCOMPARE(FilesIn(Folders.OutputDir), QStringList{"a.wmv"});
    }

    // The built program: a usage error with --convert is 2, without it 1; --help tells of --convert.
    void TheProgramsCommandLine_data()
    {
        QTest::addColumn<QStringList>("Arguments");
        QTest::addColumn<int>("Status");
        QTest::addColumn<QString>("Said"); // the start of it
        QTest::newRow("an unknown option") << QStringList{"--convert", "--fast", "a.mov"} << 2
                                           << "tavrelo: Unknown option 'fast'.\n";
        QTest::newRow("no value for --output-dir") << QStringList{"--convert", "--output-dir"} << 2
                                                   << "tavrelo: Missing value after '--output-dir'.\n";
        QTest::newRow("--output-dir without --convert") << QStringList{"--output-dir", "/tmp", "a.mov"} << 1
                                                        << "tavrelo: --output-dir works with --convert or --watch\n";
        QTest::newRow("no files") << QStringList{"--convert"} << 2 << "tavrelo: --convert needs the files to convert\n";
        QTest::newRow("--help") << QStringList{"--convert", "--help"} << 0 << "Usage: ";
    }
    void TheProgramsCommandLine()
    {
        QFETCH(QStringList, Arguments);
        QFETCH(int, Status);
        QFETCH(QString, Said);
        QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
        for (const char* Name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            Environment.remove(QString::fromLatin1(Name));
        const TRunResult Result = RunProgram(BuiltProgramDir() + QStringLiteral("tavrelo"), Arguments, Environment);
        QVERIFY2(Result.Output.startsWith(Said), qPrintable(Result.Output));
        QCOMPARE(Result.ExitCode, Status);
        if (Status == 0)
            QVERIFY2(Result.Output.contains(QLatin1String("--convert")) && Result.Output.contains(QLatin1String("--output-dir")),
                     qPrintable(Result.Output));
    }

    // Names as the system has them, whatever they begin with or hold, given to the built
    // program relative to its folder: none taken for one of Qt's resources, none losing a
    // leading byte-order mark; a control character in a name is written escaped, so that the
    // line stays one.
    void NamesAsTheyAre_data()
    {
        QTest::addColumn<QString>("Name");
        QTest::addColumn<QString>("Line"); // "{in}" the input folder
        QTest::newRow("a colon first") << ":clip.mov" << "made {in}/:clip.wmv";
        QTest::newRow("a byte-order mark first") << QStringLiteral("\uFEFFbom.mov") << QStringLiteral("made {in}/\uFEFFbom.wmv");
        QTest::newRow("a noncharacter") << "odd\uFFFF.mov" << "made {in}/odd\uFFFF.wmv";
        QTest::newRow("a newline") << "new\nline.mov" << "made '{in}/new'$'\\n''line.wmv'";
        QTest::newRow("an escape and a quote") << "it's \x1b[1m.mov" << "made '{in}/it'\\''s '$'\\033''[1m.wmv'";
        QTest::newRow("a space only") << "my clip.mov" << "made {in}/my clip.wmv";
    }
    void NamesAsTheyAre()
    {
        QFETCH(QString, Name);
        QFETCH(QString, Line);
        TProgramRun Started;
        QVERIFY(!Started.Program.isEmpty());
        Started.Folders.Input(Name);
        QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
        Environment.insert(QStringLiteral("XDG_STATE_HOME"), Started.Folders.Root.filePath(QStringLiteral("state")));
        Started.Run.setProcessEnvironment(Environment);
        Started.Run.setWorkingDirectory(Started.Folders.InputDir);
        Started.Run.start(Started.Program, {"--convert", Name});
        QVERIFY(Started.Run.waitForFinished(20000));
        const QString Said = QString::fromUtf8(Started.Run.readAll());
        QVERIFY2(Said.split(u'\n').contains(Placed(Line, Started.Folders)), qPrintable(Said));
        QCOMPARE(Started.Run.exitCode(), 0);
    }

    // A name with a control character is written as GNU ls --quoting-style=shell-escape writes
    // it, which a shell reads back as the name.
    void EscapedAsLsWritesIt_data()
    {
        QTest::addColumn<QString>("Name");
        for (const char* Name : {"new\nline.mov", "it's\ttab", "\x1b[31mred", "x\x7fy", "\x01first", "last\r",
                                 "\xc3\xa9\x02", "two\n\n", "\xc2\x85" "c1 control"})
            QTest::newRow(qPrintable(QString::fromUtf8(Name).toUtf8().toPercentEncoding())) << QString::fromUtf8(Name);
    }
    void EscapedAsLsWritesIt()
    {
        QFETCH(QString, Name);
        QTemporaryDir Folder;
        WriteFile(Folder.filePath(Name));
        QProcess Ls;
        Ls.setWorkingDirectory(Folder.path());
        Ls.start(QStringLiteral("ls"), {"--quoting-style=shell-escape", "-d", "--", Name});
        QVERIFY(Ls.waitForFinished());
        QCOMPARE(ShellEscaped(Name), QString::fromUtf8(Ls.readAllStandardOutput()).chopped(1));
        QProcess Shell;
        Shell.start(QStringLiteral("bash"), {"-c", "printf %s " + ShellEscaped(Name)});
        QVERIFY(Shell.waitForFinished());
        QCOMPARE(QString::fromUtf8(Shell.readAllStandardOutput()), Name);
    }

    // SIGINT, SIGTERM and SIGHUP to the program, as soon as its first converter has started
    // (within its first second) or later: 130, 143 or 129, no partial output, no converter left.
    void SignalsToTheProgram_data()
    {
        QTest::addColumn<int>("Signal");
        QTest::addColumn<int>("DelayMs"); // after the first converter started
        QTest::newRow("Ctrl+C at once") << SIGINT << 0;
        QTest::newRow("Ctrl+C later") << SIGINT << 1200;
        QTest::newRow("SIGTERM at once") << SIGTERM << 0;
        QTest::newRow("SIGTERM later") << SIGTERM << 1200;
        QTest::newRow("SIGHUP at once") << SIGHUP << 0;
        QTest::newRow("SIGHUP later") << SIGHUP << 1200;
    }
    void SignalsToTheProgram()
    {
        QFETCH(int, Signal);
        QFETCH(int, DelayMs);
        TProgramRun Started;
        QVERIFY(!Started.Program.isEmpty());
        TBatchFolders& Folders = Started.Folders;
        QProcess& Run = Started.Run;
        // Without a window no batch is taken up later: none keeps a journal.
        QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
        Environment.insert(QStringLiteral("XDG_STATE_HOME"), Folders.Root.filePath(QStringLiteral("state")));
        Run.setProcessEnvironment(Environment);
        Run.start(Started.Program, {"--convert", "--output-dir", Folders.OutputDir, Folders.Input(QStringLiteral("long1.mov")),
                            Folders.Input(QStringLiteral("long2.mov")), Folders.Input(QStringLiteral("long3.mov"))});
        QVERIFY(Run.waitForStarted());
        QVERIFY(WaitUntil([&] { return !FilesIn(Folders.OutputDir).isEmpty(); }));
        QTest::qWait(DelayMs);
        const QList<pid_t> Converters = ChildrenOf(pid_t(Run.processId()));
        QVERIFY(!Converters.isEmpty());
        ::kill(pid_t(Run.processId()), Signal);
        QVERIFY(Run.waitForFinished(10000));
        QCOMPARE(Run.exitStatus(), QProcess::NormalExit);
        QCOMPARE(Run.exitCode(), 128 + Signal);
        QCOMPARE(FilesIn(Folders.OutputDir), QStringList());
        for (pid_t Converter : Converters)
            QTRY_COMPARE(ProcessState(Converter), char(0));
        QVERIFY(!QFileInfo::exists(Folders.Root.filePath(QStringLiteral("state"))));
    }

    // Killed (SIGKILL: the OOM killer, a power cut) in the middle of a batch: nothing cut off
    // stands under an output's name; a second --convert of what was left leaves exactly the
    // outputs, whole, and nothing hidden.
    void KilledMidBatchLeavesNoCutOffOutput()
    {
        TProgramRun Started;
        QVERIFY(!Started.Program.isEmpty());
        TBatchFolders& Folders = Started.Folders;
        const QStringList Left{Folders.Input(QStringLiteral("halfgate-b.mov")), Folders.Input(QStringLiteral("halfgate-c.mov"))};
        Started.Run.start(Started.Program, QStringList{"--convert", "--output-dir", Folders.OutputDir,
                                                       Folders.Input(QStringLiteral("a.mov"))} + Left);
        QVERIFY(Started.Run.waitForStarted());
        const auto Halves = [&] { return HiddenEntries(Folders.OutputDir).filter(QRegularExpression("\\.wmv$")); };
        QVERIFY(WaitUntil([&] { return QFileInfo::exists(Folders.Output("a.wmv")) && Halves().size() == 2; }, 20000));
        ::kill(pid_t(Started.Run.processId()), SIGKILL);
        QVERIFY(Started.Run.waitForFinished());
        // Its converters may outlive it a moment; they end here, their outputs cut off.
        for (const QString& Pid : QDir("/proc").entryList(QDir::Dirs))
            if (ProcFile(pid_t(Pid.toInt()), "cmdline").contains("halfgate-"))
                ::kill(pid_t(Pid.toInt()), SIGKILL);
        QCOMPARE(FilesIn(Folders.OutputDir).filter(QRegularExpression("^[^.]")), QStringList{"a.wmv"});
        QCOMPARE(Halves().size(), 2);
        Folders.Open(QStringLiteral("halfgate-b.mov"));
        Folders.Open(QStringLiteral("halfgate-c.mov"));
        const TRunResult Again = RunProgram(Started.Program, QStringList{"--convert", "--output-dir", Folders.OutputDir} + Left);
        QCOMPARE(Again.ExitCode, 0);
        QCOMPARE(FilesIn(Folders.OutputDir), (QStringList{"a.wmv", "halfgate-b.wmv", "halfgate-c.wmv"}));
        QFile Clip(CheckableClip(QStringLiteral(".wmv")));
        QVERIFY(Clip.open(QIODevice::ReadOnly));
        const QByteArray Whole = Clip.readAll();
        for (const QString& Name : FilesIn(Folders.OutputDir)) {
            QFile Made(Folders.Output(Name));
            QVERIFY(Made.open(QIODevice::ReadOnly));
            QVERIFY2(Made.readAll() == Whole, qPrintable(Name));
        }
    }

    // Two --convert of one clip into one folder at once, round after round: each output a
    // whole file of its own, told by exactly one "made" line, never one name for two.
    void TwoProgramsIntoOneFolder()
    {
        TProgramRun Started;
        QVERIFY(!Started.Program.isEmpty());
        TBatchFolders& Folders = Started.Folders;
        const QString Input = Folders.Input(QStringLiteral("slow.mov"));
        QStringList Told;
        for (int Round = 0; Round < 3; ++Round) {
            QProcess First, Second;
            for (QProcess* Run : {&First, &Second}) {
                Run->setProcessChannelMode(QProcess::MergedChannels);
                Run->start(Started.Program, {"--convert", "--output-dir", Folders.OutputDir, Input});
            }
            for (QProcess* Run : {&First, &Second}) {
                QVERIFY(Run->waitForFinished(30000));
                QCOMPARE(Run->exitCode(), 0);
                const QStringList Made = QString::fromLocal8Bit(Run->readAll()).split(u'\n').filter(QRegularExpression("^made "));
                QCOMPARE(Made.size(), 1);
                Told << Made.first().mid(5);
            }
        }
        QStringList Names;
        for (const QString& Path : Told)
            Names << QFileInfo(Path).fileName();
        Names.sort();
        QCOMPARE(Names, (QStringList{"slow(1).wmv", "slow(2).wmv", "slow(3).wmv", "slow(4).wmv", "slow(5).wmv", "slow.wmv"}));
        QCOMPARE(FilesIn(Folders.OutputDir), Names);
        QFile Clip(CheckableClip(QStringLiteral(".wmv")));
        QVERIFY(Clip.open(QIODevice::ReadOnly));
        const QByteArray Whole = Clip.readAll();
        for (const QString& Name : Names) {
            QFile Made(Folders.Output(Name));
            QVERIFY(Made.open(QIODevice::ReadOnly));
            QVERIFY2(Made.readAll() == Whole, qPrintable(Name));
        }
    }

    // --check tells each file whole or damaged, in the manner of made and failed: 0 when all
    // are whole, 1 otherwise, 2 for bad use.
    void CheckTellsWholeAndDamaged()
    {
        TBatchFolders Folders;
        const QString Program = ProgramBeside(Folders);
        QVERIFY(!Program.isEmpty());
        const QString Whole = Folders.InputDir + QStringLiteral("/whole.wmv");
        const QString Cut = Folders.InputDir + QStringLiteral("/cut.wmv");
        const QString NoIndex = Folders.InputDir + QStringLiteral("/no index.mov");
        QVERIFY(QFile::copy(CheckableClip(QStringLiteral(".wmv")), Whole));
        QVERIFY(QFile::copy(CheckableClip(QStringLiteral(".wmv")), Cut));
        QVERIFY(QFile::copy(CheckableClip(QStringLiteral(".mov")), NoIndex));
        QFile CutFile(Cut), NoIndexFile(NoIndex);
        QVERIFY(CutFile.resize(CutFile.size() / 2) && NoIndexFile.resize(NoIndexFile.size() * 9 / 10));

        TRunResult Result = RunProgram(Program, {"--check", Whole});
        QCOMPARE(Result.ExitCode, 0);
        QCOMPARE(Result.Output, "whole " + Whole + "\n");
        Result = RunProgram(Program, {"--check", "--full", Whole});
        QCOMPARE(Result.ExitCode, 0);
        QCOMPARE(Result.Output, "whole " + Whole + "\n");
        Result = RunProgram(Program, {"--check", Whole, Cut, NoIndex, Folders.InputDir + QStringLiteral("/gone.wmv")});
        QCOMPARE(Result.ExitCode, 1);
        const QStringList Lines = Result.Output.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(Lines.size(), 4);
        QCOMPARE(Lines.at(0), "whole " + Whole);
        QVERIFY2(Lines.at(1).startsWith("damaged " + Cut + ": "), qPrintable(Lines.at(1)));
        QVERIFY2(Lines.at(2).startsWith("damaged " + NoIndex + ": "), qPrintable(Lines.at(2)));
        QVERIFY2(Lines.at(3).startsWith("damaged " + Folders.InputDir + "/gone.wmv: "), qPrintable(Lines.at(3)));
        for (const QStringList& Wrong : {QStringList{"--check"}, QStringList{"--full", Whole},
                                         QStringList{"--check", "--convert", Whole}})
            QCOMPARE(RunProgram(Program, Wrong).ExitCode, 2);
    }

    // A small real disk (a tmpfs of its own, mounted in a namespace of the test's) filled
    // during a batch, round after round with sizes that fill it at different moments: every
    // file told made is whole, and nothing else is left, hidden or not.
    void AFilledDiskLeavesOnlyWholeFiles()
    {
        QTemporaryDir Work;
        const QString Program = BuiltProgramDir() + QStringLiteral("tavrelo");
        const QString Clip = Work.filePath("clip.mov");
        QCOMPARE(RunProgram(FfmpegPath(), {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:d=6", "-f",
                                           "lavfi", "-i", "sine=d=6", "-c:v", "libx264", "-preset", "ultrafast", "-c:a",
                                           "aac", Clip}).ExitCode, 0);
        QStringList Inputs;
        for (const char* Name : {"a.mov", "b.mov", "c.mov", "d.mov"}) {
            QVERIFY(QFile::copy(Clip, Work.filePath(Name)));
            Inputs << Work.filePath(Name);
        }
        QDir().mkpath(Work.filePath("one"));
        QCOMPARE(RunProgram(Program, {"--convert", "--output-dir", Work.filePath("one"), Clip}).ExitCode, 0);
        const qint64 OutputKb = QFileInfo(Work.filePath("one/clip.wmv")).size() / 1024;
        QVERIFY(OutputKb > 100);
        // Mounted, converted into, looked at and checked in the namespace, where the disk is.
        const QByteArray Round =
            "D=$(mktemp -d) && mount -t tmpfs -o size=${SIZE}k tmpfs \"$D\" || exit 99\n"
            "\"$P\" --convert --output-dir \"$D\" \"$@\" 2>&1\necho \"--\"\nls -A \"$D\"\necho \"--\"\n"
            "for F in \"$D\"/*; do [ -e \"$F\" ] && \"$P\" --check \"$F\" 2>&1; done; exit 0\n";
        int MadeAll = 0;
        for (const double Outputs : {0.6, 1.4, 2.2, 3.1, 4.6, 5.5}) {
            QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
            Environment.insert("P", Program);
            Environment.insert("SIZE", QString::number(qint64(Outputs * double(OutputKb))));
            const TRunResult Result = RunProgram("unshare", QStringList{"-r", "-m", "sh", "-c", Round, "sh"} + Inputs, Environment);
            QVERIFY2(Result.ExitCode == 0, qPrintable(Result.Output));
            const QStringList Parts = Result.Output.split(QStringLiteral("--\n"));
            QCOMPARE(Parts.size(), 3);
            QStringList Made = Parts.at(0).split(u'\n').filter(QRegularExpression("^made "));
            QStringList Names;
            for (QString& Line : Made)
                Names << QFileInfo(Line.mid(5)).fileName();
            Names.sort();
            QStringList Entries = Parts.at(1).split(u'\n', Qt::SkipEmptyParts);
            Entries.sort();
            QVERIFY2(Entries == Names, qPrintable(Result.Output));
            QCOMPARE(Parts.at(2).count(QStringLiteral("whole ")), Names.size());
            QVERIFY2(!Parts.at(2).contains(QStringLiteral("damaged")), qPrintable(Result.Output));
            MadeAll += int(Names.size());
        }
        qInfo("%d files made whole over the rounds", MadeAll);
        QVERIFY(MadeAll > 0);
    }

    // The built program's converters, with --convert as with --watch, run below the program,
    // which keeps its own priority: their nice value and policy from /proc, their I/O priority,
    // and their parent's (the program's) from /proc as they see it.
    void TheProgramsConvertersRunBelowIt_data()
    {
        QTest::addColumn<QStringList>("Arguments"); // "{in}" and "{out}" for the folders
        QTest::newRow("--convert") << QStringList{"--convert", "--output-dir", "{out}", "{in}/a.mov"};
        QTest::newRow("--watch") << QStringList{"--watch", "{in}", "--output-dir", "{out}"};
    }
    void TheProgramsConvertersRunBelowIt()
    {
        QFETCH(QStringList, Arguments);
        TBatchFolders Folders;
        Folders.Input(QStringLiteral("a.mov"));
        WriteFakeConverter(Folders.ConverterDir,
                           Script({"for Out; do :; done", "Report=$(dirname \"$0\")/../report",
                                   "printf '%s\\n' \"$(cat /proc/$$/stat)\" \"$(ionice -p $$)\" \"$(cat /proc/$PPID/stat)\" > \"$Report.part\"",
                                   "mv \"$Report.part\" \"$Report\"",
                                   // a whole video, as the program checks its outputs
                                   "cat " + ShellQuoted(CheckableClip(QStringLiteral(".wmv"))) + " > \"$Out\""}));
        const QString Program = ProgramBeside(Folders);
        QVERIFY(!Program.isEmpty());
        for (QString& Argument : Arguments)
            Argument = Placed(Argument, Folders);
        QProcess Run;
        QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
        Environment.insert(QStringLiteral("XDG_STATE_HOME"), Folders.Root.filePath(QStringLiteral("state")));
        Environment.insert(QStringLiteral("TAVRELO_WATCH_QUIET_MS"), QStringLiteral("100"));
        Run.setProcessEnvironment(Environment);
        Run.setProcessChannelMode(QProcess::MergedChannels);
        Run.start(Program, Arguments);
        QVERIFY(Run.waitForStarted());
        // What the converter saw, beside its output.
        const QString Made = Folders.Root.filePath(QStringLiteral("report"));
        QVERIFY(WaitUntil([&] { return QFileInfo::exists(Made) && QFileInfo::exists(Folders.Output("a.wmv")); }));
        QFile Told(Made);
        QVERIFY(Told.open(QIODevice::ReadOnly));
        const QStringList Lines = QString::fromLocal8Bit(Told.readAll()).split(u'\n', Qt::SkipEmptyParts);
        if (Arguments.first() == u"--watch")
            ::kill(pid_t(Run.processId()), SIGTERM);
        QVERIFY(Run.state() == QProcess::NotRunning || Run.waitForFinished(10000));

        // The fields after the name: nice is the 19th of stat, policy its 41st.
        const auto Fields = [](const QByteArray& Stat) {
            return QString::fromLatin1(Stat).section(u')', -1).split(u' ', Qt::SkipEmptyParts);
        };
        QCOMPARE(Lines.size(), 3);
        const QStringList Converter = Fields(Lines.at(0).toLatin1());
        QVERIFY2(Converter.size() >= 39, qPrintable(Lines.at(0)));
        const int OwnNice = ::getpriority(PRIO_PROCESS, 0);
        QCOMPARE(Converter.at(19 - 3).toInt(), std::max(OwnNice, 10));
        QCOMPARE(Converter.at(41 - 3).toInt(), SCHED_IDLE);
        QCOMPARE(Lines.at(1), QStringLiteral("best-effort: prio 7"));
        const QStringList Own = Fields(Lines.at(2).toLatin1());
        QVERIFY(Own.size() >= 39);
        QCOMPARE(Own.at(19 - 3).toInt(), OwnNice);
        QCOMPARE(Own.at(41 - 3).toInt(), SCHED_OTHER);
    }

    // Started under nohup (SIGHUP ignored), the batch outlives its terminal.
    void AnIgnoredHangUpStaysIgnored()
    {
        TProgramRun Started;
        QVERIFY(!Started.Program.isEmpty());
        TBatchFolders& Folders = Started.Folders;
        QProcess& Run = Started.Run;
        Run.start(QStringLiteral("/bin/sh"), {"-c", "trap '' HUP; exec \"$0\" --convert \"$@\"", Started.Program,
                                              Folders.Input(QStringLiteral("slow.mov"))});
        QVERIFY(Run.waitForStarted());
        QVERIFY(WaitUntil([&] { return !ChildrenOf(pid_t(Run.processId())).isEmpty(); }));
        ::kill(pid_t(Run.processId()), SIGHUP);
        QVERIFY(Run.waitForFinished(10000));
        QCOMPARE(Run.exitStatus(), QProcess::NormalExit);
        QCOMPARE(Run.exitCode(), 0);
        QCOMPARE(FilesIn(Folders.InputDir), (QStringList{"slow.mov", "slow.wmv"}));
    }

    // Closed standard output and error, or a reader that went away: the batch goes on to its
    // end all the same.
    void LostErrorOutputLosesNoFile_data()
    {
        QTest::addColumn<QString>("Shell"); // runs "$P" with the two inputs "$A" "$B"
        QTest::newRow("closed") << "exec >&- 2>&-; exec \"$P\" --convert \"$A\" \"$B\"";
        QTest::newRow("reader gone") << "\"$P\" --convert \"$A\" \"$B\" 2>&1 | true; exit ${PIPESTATUS[0]}";
    }
    void LostErrorOutputLosesNoFile()
    {
        QFETCH(QString, Shell);
        TBatchFolders Folders;
        WriteBehavingConverter(Folders.ConverterDir);
        const QString Program = ProgramBeside(Folders);
        QVERIFY(!Program.isEmpty());
        QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
        Environment.insert(QStringLiteral("P"), Program);
        Environment.insert(QStringLiteral("A"), Folders.Input(QStringLiteral("a.mov")));
        Environment.insert(QStringLiteral("B"), Folders.Input(QStringLiteral("slow.mov")));
        const TRunResult Result = RunProgram(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), Shell}, Environment);
        QCOMPARE(Result.ExitCode, 0);
        QCOMPARE(FilesIn(Folders.InputDir), (QStringList{"a.mov", "a.wmv", "slow.mov", "slow.wmv"}));
    }

    // Files and a folder whose names hold FFmpeg's failure words, converted by the built
    // program with the real converter: FFmpeg echoes their paths, and each is made.
    void NamesThatReadAsFailuresAreMade()
    {
        TBatchFolders Folders;
        const QString Odd = Folders.InputDir + QStringLiteral("/Error writing trailer");
        QVERIFY(QDir().mkpath(Odd));
        const QStringList Inputs{Folders.InputDir + "/No space left on device.mov", Folders.InputDir + "/File too large.mov",
                                 Odd + "/Invalid data found.mov"};
        for (const QString& Input : Inputs) {
            const TRunResult Made = RunProgram(FfmpegPath(), {"-nostdin", "-v", "error", "-f", "lavfi", "-i",
                                                              "testsrc2=size=64x48:rate=10", "-t", "1", "-metadata",
                                                              "title=No space left on device", Input});
            QCOMPARE(Made.ExitCode, 0);
        }
        QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
        for (const char* Name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            Environment.remove(QString::fromLatin1(Name));
        const TRunResult Result =
            RunProgram(BuiltProgramDir() + QStringLiteral("tavrelo"),
                       QStringList{"--convert", "--output-dir", Folders.OutputDir} + Inputs, Environment);
        QVERIFY2(Result.ExitCode == 0, qPrintable(Result.Output));
        QCOMPARE(FilesIn(Folders.OutputDir), (QStringList{"File too large.wmv", "Invalid data found.wmv",
                                                          "No space left on device.wmv"}));
        QCOMPARE(Result.Output.count(QLatin1String("made ")), 3);
    }

    // The program's own batch: a long MOV alone with enough idle cores is converted in parts
    // and joined, as the window does; with too few, in one pass.
    void ALongFileTakesTheIdleCores_data()
    {
        QTest::addColumn<int>("Cores");
        QTest::addColumn<bool>("Parts");
        QTest::newRow("four cores") << 4 << true;
        QTest::newRow("two cores") << 2 << false;
    }
    void ALongFileTakesTheIdleCores()
    {
        QFETCH(int, Cores);
        QFETCH(bool, Parts);
        TBatchFolders Folders;
        const QString Converter = Folders.ConverterDir + QStringLiteral("tavrelo.dll");
        QFile::remove(Converter);
        QVERIFY(QFile::copy(BuiltProgramDir() + QStringLiteral("tavrelo.dll"), Converter));
        const QString Input = Folders.InputDir + QStringLiteral("/long.mov");
        const TRunResult Made = RunProgram(
            FfmpegPath(), {"-nostdin", "-v", "error", "-f", "lavfi", "-i", "testsrc2=size=160x120:rate=10", "-f", "lavfi",
                           "-i", "sine=frequency=440", "-t", "24", "-c:v", "libx264", "-g", "20", "-c:a", "aac", Input});
        QCOMPARE(Made.ExitCode, 0);
        TConvertCommand Command({Input}, Folders.OutputDir);
        Command.SetProgramFolder(Folders.ConverterDir);
        Command.SetFfmpegFile(FfmpegPath());
        TBatchOptions Options = ProgramBatchOptions(Cores);
        Options.PollInterval = 50;
        Command.SetBatchOptions(Options);
        QTemporaryFile Said;
        QVERIFY(Said.open());
        Command.SetErrorOutput(Said.handle(), false);
        bool SawParts = false;
        QTimer Watch;
        connect(&Watch, &QTimer::timeout, this, [&] {
            for (const QString& Name : FilesIn(Folders.OutputDir))
                SawParts = SawParts || Name.endsWith(QLatin1String(".asf"));
        });
        Watch.start(10);
        QCOMPARE(Command.Run(), 0);
        QCOMPARE(SawParts, Parts);
        QCOMPARE(FilesIn(Folders.OutputDir), QStringList{"long.wmv"});
        const TRunResult Frames = RunProgram(FfprobePath(), {"-v", "error", "-count_packets", "-select_streams", "v",
                                                                        "-show_entries", "stream=nb_read_packets", "-of",
                                                                        "csv=p=0", Folders.Output(QStringLiteral("long.wmv"))});
        QCOMPARE(Frames.Output.trimmed(), QStringLiteral("240"));
    }
};

QTEST_GUILESS_MAIN(TConvertTest)
#include "tst_convert.moc"
