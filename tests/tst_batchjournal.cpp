// The journal of a batch: its records, reading them back as far as they are whole, the lock
// that keeps a live batch's journal from being taken up, and finding the one to take up.
#include "batch/BatchJournal.h"
#include "platform/HiddenFiles.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::vector<TJournalRow> SomeRows(int Count)
{
    std::vector<TJournalRow> Rows;
    for (int Row = 0; Row < Count; ++Row)
        Rows.push_back({QStringLiteral("/in/clip %1.mov").arg(Row), 1000 + Row, 1700000000000 + Row, {}, {}, {}, {}});
    return Rows;
}

QByteArray ReadBytes(const QString& Path)
{
    QFile File(Path);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

// A journal of three rows, row 0 made, row 1 failed, row 2 at work.
QByteArray ThreeRowJournal()
{
    return "{\"journal\":\"tavrelo-batch\",\"version\":1,\"direction\":\"mov-to-wmv\",\"output\":\"/out\",\"rows\":3}\n"
           "{\"row\":0,\"input\":\"/in/a.mov\",\"size\":5,\"mtime\":1000}\n"
           "{\"row\":1,\"input\":\"/in/b.mov\",\"size\":6,\"mtime\":2000}\n"
           "{\"row\":2,\"input\":\"/in/c.mov\",\"size\":7,\"mtime\":3000}\n"
           "{\"started\":0,\"output\":\"/out/a.wmv\"}\n"
           "{\"started\":1,\"output\":\"/out/b.wmv\"}\n"
           "{\"made\":0,\"output\":\"/out/a.wmv\"}\n"
           "{\"failed\":1,\"reason\":\"Invalid data found when processing input\"}\n"
           "{\"started\":2,\"output\":\"/out/c.wmv\"}\n";
}

int ModeOf(const QString& Path)
{
    struct stat Status {};
    return ::stat(QFile::encodeName(Path).constData(), &Status) == 0 ? int(Status.st_mode & 07777) : -1;
}
}

class TBatchJournalTest : public QObject {
    Q_OBJECT
private slots:
    void WrittenAndReadBack()
    {
        QTemporaryDir Root;
        const QString Folder = Root.filePath("state/tavrelo");
        std::vector<TJournalRow> Rows = SomeRows(4);
        Rows[3].State = TJournalRowState::Failed; // failed in an earlier batch
        Rows[3].Reason = "an earlier reason";
        auto Journal = TBatchJournal::Create(Folder, TDirection::WmvToMov, "/out", Rows);
        QVERIFY(Journal);
        QCOMPARE(ModeOf(Folder), 0700);
        QCOMPARE(ModeOf(Journal->Path()), 0600);
        Journal->RowStarted(0, "/out/clip 0.mov");
        Journal->RowStarted(1, "/out/clip 1.mov");
        Journal->RowMade(1, "/out/clip 1.mov");
        Journal->RowStarted(2, "/out/clip 2.mov");
        Journal->RowFailed(2, QString::fromUtf8("Größe: No space left on device"));
        Journal->RowStarted(2, "/out/clip 2(1).mov");
        Journal->RowWaiting(2);
        QString Error;
        const std::optional<TJournalContents> Read = ReadBatchJournal(ReadBytes(Journal->Path()), &Error);
        QVERIFY2(Read, qPrintable(Error));
        QCOMPARE(Read->Direction, TDirection::WmvToMov);
        QCOMPARE(Read->OutputFolder, QStringLiteral("/out"));
        QVERIFY(!Read->Ended);
        QCOMPARE(Read->Rows.size(), size_t(4));
        QCOMPARE(Read->Rows[0].InputFile, QStringLiteral("/in/clip 0.mov"));
        QCOMPARE(Read->Rows[0].Size, 1000);
        QCOMPARE(Read->Rows[0].ModifiedMs, 1700000000000);
        QCOMPARE(Read->Rows[0].State, TJournalRowState::Waiting);
        QCOMPARE(Read->Rows[0].AtWork, QStringLiteral("/out/clip 0.mov"));
        QCOMPARE(Read->Rows[1].State, TJournalRowState::Made);
        QCOMPARE(Read->Rows[1].OutputFile, QStringLiteral("/out/clip 1.mov"));
        QVERIFY(Read->Rows[1].AtWork.isEmpty());
        QCOMPARE(Read->Rows[2].State, TJournalRowState::Waiting); // put back after its failure
        QVERIFY(Read->Rows[2].AtWork.isEmpty());
        QCOMPARE(Read->Rows[3].State, TJournalRowState::Failed);
        QCOMPARE(Read->Rows[3].Reason, QStringLiteral("an earlier reason"));
        QCOMPARE(Read->MadeCount(), 1);
        // Its end removes it: nothing is left to take up.
        const QString Path = Journal->Path();
        Journal->End("finished");
        QVERIFY(!QFile::exists(Path));
    }

    // A power cut while the last record is written leaves any first part of it: the journal
    // reads as it stood before that record, whatever byte it was cut at.
    void CutOffAtEveryByteOfTheLastRecord()
    {
        const QByteArray Whole = ThreeRowJournal();
        const qsizetype LastStart = Whole.lastIndexOf('\n', Whole.size() - 2) + 1;
        const std::optional<TJournalContents> Before = ReadBatchJournal(Whole.left(LastStart));
        QVERIFY(Before);
        QVERIFY(Before->Rows[2].AtWork.isEmpty());
        for (qsizetype Cut = LastStart; Cut < Whole.size(); ++Cut) {
            const std::optional<TJournalContents> Read = ReadBatchJournal(Whole.left(Cut));
            QVERIFY2(Read, qPrintable(QString("cut at %1").arg(Cut)));
            QVERIFY2(Read->Rows == Before->Rows, qPrintable(QString("cut at %1").arg(Cut)));
        }
        const std::optional<TJournalContents> Read = ReadBatchJournal(Whole);
        QVERIFY(Read);
        QCOMPARE(Read->Rows[2].AtWork, QStringLiteral("/out/c.wmv"));
        QCOMPARE(Read->Rows[0].State, TJournalRowState::Made);
        QCOMPARE(Read->Rows[1].Reason, QStringLiteral("Invalid data found when processing input"));
    }

    // A damaged record ends what is read: nothing after it counts, and nothing before is lost.
    void ReadAsFarAsItIsWhole_data()
    {
        QTest::addColumn<QByteArray>("Damaged");
        QTest::newRow("garbled") << QByteArray("{\"made\":2,\"outp\x01ut");
        QTest::newRow("not UTF-8") << QByteArray("{\"failed\":2,\"reason\":\"\xff\xfe\"}");
        QTest::newRow("not JSON") << QByteArray("made 2 /out/c.wmv");
        QTest::newRow("unknown record") << QByteArray("{\"exploded\":2}");
        QTest::newRow("row out of range") << QByteArray("{\"made\":3,\"output\":\"/out/c.wmv\"}");
        QTest::newRow("negative row") << QByteArray("{\"made\":-1,\"output\":\"/out/c.wmv\"}");
        QTest::newRow("fractional row") << QByteArray("{\"made\":1.5,\"output\":\"/out/c.wmv\"}");
        QTest::newRow("output elsewhere") << QByteArray("{\"started\":2,\"output\":\"/home/me/.bashrc\"}");
        QTest::newRow("output up and out") << QByteArray("{\"started\":2,\"output\":\"/out/../etc/passwd\"}");
        QTest::newRow("output in a subfolder") << QByteArray("{\"started\":2,\"output\":\"/out/sub/c.wmv\"}");
        QTest::newRow("output is the folder") << QByteArray("{\"started\":2,\"output\":\"/out/\"}");
        QTest::newRow("relative output") << QByteArray("{\"made\":2,\"output\":\"c.wmv\"}");
        QTest::newRow("reason not text") << QByteArray("{\"failed\":2,\"reason\":7}");
    }
    void ReadAsFarAsItIsWhole()
    {
        QFETCH(QByteArray, Damaged);
        const QByteArray Before = ThreeRowJournal();
        const QByteArray Journal = Before + Damaged + "\n{\"made\":2,\"output\":\"/out/c.wmv\"}\n{\"end\":\"finished\"}\n";
        const std::optional<TJournalContents> Read = ReadBatchJournal(Journal);
        QVERIFY(Read);
        QVERIFY(Read->Rows == ReadBatchJournal(Before)->Rows);
        QCOMPARE(Read->Rows[2].State, TJournalRowState::Waiting);
        QVERIFY(!Read->Ended); // the end after the damage is not read
    }

    // A journal whose head or rows are not whole is no journal at all.
    void NoJournal_data()
    {
        QTest::addColumn<QByteArray>("Bytes");
        const QByteArray Rows = "{\"row\":0,\"input\":\"/in/a.mov\",\"size\":5,\"mtime\":1}\n";
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("head cut off") << QByteArray("{\"journal\":\"tavrelo-batch\",\"vers");
        QTest::newRow("another program's")
            << QByteArray("{\"journal\":\"other\",\"version\":1,\"direction\":\"mov-to-wmv\",\"output\":\"/out\",\"rows\":1}\n") + Rows;
        QTest::newRow("a later version")
            << QByteArray("{\"journal\":\"tavrelo-batch\",\"version\":2,\"direction\":\"mov-to-wmv\",\"output\":\"/out\",\"rows\":1}\n") + Rows;
        QTest::newRow("unknown direction")
            << QByteArray("{\"journal\":\"tavrelo-batch\",\"version\":1,\"direction\":\"avi-to-mkv\",\"output\":\"/out\",\"rows\":1}\n") + Rows;
        QTest::newRow("relative output folder")
            << QByteArray("{\"journal\":\"tavrelo-batch\",\"version\":1,\"direction\":\"mov-to-wmv\",\"output\":\"out\",\"rows\":1}\n") + Rows;
        QTest::newRow("rows cut off")
            << QByteArray("{\"journal\":\"tavrelo-batch\",\"version\":1,\"direction\":\"mov-to-wmv\",\"output\":\"/out\",\"rows\":2}\n") + Rows;
        QTest::newRow("rows out of order")
            << QByteArray("{\"journal\":\"tavrelo-batch\",\"version\":1,\"direction\":\"mov-to-wmv\",\"output\":\"/out\",\"rows\":1}\n"
                          "{\"row\":1,\"input\":\"/in/a.mov\",\"size\":5,\"mtime\":1}\n");
        QTest::newRow("relative input")
            << QByteArray("{\"journal\":\"tavrelo-batch\",\"version\":1,\"direction\":\"mov-to-wmv\",\"output\":\"/out\",\"rows\":1}\n"
                          "{\"row\":0,\"input\":\"a.mov\",\"size\":5,\"mtime\":1}\n");
    }
    void NoJournal()
    {
        QFETCH(QByteArray, Bytes);
        QString Error;
        QVERIFY(!ReadBatchJournal(Bytes, &Error));
        QVERIFY(!Error.isEmpty());
    }

    void ManyRows()
    {
        QTemporaryDir Root;
        auto Journal = TBatchJournal::Create(Root.path(), TDirection::MovToWmv, "/out", SomeRows(20000));
        QVERIFY(Journal);
        for (int Row = 0; Row < 20000; Row += 2)
            Journal->RowMade(Row, QStringLiteral("/out/clip %1.wmv").arg(Row));
        const std::optional<TJournalContents> Read = ReadBatchJournal(ReadBytes(Journal->Path()));
        QVERIFY(Read);
        QCOMPARE(Read->Rows.size(), size_t(20000));
        QCOMPARE(Read->MadeCount(), 10000);
        QCOMPARE(Read->Rows[19999].InputFile, QStringLiteral("/in/clip 19999.mov"));
    }

    // A live batch's journal is locked: a second start never takes it up, the first one's end
    // lets it go; an ended journal is removed, a damaged one set aside, nothing else touched.
    void FindingTheJournalToTakeUp()
    {
        QTemporaryDir Root;
        auto Live = TBatchJournal::Create(Root.path(), TDirection::MovToWmv, "/out", SomeRows(2));
        QVERIFY(Live);
        QVERIFY(!FindRecoverableJournal(Root.path()));
        QVERIFY(QFile::exists(Live->Path()));
        // Cut off: the program ended without its end (its lock goes with it).
        const QString Crashed = Live->Path();
        Live.reset();
        WriteFile(Root.filePath("batch-1-0.journal"), "garbage\n");
        WriteFile(Root.filePath("notes.txt"), "mine");
        std::optional<TFoundJournal> Found = FindRecoverableJournal(Root.path());
        QVERIFY(Found);
        QCOMPARE(Found->Path, Crashed);
        QCOMPARE(Found->Contents.Rows.size(), size_t(2));
        QVERIFY(QFile::exists(Root.filePath("batch-1-0.journal.damaged")));
        QVERIFY(QFile::exists(Root.filePath("notes.txt")));
        // While this start holds it, another start finds nothing.
        QVERIFY(!FindRecoverableJournal(Root.path()));
        Found->Close();
        QVERIFY(!QFile::exists(Crashed));
        QVERIFY(!FindRecoverableJournal(Root.path()));
        QVERIFY(QFile::exists(Root.filePath("batch-1-0.journal.damaged")));
    }

    // A batch that reached its end leaves nothing to take up, though some of its records could
    // not be written (the home disk full for a while): a journal short of its "made" records
    // would offer the made files again, and its sweep would delete them.
    void AnEndAfterAWriteFailed()
    {
        QTemporaryDir Root;
        auto Journal = TBatchJournal::Create(Root.path(), TDirection::MovToWmv, "/out", SomeRows(3));
        QVERIFY(Journal);
        Journal->RowStarted(0, "/out/clip 0.wmv");
        {
            // The file may grow no further: the next records cannot be written.
            const auto Before = std::signal(SIGXFSZ, SIG_IGN);
            rlimit Limit{};
            ::getrlimit(RLIMIT_FSIZE, &Limit);
            const rlimit Full{rlim_t(QFileInfo(Journal->Path()).size()), Limit.rlim_max};
            QCOMPARE(::setrlimit(RLIMIT_FSIZE, &Full), 0);
            Journal->RowMade(0, "/out/clip 0.wmv");
            Journal->RowStarted(1, "/out/clip 1.wmv");
            ::setrlimit(RLIMIT_FSIZE, &Limit);
            std::signal(SIGXFSZ, Before);
        }
        QVERIFY(!ReadBytes(Journal->Path()).contains("\"made\""));
        Journal->RowMade(1, "/out/clip 1.wmv");
        const QString Path = Journal->Path();
        Journal->End("finished");
        QVERIFY(!QFile::exists(Path));
        QVERIFY(!FindRecoverableJournal(Root.path()));
    }

    // Only a regular file is read as a journal: a FIFO of that name would hold the start for
    // ever, a device would be read without end.
    void OnlyRegularFilesAreJournals_data()
    {
        QTest::addColumn<QString>("Kind");
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("device") << "device";
    }
    void OnlyRegularFilesAreJournals()
    {
        QFETCH(QString, Kind);
        QTemporaryDir Root;
        const QByteArray Path = QFile::encodeName(Root.filePath("batch-1-0.journal"));
        if (Kind == "fifo")
            QCOMPARE(::mkfifo(Path.constData(), 0600), 0);
        else if (::mknod(Path.constData(), S_IFCHR | 0600, makedev(1, 5)) != 0) // /dev/zero's
            QSKIP("no device can be made here (not root)");
        // Looked for in a child, so that a start that hangs fails the test rather than holding it.
        const pid_t Child = ::fork();
        if (Child == 0) {
            alarm(5);
            const bool Found = FindRecoverableJournal(Root.path()).has_value();
            _exit(Found ? 1 : 0);
        }
        int Status = 0;
        QCOMPARE(::waitpid(Child, &Status, 0), Child);
        QVERIFY2(WIFEXITED(Status), "the look at the state folder hung");
        QCOMPARE(WEXITSTATUS(Status), 0);
        QVERIFY(QFileInfo::exists(Root.filePath("batch-1-0.journal")));
    }

    // A row's result is on the disk once told, not only in the page cache: after a power cut
    // the next start knows the files it had finished. What only starts a row may wait.
    void ResultsReachTheDisk()
    {
        QTemporaryDir Root;
        auto Journal = TBatchJournal::Create(Root.path(), TDirection::MovToWmv, "/out", SomeRows(2));
        QVERIFY(Journal);
        const auto Size = [&] { return QFileInfo(Journal->Path()).size(); };
        QCOMPARE(Journal->SyncedBytes(), Size());
        Journal->RowStarted(0, "/out/clip 0.wmv");
        QVERIFY(Journal->SyncedBytes() < Size());
        Journal->RowMade(0, "/out/clip 0.wmv");
        QCOMPARE(Journal->SyncedBytes(), Size());
        Journal->RowStarted(1, "/out/clip 1.wmv");
        Journal->RowFailed(1, "Can't decode file.");
        QCOMPARE(Journal->SyncedBytes(), Size());
    }

    // Of several cut-off journals, the last written is taken up; the others stay for later.
    void TheLatestIsTakenUp()
    {
        QTemporaryDir Root;
        QString Paths[2];
        for (int Index = 0; Index < 2; ++Index) {
            auto Journal = TBatchJournal::Create(Root.path(), TDirection::MovToWmv, "/out", SomeRows(Index + 1));
            QVERIFY(Journal);
            Paths[Index] = Journal->Path();
        }
        const timespec Old[2] = {{1000, 0}, {1000, 0}};
        ::utimensat(AT_FDCWD, QFile::encodeName(Paths[1]).constData(), Old, 0);
        std::optional<TFoundJournal> Found = FindRecoverableJournal(Root.path());
        QVERIFY(Found);
        QCOMPARE(Found->Path, Paths[0]);
        QVERIFY(QFile::exists(Paths[1]));
    }

    void AFolderThatCannotBeWritten()
    {
        QTemporaryDir Root;
        QVERIFY(QDir().mkpath(Root.filePath("state")));
        ::chmod(QFile::encodeName(Root.filePath("state")).constData(), 0500);
        TWithoutFileOverride AsAUser;
        QString Error;
        QVERIFY(!TBatchJournal::Create(Root.filePath("state/tavrelo"), TDirection::MovToWmv, "/out", SomeRows(1), &Error));
        QVERIFY(!Error.isEmpty());
        QVERIFY(!FindRecoverableJournal(Root.filePath("state/tavrelo")));
    }

    // What a cut-off batch leaves goes: only the hidden files of this machine's programs gone,
    // in the journal's output folder. A file under an output's name stays whatever the journal
    // says of it (written since, copied with its old date, cut off by an older program), and
    // so does a path elsewhere that a record names.
    void CutOffOutputs()
    {
        QTemporaryDir Root;
        const QString Out = Root.filePath("out");
        QDir().mkpath(Out);
        std::vector<TJournalRow> Rows = SomeRows(4);
        auto Journal = TBatchJournal::Create(Root.filePath("state"), TDirection::MovToWmv, Out, Rows);
        QVERIFY(Journal);
        const qint64 Gone = 999999999; // beyond any pid the system gives
        const QString Made = WriteFile(Out + "/made.wmv", "made");
        const QString Named = WriteFile(Out + "/cut.wmv", "someone's, with an old date");
        const QString Elsewhere = WriteFile(Root.filePath("notes.txt"), "notes");
        const QString Left = WriteFile(Out + u'/' + HiddenStem(Gone) + "3.wmv", "cut");
        const QString Alive = WriteFile(Out + u'/' + HiddenStem(::getpid()) + "4.wmv", "at work");
        const QString OtherHost = WriteFile(Out + "/.tavrelo-elsewhere.example-" + QString::number(Gone) + "-5.wmv", "theirs");
        Journal->RowStarted(0, Made);
        Journal->RowMade(0, Made);
        Journal->RowStarted(1, Named);
        Journal->RowStarted(2, Elsewhere);
        Journal.reset();
        const timespec Old[2] = {{0, UTIME_NOW}, {::time(nullptr) - 3600 * 24, 0}};
        ::utimensat(AT_FDCWD, QFile::encodeName(Named).constData(), Old, 0);
        std::optional<TFoundJournal> Found = FindRecoverableJournal(Root.filePath("state"));
        QVERIFY(Found);
        DeleteCutOffOutputs(*Found);
        QVERIFY(!QFile::exists(Left));
        for (const QString& Kept : {Made, Named, Elsewhere, Alive, OtherHost})
            QVERIFY2(QFile::exists(Kept), qPrintable(Kept));
    }

    void TheStateFolder_data()
    {
        QTest::addColumn<QByteArray>("StateHome");
        QTest::addColumn<QString>("Expected");
        QTest::newRow("set") << QByteArray("/var/state") << "/var/state/tavrelo";
        QTest::newRow("unset") << QByteArray() << QDir::homePath() + "/.local/state/tavrelo";
        QTest::newRow("relative, so ignored") << QByteArray("state") << QDir::homePath() + "/.local/state/tavrelo";
    }
    void TheStateFolder()
    {
        QFETCH(QByteArray, StateHome);
        QFETCH(QString, Expected);
        const QByteArray Saved = qgetenv("XDG_STATE_HOME");
        if (StateHome.isEmpty())
            qunsetenv("XDG_STATE_HOME");
        else
            qputenv("XDG_STATE_HOME", StateHome);
        const QString Folder = BatchJournalFolder();
        qputenv("XDG_STATE_HOME", Saved);
        QCOMPARE(Folder, Expected);
    }
};

QTEST_GUILESS_MAIN(TBatchJournalTest)
#include "tst_batchjournal.moc"
