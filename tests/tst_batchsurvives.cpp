// A batch that survives what may end it: its journal as it runs and at its end, a program
// killed in the middle of one and its batch taken up by the next, a full disk that pauses it,
// and a hung converter ended; fake converters, without a window.
#include "BuildSettings.h"
#include "journal/BatchJournal.h"
#include "batch/JournalRows.h"
#include "batch/BatchRun.h"
#include "platform/Files.h"
#include "tests/support/BatchSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <csignal>
#include <cstring>
#include <limits>
#include <fcntl.h>
#include <sys/stat.h>

namespace {
struct TSurvival : TBatchFolders {
    QString Converter = WriteBehavingConverter(ConverterDir);
    QString JournalDir = Root.filePath("state/tavrelo");
    TVideoListModel List{TDirection::MovToWmv};
    TBatchOptions Options;
    std::unique_ptr<TBatchRun> Batch;
    QStringList Told;

    TSurvival()
    {
        Options.PollInterval = 50;
        Options.JournalFolder = JournalDir;
    }
    bool Start(const QStringList& Names, const QList<int>& Only = {})
    {
        for (const QString& Name : Names)
            List.Append(Name.startsWith(u'/') ? Name : Input(Name), QString());
        return StartOver(Only);
    }
    bool StartOver(const QList<int>& Only)
    {
        Batch = std::make_unique<TBatchRun>(Converter, List, OutputDir, Options, nullptr, Only);
        TBatchRun* Run = Batch.get();
        QObject::connect(Run, &TBatchRun::RowMade, [this](int Row, const QString&) { Told << QString("made %1").arg(Row); });
        QObject::connect(Run, &TBatchRun::RowFailed, [this](int Row) { Told << QString("failed %1").arg(Row); });
        QObject::connect(Run, &TBatchRun::DiskFull, [this] { Told << "disk full"; });
        return Batch->Start();
    }
    bool Finish() { return FinishBatch(*Batch); }
    // The journal of the batch now at work, read as the next start would.
    std::optional<TJournalContents> Journal() const
    {
        const QStringList Names = QDir(JournalDir).entryList({"batch-*.journal"}, QDir::Files);
        if (Names.size() != 1)
            return std::nullopt;
        QFile File(JournalDir + u'/' + Names.first());
        return File.open(QIODevice::ReadOnly) ? ReadBatchJournal(File.readAll()) : std::nullopt;
    }
    QStringList OutputEntries() const
    {
        return QDir(OutputDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    QByteArray OutputBytes(const QString& Name) const
    {
        QFile File(Output(Name));
        return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("(none)");
    }
    QList<TVideoRowState> States() const
    {
        QList<TVideoRowState> Each;
        for (int Row = 0; Row < List.RowCount(); ++Row)
            Each << List.Row(Row).State;
        return Each;
    }
};

// A converter that notes each conversion it begins in the file "conversions" of its folder's
// parent, writes a first part of its output, and for "gate*" waits for "open-<its name>"
// before the rest.
const QByteArray RecordingConverter =
    "S=$(dirname \"$0\")/..\nfor Last; do :; done\nName=$(basename \"$2\")\n"
    "echo \"$Name\" >> \"$S/conversions\"\nprintf vi > \"$Last\"\n"
    "case \"$Name\" in gate*) while [ ! -e \"$S/open-$Name\" ]; do sleep 0.01; done;; esac\n"
    "printf video > \"$Last\"\n";

// The program whose batch is cut off: a batch over the inputs of Root/in, in name order, three
// converters at once, its journal in Root/state; it runs until it is killed.
int RunBatchUntilKilled(const QString& Root)
{
    TVideoListModel List(TDirection::MovToWmv);
    for (const QString& Name : QDir(Root + "/in").entryList(QDir::Files, QDir::Name))
        List.Append(Root + "/in/" + Name, QString());
    TBatchOptions Options;
    Options.MaxRuns = 3;
    Options.JournalFolder = Root + "/state";
    TBatchRun Batch(Root + "/app/" + QLatin1String(BuildSettings::ConverterFileName), List, Root + "/out", Options);
    if (!Batch.Start())
        return 3;
    return QCoreApplication::exec();
}
}

class TBatchSurvivesTest : public QObject {
    Q_OBJECT
private slots:
    // The journal tells each row as it stands, and the outputs the converters at work write.
    void TheJournalFollowsTheBatch()
    {
        TSurvival Fixture;
        Fixture.Options.MaxRuns = 3;
        QVERIFY(Fixture.Start({"a.mov", "fail-b.mov", "gate-c.mov", "d.mov"}));
        QVERIFY(WaitUntil([&] { return Fixture.Batch->RunningCount() == 1 && Fixture.Told.contains("failed 1"); }));
        QVERIFY(!FindRecoverableJournal(Fixture.JournalDir)); // its own program holds it
        std::optional<TJournalContents> Journal = Fixture.Journal();
        QVERIFY(Journal);
        QCOMPARE(Journal->OutputFolder, Fixture.OutputDir);
        QCOMPARE(Journal->Rows.size(), size_t(4));
        QCOMPARE(Journal->Rows[0].State, TJournalRowState::Made);
        QCOMPARE(Journal->Rows[0].OutputFile, Fixture.Output("a.wmv"));
        QCOMPARE(Journal->Rows[1].State, TJournalRowState::Failed);
        QCOMPARE(Journal->Rows[1].Reason, Fixture.List.Row(1).FailureReason);
        QCOMPARE(Journal->Rows[2].AtWork, Fixture.Output("gate-c.wmv"));
        QCOMPARE(Journal->Rows[3].State, TJournalRowState::Made);
        QCOMPARE(Journal->Rows[2].Size, QFileInfo(Fixture.List.Row(2).InputFile).size());
        Fixture.Open("gate-c.mov");
        QVERIFY(Fixture.Finish());
        QVERIFY(!Fixture.Journal());
        QVERIFY(QDir(Fixture.JournalDir).isEmpty());
    }

    // A batch that reaches its end, stopped or closed leaves nothing to take up; a program
    // ending before its batch (a logout) leaves it.
    void WhatIsLeftToTakeUp_data()
    {
        QTest::addColumn<int>("End");
        QTest::addColumn<bool>("Left");
        QTest::addColumn<bool>("Recoverable");
        QTest::newRow("stopped") << int(TBatchEnd::Stopped) << false << false;
        QTest::newRow("closed") << int(TBatchEnd::Closed) << false << false;
        QTest::newRow("the program ends first") << int(TBatchEnd::Closed) << true << true;
    }
    void WhatIsLeftToTakeUp()
    {
        QFETCH(int, End);
        QFETCH(bool, Left);
        QFETCH(bool, Recoverable);
        TSurvival Fixture;
        QVERIFY(Fixture.Start({"a.mov", "gate-b.mov"}));
        QVERIFY(WaitUntil([&] { return Fixture.Told.contains("made 0"); }));
        if (Left)
            Fixture.Batch->LeaveJournal();
        Fixture.Batch->Stop(TBatchEnd(End));
        Fixture.Batch.reset();
        std::optional<TFoundJournal> Found = FindRecoverableJournal(Fixture.JournalDir);
        QCOMPARE(bool(Found), Recoverable);
        if (Found) {
            QCOMPARE(Found->Contents.MadeCount(), 1);
            QCOMPARE(Found->Contents.Rows[1].State, TJournalRowState::Waiting);
        }
    }

    // Once the work is over every outcome is on disk: a program that ends while the last
    // result's box waits for its OK (a logout) leaves nothing to take up.
    void NothingToTakeUpWhileTheLastBoxWaits_data()
    {
        QTest::addColumn<QStringList>("Names");
        QTest::addColumn<QString>("Box"); // what the last box tells
        QTest::newRow("made") << QStringList{"a.mov", "b.mov"} << "completed";
        QTest::newRow("failed") << QStringList{"a.mov", "fail-b.mov"} << "failed 1";
    }
    void NothingToTakeUpWhileTheLastBoxWaits()
    {
        QFETCH(QStringList, Names);
        QFETCH(QString, Box);
        TSurvival Fixture;
        std::optional<bool> LeftWhileWaiting;
        const auto Logout = [&](const QString& Told) {
            if (Told != Box)
                return;
            Fixture.Batch->LeaveJournal();
            LeftWhileWaiting = bool(FindRecoverableJournal(Fixture.JournalDir));
        };
        QVERIFY(Fixture.Start(Names));
        QObject::connect(Fixture.Batch.get(), &TBatchRun::Completed, [&] { Logout(QStringLiteral("completed")); });
        QObject::connect(Fixture.Batch.get(), &TBatchRun::RowFailed, [&](int Row) { Logout(QStringLiteral("failed %1").arg(Row)); });
        QVERIFY(Fixture.Finish());
        QCOMPARE(LeftWhileWaiting, std::optional<bool>(false));
        QVERIFY(QDir(Fixture.JournalDir).isEmpty());
    }

    // A journal folder that cannot be written: the batch runs all the same.
    void AJournalThatCannotBeWritten()
    {
        TSurvival Fixture;
        QVERIFY(QDir().mkpath(Fixture.Root.filePath("state")));
        ::chmod(QFile::encodeName(Fixture.Root.filePath("state")).constData(), 0500);
        TWithoutFileOverride AsAUser;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no batch journal in .*cannot be taken up after a crash"));
        QVERIFY(Fixture.Start({"a.mov", "b.mov"}));
        QVERIFY(Fixture.Finish());
        QCOMPARE(Fixture.Told, (QStringList{"made 0", "made 1"}));
    }

    // The program killed in the middle of a batch (its converters with it); the next start
    // takes it up: made rows stay made at their paths, the cut-off outputs go, the other rows
    // are converted once into the same folder, and nothing gets a "(1)" copy.
    void KilledAndTakenUp()
    {
        TSurvival Fixture;
        Fixture.Converter = WriteFakeConverter(Fixture.ConverterDir, RecordingConverter);
        const QStringList Names{"a.mov", "b.mov", "gate-c.mov", "gate-d.mov", "gate-e.mov", "z.mov"};
        for (const QString& Name : Names)
            Fixture.Input(Name);
        QProcess Program;
        Program.start(QCoreApplication::applicationFilePath(), {"--batch-until-killed", Fixture.Root.path()});
        QVERIFY(Program.waitForStarted());
        TProcessGuard Guard(pid_t(Program.processId()));
        const QString JournalDir = Fixture.Root.filePath("state");
        const auto Journal = [&]() -> std::optional<TJournalContents> {
            const QStringList Found = QDir(JournalDir).entryList({"batch-*.journal"}, QDir::Files);
            QFile File(JournalDir + u'/' + Found.value(0));
            return !Found.isEmpty() && File.open(QIODevice::ReadOnly) ? ReadBatchJournal(File.readAll()) : std::nullopt;
        };
        // Every converter at work has begun (logged itself and written its first bytes): on a
        // busy machine the journal can tell a start before its converter has run.
        QVERIFY(WaitUntil([&] {
            const std::optional<TJournalContents> Now = Journal();
            const QStringList Hidden = HiddenEntries(Fixture.OutputDir);
            return Now && Now->MadeCount() == 2 && !Now->Rows[4].AtWork.isEmpty() && Hidden.size() == 3 &&
                   std::all_of(Hidden.begin(), Hidden.end(), [&](const QString& Name) { return Fixture.OutputBytes(Name) == "vi"; });
        }, 20000));
        ::kill(pid_t(Program.processId()), SIGKILL);
        QVERIFY(Program.waitForFinished());
        QVERIFY(WaitUntil([&] { return ChildProcesses().isEmpty(); }));
        // What was cut off stands under hidden names only.
        QCOMPARE(Fixture.OutputEntries().filter(QRegularExpression("^[^.]")), (QStringList{"a.wmv", "b.wmv"}));

        std::optional<TFoundJournal> Found = FindRecoverableJournal(JournalDir);
        QVERIFY(Found);
        QCOMPARE(Found->Contents.MadeCount(), 2);
        QCOMPARE(Found->Contents.OutputFolder, Fixture.OutputDir);
        DeleteCutOffOutputs(*Found);
        QCOMPARE(Fixture.OutputEntries(), (QStringList{"a.wmv", "b.wmv"}));
        for (const QString Name : {"gate-c.mov", "gate-d.mov", "gate-e.mov"})
            Fixture.Open(Name);
        const QList<int> Rows = RestoreJournalRows(Found->Contents, Fixture.List);
        QCOMPARE(Rows, (QList<int>{2, 3, 4, 5}));
        QCOMPARE(Fixture.List.Row(0).OutputFile, Fixture.Output("a.wmv"));
        Fixture.Options.JournalFolder = JournalDir;
        QVERIFY(Fixture.StartOver(Rows));
        Found->Close();
        QVERIFY(Fixture.Finish());
        QCOMPARE(Fixture.OutputEntries(),
                 (QStringList{"a.wmv", "b.wmv", "gate-c.wmv", "gate-d.wmv", "gate-e.wmv", "z.wmv"}));
        for (const QString& Name : Fixture.OutputEntries())
            QCOMPARE(Fixture.OutputBytes(Name), QByteArray("video"));
        QCOMPARE(Fixture.States(), QList<TVideoRowState>(6, TVideoRowState::Made));
        // Each begun once, but for the three cut off, begun again.
        QFile Log(Fixture.Root.filePath("conversions"));
        QVERIFY(Log.open(QIODevice::ReadOnly));
        QStringList Begun = QString::fromUtf8(Log.readAll()).split(u'\n', Qt::SkipEmptyParts);
        Begun.sort();
        QCOMPARE(Begun, (QStringList{"a.mov", "b.mov", "gate-c.mov", "gate-c.mov", "gate-d.mov", "gate-d.mov",
                                     "gate-e.mov", "gate-e.mov", "z.mov"}));
        QVERIFY(!FindRecoverableJournal(JournalDir));
    }

    // What a journal's rows come back as, against what the disk holds now.
    void RowsTakenUp_data()
    {
        QTest::addColumn<QString>("Case");
        QTest::addColumn<int>("State");
        QTest::addColumn<bool>("Converted");
        QTest::addColumn<QString>("Reason");
        QTest::newRow("made, its output there") << "made" << int(TVideoRowState::Made) << false << QString();
        QTest::newRow("made, its output gone since") << "made, gone" << int(TVideoRowState::Waiting) << true << QString();
        QTest::newRow("failed") << "failed" << int(TVideoRowState::Failed) << false << "Can't decode file.\nbad";
        QTest::newRow("waiting") << "waiting" << int(TVideoRowState::Waiting) << true << QString();
        QTest::newRow("input gone") << "input gone" << int(TVideoRowState::Failed) << false
                                    << "Can't decode file.\n{input}: No such file or directory";
        QTest::newRow("input grown") << "input grown" << int(TVideoRowState::Failed) << false
                                     << "Can't decode file.\n{input} has changed since the batch began";
        QTest::newRow("input redated") << "input redated" << int(TVideoRowState::Failed) << false
                                       << "Can't decode file.\n{input} has changed since the batch began";
    }
    void RowsTakenUp()
    {
        QFETCH(QString, Case);
        QFETCH(int, State);
        QFETCH(bool, Converted);
        QFETCH(QString, Reason);
        TSurvival Fixture;
        TJournalRow Row;
        Row.InputFile = Fixture.Input("clip.mov");
        const QFileInfo Info(Row.InputFile);
        Row.Size = Info.size();
        Row.ModifiedMs = Info.lastModified().toMSecsSinceEpoch();
        if (Case.startsWith("made")) {
            Row.State = TJournalRowState::Made;
            Row.OutputFile = Fixture.Output("clip.wmv");
            if (Case == "made")
                WriteFile(Row.OutputFile, "video");
        } else if (Case == "failed") {
            Row.State = TJournalRowState::Failed;
            Row.Reason = "Can't decode file.\nbad";
        } else if (Case == "input gone") {
            QFile::remove(Row.InputFile);
        } else if (Case == "input grown") {
            WriteFile(Row.InputFile, "a longer input");
            const timespec Times[2] = {{0, UTIME_OMIT}, {Row.ModifiedMs / 1000, (Row.ModifiedMs % 1000) * 1000000}};
            ::utimensat(AT_FDCWD, QFile::encodeName(Row.InputFile).constData(), Times, 0);
        } else if (Case == "input redated") {
            const timespec Times[2] = {{0, UTIME_OMIT}, {1000, 0}};
            ::utimensat(AT_FDCWD, QFile::encodeName(Row.InputFile).constData(), Times, 0);
        }
        TJournalContents Contents;
        Contents.OutputFolder = Fixture.OutputDir;
        Contents.Rows = {Row};
        const QList<int> Rows = RestoreJournalRows(Contents, Fixture.List);
        QCOMPARE(Fixture.List.RowCount(), 1);
        QCOMPARE(Fixture.List.Row(0).InputFile, Row.InputFile);
        QCOMPARE(int(Fixture.List.Row(0).State), State);
        QCOMPARE(Rows, Converted ? QList<int>{0} : QList<int>{});
        QCOMPARE(Fixture.List.Row(0).FailureReason, QString(Reason).replace("{input}", Row.InputFile));
        if (State == int(TVideoRowState::Made))
            QCOMPARE(Fixture.List.Row(0).OutputFile, Row.OutputFile);
    }

    // A full disk puts its row back and pauses the batch, however the converter ended; Resume
    // once there is space converts that row again, into the same name, and the rest.
    void AFullDiskPausesTheBatch_data()
    {
        QTest::addColumn<QString>("Full");
        QTest::newRow("the converter fails") << "full-b.mov";
        QTest::newRow("the converter exits with 0") << "fullzero-b.mov";
    }
    void AFullDiskPausesTheBatch()
    {
        QFETCH(QString, Full);
        TSurvival Fixture;
        QVERIFY(Fixture.Start({"a.mov", Full, "c.mov"}));
        QVERIFY(WaitUntil([&] { return Fixture.Told.contains("disk full"); }));
        QVERIFY(Fixture.Batch->IsPaused());
        QVERIFY(Fixture.Batch->IsWaitingForSpace());
        QCOMPARE(Fixture.Told, (QStringList{"made 0", "disk full"}));
        QCOMPARE(Fixture.States(), (QList<TVideoRowState>{TVideoRowState::Made, TVideoRowState::Queued, TVideoRowState::Queued}));
        QCOMPARE(Fixture.OutputEntries(), QStringList{"a.wmv"}); // its cut-off output gone
        QCOMPARE(Fixture.Journal()->Rows[1].State, TJournalRowState::Waiting);
        QCOMPARE(Fixture.Batch->RunningCount(), 0);
        QTest::qWait(200);
        QCOMPARE(Fixture.Batch->RunningCount(), 0); // nothing starts while it waits
        WriteFile(Fixture.Root.filePath("space"));
        QVERIFY(Fixture.Batch->Resume());
        QVERIFY(Fixture.Finish());
        QCOMPARE(Fixture.Told, (QStringList{"made 0", "disk full", "made 1", "made 2"}));
        const QString Made = Full.chopped(4) + ".wmv";
        QCOMPARE(Fixture.OutputEntries(), (QStringList{"a.wmv", "c.wmv", Made}));
        QCOMPARE(Fixture.OutputBytes(Made), QByteArray("video"));
    }

    // Several converters at work: the ones still running are held, and each that meets the
    // full disk goes back; one box for them all.
    void AFullDiskWithConvertersAtWork()
    {
        TSurvival Fixture;
        Fixture.Options.MaxRuns = 3;
        QVERIFY(Fixture.Start({"ticking-a.mov", "full-b.mov", "c.mov", "d.mov"}));
        QVERIFY(WaitUntil([&] { return Fixture.Told.contains("disk full"); }));
        QVERIFY(Fixture.Batch->IsPaused());
        QCOMPARE(Fixture.Told.count("disk full"), 1);
        QCOMPARE(Fixture.List.Row(1).State, TVideoRowState::Queued);
        QVERIFY(!Fixture.Told.contains("failed 1"));
        WriteFile(Fixture.Root.filePath("space"));
        QVERIFY(Fixture.Batch->Resume());
        // The ticking one may have been held before it wrote a byte (it writes one before each
        // progress line): it ends once it has told some progress.
        QVERIFY(WaitUntil([&] { return Fixture.List.Row(0).Progress.value_or(0) > 0; }));
        WriteFile(Fixture.Root.filePath("end"));
        QVERIFY(Fixture.Finish());
        QVERIFY2(Fixture.States() == QList<TVideoRowState>(4, TVideoRowState::Made), qPrintable(Fixture.List.Row(0).FailureReason));
        QCOMPARE(Fixture.OutputEntries(), (QStringList{"c.wmv", "d.wmv", "full-b.wmv", "ticking-a.wmv"}));
    }

    // A converter that tells of the full disk when there is space (held while the disk was
    // full, it tells it after the space was freed): its row is tried again at once.
    void AFullDiskToldLate()
    {
        TSurvival Fixture;
        QVERIFY(Fixture.Start({"a.mov", "fullonce-b.mov", "c.mov"}));
        QVERIFY(Fixture.Finish());
        QCOMPARE(Fixture.Told, (QStringList{"made 0", "made 1", "made 2"}));
        QCOMPARE(Fixture.OutputEntries(), (QStringList{"a.wmv", "c.wmv", "fullonce-b.wmv"}));
    }

    // Resume once space is free asks no more, though a converter held while the disk was full
    // tells of it only after Resume (its row had met the full disk once before): that row is
    // tried once more, as any row that meets the full disk is, once and no more before the
    // batch pauses.
    void AResumeWithSpaceAsksNoMore()
    {
        TSurvival Fixture;
        Fixture.Options.MaxRuns = 2;
        // Each run counted in runs-NAME; the disk full for full-b until "space"; late-c's first
        // run meets it at once, its second once it is let go after the space came.
        Fixture.Converter = WriteFakeConverter(Fixture.ConverterDir, Script({
            "S=$(dirname \"$0\")/..", "for Last; do :; done", "Name=$(basename \"$2\")",
            "N=$(cat \"$S/runs-$Name\" 2>/dev/null || echo 0); N=$((N+1)); echo $N > \"$S/runs-$Name\"",
            "full() { printf vi > \"$Last\"; echo 'av_interleaved_write_frame(): No space left on device'; exit 1; }",
            "case \"$Name\" in",
            "full*) [ -e \"$S/space\" ] && { printf video > \"$Last\"; exit 0; }",
            "  [ $N = 2 ] && while [ ! -e \"$S/late-waits\" ]; do sleep 0.01; done; full;;",
            "late*) [ $N = 1 ] && full",
            "  [ $N = 2 ] && { : > \"$S/late-waits\"; printf vi > \"$Last\"; while [ ! -e \"$S/space\" ]; do sleep 0.01; done; full; };;",
            "esac", "printf video > \"$Last\""}));
        const auto Runs = [&](const QString& Name) {
            QFile File(Fixture.Root.filePath("runs-" + Name));
            return File.open(QIODevice::ReadOnly) ? File.readAll().trimmed().toInt() : 0;
        };
        QVERIFY(Fixture.Start({"full-b.mov", "late-c.mov"}));
        QVERIFY(WaitUntil([&] { return Fixture.Told.contains("disk full"); }));
        QTest::qWait(300); // a third run would have started by now
        QCOMPARE(Runs("full-b.mov"), 2);
        QCOMPARE(Runs("late-c.mov"), 2);
        WriteFile(Fixture.Root.filePath("space"));
        QVERIFY(Fixture.Batch->Resume());
        QVERIFY(Fixture.Finish());
        QCOMPARE(Fixture.Told, (QStringList{"disk full", "made 0", "made 1"}));
        QCOMPARE(Runs("late-c.mov"), 3);
        QCOMPARE(Fixture.OutputEntries(), (QStringList{"full-b.wmv", "late-c.wmv"}));
    }

    // Too little space before the first row: nothing starts, nothing fails; Resume without
    // space stays paused and says so again.
    void AFullDiskFromTheFirstRow()
    {
        TSurvival Fixture;
        Fixture.Options.MinFreeBytes = std::numeric_limits<qint64>::max();
        QVERIFY(Fixture.Start({"a.mov", "b.mov"}));
        QCOMPARE(Fixture.Told, QStringList{"disk full"});
        QVERIFY(Fixture.Batch->IsPaused());
        QCOMPARE(Fixture.Batch->RunningCount(), 0);
        QVERIFY(!Fixture.Batch->Resume());
        QVERIFY(Fixture.Batch->IsPaused());
        QCOMPARE(Fixture.Told, (QStringList{"disk full", "disk full"}));
        Fixture.Batch->Stop();
        QCOMPARE(Fixture.States(), QList<TVideoRowState>(2, TVideoRowState::Waiting));
        QVERIFY(Fixture.OutputEntries().isEmpty());
    }

    // What a user gets, since every other test sets its own: a converter silent for 5 minutes
    // is hung, the converters are looked at each second, one per core, a long file in parts.
    void TheProgramsBatchSettings()
    {
        const TBatchOptions Options = ProgramBatchOptions(6);
        QCOMPARE(Options.HangTimeoutMs, 5 * 60 * 1000);
        QCOMPARE(Options.PollInterval, 1000);
        QCOMPARE(Options.MaxRuns, 6);
        QVERIFY(Options.SplitLongFiles);
        QVERIFY(Options.WatchExits);
        QVERIFY(!Options.StaysOpen);
        QCOMPARE(Options.MinFreeBytes, -1);
    }

    // The space a row needs before it starts: 1 GiB, or 2 % of a file system smaller than
    // 50 GiB; a figure of its own when given.
    void TheLeastFreeSpace_data()
    {
        QTest::addColumn<qint64>("Total");
        QTest::addColumn<qint64>("Given");
        QTest::addColumn<qint64>("Least");
        constexpr qint64 GiB = qint64(1) << 30;
        QTest::newRow("a disk of 1 TiB") << 1024 * GiB << qint64(-1) << GiB;
        QTest::newRow("exactly 50 GiB") << 50 * GiB << qint64(-1) << GiB;
        QTest::newRow("a stick of 8 GiB: 2 %") << 8 * GiB << qint64(-1) << 8 * GiB / 50;
        QTest::newRow("an 8 MB file system") << qint64(8000000) << qint64(-1) << qint64(160000);
        QTest::newRow("a figure given") << 1024 * GiB << qint64(4096) << qint64(4096);
        QTest::newRow("none needed") << 1024 * GiB << qint64(0) << qint64(0);
    }
    void TheLeastFreeSpace()
    {
        QFETCH(qint64, Total);
        QFETCH(qint64, Given);
        QFETCH(qint64, Least);
        QCOMPARE(LeastFreeBytes(Total, Given), Least);
    }

    // A converter that writes nothing for too long is ended, its row failed with the reason and
    // its cut-off output gone; the batch goes on.
    void AHungConverterIsEnded()
    {
        TSurvival Fixture;
        Fixture.Options.HangTimeoutMs = 300;
        Fixture.Options.MaxRuns = 2;
        QVERIFY(Fixture.Start({"steered-a.mov", "b.mov"}));
        QVERIFY(Fixture.Finish());
        QCOMPARE(Fixture.Told, (QStringList{"failed 0", "made 1"}));
        QCOMPARE(Fixture.List.Row(0).FailureReason, QStringLiteral("Can't decode file.\nThe converter stopped responding"));
        QCOMPARE(Fixture.OutputEntries(), QStringList{"b.wmv"});
        QCOMPARE(Fixture.Batch->RunningCount(), 0);
    }

    // A converter that keeps telling its progress is not hung, however long it runs in all.
    void ATalkingConverterIsNotHung()
    {
        TSurvival Fixture;
        Fixture.Options.HangTimeoutMs = 1500;
        Fixture.Options.PollInterval = 3600 * 1000; // ticked by the test alone
        QVERIFY(Fixture.Start({"steered-a.mov"}));
        QElapsedTimer Clock;
        Clock.start();
        while (Clock.elapsed() < 3 * Fixture.Options.HangTimeoutMs) {
            QVERIFY(SayToConverter(Fixture.Root.path(), "frame= 1 q=2.0 size=   10kB time=00:00:01.00 bitrate=1\r"));
            Fixture.Batch->TimerTimer();
            QCOMPARE(Fixture.Batch->RunningCount(), 1);
            QTest::qWait(200);
        }
        WriteFile(Fixture.Root.filePath("end"));
        QVERIFY(Fixture.Finish());
        QCOMPARE(Fixture.Told, QStringList{"made 0"});
    }

    // Held for longer than the hang time, a converter is not hung: it goes on after Resume.
    void APausedConverterIsNotHung()
    {
        TSurvival Fixture;
        Fixture.Options.HangTimeoutMs = 500;
        Fixture.Options.PollInterval = 3600 * 1000; // ticked by the test alone
        QVERIFY(Fixture.Start({"steered-a.mov"}));
        QVERIFY(Fixture.Batch->Pause());
        QTest::qWait(800);
        Fixture.Batch->TimerTimer();
        QVERIFY(Fixture.Batch->Resume());
        Fixture.Batch->TimerTimer(); // the silent converter has just been let go
        QCOMPARE(Fixture.Batch->RunningCount(), 1);
        WriteFile(Fixture.Root.filePath("end"));
        QVERIFY(Fixture.Finish());
        QCOMPARE(Fixture.Told, QStringList{"made 0"});
    }
};

int main(int argc, char* argv[])
{
    if (argc == 3 && std::strcmp(argv[1], "--batch-until-killed") == 0) {
        QCoreApplication Application(argc, argv);
        return RunBatchUntilKilled(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication Application(argc, argv);
    TBatchSurvivesTest Test;
    return QTest::qExec(&Test, argc, argv);
}

#include "tst_batchsurvives.moc"
