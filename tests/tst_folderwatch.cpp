// A real folder watched: files there at the start, arriving, written slowly, renamed in, gone;
// the folder itself gone and back; then the watch feeding an open batch of fake converters:
// rows joining while others convert, a second start converting nothing twice, and two watches
// of both kinds on one folder with their outputs in it, with no loop.
#include "batch/FolderWatch.h"
#include "batch/WatchBatch.h"
#include "platform/Files.h"
#include "tests/support/BatchSupport.h"

#include <QDir>
#include <QHash>
#include <QTimer>
#include <QFile>
#include <QSignalSpy>
#include <QRegularExpression>
#include <QTest>
#include <cstdio>
#include <deque>

namespace {
constexpr qint64 QuietMs = 300;

TWatchOptions TestWatchOptions()
{
    TWatchOptions Options;
    Options.QuietMs = QuietMs;
    Options.LostLookMs = 100;
    return Options;
}

// A folder watch of the test, telling the names that arrived, with their sizes then.
struct TWatchFixture {
    QTemporaryDir Root;
    QString Folder = Root.filePath("watched");
    // Made before the output record that it holds.
    QString State = [this] {
        QDir().mkpath(Root.filePath("state"));
        return Root.filePath("state");
    }();
    TWatchOutputs Outputs{State};
    std::unique_ptr<TWatchRecord> Record;
    std::unique_ptr<TFolderWatch> Watch;
    QStringList Arrived;
    QList<qint64> Sizes;

    TWatchFixture()
    {
        QDir().mkpath(Folder);
        QDir().mkpath(State);
    }
    void Start(const QList<TDirection>& Kinds = {TDirection::MovToWmv}, const TWatchOptions& Options = TestWatchOptions())
    {
        Watch.reset();
        Record = std::make_unique<TWatchRecord>(State, Folder, Folder);
        Watch = std::make_unique<TFolderWatch>(Folder, Kinds, *Record, Outputs, Options);
        QObject::connect(Watch.get(), &TFolderWatch::Arrived, [this](const QString& Path, TDirection) {
            Arrived << ExtractFileName(Path);
            Sizes << QFileInfo(Path).size();
        });
        Watch->Start();
    }
    QString Path(const QString& Name) const { return Folder + u'/' + Name; }
    // Nothing more arrives over three quiet times.
    bool NothingMoreArrives()
    {
        const qsizetype Count = Arrived.size();
        QTest::qWait(int(3 * QuietMs));
        return Arrived.size() == Count;
    }
};

// An open batch of the behaving fake converters fed by a watch of one kind.
struct TWatchBatchFixture : TWatchFixture {
    QString ConverterDir = Root.filePath("app/");
    QString Converter;
    struct TSide {
        std::unique_ptr<TVideoListModel> List;
        std::unique_ptr<TBatchRun> Batch;
        std::unique_ptr<TWatchBatch> Watching;
        QStringList Told; // "made NAME" or "failed NAME", in the order told
    };
    std::deque<TSide> Sides; // each side stays where it is: the slots hold it

    TWatchBatchFixture()
    {
        QDir().mkpath(ConverterDir);
        Converter = WriteBehavingConverter(ConverterDir);
    }

    TSide& Add(TDirection Direction, int MaxRuns = 2)
    {
        TSide& Side = Sides.emplace_back();
        Side.List = std::make_unique<TVideoListModel>(Direction);
        TBatchOptions Options{MaxRuns, 50};
        Options.StaysOpen = true;
        Side.Batch = std::make_unique<TBatchRun>(Converter, *Side.List, Folder, Options);
        TVideoListModel* List = Side.List.get();
        QStringList* Told = &Side.Told;
        QObject::connect(Side.Batch.get(), &TBatchRun::RowMade, [Told](int, const QString& Output) {
            *Told << "made " + ExtractFileName(Output);
        });
        TBatchRun* Batch = Side.Batch.get();
        QObject::connect(Batch, &TBatchRun::RowFailed, [Told, Batch](int Row) {
            *Told << "failed " + ExtractFileName(Batch->InputFile(Row));
        });
        Q_UNUSED(List);
        Side.Watching = std::make_unique<TWatchBatch>(*Side.Batch, Folder, Outputs, State, TestWatchOptions());
        return Side;
    }
    bool StartAll()
    {
        for (TSide& Side : Sides)
            if (!Side.Watching->Start())
                return false;
        return true;
    }
    void StopAll()
    {
        for (TSide& Side : Sides)
            Side.Batch->Stop();
        Sides.clear();
    }
    QStringList Entries() const { return QDir(Folder).entryList(QDir::Files, QDir::Name); }
};
}

class TFolderWatchTest : public QObject {
    Q_OBJECT
private slots:
    // What is there at the start counts as arrived; hidden files, partial downloads and other
    // kinds are passed over until a rename makes them an input; a link is followed to its file.
    void WhatIsThereAndWhatArrives()
    {
        TWatchFixture Watch;
        WriteFile(Watch.Path("a.mov"), "aa");
        WriteFile(Watch.Path(".hidden.mov"), "h");
        WriteFile(Watch.Path("b.mov.part"), "bb");
        WriteFile(Watch.Path("c.wmv"), "c");
        QDir().mkpath(Watch.Path("folder.mov"));
        WriteFile(Watch.Root.filePath("elsewhere.mov"), "elsewhere");
        QVERIFY(QFile::link(Watch.Root.filePath("elsewhere.mov"), Watch.Path("link.mov")));
        QVERIFY(QFile::link(Watch.Root.filePath("nothing.mov"), Watch.Path("dangling.mov")));
        Watch.Start();
        QTRY_COMPARE_WITH_TIMEOUT(Watch.Arrived, (QStringList{"a.mov", "link.mov"}), 5000);
        QVERIFY(QFile::rename(Watch.Path("b.mov.part"), Watch.Path("b.mov")));
        QTRY_COMPARE_WITH_TIMEOUT(Watch.Arrived, (QStringList{"a.mov", "link.mov", "b.mov"}), 5000);
        QVERIFY(Watch.NothingMoreArrives());
    }

    // A name with a newline arrives as it is; one whose bytes the system's encoding cannot
    // carry (not UTF-8 here) could not be handed to the converter: passed over, said once.
    void NamesWithNewlinesAndForeignBytes()
    {
        TWatchFixture Watch;
        WriteFile(Watch.Path("two\nlines.mov"), "n");
        const QByteArray Foreign = QFile::encodeName(Watch.Folder) + "/caf\xe9.mov";
        QFile Raw;
        FILE* Made = std::fopen(Foreign.constData(), "w");
        QVERIFY(Made);
        std::fclose(Made);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("caf%E9.mov: a name in .* is not in the system's encoding"));
        Watch.Start();
        QTRY_COMPARE_WITH_TIMEOUT(Watch.Arrived, QStringList{"two\nlines.mov"}, 5000);
        QVERIFY(Watch.NothingMoreArrives());
        Watch.Watch->Scan(); // said once only
    }

    // A slow writer, with pauses shorter than the quiet time, is taken only once it is done,
    // whole; one that shrinks waits again; one deleted before it was complete never arrives.
    void AFileIsTakenOnlyWhole()
    {
        TWatchFixture Watch;
        Watch.Start();
        QFile Slow(Watch.Path("slow.mov"));
        QVERIFY(Slow.open(QIODevice::WriteOnly));
        WriteFile(Watch.Path("gone.mov"), "soon gone");
        for (int Chunk = 0; Chunk < 12; ++Chunk) {
            Slow.write(QByteArray(1000, 'x'));
            Slow.flush();
            if (Chunk == 3)
                QFile::remove(Watch.Path("gone.mov"));
            QTest::qWait(int(QuietMs / 3));
            QCOMPARE(Watch.Arrived, QStringList());
        }
        Slow.resize(500); // rewritten smaller at the end
        Slow.close();
        QTRY_COMPARE_WITH_TIMEOUT(Watch.Arrived, QStringList{"slow.mov"}, 5000);
        QCOMPARE(Watch.Sizes, QList<qint64>{500});
        QVERIFY(Watch.NothingMoreArrives());
    }

    // A file recorded as finished never arrives again, in a new watch either; replaced by
    // another of a different size or date, it is new: a file moved over it is told by the
    // system, one written over in place is found by the rescan.
    void AFinishedFileArrivesNoMore_data()
    {
        QTest::addColumn<bool>("MovedOver");
        QTest::newRow("moved over") << true;
        QTest::newRow("written over") << false;
    }
    void AFinishedFileArrivesNoMore()
    {
        QFETCH(bool, MovedOver);
        TWatchFixture Watch;
        WriteFile(Watch.Path("a.mov"), "first");
        Watch.Start();
        QTRY_COMPARE_WITH_TIMEOUT(Watch.Arrived, QStringList{"a.mov"}, 5000);
        Watch.Watch->Finished(Watch.Path("a.mov"));
        TWatchOptions Options = TestWatchOptions();
        Options.RescanMs = 500;
        Watch.Start({TDirection::MovToWmv}, Options); // a new start over the same record
        QVERIFY(Watch.NothingMoreArrives());
        if (MovedOver) {
            WriteFile(Watch.Root.filePath("a.mov"), "second, longer");
            QVERIFY(::rename(QFile::encodeName(Watch.Root.filePath("a.mov")).constData(),
                             QFile::encodeName(Watch.Path("a.mov")).constData()) == 0);
        } else {
            WriteFile(Watch.Path("a.mov"), "second, longer");
        }
        QTRY_COMPARE_WITH_TIMEOUT(Watch.Arrived, (QStringList{"a.mov", "a.mov"}), 5000);
    }

    // An output of the program's own is no input: not while at work, not once made, not to a
    // watch of its kind in another start.
    void OwnOutputsAreNoInputs()
    {
        TWatchFixture Watch;
        const QString AtWork = WriteFile(Watch.Path("work.wmv"), "half");
        const QString Made = WriteFile(Watch.Path("made.wmv"), "whole");
        Watch.Outputs.Started(AtWork);
        Watch.Outputs.Started(Made);
        Watch.Outputs.Made(Made);
        WriteFile(Watch.Path("other.wmv"), "someone's");
        Watch.Start({TDirection::WmvToMov});
        QTRY_COMPARE_WITH_TIMEOUT(Watch.Arrived, QStringList{"other.wmv"}, 5000);
        QVERIFY(Watch.NothingMoreArrives());
    }

    // The watched folder deleted, renamed or made unreadable: told once, looked for, and
    // watched again once it is back, with what it holds then.
    void TheFolderGoesAndComesBack_data()
    {
        QTest::addColumn<QString>("How");
        QTest::newRow("deleted") << "deleted";
        QTest::newRow("renamed") << "renamed";
        QTest::newRow("unreadable") << "unreadable";
    }
    void TheFolderGoesAndComesBack()
    {
        QFETCH(QString, How);
        TWatchFixture Watch;
        Watch.Start();
        QSignalSpy Lost(Watch.Watch.get(), &TFolderWatch::FolderLost);
        QSignalSpy Back(Watch.Watch.get(), &TFolderWatch::FolderBack);
        TWithoutFileOverride AsAUser;
        const QString Moved = Watch.Root.filePath("moved");
        if (How == "deleted")
            QVERIFY(QDir(Watch.Folder).removeRecursively());
        else if (How == "renamed")
            QVERIFY(QFile::rename(Watch.Folder, Moved));
        else
            QVERIFY(QFile::setPermissions(Watch.Folder, QFile::WriteOwner));
        // No change is told of a folder's own mode: the next look finds it.
        QTRY_COMPARE_WITH_TIMEOUT(Lost.size(), 1, 5000);
        QVERIFY(Watch.Watch->IsLost());
        QTest::qWait(300);
        QCOMPARE(Lost.size(), 1);
        if (How == "renamed")
            QVERIFY(QFile::rename(Moved, Watch.Folder));
        else if (How == "deleted")
            QVERIFY(QDir().mkpath(Watch.Folder));
        QVERIFY(QFile::setPermissions(Watch.Folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        WriteFile(Watch.Path("back.mov"), "b");
        QTRY_COMPARE_WITH_TIMEOUT(Back.size(), 1, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(Watch.Arrived, QStringList{"back.mov"}, 5000);
    }

    // What a user's watch gets, since every other test sets its own: a file is complete once
    // it stood still 10 s (another figure only from TAVRELO_WATCH_QUIET_MS, for tests of the
    // program itself), the whole folder looked at every 30 s, a lost one every 2 s.
    void TheProgramsWatchSettings_data()
    {
        QTest::addColumn<QByteArray>("Quiet"); // TAVRELO_WATCH_QUIET_MS; empty: unset
        QTest::addColumn<qint64>("QuietMs");
        QTest::newRow("unset") << QByteArray() << qint64(10000);
        QTest::newRow("set") << QByteArray("250") << qint64(250);
        QTest::newRow("not a number") << QByteArray("soon") << qint64(10000);
        QTest::newRow("zero") << QByteArray("0") << qint64(10000);
        QTest::newRow("below zero") << QByteArray("-5") << qint64(10000);
    }
    void TheProgramsWatchSettings()
    {
        QFETCH(QByteArray, Quiet);
        QFETCH(qint64, QuietMs);
        const QByteArray Before = qgetenv("TAVRELO_WATCH_QUIET_MS");
        const bool Was = qEnvironmentVariableIsSet("TAVRELO_WATCH_QUIET_MS");
        if (Quiet.isEmpty())
            qunsetenv("TAVRELO_WATCH_QUIET_MS");
        else
            qputenv("TAVRELO_WATCH_QUIET_MS", Quiet);
        const TWatchOptions Options = ProgramWatchOptions();
        if (Was)
            qputenv("TAVRELO_WATCH_QUIET_MS", Before);
        else
            qunsetenv("TAVRELO_WATCH_QUIET_MS");
        QCOMPARE(Options.QuietMs, QuietMs);
        QCOMPARE(Options.RescanMs, 30000);
        QCOMPARE(Options.LostLookMs, 2000);
        QCOMPARE(Options.ArrivalsPerTurn, 100);
    }

    // Many files dropped at once arrive in order, a few at a time.
    void ManyFilesAtOnce()
    {
        TWatchFixture Watch;
        Watch.Start();
        QStringList Names;
        for (int Index = 0; Index < 1000; ++Index)
            Names << QString::asprintf("clip%04d.mov", Index);
        // Made elsewhere and moved in, as a file manager drops them.
        for (const QString& Name : Names)
            WriteFile(Watch.Root.filePath(Name), "v");
        for (const QString& Name : Names)
            QVERIFY(QFile::rename(Watch.Root.filePath(Name), Watch.Path(Name)));
        // The event loop turns between them: no more than a hundred (the watch's own figure)
        // are told in one turn, so that the window stays alive.
        int Turn = 0;
        QTimer Turns;
        QObject::connect(&Turns, &QTimer::timeout, [&] { ++Turn; });
        Turns.start(0);
        QHash<int, int> InTurn;
        QObject::connect(Watch.Watch.get(), &TFolderWatch::Arrived, [&] { ++InTurn[Turn]; });
        QTRY_COMPARE_WITH_TIMEOUT(Watch.Arrived.size(), Names.size(), 20000);
        QCOMPARE(Watch.Arrived, Names);
        int Most = 0;
        for (const int Count : std::as_const(InTurn))
            Most = std::max(Most, Count);
        QVERIFY2(Most <= 100, qPrintable(QString::number(Most)));
    }

    // The folder's disk unmounted leaves an empty folder of another file system in its place:
    // lost, until that disk is back. (A link stands for the mount point here.)
    void AnUnmountedFolderIsLost()
    {
        TWatchFixture Watch;
        const QString Disk = Watch.Root.filePath("disk");
        QVERIFY(QDir().mkpath(Disk));
        QVERIFY(QDir(Watch.Folder).removeRecursively());
        QVERIFY(QFile::link(Disk, Watch.Folder));
        Watch.Start();
        QSignalSpy Lost(Watch.Watch.get(), &TFolderWatch::FolderLost);
        QSignalSpy Back(Watch.Watch.get(), &TFolderWatch::FolderBack);
        QVERIFY(QFile::remove(Watch.Folder));
        QVERIFY(QFile::link(QStringLiteral("/proc/self/fdinfo"), Watch.Folder)); // always another file system
        Watch.Watch->Scan();
        QVERIFY(Watch.Watch->IsLost());
        QCOMPARE(Lost.size(), 1);
        QCOMPARE(Lost.at(0).at(0).toString(), Watch.Folder + " is not mounted");
        QVERIFY(QFile::remove(Watch.Folder));
        QVERIFY(QFile::link(Disk, Watch.Folder));
        WriteFile(Disk + "/back.mov", "b");
        Watch.Watch->Scan();
        QCOMPARE(Back.size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(Watch.Arrived, QStringList{"back.mov"}, 5000);
    }

    // An open batch alone: the rows listed before it are not its own; rows added, even while a
    // result is being told, join at the end and are told in list order; it waits, caught up,
    // until stopped, and forgets its rows only once caught up.
    void AnOpenBatchTakesRowsAsTheyCome()
    {
        TBatchFolders Folders;
        const QString Converter = WriteBehavingConverter(Folders.ConverterDir);
        TVideoListModel List(TDirection::MovToWmv);
        List.Append(Folders.Input("before.mov"), QString());
        TBatchOptions Options{2, 50};
        Options.StaysOpen = true;
        TBatchRun Batch(Converter, List, Folders.OutputDir, Options);
        QStringList Told;
        QObject::connect(&Batch, &TBatchRun::RowMade, [&](int, const QString& Output) {
            Told << ExtractFileName(Output);
            // While this result is told, many more come.
            if (Told.size() == 1)
                for (int Index = 0; Index < 40; ++Index)
                    Batch.AddRow(List.Append(Folders.Input(QString::asprintf("c%02d.mov", Index)), QString()));
        });
        QSignalSpy CaughtUp(&Batch, &TBatchRun::CaughtUp);
        QSignalSpy Ended(&Batch, &TBatchRun::Ended);
        QVERIFY(Batch.Start());
        QCOMPARE(CaughtUp.size(), 1);
        QCOMPARE(Batch.RowCount(), 0);
        QVERIFY(!Batch.ForgetRows() || Batch.RowCount() == 0);
        Batch.AddRow(List.Append(Folders.Input("b.mov"), QString()));
        QVERIFY(!Batch.ForgetRows()); // at work
        QTRY_COMPARE_WITH_TIMEOUT(CaughtUp.size(), 2, 20000);
        QStringList Expected{"b.wmv"};
        for (int Index = 0; Index < 40; ++Index)
            Expected << QString::asprintf("c%02d.wmv", Index);
        QCOMPARE(Told, Expected);
        QCOMPARE(List.Row(0).State, TVideoRowState::Waiting);
        QVERIFY(Batch.IsBusy());
        QCOMPARE(Ended.size(), 0);
        QVERIFY(Batch.ForgetRows());
        QCOMPARE(Batch.RowCount(), 0);
        Batch.AddRow(List.Append(Folders.Input("d.mov"), QString()));
        QTRY_COMPARE_WITH_TIMEOUT(Told.last(), QStringLiteral("d.wmv"), 10000);
        Batch.Stop();
        QCOMPARE(Ended.size(), 1);
    }

    // Rows that arrive while others convert join the open batch and run once a converter is
    // free; results are told in list order; the batch waits for more.
    void RowsJoinTheOpenBatch()
    {
        TWatchBatchFixture Watch;
        auto& Side = Watch.Add(TDirection::MovToWmv, 1);
        QSignalSpy CaughtUp(Side.Batch.get(), &TBatchRun::CaughtUp);
        WriteFile(Watch.Path("gate1.mov"), "g");
        QVERIFY(Watch.StartAll());
        QCOMPARE(CaughtUp.size(), 1); // an empty folder: caught up at once
        QTRY_COMPARE_WITH_TIMEOUT(Side.Batch->RunningCount(), 1, 5000);
        WriteFile(Watch.Path("b.mov"), "b");
        WriteFile(Watch.Path("fail.mov"), "f");
        // Listed at once, waiting until complete; then rows of the batch.
        QTRY_COMPARE_WITH_TIMEOUT(Side.List->RowCount(), 3, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(Side.Batch->RowCount(), 3, 5000);
        QCOMPARE(Side.Told, QStringList());
        WriteFile(Watch.Root.filePath("open-gate1.mov"));
        QTRY_COMPARE_WITH_TIMEOUT(Side.Told, (QStringList{"made gate1.wmv", "made b.wmv", "failed fail.mov"}), 10000);
        QCOMPARE(Side.List->InputFiles(), (QStringList{Watch.Path("gate1.mov"), Watch.Path("b.mov"), Watch.Path("fail.mov")}));
        QTRY_COMPARE(CaughtUp.size(), 2);
        QVERIFY(Side.Batch->IsBusy());
        WriteFile(Watch.Path("c.mov"), "c");
        QTRY_COMPARE_WITH_TIMEOUT(Side.Told.size(), 4, 5000);
        QCOMPARE(Side.Told.last(), QStringLiteral("made c.wmv"));
    }

    // Pause holds the watch with the converters: a file complete meanwhile joins on Resume.
    void PauseHoldsTheWatch()
    {
        TWatchBatchFixture Watch;
        auto& Side = Watch.Add(TDirection::MovToWmv, 1);
        WriteFile(Watch.Path("gate1.mov"), "g");
        QVERIFY(Watch.StartAll());
        QTRY_COMPARE_WITH_TIMEOUT(Side.Batch->RunningCount(), 1, 5000);
        QVERIFY(Side.Batch->Pause());
        QVERIFY(Side.Watching->Watch().IsHeld());
        WriteFile(Watch.Path("b.mov"), "b");
        QTest::qWait(int(4 * QuietMs));
        QCOMPARE(Side.List->RowCount(), 1);
        QVERIFY(Side.Batch->Resume());
        QTRY_COMPARE_WITH_TIMEOUT(Side.List->RowCount(), 2, 5000);
        WriteFile(Watch.Root.filePath("open-gate1.mov"));
        QTRY_COMPARE_WITH_TIMEOUT(Side.Told, (QStringList{"made gate1.wmv", "made b.wmv"}), 10000);
    }

    // A row put back by a full disk and started again under another name leaves its first name
    // to whoever takes it: a file written there meanwhile is nobody's output of the program.
    void ARowPutBackLeavesItsFirstName()
    {
        TWatchBatchFixture Watch;
        auto& Side = Watch.Add(TDirection::MovToWmv, 1);
        QSignalSpy Full(Side.Batch.get(), &TBatchRun::DiskFull);
        WriteFile(Watch.Path("full.mov"), "f");
        QVERIFY(Watch.StartAll());
        QTRY_COMPARE_WITH_TIMEOUT(Full.size(), 1, 10000);
        const QString Someone = WriteFile(Watch.Path("full.wmv"), "someone's");
        WriteFile(Watch.Root.filePath("space"));
        QVERIFY(Side.Batch->Resume());
        QTRY_COMPARE_WITH_TIMEOUT(Side.Told, QStringList{"made full(1).wmv"}, 10000);
        TWatchOutputs Later(Watch.State);
        QVERIFY(!Later.IsOwnOutput(Someone, StampOf(Someone)));
        QVERIFY(Later.IsOwnOutput(Watch.Path("full(1).wmv"), StampOf(Watch.Path("full(1).wmv"))));
    }

    // A second start converts nothing twice, failed files included; a row stopped before its
    // end is taken again, and its cut-off output is gone.
    // A file made behind one still at work as the watch is closed (the window closing) was
    // never told, yet it is finished: the next watch takes again only the one cut off.
    void AFileMadeAsTheWatchEndsIsFinished()
    {
        TWatchBatchFixture Watch;
        WriteFile(Watch.Path("gate-a.mov"), "a");
        WriteFile(Watch.Path("h.mov"), "h");
        TWatchBatchFixture::TSide& First = Watch.Add(TDirection::MovToWmv, 2);
        QVERIFY(Watch.StartAll());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(Watch.Path("h.wmv")) && First.Batch->RunningCount() == 1, 10000);
        QCOMPARE(First.Told, QStringList());
        First.Batch->Stop(TBatchEnd::Closed);
        Watch.Sides.clear();
        QCOMPARE(Watch.Entries(), (QStringList{"gate-a.mov", "h.mov", "h.wmv"}));
        auto& Again = Watch.Add(TDirection::MovToWmv, 2);
        QVERIFY(Watch.StartAll());
        QTRY_COMPARE_WITH_TIMEOUT(Again.List->InputFiles(), QStringList{Watch.Path("gate-a.mov")}, 5000);
        QVERIFY(Watch.NothingMoreArrives());
        QCOMPARE(Again.List->RowCount(), 1);
        Watch.StopAll();
    }

    void ASecondStartConvertsNothingTwice()
    {
        TWatchBatchFixture Watch;
        WriteFile(Watch.Path("a.mov"), "a");
        WriteFile(Watch.Path("fail.mov"), "f");
        WriteFile(Watch.Path("long.mov"), "l");
        Watch.Add(TDirection::MovToWmv, 3);
        QVERIFY(Watch.StartAll());
        QTRY_COMPARE_WITH_TIMEOUT(Watch.Sides[0].Told, (QStringList{"made a.wmv", "failed fail.mov"}), 10000);
        // Its half under a hidden name, never under the output's.
        QTRY_VERIFY(!HiddenEntries(QFileInfo(Watch.Path("long.mov")).path()).isEmpty());
        QVERIFY(!QFile::exists(Watch.Path("long.wmv")));
        Watch.StopAll();
        QCOMPARE(HiddenEntries(QFileInfo(Watch.Path("long.mov")).path()), QStringList());
        QCOMPARE(Watch.Entries(), (QStringList{"a.mov", "a.wmv", "fail.mov", "long.mov"}));
        auto& Again = Watch.Add(TDirection::MovToWmv, 3);
        QVERIFY(Watch.StartAll());
        QTRY_COMPARE_WITH_TIMEOUT(Again.List->InputFiles(), QStringList{Watch.Path("long.mov")}, 5000);
        QVERIFY(Watch.NothingMoreArrives());
        QCOMPARE(Again.List->RowCount(), 1);
    }

    // Both kinds watched in one folder, the outputs into it: each file converted once, no
    // output taken back; so too at a new start.
    void BothKindsOnOneFolderMakeNoLoop()
    {
        TWatchBatchFixture Watch;
        WriteFile(Watch.Path("a.mov"), "a");
        WriteFile(Watch.Path("b.wmv"), "b");
        Watch.Add(TDirection::MovToWmv);
        Watch.Add(TDirection::WmvToMov);
        QVERIFY(Watch.StartAll());
        QTRY_COMPARE_WITH_TIMEOUT(Watch.Sides[0].Told, QStringList{"made a.wmv"}, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(Watch.Sides[1].Told, QStringList{"made b.mov"}, 10000);
        QTest::qWait(int(3 * QuietMs));
        QCOMPARE(Watch.Sides[0].List->RowCount() + Watch.Sides[1].List->RowCount(), 2);
        Watch.StopAll();
        Watch.Add(TDirection::MovToWmv);
        Watch.Add(TDirection::WmvToMov);
        QVERIFY(Watch.StartAll());
        QTest::qWait(int(3 * QuietMs));
        QCOMPARE(Watch.Sides[0].List->RowCount() + Watch.Sides[1].List->RowCount(), 0);
        QCOMPARE(Watch.Entries(), (QStringList{"a.mov", "a.wmv", "b.mov", "b.wmv"}));
    }
};

QTEST_GUILESS_MAIN(TFolderWatchTest)
#include "tst_folderwatch.moc"
