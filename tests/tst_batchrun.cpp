// The run of a batch, without a window: starts, progress, finishing rows, results told in
// list order while several converters work at once, and the end of a batch; fake converters.
#include "batch/BatchRun.h"
#include "parts/SegmentedRun.h"
#include "platform/HiddenFiles.h"
#include "converter/OutputParser.h"
#include "platform/Files.h"
#include "tests/support/BatchSupport.h"

#include <algorithm>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QThread>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>
#include <array>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// What a batch tells, as a log of words: "started 1", "ended 1", "current 1", "made 1",
// "failed 1", "completed", "end finished" (or "end start failed", "end stopped", "end
// closed"); status texts are kept apart.
QString EndWord(TBatchEnd End)
{
    switch (End) {
    case TBatchEnd::Finished: return "end finished";
    case TBatchEnd::StartFailed: return "end start failed";
    case TBatchEnd::Stopped: return "end stopped";
    case TBatchEnd::Closed: return "end closed";
    }
    return {};
}

struct TFixture : TBatchFolders {
    QString Converter;
    TVideoListModel List{TDirection::MovToWmv};
    std::unique_ptr<TBatchRun> Batch;
    QStringList Log;
    QStringList Statuses;
    // Runs while a result is told, as a message box's modal loop would.
    std::function<void(const QString& Told)> WhileTold;
    bool WatchExits = true;
    bool SplitLongFiles = false;

    TFixture() { Converter = WriteBehavingConverter(ConverterDir); }

    // A batch over the named inputs; the poll timer stays out of the way unless asked for.
    bool Start(const QStringList& Names, int MaxRuns = 1, int PollInterval = 3600 * 1000)
    {
        QStringList Inputs;
        for (const QString& Name : Names)
            Inputs << (Name.startsWith(u'/') ? Name : Input(Name));
        return StartWith(Inputs, MaxRuns, PollInterval);
    }
    bool StartWith(const QStringList& Inputs, int MaxRuns = 1, int PollInterval = 3600 * 1000)
    {
        for (const QString& Input : Inputs)
            List.Append(Input, QString());
        TBatchOptions Options{MaxRuns, PollInterval, WatchExits};
        Options.SplitLongFiles = SplitLongFiles;
        Batch = std::make_unique<TBatchRun>(Converter, List, OutputDir, Options);
        TBatchRun* Run = Batch.get();
        QObject::connect(Run, &TBatchRun::RowStarted, [this](int Row) { Log << QString("started %1").arg(Row); });
        QObject::connect(Run, &TBatchRun::RowEnded, [this](int Row) { Log << QString("ended %1").arg(Row); });
        QObject::connect(Run, &TBatchRun::CurrentRowChanged,
                         [this](int Row) { Log << QString("current %1").arg(Row); });
        QObject::connect(Run, &TBatchRun::StatusTextChanged, [this](const QString& Text) { Statuses << Text; });
        QObject::connect(Run, &TBatchRun::RowMade, [this](int Row, const QString&) { Told(QString("made %1").arg(Row)); });
        QObject::connect(Run, &TBatchRun::RowFailed, [this](int Row) { Told(QString("failed %1").arg(Row)); });
        QObject::connect(Run, &TBatchRun::Completed, [this] { Told("completed"); });
        QObject::connect(Run, &TBatchRun::Ended, [this](TBatchEnd End) { Log << EndWord(End); });
        QObject::connect(Run, &TBatchRun::WorkDone, [this](TBatchEnd End, const TBatchTally& Tally) {
            Log << QString("work done, %1: %2 made %3 failed %4 not converted")
                       .arg(EndWord(End))
                       .arg(Tally.Made)
                       .arg(Tally.Failed)
                       .arg(Tally.NotConverted);
        });
        return Batch->Start();
    }
    void Told(const QString& Word)
    {
        Log << Word;
        if (WhileTold)
            WhileTold(Word);
        Log << "closed " + Word;
    }

    bool Finish(int TimeoutMs = 20000) { return FinishBatch(*Batch, TimeoutMs); }
    // What was told, boxes' closings and starts left out.
    QStringList Results() const
    {
        QStringList Words;
        for (const QString& Word : Log)
            if (Word.startsWith("made") || Word.startsWith("failed") || Word == "completed" || Word.startsWith("end "))
                Words << Word;
        return Words;
    }
    // Each row's output as told, "" for none.
    QStringList Outputs() const
    {
        QStringList Paths;
        for (int Row = 0; Row < Batch->RowCount(); ++Row)
            Paths << (Log.contains(QString("made %1").arg(Row)) ? Batch->OutputFile(Row) : QString());
        return Paths;
    }
    QStringList OutputEntries() const
    {
        return QDir(OutputDir).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                                         QDir::Name);
    }
    void End() { WriteFile(Root.filePath("end")); }
    // The file its converter writes now: under a hidden name until it is whole.
    QString Written(const QString& Name) const { return WrittenFile(*Batch, Name); }
    qint64 OutputSize(const QString& Name) const { return QFileInfo(Written(Name)).size(); }
    // The state letters of every process of the running converters' groups: each converter
    // and whatever it started.
    QString ConverterStates() const
    {
        QString States;
        for (qint64 Leader : Batch->RunningProcessIds())
            for (pid_t Pid : ProcessGroup(pid_t(Leader)))
                States += QLatin1Char(ProcessState(Pid));
        return States;
    }
    // Every converter stopped, and all it started; a child that ended just before stays a
    // zombie, its stopped parent being unable to reap it.
    bool AllHeld() const
    {
        QList<pid_t> Members;
        for (qint64 Leader : Batch->RunningProcessIds())
            Members << ProcessGroup(pid_t(Leader));
        return Members.size() >= Batch->RunningCount() && std::all_of(Members.begin(), Members.end(), IsHeld);
    }
    bool Say(const QByteArray& Text) { return SayToConverter(Root.path(), Text); }
    // Exit watches of the batch still there: each could wake the program, or pile up.
    qsizetype WatchesLeft() const
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return Batch->findChildren<QSocketNotifier*>().size();
    }
};

// The number of a process that has ended.
pid_t GonePid()
{
    const pid_t Child = ::fork();
    if (Child == 0)
        ::_exit(0);
    ::waitpid(Child, nullptr, 0);
    return Child;
}

void FillAllNames(const QString& Folder, const QString& Stem, const QString& Ext)
{
    const QByteArray Base = QFile::encodeName(Folder + u'/' + Stem);
    for (int Number = 0; Number <= 100000; ++Number) {
        const QByteArray Name = (Number == 0 ? Base : Base + '(' + QByteArray::number(Number) + ')') + Ext.toUtf8();
        ::close(::open(Name.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
    }
}
}

class TBatchRunTest : public QObject {
    Q_OBJECT
private slots:
    void Progress_data()
    {
        QTest::addColumn<QList<QByteArray>>("Reads");
        QTest::addColumn<QStringList>("Statuses"); // after each read's tick
        const QString Start = "steered.mov: start to decode video ...";
        QTest::newRow("worked example")
            << QList<QByteArray>{"frame=  100 fps= 25 q=2.0 size=    1234kB time=4.00 bitrate=2527.6kbits/s"}
            << QStringList{"steered.mov: decoding video 1234KB"};
        QTest::newRow("several lines in one read")
            << QList<QByteArray>{"frame= 1 size=     10kB time=0.1\rframe= 2 size=     20kB time=0.2\r"}
            << QStringList{"steered.mov: decoding video 10KB"};
        QTest::newRow("a line split over two reads")
            << QList<QByteArray>{"frame= 1 size=   1", "0kB time=0.1\r"} << QStringList{Start, Start};
        QTest::newRow("a whole line, then a split one")
            << QList<QByteArray>{"size=  10kB time=1\rframe= 2 size=  2", "0kB time=2\r", "size=  30kB time=3\r"}
            << QStringList{"steered.mov: decoding video 10KB", "steered.mov: decoding video 10KB",
                           "steered.mov: decoding video 30KB"};
        QTest::newRow("Lsize") << QList<QByteArray>{"Lsize=   5678kB time=00:00:01.00 bitrate=1.0kbits/s\n"}
                               << QStringList{"steered.mov: decoding video 5678KB"};
        QTest::newRow("SIZE in capitals") << QList<QByteArray>{"SIZE=  12kB time=1\r"} << QStringList{Start};
        QTest::newRow("size without time") << QList<QByteArray>{"size=  12kB bitrate=1\r"} << QStringList{Start};
        QTest::newRow("time right after size") << QList<QByteArray>{"size=time=1\r"}
                                               << QStringList{"steered.mov: decoding video "};
        QTest::newRow("other text keeps the last size")
            << QList<QByteArray>{"size=  12kB time=1\r", "[mp4 @ 0x1] some warning\n"}
            << QStringList{"steered.mov: decoding video 12KB", "steered.mov: decoding video 12KB"};
    }
    void Progress()
    {
        QFETCH(QList<QByteArray>, Reads);
        QFETCH(QStringList, Statuses);
        TFixture Fixture;
        QVERIFY(Fixture.Start({"steered.mov"}));
        QCOMPARE(Fixture.Statuses.constLast(), QStringLiteral("steered.mov: start to decode video ..."));
        for (int Index = 0; Index < Reads.size(); ++Index) {
            QVERIFY(Fixture.Say(Reads.at(Index)));
            Fixture.Batch->TimerTimer();
            QCOMPARE(Fixture.Statuses.constLast(), Statuses.at(Index));
            QVERIFY(Fixture.Batch->IsBusy());
        }
        Fixture.Batch->TimerTimer(); // nothing waiting, converter still running: nothing changes
        QCOMPARE(Fixture.Statuses.constLast(), Statuses.constLast());
        QCOMPARE(Fixture.Batch->RunningCount(), 1);
        Fixture.End();
        QVERIFY(Fixture.Finish());
        QCOMPARE(Fixture.Results(), (QStringList{"made 0", "completed", "end finished"}));
    }

    void EveryRowGood()
    {
        TFixture Fixture;
        QVERIFY(Fixture.Start({"a.mov", "gate-b.mov", "c.mov"}));
        QCOMPARE(Fixture.Batch->CurrentIndex(), 0);
        // Row 0's path is told as soon as it is finished, before the others.
        QVERIFY(WaitUntil([&] { return Fixture.Log.contains("made 0"); }));
        QCOMPARE(Fixture.Batch->CurrentIndex(), 1);
        QVERIFY(!Fixture.Log.contains("ended 1"));
        Fixture.Open("gate-b.mov");
        bool BusyWhileTold = false;
        Fixture.WhileTold = [&](const QString& Word) {
            if (Word == "completed")
                BusyWhileTold = Fixture.Batch->IsBusy();
        };
        QVERIFY(Fixture.Finish());
        QCOMPARE(Fixture.Outputs(), Fixture.Expected({"a.wmv", "gate-b.wmv", "c.wmv"}));
        QCOMPARE(Fixture.Results(), (QStringList{"made 0", "made 1", "made 2", "completed", "end finished"}));
        QVERIFY(BusyWhileTold); // the batch is over only after the completion is told
        QVERIFY(!Fixture.Batch->IsBusy());
        QCOMPARE(Fixture.Batch->CurrentIndex(), -1);
        QCOMPARE(Fixture.Batch->RunningCount(), 0);
    }

    void OneRow()
    {
        TFixture Fixture;
        QVERIFY(Fixture.Start({"only.mov"}));
        QVERIFY(Fixture.Finish());
        QCOMPARE(Fixture.Outputs(), Fixture.Expected({"only.wmv"}));
        QCOMPARE(Fixture.Results(), (QStringList{"made 0", "completed", "end finished"}));
        QCOMPARE(Fixture.Batch->CurrentIndex(), -1);
    }

    void FailingRows_data()
    {
        QTest::addColumn<QStringList>("Inputs");
        QTest::addColumn<QStringList>("Outputs");
        QTest::addColumn<QStringList>("Results");
        QTest::addColumn<QStringList>("Reasons"); // why each row made no output
        const QString Broken = "clip.mov: Invalid data found when processing input";
        QTest::newRow("failing converter, the batch goes on")
            << QStringList{"fail.mov", "b.mov"} << QStringList{"", "b.wmv"}
            << QStringList{"failed 0", "made 1", "completed", "end finished"} << QStringList{Broken, ""};
        QTest::newRow("empty output")
            << QStringList{"empty.mov", "b.mov"} << QStringList{"", "b.wmv"}
            << QStringList{"failed 0", "made 1", "completed", "end finished"}
            << QStringList{"The converter made an empty file.", ""};
        QTest::newRow("the last row fails after good rows")
            << QStringList{"a.mov", "b.mov", "fail.mov"} << QStringList{"a.wmv", "b.wmv", ""}
            << QStringList{"made 0", "made 1", "failed 2", "end finished"} << QStringList{"", "", Broken};
        QTest::newRow("an output of 4 GiB and more is not empty")
            << QStringList{"huge.mov"} << QStringList{"huge.wmv"} << QStringList{"made 0", "completed", "end finished"}
            << QStringList{""};
        // A run that fails made nothing, whatever it left on disk (a full disk leaves a part).
        QTest::newRow("output written, then exit 1")
            << QStringList{"exit1.mov", "b.mov"} << QStringList{"", "b.wmv"}
            << QStringList{"failed 0", "made 1", "completed", "end finished"}
            << QStringList{"Input/output error", ""};
        QTest::newRow("output written, its trailer failed, exit 0")
            << QStringList{"trailer0.mov", "b.mov"} << QStringList{"", "b.wmv"}
            << QStringList{"failed 0", "made 1", "completed", "end finished"}
            << QStringList{"Error writing trailer: Input/output error", ""};
        // The reason names the file by its output's name, not the hidden one it had then.
        QTest::newRow("output written, too large for the disk's file system, exit 0")
            << QStringList{"toolarge.mov", "b.mov"} << QStringList{"", "b.wmv"}
            << QStringList{"failed 0", "made 1", "completed", "end finished"}
            << QStringList{"Error closing file OUT/toolarge.wmv: File too large", ""};
        QTest::newRow("the same, its name the words of a full disk")
            << QStringList{"toolarge No space left on device.mov"} << QStringList{""}
            << QStringList{"failed 0", "end finished"}
            << QStringList{"Error closing file OUT/toolarge No space left on device.wmv: File too large"};
        QTest::newRow("output written, then killed")
            << QStringList{"killed.mov", "b.mov"} << QStringList{"", "b.wmv"}
            << QStringList{"failed 0", "made 1", "completed", "end finished"}
            << QStringList{"Ended by signal 9 (SIGKILL)", ""};
        QTest::newRow("the last row's output written, then exit 1")
            << QStringList{"a.mov", "exit1.mov"} << QStringList{"a.wmv", ""}
            << QStringList{"made 0", "failed 1", "end finished"} << QStringList{"", "Input/output error"};
        QTest::newRow("a dangling link as output")
            << QStringList{"dangling.mov", "b.mov"} << QStringList{"", "b.wmv"}
            << QStringList{"failed 0", "made 1", "completed", "end finished"}
            << QStringList{"The converter made no file.", ""};
    }
    void FailingRows()
    {
        QFETCH(QStringList, Inputs);
        QFETCH(QStringList, Outputs);
        QFETCH(QStringList, Results);
        QFETCH(QStringList, Reasons);
        TFixture Fixture;
        QVERIFY(Fixture.Start(Inputs));
        QVERIFY(Fixture.Finish());
        QCOMPARE(Fixture.Outputs(), Fixture.Expected(Outputs));
        QCOMPARE(Fixture.Results(), Results);
        QStringList Told;
        for (int Row = 0; Row < Fixture.Batch->RowCount(); ++Row)
            Told << Fixture.Batch->FailureReason(Row);
        Reasons.replaceInStrings("OUT/", Fixture.OutputDir + u'/');
        QCOMPARE(Told, Reasons);
        QVERIFY(!Fixture.Batch->IsBusy());
        QCOMPARE(Fixture.Batch->CurrentIndex(), -1);
        // Only the outputs made are left: nothing empty, partial or dangling.
        QStringList Made;
        for (const QString& Output : Outputs)
            if (!Output.isEmpty())
                Made << Output;
        QCOMPARE(Fixture.OutputEntries(), Made);
        if (Inputs.contains("huge.mov"))
            QCOMPARE(QFileInfo(Fixture.Output("huge.wmv")).size(), 4294967306LL);
    }

    // A failed row keeps what its converter said last, where the reason is; a made row none.
    void AFailedRowKeepsTheConvertersLastLines_data()
    {
        QTest::addColumn<QString>("Input");
        QTest::addColumn<QStringList>("Lines");
        QTest::newRow("an error and no output") << "fail.mov"
                                                << QStringList{"clip.mov: Invalid data found when processing input"};
        QTest::newRow("an output, then exit 1") << "exit1.mov" << QStringList{"Input/output error"};
        QTest::newRow("made") << "a.mov" << QStringList();
    }
    void AFailedRowKeepsTheConvertersLastLines()
    {
        QFETCH(QString, Input);
        QFETCH(QStringList, Lines);
        TFixture Fixture;
        QVERIFY(Fixture.Start({Input, "b.mov"}));
        QVERIFY(Fixture.Finish());
        QCOMPARE(Fixture.List.Row(0).LastLines, Lines);
        QCOMPARE(Fixture.List.Row(1).LastLines, QStringList());
    }

    // An empty output is no output, even when it cannot be deleted.
    void AnEmptyOutputThatCannotBeDeleted()
    {
        TFixture Fixture;
        const TWithoutFileOverride AsAnyUser;
        QVERIFY(Fixture.Start({"empty-then-gate.mov"}));
        // The converter makes its empty file; then the folder is closed to deletion.
        QVERIFY(WaitUntil([&] { return QFileInfo::exists(Fixture.Written("empty-then-gate.wmv")); }));
        const QString Empty = Fixture.Written("empty-then-gate.wmv");
        QVERIFY(QFile::setPermissions(Fixture.OutputDir, QFile::ReadOwner | QFile::ExeOwner));
        Fixture.Open("empty-then-gate.mov");
        QVERIFY(Fixture.Finish());
        QVERIFY(QFile::setPermissions(Fixture.OutputDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(QFileInfo::exists(Empty)); // it could not be deleted
        QVERIFY(!QFileInfo::exists(Fixture.Output("empty-then-gate.wmv")));
        QCOMPARE(Fixture.Results(), (QStringList{"failed 0", "end finished"}));
        QCOMPARE(Fixture.Outputs(), QStringList{""});
    }

    // When the system reaps the converters itself (SIGCHLD ignored, as a parent may leave it),
    // how a run ended is unknown: the output file decides, and good outputs are kept.
    void ConvertersReapedByTheSystem()
    {
        TFixture Fixture;
        struct sigaction Ignore = {}, Old = {};
        Ignore.sa_handler = SIG_IGN;
        sigaction(SIGCHLD, &Ignore, &Old);
        const bool Started = Fixture.Start({"a.mov", "empty.mov", "c.mov"});
        const bool Finished = Started && Fixture.Finish();
        sigaction(SIGCHLD, &Old, nullptr);
        QVERIFY(Finished);
        QCOMPARE(Fixture.Outputs(), Fixture.Expected({"a.wmv", "", "c.wmv"}));
        QCOMPARE(Fixture.Results(), (QStringList{"made 0", "failed 1", "made 2", "completed", "end finished"}));
        QCOMPARE(Fixture.OutputEntries(), (QStringList{"a.wmv", "c.wmv"}));
    }

    // A converter's end that comes while a result is being told (its box is open) is not lost:
    // with no tick at all, the batch goes on, and the results follow once the box is closed.
    void AnEndWhileAResultIsTold_data()
    {
        QTest::addColumn<QStringList>("Inputs");
        QTest::addColumn<QString>("Box");
        QTest::addColumn<QStringList>("Results");
        QTest::newRow("the next row ends in the error box")
            << QStringList{"fail.mov", "b.mov", "c.mov"} << "failed 0"
            << QStringList{"failed 0", "made 1", "made 2", "completed", "end finished"};
        QTest::newRow("the next row ends in a made row's telling")
            << QStringList{"a.mov", "b.mov"} << "made 0" << QStringList{"made 0", "made 1", "completed", "end finished"};
    }
    void AnEndWhileAResultIsTold()
    {
        QFETCH(QStringList, Inputs);
        QFETCH(QString, Box);
        QFETCH(QStringList, Results);
        TFixture Fixture;
        bool EndedInTheBox = false;
        Fixture.WhileTold = [&](const QString& Word) {
            if (Word != Box)
                return;
            // The next converter starts and ends while the box is open; nothing more is told.
            EndedInTheBox = WaitUntil([&] { return Fixture.Log.contains("ended 1"); });
            QCOMPARE(Fixture.Results().constLast(), Box);
            QCOMPARE(Fixture.Batch->CurrentIndex(), 0);
        };
        QVERIFY(Fixture.Start(Inputs));
        QVERIFY(WaitUntil([&] { return !Fixture.Batch->IsBusy(); }));
        QVERIFY(EndedInTheBox);
        QCOMPARE(Fixture.Results(), Results);
        QCOMPARE(Fixture.Log.indexOf("ended 1") < Fixture.Log.indexOf("closed " + Box), true);
        // Idle: nothing is left that could wake the program.
        QCOMPARE(Fixture.WatchesLeft(), 0);
    }

    // Without a single tick, the converters' ends alone carry a batch to its completion.
    void TheConvertersEndsAloneDriveTheBatch()
    {
        TFixture Fixture;
        QString StatusAtTheEnd;
        Fixture.WhileTold = [&](const QString& Word) {
            if (Word == "completed")
                StatusAtTheEnd = Fixture.Statuses.constLast();
        };
        QVERIFY(Fixture.Start({"a.mov", "b.mov", "c.mov"}));
        QVERIFY(WaitUntil([&] { return !Fixture.Batch->IsBusy(); }));
        QCOMPARE(Fixture.Outputs(), Fixture.Expected({"a.wmv", "b.wmv", "c.wmv"}));
        QCOMPARE(Fixture.Results(), (QStringList{"made 0", "made 1", "made 2", "completed", "end finished"}));
        // The last progress line the converter wrote was read and shown before its row was
        // finished.
        QCOMPARE(StatusAtTheEnd, QStringLiteral("c.mov: decoding video 12KB"));
        QCOMPARE(Fixture.WatchesLeft(), 0);
    }

    // Only the converter's own end ends its row, not the end of its output.
    void TheEndOfTheOutputIsNotTheEnd_data()
    {
        QTest::addColumn<QString>("Input");
        QTest::addColumn<int>("NotBeforeMs");
        QTest::addColumn<int>("WithinMs");
        QTest::newRow("closes its output and works on") << "closed.mov" << 700 << 10000;
        QTest::newRow("ends while a child of its own holds the output") << "forked.mov" << 0 << 3000;
    }
    void TheEndOfTheOutputIsNotTheEnd()
    {
        QFETCH(QString, Input);
        QFETCH(int, NotBeforeMs);
        QFETCH(int, WithinMs);
        TFixture Fixture;
        QElapsedTimer Clock;
        Clock.start();
        QVERIFY(Fixture.Start({Input}));
        QVERIFY(WaitUntil([&] { return !Fixture.Batch->IsBusy(); }, WithinMs));
        QVERIFY2(Clock.elapsed() >= NotBeforeMs, qPrintable(QString::number(Clock.elapsed())));
        QCOMPARE(Fixture.Outputs(), Fixture.Expected({QString(Input).replace(".mov", ".wmv")}));
        QCOMPARE(Fixture.Results(), (QStringList{"made 0", "completed", "end finished"}));
    }

    // An output that exists but whose size cannot be read is kept, as if it were not empty.
    void AnOutputWhoseSizeCannotBeReadIsKept()
    {
        TFixture Fixture;
        const TWithoutFileOverride AsAnyUser;
        QVERIFY(Fixture.Start({"locked.mov"}));
        QVERIFY(Fixture.Finish());
        QVERIFY(!FileSizeOf(Fixture.Output("locked.wmv")).has_value());
        QVERIFY(QFileInfo::exists(Fixture.Output("locked.wmv")));
        QCOMPARE(Fixture.Outputs(), Fixture.Expected({"locked.wmv"}));
        QCOMPARE(Fixture.Results(), (QStringList{"made 0", "completed", "end finished"}));
    }

    // Closed while a result is told: every converter ends, what they wrote goes, no converter
    // starts and nothing more is told, whatever ends meanwhile.
    void ClosedWhileAResultIsTold()
    {
        TFixture Fixture;
        qsizetype Closed = -1;
        Fixture.WhileTold = [&](const QString& Word) {
            if (Word != "failed 0")
                return;
            // Rows 1 and 2 have ended unseen by any tick, each with its output checked (their
            // checks may end in either order); row 3 is at work with half an output, row 4
            // waits at its gate.
            QVERIFY(WaitUntil([&] { return Fixture.Log.contains("ended 1") && Fixture.Log.contains("ended 2"); }));
            QVERIFY(WaitUntil([&] { return QFileInfo::exists(Fixture.Written("long.wmv")); }));
            Fixture.Batch->Stop(TBatchEnd::Closed);
            Closed = Fixture.Log.size();
        };
        QVERIFY(Fixture.Start({"fail.mov", "b.mov", "c.mov", "long.mov", "gate-e.mov", "f.mov"}, 2));
        QVERIFY(WaitUntil([&] { return !Fixture.Batch->IsBusy(); }));
        QTest::qWait(100);
        QCOMPARE(Fixture.Results(), (QStringList{"failed 0", "end closed"}));
        QCOMPARE(Fixture.Log.mid(Closed), QStringList{"closed failed 0"});
        QVERIFY(!Fixture.Log.contains("started 5"));
        QVERIFY(ChildProcesses().isEmpty());
        QCOMPARE(Fixture.Batch->RunningCount(), 0);
        // The outputs made stay on disk; the cut-off one is gone.
        QCOMPARE(Fixture.OutputEntries(), (QStringList{"b.wmv", "c.wmv"}));
    }

    // It fails, and is counted so at the end of the work.
    void ALaterRowWhoseInputHasGone_data()
    {
        QTest::addColumn<bool>("Last");
        QTest::addColumn<QString>("Work");
        QTest::newRow("a middle row") << false << "work done, end finished: 2 made 1 failed 0 not converted";
        QTest::newRow("the last row") << true << "work done, end finished: 1 made 1 failed 0 not converted";
    }
    void ALaterRowWhoseInputHasGone()
    {
        QFETCH(bool, Last);
        QFETCH(QString, Work);
        TFixture Fixture;
        QVERIFY(Fixture.Start(Last ? QStringList{"steered.mov", "gone.mov"}
                                   : QStringList{"steered.mov", "gone.mov", "c.mov"}));
        QFile::remove(Fixture.InputDir + "/gone.mov");
        Fixture.End();
        QVERIFY(Fixture.Finish());
        QStringList Results{"made 0", "failed 1"};
        if (!Last)
            Results << "made 2" << "completed";
        Results << "end finished";
        QCOMPARE(Fixture.Results(), Results);
        QCOMPARE(Fixture.Outputs(), Fixture.Expected(Last ? QStringList{"steered.wmv", ""}
                                                          : QStringList{"steered.wmv", "", "c.wmv"}));
        QCOMPARE(Fixture.Batch->FailureReason(1), Fixture.InputDir + "/gone.mov: No such file or directory");
        QCOMPARE(Fixture.Batch->CurrentIndex(), -1);
        QCOMPARE(Fixture.Log.filter("work done"), QStringList{Work});
    }

    // A row whose input had gone before its turn is no work done: the time left comes from the
    // rows that make outputs. Here one is made and one is half done: a third of the time gone.
    void TheTimeLeftWithoutTheInputsGone()
    {
        TFixture Fixture;
        const QString Gone = Fixture.Input("gone.mov");
        QFile::remove(Gone);
        QVERIFY(Fixture.Start({Fixture.Input("a.mov"), Gone, Fixture.Input("steered.mov")}, 2, 50));
        QVERIFY(Fixture.Say("  Duration: 00:00:20.00, start: 0.000000, bitrate: 8 kb/s\n"
                            "frame=  250 fps=25 q=4.0 size=      10kB time=00:00:10.00 bitrate=8.0kbits/s\r"));
        QVERIFY(WaitUntil([&] {
            return Fixture.Log.contains("made 0") && Fixture.Batch->WorkingMs() >= 3500 &&
                   Fixture.Batch->Figures().Fraction > 0.8;
        }));
        const qint64 Working = Fixture.Batch->WorkingMs();
        const std::optional<qint64> Left = Fixture.Batch->TimeLeft();
        QVERIFY(Left);
        QVERIFY2(qAbs(*Left * 3 - Working) <= Working / 20, qPrintable(QString("%1 of %2").arg(*Left).arg(Working)));
        Fixture.End();
        QVERIFY(Fixture.Finish());
    }

    // 50 MB of progress, then the reason: the program keeps a few KB and the converter's last
    // words.
    void AChattyConvertersLastWords()
    {
        TFixture Fixture;
        const TMemoryPeak Memory;
        QVERIFY(Fixture.Start({"chatty.mov"}, 1, 50));
        QVERIFY(Fixture.Finish(60000));
        QCOMPARE(Fixture.Results(), (QStringList{"failed 0", "end finished"}));
        const QString Lines = Fixture.Batch->LastLines(0);
        QCOMPARE(Fixture.Batch->FailureReason(0), "Error writing trailer: Input/output error");
        QVERIFY2(Lines.endsWith("Input/output error\nConversion failed!"), qPrintable(Lines.right(200)));
        QCOMPARE_LE(Lines.toUtf8().size(), TOutputParser::TailLimit);
        QCOMPARE_LT(Memory.GrowthKiB(), 8 * 1024);
    }

    // Each output is dated as its input, to the nanosecond.
    void OutputsKeepTheInputsDate()
    {
        TFixture Fixture;
        const QStringList Inputs{Fixture.Input("a.mov"), Fixture.Input("b.mov")};
        const std::array<timespec, 2> Dates{timespec{1234567890, 123456789}, timespec{-86400 * 365, 5}};
        for (int Row = 0; Row < 2; ++Row) {
            const timespec Times[2]{{0, UTIME_NOW}, Dates[size_t(Row)]};
            QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(Inputs[Row]).constData(), Times, 0), 0);
        }
        QVERIFY(Fixture.StartWith(Inputs, 2));
        QVERIFY(Fixture.Finish());
        QCOMPARE(Fixture.Results(), (QStringList{"made 0", "made 1", "completed", "end finished"}));
        for (int Row = 0; Row < 2; ++Row) {
            struct stat Info {};
            QCOMPARE(::stat(QFile::encodeName(Fixture.Batch->OutputFile(Row)).constData(), &Info), 0);
            QCOMPARE(Info.st_mtim.tv_sec, Dates[size_t(Row)].tv_sec);
            QCOMPARE(Info.st_mtim.tv_nsec, Dates[size_t(Row)].tv_nsec);
            // The access time is now, not the input's.
            QCOMPARE_GT(Info.st_atim.tv_sec, Dates[0].tv_sec);
        }
    }

    // The date cannot be given: the output is kept all the same, and the log says it once.
    void ADateThatCannotBeGiven_data()
    {
        QTest::addColumn<QString>("Input");
        QTest::newRow("the input went before the output was dated") << "takesinput.mov";
        // Only root can make a file of another user here.
        if (::geteuid() == 0)
            QTest::newRow("the output's file system refuses: another user's file") << "foreign.mov";
    }
    void ADateThatCannotBeGiven()
    {
        QFETCH(QString, Input);
        TFixture Fixture;
        const TWithoutOwnerOverride AsAnyUser;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("/out/.*\\.wmv keeps today's date: "));
        QTest::failOnWarning(QRegularExpression("."));
        QVERIFY(Fixture.Start({Input, "b.mov"}));
        QVERIFY(Fixture.Finish());
        QCOMPARE(Fixture.Results(), (QStringList{"made 0", "made 1", "completed", "end finished"}));
        QStringList Made{QFileInfo(Input).baseName() + ".wmv", "b.wmv"};
        Made.sort();
        QCOMPARE(Fixture.OutputEntries(), Made);
    }

    void ALaterRowWithNoFreeName()
    {
        TFixture Fixture;
        FillAllNames(Fixture.OutputDir, "full", ".wmv");
        QVERIFY(Fixture.Start({"a.mov", "full.mov", "c.mov"}));
        QVERIFY(Fixture.Finish());
        QCOMPARE(Fixture.Outputs(), Fixture.Expected({"a.wmv", "", "c.wmv"}));
        QCOMPARE(Fixture.Results(), (QStringList{"made 0", "failed 1", "made 2", "completed", "end finished"}));
    }

    void ALaterRowThatCannotStart()
    {
        TFixture Fixture;
        QVERIFY(Fixture.Start({"steered.mov", "b.mov", "c.mov"}));
        QVERIFY(Fixture.Say("running\n")); // the shell has read its script by now
        QFile::remove(Fixture.Converter);
        Fixture.End();
        QVERIFY(Fixture.Finish());
        QCOMPARE(Fixture.Outputs(), Fixture.Expected({"steered.wmv", "", ""}));
        QCOMPARE(Fixture.Results(), (QStringList{"made 0", "end start failed"}));
        QVERIFY(!Fixture.Log.contains("started 2"));
        QCOMPARE(Fixture.Batch->CurrentIndex(), 1); // kept until the next batch
    }

    void RowZeroThatCannotStart_data()
    {
        QTest::addColumn<bool>("NoFreeName");
        QTest::newRow("its input has gone") << false;
        QTest::newRow("no free name") << true;
    }
    void RowZeroThatCannotStart()
    {
        QFETCH(bool, NoFreeName);
        TFixture Fixture;
        const QString First = Fixture.Input("full.mov");
        if (NoFreeName)
            FillAllNames(Fixture.OutputDir, "full", ".wmv");
        else
            QFile::remove(First);
        // Nothing starts and nothing is told; only the row is made current.
        QVERIFY(!Fixture.StartWith({First, Fixture.Input("b.mov")}));
        QCOMPARE(Fixture.Log, QStringList{"current 0"});
        QVERIFY(!Fixture.Batch->IsBusy());
        QVERIFY(ChildProcesses().isEmpty());
    }

    // While a converter works, the batch's own timer shows its progress.
    void TheBatchsOwnTimerShowsProgress()
    {
        TFixture Fixture;
        QVERIFY(Fixture.Start({"slow.mov", "b.mov"}, 1, 1000));
        QVERIFY(WaitUntil(
            [&] { return Fixture.Statuses.constLast() == QStringLiteral("slow.mov: decoding video 34KB"); }, 1900));
        QCOMPARE(Fixture.Batch->CurrentIndex(), 0);
        QVERIFY(WaitUntil([&] { return !Fixture.Batch->IsBusy(); }, 15000));
        QCOMPARE(Fixture.Outputs(), Fixture.Expected({"slow.wmv", "b.wmv"}));
    }

    // Three converters at once finish out of order; results are told in list order, and the
    // current row and the status line stay on the first row whose result is not yet told.
    void ResultsInListOrder()
    {
        TFixture Fixture;
        QVERIFY(Fixture.Start({"gate-a.mov", "gate-b.mov", "gate-c.mov", "d.mov"}, 3));
        QCOMPARE(Fixture.Batch->RunningCount(), 3);
        QCOMPARE(Fixture.Statuses, QStringList{"gate-a.mov: start to decode video ..."});
        Fixture.Open("gate-c.mov");
        QVERIFY(WaitUntil([&] { return Fixture.Log.contains("started 3"); }));
        Fixture.Open("gate-b.mov");
        QVERIFY(WaitUntil([&] { return Fixture.Log.contains("ended 1") && Fixture.Log.contains("ended 3"); }));
        // Rows 1 to 3 are done, row 0 still works: nothing is told, row 0 stays current.
        QCOMPARE(Fixture.Results(), QStringList{});
        QCOMPARE(Fixture.Batch->CurrentIndex(), 0);
        // Their rows show their paths at once, the files being whole; only what is told of
        // them waits for row 0.
        auto Description = [&](int Row) {
            return Fixture.List.index(Row, TVideoListModel::OutputColumn).data(Qt::AccessibleDescriptionRole).toString();
        };
        const QStringList Made = Fixture.Expected({"gate-a.wmv", "gate-b.wmv", "gate-c.wmv", "d.wmv"});
        for (int Row : {1, 2, 3}) {
            QCOMPARE(Fixture.List.Row(Row).State, TVideoRowState::Made);
            QCOMPARE(Fixture.List.Row(Row).OutputFile, Made.at(Row));
            QCOMPARE(Description(Row), QStringLiteral("done"));
            QVERIFY(!Fixture.List.Row(Row).Progress);
        }
        QCOMPARE(Fixture.List.Row(0).State, TVideoRowState::Running);
        QVERIFY(Description(0) != QStringLiteral("done"));
        // The count counts the files finished, and row 0 at work: the fourth of four.
        QCOMPARE(Fixture.Batch->Figures().File, 4);
        QCOMPARE(Fixture.Batch->Figures().FileCount, 4);
        Fixture.Batch->TimerTimer();
        QCOMPARE(Fixture.Statuses, QStringList{"gate-a.mov: start to decode video ..."});
        Fixture.Open("gate-a.mov");
        QVERIFY(WaitUntil([&] { return !Fixture.Batch->IsBusy(); }));
        QCOMPARE(Fixture.Results(), (QStringList{"made 0", "made 1", "made 2", "made 3", "completed", "end finished"}));
        QCOMPARE(Fixture.Outputs(), Fixture.Expected({"gate-a.wmv", "gate-b.wmv", "gate-c.wmv", "d.wmv"}));
        // Each current row is announced before its result, with the row's own last status.
        QCOMPARE(Fixture.Log.filter(QRegularExpression("^(current|made)")),
                 (QStringList{"current 0", "made 0", "current 1", "made 1", "current 2", "made 2", "current 3",
                              "made 3"}));
        QCOMPARE(Fixture.Statuses.mid(1), (QStringList{"gate-a.mov: decoding video 5KB", "gate-b.mov: decoding video 5KB",
                                                       "gate-c.mov: decoding video 5KB", "d.mov: decoding video 12KB"}));
    }

    // A failure told for row 1 holds up no converter: rows 2 and 3 end while its box is open,
    // and their results follow it, in order.
    void AFailureBoxHoldsUpNoConverter()
    {
        TFixture Fixture;
        QStringList LogWhenClosed;
        Fixture.WhileTold = [&](const QString& Word) {
            if (Word != "failed 1")
                return;
            QVERIFY(WaitUntil([&] { return Fixture.Log.contains("ended 2") && Fixture.Log.contains("ended 3"); }));
            LogWhenClosed = Fixture.Results();
        };
        QVERIFY(Fixture.Start({"a.mov", "fail.mov", "c.mov", "d.mov"}, 3));
        QVERIFY(WaitUntil([&] { return !Fixture.Batch->IsBusy(); }));
        QCOMPARE(LogWhenClosed, (QStringList{"made 0", "failed 1"}));
        QCOMPARE(Fixture.Results(), (QStringList{"made 0", "failed 1", "made 2", "made 3", "completed", "end finished"}));
    }

    // Two inputs of one name from different folders, started at the same moment, never share
    // an output, not even on a file system that ignores case (a FAT stick, an SMB share); nor
    // when the first goes in parts, whose output comes last.
    void OutputNamesStayUnique_data()
    {
        QTest::addColumn<QString>("Second");
        QTest::addColumn<QString>("SecondOutput");
        QTest::addColumn<bool>("InParts");
        QTest::newRow("the same name") << "gate-clip.mov" << "gate-clip(1).wmv" << false;
        QTest::newRow("names that differ in case") << "gate-CLIP.mov" << "gate-CLIP(1).wmv" << false;
        QTest::newRow("the same name, the first in parts") << "gate-clip.mov" << "gate-clip(1).wmv" << true;
        QTest::newRow("names that differ in case, the first in parts") << "gate-CLIP.mov" << "gate-CLIP(1).wmv" << true;
    }
    void OutputNamesStayUnique()
    {
        QFETCH(QString, Second);
        QFETCH(QString, SecondOutput);
        QFETCH(bool, InParts);
        TFixture Fixture;
        QDir().mkpath(Fixture.InputDir + "/one");
        QDir().mkpath(Fixture.InputDir + "/two");
        // Four cores: the first takes the three that the second leaves idle.
        Fixture.SplitLongFiles = InParts;
        QVERIFY(Fixture.Start({"one/gate-clip.mov", "two/" + Second}, InParts ? 4 : 2));
        QCOMPARE(Fixture.Batch->RunningCount(), 2);
        // A row in parts begins with its look and its probe beside its first pass.
        QCOMPARE(Fixture.Batch->RunningProcessIds().size(), InParts ? 4 : 2);
        QVERIFY(!QFileInfo::exists(Fixture.Output("gate-clip.wmv")));
        QCOMPARE(Fixture.Batch->OutputFile(0), Fixture.Output("gate-clip.wmv"));
        QCOMPARE(Fixture.Batch->OutputFile(1), Fixture.Output(SecondOutput));
        Fixture.Open("gate-clip.mov");
        Fixture.Open(Second);
        QVERIFY(Fixture.Finish());
        QCOMPARE(Fixture.Outputs(), Fixture.Expected({"gate-clip.wmv", SecondOutput}));
    }

    // A Stop that lands while the completion is told (its box open) tells nothing again: each
    // row once, and one end, the Stop's.
    void AStopInTheCompletionBox_data()
    {
        QTest::addColumn<QStringList>("Inputs");
        QTest::addColumn<QStringList>("Results");
        QTest::newRow("one file") << QStringList{"a.mov"} << QStringList{"made 0", "completed", "end stopped"};
        QTest::newRow("two files, two at once")
            << QStringList{"a.mov", "b.mov"} << QStringList{"made 0", "made 1", "completed", "end stopped"};
    }
    void AStopInTheCompletionBox()
    {
        QFETCH(QStringList, Inputs);
        QFETCH(QStringList, Results);
        TFixture Fixture;
        Fixture.WhileTold = [&](const QString& Word) {
            if (Word == "completed")
                Fixture.Batch->Stop();
        };
        QVERIFY(Fixture.Start(Inputs, 2));
        QVERIFY(Fixture.Finish());
        QCOMPARE(Fixture.Results(), Results);
        QVERIFY(!Fixture.Batch->IsBusy());
    }

    // Where the system gives no exit watch, the poll alone notices each converter's end.
    void WithoutExitWatchesThePollEndsTheRows()
    {
        TFixture Fixture;
        Fixture.WatchExits = false;
        QVERIFY(Fixture.Start({"a.mov", "fail.mov", "c.mov"}, 2, 20));
        QCOMPARE(Fixture.WatchesLeft(), 0);
        QVERIFY(WaitUntil([&] { return !Fixture.Batch->IsBusy(); }));
        QCOMPARE(Fixture.Results(), (QStringList{"made 0", "failed 1", "made 2", "completed", "end finished"}));
        QCOMPARE(Fixture.Outputs(), Fixture.Expected({"a.wmv", "", "c.wmv"}));
    }

    // The work's end is told once, as the last converter ends, before the results still to be
    // told (the last row's box, the completion), with what became of every row.
    void TheEndOfTheWorkComesBeforeTheLastResult_data()
    {
        QTest::addColumn<QStringList>("Inputs");
        QTest::addColumn<bool>("RemoveConverter"); // once the first row runs
        QTest::addColumn<QString>("Work");
        QTest::addColumn<QString>("Before");
        QTest::newRow("all made") << QStringList{"a.mov", "b.mov"} << false
                                  << "work done, end finished: 2 made 0 failed 0 not converted" << "made 1";
        QTest::newRow("the last fails") << QStringList{"a.mov", "fail.mov"} << false
                                        << "work done, end finished: 1 made 1 failed 0 not converted" << "failed 1";
        QTest::newRow("the converter cannot start")
            << QStringList{"steered.mov", "b.mov", "c.mov"} << true
            << "work done, end start failed: 1 made 0 failed 2 not converted" << "made 0";
    }
    void TheEndOfTheWorkComesBeforeTheLastResult()
    {
        QFETCH(QStringList, Inputs);
        QFETCH(bool, RemoveConverter);
        QFETCH(QString, Work);
        QFETCH(QString, Before);
        TFixture Fixture;
        QVERIFY(Fixture.Start(Inputs));
        if (RemoveConverter) {
            QVERIFY(Fixture.Say("running\n"));
            QFile::remove(Fixture.Converter);
            Fixture.End();
        }
        QVERIFY(Fixture.Finish());
        QCOMPARE(Fixture.Log.filter("work done"), QStringList{Work});
        QVERIFY2(Fixture.Log.indexOf(Work) < Fixture.Log.indexOf(Before), qPrintable(Fixture.Log.join(", ")));
    }

    // A batch stopped before its work is done tells no end of the work.
    void AStoppedBatchTellsNoEndOfTheWork()
    {
        TFixture Fixture;
        QVERIFY(Fixture.Start({"a.mov", "gate-b.mov"}));
        QVERIFY(WaitUntil([&] { return Fixture.Log.contains("started 1"); }));
        Fixture.Batch->Stop();
        QCOMPARE(Fixture.Log.filter("work done"), QStringList{});
        QCOMPARE(Fixture.Results(), (QStringList{"made 0", "end stopped"}));
    }

    // A row that failed behind one still at work keeps its mark when the batch is stopped, told
    // without any box; the row at work is stopped, not failed.
    void AStopKeepsTheMarkOfARowFailedBehind()
    {
        TFixture Fixture;
        QVERIFY(Fixture.Start({"gate-a.mov", "fail-b.mov"}, 2));
        QVERIFY(WaitUntil([&] { return Fixture.Log.contains("ended 1"); }));
        Fixture.Batch->Stop();
        QCOMPARE(Fixture.Results(), QStringList{"end stopped"});
        QCOMPARE(Fixture.List.Row(0).State, TVideoRowState::Stopped);
        QCOMPARE(Fixture.List.Row(1).State, TVideoRowState::Failed);
        QCOMPARE(Fixture.List.Row(1).FailureReason,
                 QStringLiteral("Can't decode file.\nclip.mov: Invalid data found when processing input"));
    }

    // Never more converters than asked for, nor than rows left.
    void AsManyRunsAsAskedFor_data()
    {
        QTest::addColumn<int>("MaxRuns");
        QTest::addColumn<int>("Rows");
        QTest::addColumn<int>("Expected");
        QTest::newRow("one") << 1 << 3 << 1;
        QTest::newRow("three of five") << 3 << 5 << 3;
        QTest::newRow("fewer rows than runs") << 4 << 2 << 2;
    }
    void AsManyRunsAsAskedFor()
    {
        QFETCH(int, MaxRuns);
        QFETCH(int, Rows);
        QFETCH(int, Expected);
        TFixture Fixture;
        QStringList Names;
        for (int Row = 0; Row < Rows; ++Row)
            Names << QString("gate-%1.mov").arg(Row);
        QVERIFY(Fixture.Start(Names, MaxRuns));
        int Most = 0;
        for (int Row = 0; Row < Rows; ++Row) {
            Most = std::max(Most, Fixture.Batch->RunningCount());
            Fixture.Open(Names.at(Row));
            QVERIFY(WaitUntil([&] { return Fixture.Log.contains(QString("ended %1").arg(Row)); }));
        }
        QVERIFY(Fixture.Finish());
        QCOMPARE(Most, Expected);
    }

    // Each running row's progress reaches the store from its own converter's duration and
    // time, in parallel rows at once; a row whose duration is unknown has none.
    void EveryRunningRowShowsItsProgress()
    {
        TFixture Fixture;
        QVERIFY(Fixture.Start({"ticking-a.mov", "ticking-b.mov", "steered.mov"}, 3));
        const auto Progress = [&](int Row) { return Fixture.List.Row(Row).Progress; };
        const auto Ticked = [&](double A, double B) {
            Fixture.Batch->TimerTimer();
            return Progress(0) > A && Progress(1) > B;
        };
        QVERIFY(WaitUntil([&] { return Ticked(0.02, 0.02); }));
        const double A = *Progress(0), B = *Progress(1);
        QVERIFY(WaitUntil([&] { return Ticked(A, B); }));
        QVERIFY(*Progress(0) < 1 && *Progress(1) < 1);
        QCOMPARE(Fixture.List.Row(2).State, TVideoRowState::Running);
        QVERIFY(!Progress(2)); // it told no duration
        Fixture.End();
        QVERIFY(Fixture.Finish());
        for (int Row = 0; Row < 3; ++Row)
            QCOMPARE(Fixture.List.Row(Row).State, TVideoRowState::Made);
        QCOMPARE(Fixture.List.Row(1).OutputFile, Fixture.Output("ticking-b.wmv"));
    }

    // Pause holds every converter and whatever it started: their outputs stand still, no new
    // row starts and the working time stands still; Resume lets them go on to the end.
    void PauseHoldsEveryConverter()
    {
        TFixture Fixture;
        QVERIFY(Fixture.Start({"ticking-a.mov", "ticking-b.mov", "c.mov"}, 2, 100));
        const auto Sizes = [&] { return QList<qint64>{Fixture.OutputSize("ticking-a.wmv"), Fixture.OutputSize("ticking-b.wmv")}; };
        QVERIFY(WaitUntil([&] { return Sizes().at(0) > 2 && Sizes().at(1) > 2; }));
        QSignalSpy Told(Fixture.Batch.get(), &TBatchRun::PausedChanged);
        QVERIFY(Fixture.Batch->Pause());
        QVERIFY(!Fixture.Batch->Pause()); // pressed twice: nothing more
        QCOMPARE(Told.size(), 1);
        QVERIFY(Fixture.Batch->IsPaused());
        QVERIFY2(WaitUntil([&] { return Fixture.AllHeld(); }), qPrintable(Fixture.ConverterStates()));
        const QList<qint64> Held = Sizes();
        const qint64 Working = Fixture.Batch->WorkingMs();
        QTest::qWait(700);
        QCOMPARE(Sizes(), Held);
        QCOMPARE(Fixture.Batch->WorkingMs(), Working);
        QVERIFY(!Fixture.Log.contains("started 2"));
        QCOMPARE(Fixture.Batch->ProgressText(), QStringLiteral("1 of 3 \u00B7 paused"));
        QVERIFY(Fixture.Batch->Resume());
        QVERIFY(!Fixture.Batch->Resume());
        QVERIFY(WaitUntil([&] { return Sizes().at(0) > Held.at(0) && Sizes().at(1) > Held.at(1); }));
        QVERIFY(!Fixture.ConverterStates().contains(u'T'));
        QVERIFY(Fixture.Batch->WorkingMs() > Working);
        Fixture.End();
        QVERIFY(WaitUntil([&] { return !Fixture.Batch->IsBusy(); }));
        QCOMPARE(Fixture.Results(), (QStringList{"made 0", "made 1", "made 2", "completed", "end finished"}));
    }

    // A converter's child left stopped while the batch runs, as when Pause and Resume come at
    // once while the converter forks (the child takes both signals from its fork, the stop
    // last), is let go at the next look, and its row is made.
    void AChildLeftStoppedGoesOn()
    {
        TFixture Fixture;
        QVERIFY(Fixture.Start({"stoppedchild.mov"}, 1, 100));
        QVERIFY2(WaitUntil([&] { return !Fixture.Batch->IsBusy(); }), qPrintable(Fixture.ConverterStates()));
        QCOMPARE(Fixture.Results(), (QStringList{"made 0", "completed", "end finished"}));
    }

    // Stopped or let go of while paused: every converter and what it started is gone, none
    // left stopped, and no cut-off file stays.
    void StopWhilePaused_data()
    {
        QTest::addColumn<bool>("LetGo");
        QTest::newRow("stop") << false;
        QTest::newRow("let go") << true;
    }
    void StopWhilePaused()
    {
        QFETCH(bool, LetGo);
        TFixture Fixture;
        QVERIFY(Fixture.Start({"ticking-a.mov", "ticking-b.mov", "c.mov"}, 2));
        QVERIFY(WaitUntil([&] { return Fixture.OutputSize("ticking-a.wmv") > 0 && Fixture.OutputSize("ticking-b.wmv") > 0; }));
        QVERIFY(Fixture.Batch->Pause());
        QVERIFY(WaitUntil([&] { return Fixture.AllHeld(); }));
        QList<pid_t> Members;
        for (qint64 Leader : Fixture.Batch->RunningProcessIds())
            Members << ProcessGroup(pid_t(Leader));
        if (LetGo) {
            Fixture.Batch.reset();
        } else {
            Fixture.Batch->Stop();
            QVERIFY(!Fixture.Batch->IsPaused());
            QCOMPARE(Fixture.Results(), QStringList{"end stopped"});
            QCOMPARE(Fixture.List.Row(0).State, TVideoRowState::Stopped);
            QCOMPARE(Fixture.List.Row(2).State, TVideoRowState::Waiting);
        }
        QVERIFY(ChildProcesses().isEmpty());
        // Those the converters started die with them; a zombie waits for its new parent.
        QVERIFY(WaitUntil([&] {
            return std::all_of(Members.begin(), Members.end(),
                               [](pid_t Pid) { return ProcessState(Pid) == 0 || ProcessState(Pid) == 'Z'; });
        }));
        QCOMPARE(Fixture.OutputEntries(), QStringList{});
    }

    // A converter that ends while held (killed from outside) or just before the pause is
    // finished as ever; the next row waits for Resume.
    void AConverterThatEndsAroundThePause_data()
    {
        QTest::addColumn<bool>("Before");
        QTest::newRow("killed while held") << false;
        QTest::newRow("ended just before") << true;
    }
    void AConverterThatEndsAroundThePause()
    {
        QFETCH(bool, Before);
        TFixture Fixture;
        QVERIFY(Fixture.Start({Before ? "gate-a.mov" : "ticking-a.mov", "ticking-b.mov", "c.mov"}, 2));
        const pid_t First = pid_t(Fixture.Batch->RunningProcessIds().constFirst());
        QVERIFY(WaitUntil([&] { return Fixture.OutputSize("ticking-b.wmv") > 0; }));
        if (Before) {
            Fixture.Open("gate-a.mov");
            // Ended, and not yet seen by the batch: no event is handled meanwhile.
            QElapsedTimer Clock;
            Clock.start();
            while (ProcessState(First) != 'Z' && Clock.elapsed() < 10000)
                QThread::msleep(5);
            QCOMPARE(ProcessState(First), 'Z');
        }
        QVERIFY(Fixture.Batch->Pause());
        if (!Before)
            ::kill(First, SIGKILL);
        const QString Result = Before ? "made 0" : "failed 0";
        QVERIFY(WaitUntil([&] { return Fixture.Log.contains(Result); }));
        QTest::qWait(100);
        QVERIFY(!Fixture.Log.contains("started 2"));
        QCOMPARE(Fixture.Batch->RunningCount(), 1);
        QVERIFY(Fixture.Batch->Resume());
        QVERIFY(WaitUntil([&] { return Fixture.Log.contains("started 2"); }));
        Fixture.End();
        QVERIFY(Fixture.Finish());
        QCOMPARE(Fixture.Results(), (QStringList{Result, "made 1", "made 2", "completed", "end finished"}));
    }

    // A row taken out of the store while the batch works is written no more, and no other
    // row gets its result.
    void ARowRemovedFromTheStore()
    {
        TFixture Fixture;
        QVERIFY(Fixture.Start({"gate-a.mov", "b.mov"}, 2));
        QVERIFY(WaitUntil([&] { return Fixture.Log.contains("ended 1"); }));
        Fixture.List.Remove(0);
        Fixture.Open("gate-a.mov");
        QVERIFY(Fixture.Finish());
        QCOMPARE(Fixture.List.InputFiles(), QStringList{Fixture.InputDir + "/b.mov"});
        QCOMPARE(Fixture.List.Row(0).State, TVideoRowState::Made);
        QCOMPARE(Fixture.List.Row(0).OutputFile, Fixture.Output("b.wmv"));
    }

    // Hidden part files that a killed program left go when a batch next writes into their
    // folder; a living process's, another machine's and other hidden files stay.
    void LeftPartsAreSwept_data()
    {
        QTest::addColumn<QString>("Name"); // {gone}: the stem of a process gone, {alive}: of this one
        QTest::addColumn<bool>("Kept");
        QTest::newRow("a video part of a process gone") << "{gone}1.v2.asf" << false;
        QTest::newRow("the look of a process gone") << "{gone}12.look" << false;
        QTest::newRow("the join list of a process gone") << "{gone}3.join" << false;
        QTest::newRow("a part of a process alive") << "{alive}1.v1.asf" << true;
        QTest::newRow("another machine's part") << ".tavrelo-elsewhere.example-{pid}-1.a.asf" << true;
        QTest::newRow("another hidden file") << ".tavrelo-notes" << true;
    }
    void LeftPartsAreSwept()
    {
        QFETCH(QString, Name);
        QFETCH(bool, Kept);
        TFixture Fixture;
        const pid_t Gone = GonePid();
        Name.replace("{gone}", HiddenStem(Gone))
            .replace("{alive}", HiddenStem(::getpid()))
            .replace("{pid}", QString::number(Gone));
        const QString Left = WriteFile(Fixture.Output(Name), "part");
        // Only a batch that writes into the folder looks at it.
        TFixture Elsewhere;
        QVERIFY(Elsewhere.Start({"a.mov"}));
        QVERIFY(Elsewhere.Finish());
        QVERIFY(QFileInfo::exists(Left));
        QVERIFY(Fixture.Start({"a.mov"}));
        QCOMPARE(QFileInfo::exists(Left), Kept);
        QVERIFY(Fixture.Finish());
        QCOMPARE(Fixture.Outputs(), Fixture.Expected({"a.wmv"}));
    }

    // A name taken while the converter worked (another program, the user) is never written
    // over: the whole file takes the next free name, and the other file stays as it was.
    void ANameTakenMeanwhileIsKept_data()
    {
        QTest::addColumn<QStringList>("TakenMeanwhile");
        QTest::addColumn<QString>("Made");
        QTest::newRow("its name") << QStringList{"halfgate-a.wmv"} << "halfgate-a(1).wmv";
        QTest::newRow("its name and the next") << QStringList{"halfgate-a.wmv", "halfgate-a(1).wmv"} << "halfgate-a(2).wmv";
        QTest::newRow("its name by a link") << QStringList{"link:halfgate-a.wmv"} << "halfgate-a(1).wmv";
    }
    void ANameTakenMeanwhileIsKept()
    {
        QFETCH(QStringList, TakenMeanwhile);
        QFETCH(QString, Made);
        TFixture Fixture;
        QVERIFY(Fixture.Start({"halfgate-a.mov"}, 1, 50));
        QVERIFY(WaitUntil([&] { return QFileInfo::exists(Fixture.Written("halfgate-a.wmv")); }));
        for (const QString& Name : TakenMeanwhile)
            if (Name.startsWith("link:"))
                QVERIFY(QFile::link(Fixture.Root.filePath("nowhere"), Fixture.Output(Name.mid(5))));
            else
                WriteFile(Fixture.Output(Name), "someone's");
        Fixture.Open("halfgate-a.mov");
        QVERIFY(Fixture.Finish());
        QCOMPARE(Fixture.Outputs(), QStringList{Fixture.Output(Made)});
        QCOMPARE(Fixture.OutputEntries().size(), TakenMeanwhile.size() + 1);
        for (const QString& Name : TakenMeanwhile) {
            if (Name.startsWith("link:")) {
                QVERIFY(QFileInfo(Fixture.Output(Name.mid(5))).isSymLink());
                QVERIFY(!QFileInfo::exists(Fixture.Root.filePath("nowhere")));
                continue;
            }
            QFile Other(Fixture.Output(Name));
            QVERIFY(Other.open(QIODevice::ReadOnly));
            QCOMPARE(Other.readAll(), QByteArray("someone's"));
        }
    }

    // A batch that is let go of ends its converters and leaves no cut-off file.
    void LettingGoEndsEveryConverter()
    {
        TFixture Fixture;
        QVERIFY(Fixture.Start({"long-a.mov", "long-b.mov", "c.mov"}, 2));
        QVERIFY(WaitUntil([&] {
            return QFileInfo::exists(Fixture.Written("long-a.wmv")) && QFileInfo::exists(Fixture.Written("long-b.wmv"));
        }));
        const QList<qint64> Converters = Fixture.Batch->RunningProcessIds();
        QCOMPARE(Converters.size(), 2);
        Fixture.Batch.reset();
        QVERIFY(ChildProcesses().isEmpty());
        for (qint64 Pid : Converters)
            QCOMPARE(ProcessState(pid_t(Pid)), char(0));
        QCOMPARE(QDir(Fixture.OutputDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
    }
};

QTEST_MAIN(TBatchRunTest)
#include "tst_batchrun.moc"
