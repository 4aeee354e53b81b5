// The watch's decisions without a window or a folder watch: when an arrived file is complete
// (on a clock of the test's own), which names are inputs, and the records of what was finished
// and what the program wrote, across starts.
#include "batch/WatchRecord.h"
#include "batch/WatchRules.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// A look at a file at a time: its size then (-1: gone) and its modification time.
struct TLook {
    qint64 AtMs;
    qint64 Size;
    qint64 Modified = 1;
};
using TLooks = QList<TLook>;
using TVerdicts = QList<int>;

std::optional<TFileStamp> StampAt(const TLook& Look)
{
    if (Look.Size < 0)
        return std::nullopt;
    return TFileStamp{Look.Size, Look.Modified};
}

// A pid that no process has: a child that has been reaped.
pid_t EndedProcess()
{
    const pid_t Child = ::fork();
    if (Child == 0)
        ::_exit(0);
    ::waitpid(Child, nullptr, 0);
    return Child;
}
}

Q_DECLARE_METATYPE(TLooks)

class TWatchRulesTest : public QObject {
    Q_OBJECT
private slots:
    // Complete only once the size and the date have stood still for the quiet time (10 s here),
    // counted from the first look that saw them so.
    void CompleteOnceStill_data()
    {
        using V = TArrivals::TVerdict;
        QTest::addColumn<TLooks>("Looks");
        QTest::addColumn<TVerdicts>("Verdicts");
        QTest::newRow("still from the first look")
            << TLooks{{0, 100}, {10000, 100}} << TVerdicts{int(V::Waiting), int(V::Complete)};
        QTest::newRow("a look just before the quiet time")
            << TLooks{{0, 100}, {9999, 100}, {10000, 100}} << TVerdicts{int(V::Waiting), int(V::Waiting), int(V::Complete)};
        // A slow copy: it grows at every look, for minutes, and is never taken half written.
        QTest::newRow("a slow copy")
            << TLooks{{0, 1}, {10000, 2}, {20000, 3}, {120000, 4}, {130000, 4}}
            << TVerdicts{int(V::Waiting), int(V::Waiting), int(V::Waiting), int(V::Waiting), int(V::Complete)};
        // Written in bursts with pauses shorter than the quiet time: the wait starts again.
        QTest::newRow("bursts") << TLooks{{0, 10}, {8000, 20}, {16000, 20}, {18000, 20}}
                                << TVerdicts{int(V::Waiting), int(V::Waiting), int(V::Waiting), int(V::Complete)};
        QTest::newRow("shrinks: rewritten") << TLooks{{0, 100}, {10000, 5}, {15000, 5}, {20000, 5}}
                                            << TVerdicts{int(V::Waiting), int(V::Waiting), int(V::Waiting), int(V::Complete)};
        // The same size, written over: only the date tells.
        QTest::newRow("the same size, a new date")
            << TLooks{{0, 100, 1}, {10000, 100, 2}, {20000, 100, 2}} << TVerdicts{int(V::Waiting), int(V::Waiting), int(V::Complete)};
        QTest::newRow("deleted before it was complete")
            << TLooks{{0, 100}, {5000, -1}, {10000, 100}} << TVerdicts{int(V::Waiting), int(V::Gone), int(V::Waiting)};
    }
    void CompleteOnceStill()
    {
        QFETCH(TLooks, Looks);
        QFETCH(TVerdicts, Verdicts);
        qint64 Now = 0;
        TArrivals Arrivals(10000, [&] { return Now; });
        TVerdicts Got;
        for (const TLook& Look : Looks) {
            Now = Look.AtMs;
            Got << int(Arrivals.Look(QStringLiteral("/w/a.mov"), StampAt(Look)));
        }
        QCOMPARE(Got, Verdicts);
    }

    // Files are due in the order their waits end, each followed on its own; a file told
    // complete is followed no more.
    void DueInTheOrderWaitsEnd()
    {
        qint64 Now = 0;
        TArrivals Arrivals(1000, [&] { return Now; });
        QCOMPARE(Arrivals.NextDueMs(), std::nullopt);
        Arrivals.Look("/w/b.mov", TFileStamp{1, 1});
        Now = 200;
        Arrivals.Look("/w/a.mov", TFileStamp{1, 1});
        Arrivals.Look("/w/c.mov", TFileStamp{1, 1});
        Now = 500;
        Arrivals.Look("/w/b.mov", TFileStamp{2, 1}); // grew: waits from now
        QCOMPARE(Arrivals.NextDueMs(), std::optional<qint64>(700));
        Now = 1199;
        QCOMPARE(Arrivals.Due(), QStringList());
        Now = 1500;
        QCOMPARE(Arrivals.Due(), (QStringList{"/w/a.mov", "/w/c.mov", "/w/b.mov"}));
        QCOMPARE(Arrivals.Look("/w/a.mov", TFileStamp{1, 1}), TArrivals::TVerdict::Complete);
        QVERIFY(!Arrivals.IsFollowed("/w/a.mov"));
        QCOMPARE(Arrivals.FollowedCount(), 2);
    }

    // Inputs by extension, case ignored, as the Add button takes them; hidden files and
    // partial downloads are no one's input until renamed.
    void WhichNamesAreInputs_data()
    {
        QTest::addColumn<QString>("Name");
        QTest::addColumn<bool>("MovOnly"); // watched for MOV alone, else for both kinds
        QTest::addColumn<int>("Kind");     // -1: none
        QTest::newRow("mov") << "clip.mov" << false << int(TDirection::MovToWmv);
        QTest::newRow("MOV") << "CLIP.MOV" << false << int(TDirection::MovToWmv);
        QTest::newRow("wmv") << "a b.Wmv" << false << int(TDirection::WmvToMov);
        QTest::newRow("asf") << "a.asf" << false << int(TDirection::WmvToMov);
        QTest::newRow("wmv, watched for MOV") << "a.wmv" << true << -1;
        QTest::newRow("hidden") << ".clip.mov" << false << -1;
        QTest::newRow("a converter's part") << ".tavrelo-12-1.wmv" << false << -1;
        QTest::newRow("partial download") << "clip.mov.part" << false << -1;
        QTest::newRow("Chrome's partial download") << "clip.mov.crdownload" << false << -1;
        QTest::newRow("another kind") << "clip.mp4" << false << -1;
        QTest::newRow("a newline in it") << "two\nlines.mov" << false << int(TDirection::MovToWmv);
    }
    void WhichNamesAreInputs()
    {
        QFETCH(QString, Name);
        QFETCH(bool, MovOnly);
        QFETCH(int, Kind);
        const QList<TDirection> Kinds = MovOnly ? QList<TDirection>{TDirection::MovToWmv}
                                                : QList<TDirection>{TDirection::MovToWmv, TDirection::WmvToMov};
        const std::optional<TDirection> Found = WatchedKind(Name, Kinds);
        QCOMPARE(Found ? int(*Found) : -1, Kind);
    }

    // A file finished is never taken again, after a new start too; one replaced by a file of
    // another size or date is new; each pair of folders has its own record; names with a
    // newline or bytes that are not UTF-8 come back as they were.
    void FinishedFilesAcrossStarts_data()
    {
        QTest::addColumn<QString>("Input");
        QTest::newRow("plain") << "/w/clip.mov";
        QTest::newRow("spaces and a newline") << "/w/a b\nc.mov";
        QTest::newRow("percent and UTF-8") << QString::fromUtf8("/w/\xC3\xA9t\xC3\xA9 100%.mov");
    }
    void FinishedFilesAcrossStarts()
    {
        QFETCH(QString, Input);
        QTemporaryDir State;
        const TFileStamp Stamp{1234, 1700000000123456789};
        {
            TWatchRecord Record(State.path(), "/w", "/out");
            QVERIFY(!Record.FilePath().isEmpty());
            QVERIFY(!Record.IsFinished(Input, Stamp));
            Record.Finished(Input, Stamp);
            QVERIFY(Record.IsFinished(Input, Stamp));
        }
        TWatchRecord Again(State.path(), "/w", "/out");
        QVERIFY(Again.IsFinished(Input, Stamp));
        QVERIFY(!Again.IsFinished(Input, TFileStamp{1235, Stamp.ModifiedNs}));
        QVERIFY(!Again.IsFinished(Input, TFileStamp{Stamp.Size, Stamp.ModifiedNs + 1}));
        QVERIFY(!TWatchRecord(State.path(), "/w", "/other").IsFinished(Input, Stamp));
        QVERIFY(!TWatchRecord(State.path(), "/other", "/out").IsFinished(Input, Stamp));
        // The record folder is the user's alone.
        QCOMPARE(QFileInfo(State.filePath("watch")).permissions() & (QFile::ReadOther | QFile::ReadGroup),
                 QFile::Permissions());
    }

    // A name that is not UTF-8 (bytes the locale's codec cannot read) is kept as its bytes.
    void NamesThatAreNotUtf8()
    {
        const QString Name = QFile::decodeName(QByteArray("/w/caf\xE9.mov"));
        QCOMPARE(DecodedPath(EncodedPath(Name)), Name);
        QVERIFY(!EncodedPath(Name).contains(' '));
        QVERIFY(!EncodedPath("/w/a\nb c.mov").contains('\n'));
    }

    // A record cut in its last line (a power cut during its write) or holding lines of another
    // version is read as far as it is whole; it grows on.
    void ACutOrForeignRecordIsReadAsFarAsWhole()
    {
        QTemporaryDir State;
        QString File;
        {
            TWatchRecord Record(State.path(), "/w", "/out");
            Record.Finished("/w/a.mov", {1, 1});
            Record.Finished("/w/b.mov", {2, 2});
            File = Record.FilePath();
        }
        QFile Cut(File);
        QVERIFY(Cut.open(QIODevice::ReadWrite));
        QVERIFY(Cut.resize(Cut.size() - 3)); // b's line loses its end
        Cut.seek(Cut.size());
        Cut.write("finished9 1 1 /w/x.mov\nnonsense\n\xff\xfe\n");
        Cut.close();
        TWatchRecord Again(State.path(), "/w", "/out");
        QVERIFY(Again.IsFinished("/w/a.mov", {1, 1}));
        QVERIFY(!Again.IsFinished("/w/b.mov", {2, 2}));
        QVERIFY(!Again.IsFinished("/w/x.mov", {1, 1}));
        Again.Finished("/w/c.mov", {3, 3});
        QVERIFY(TWatchRecord(State.path(), "/w", "/out").IsFinished("/w/c.mov", {3, 3}));
    }

    // A state folder that cannot be written: the watch remembers for this run alone.
    void AStateFolderThatCannotBeWritten()
    {
        QTemporaryDir State;
        QVERIFY(QDir().mkpath(State.filePath("watch")));
        TWithoutFileOverride AsAUser;
        QVERIFY(QFile::setPermissions(State.filePath("watch"), QFile::ReadOwner | QFile::ExeOwner));
        TWatchRecord Record(State.path(), "/w", "/out");
        QCOMPARE(Record.FilePath(), QString());
        Record.Finished("/w/a.mov", {1, 1});
        QVERIFY(Record.IsFinished("/w/a.mov", {1, 1}));
        QFile::setPermissions(State.filePath("watch"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The program's own outputs: at work from their converter's start, made as they are then,
    // known to every watch and every later start; an output changed since is someone's file.
    void OwnOutputsAcrossWatches()
    {
        QTemporaryDir State;
        const QString Output = WriteFile(State.filePath("clip.wmv"), "video");
        TWatchOutputs Mine(State.path());
        TWatchOutputs Other(State.path()); // another watch, or another program
        QVERIFY(!Mine.IsOwnOutput(Output, StampOf(Output)));
        Mine.Started(Output);
        QVERIFY(Mine.IsOwnOutput(Output, StampOf(Output)));
        Other.Refresh();
        QVERIFY(Other.IsOwnOutput(Output, StampOf(Output)));
        Mine.Made(Output);
        QVERIFY(Mine.IsOwnOutput(Output, StampOf(Output)));
        TWatchOutputs Later(State.path());
        QVERIFY(Later.IsOwnOutput(Output, StampOf(Output)));
        WriteFile(Output, "someone else's video");
        QVERIFY(!Later.IsOwnOutput(Output, StampOf(Output)));
        const QString Failed = State.filePath("failed.wmv");
        Mine.Started(Failed);
        Mine.Ended(Failed);
        QVERIFY(!TWatchOutputs(State.path()).IsOwnOutput(Failed, std::nullopt));
    }

    // An output whose program ended without telling its end (killed, a power cut) is cut off:
    // forgotten at the next start, but never deleted by its record (a file made since under
    // that name is someone else's; a damaged record may name any file). One of a program still
    // at work is left to it.
    void CutOffOutputsAreForgottenAtTheNextStart()
    {
        QTemporaryDir State;
        const QString CutOff = WriteFile(State.filePath("cut.wmv"), "half");
        const QString AtWork = WriteFile(State.filePath("work.wmv"), "half");
        const QString Gone = State.filePath("gone.wmv");
        QDir().mkpath(State.filePath("watch"));
        WriteFile(State.filePath("watch/outputs"),
                  "started1 " + QByteArray::number(EndedProcess()) + ' ' + EncodedPath(CutOff) + "\nstarted1 " +
                      QByteArray::number(qint64(::getpid())) + ' ' + EncodedPath(AtWork) + "\nstarted1 " +
                      QByteArray::number(EndedProcess()) + ' ' + EncodedPath(Gone) + '\n');
        TWatchOutputs Outputs(State.path());
        QStringList Forgotten = Outputs.ForgetCutOff();
        Forgotten.sort();
        QCOMPARE(Forgotten, (QStringList{CutOff, Gone}));
        QVERIFY(QFile::exists(CutOff));
        QVERIFY(!Outputs.IsOwnOutput(CutOff, StampOf(CutOff)));
        QVERIFY(QFile::exists(AtWork));
        QVERIFY(Outputs.IsOwnOutput(AtWork, StampOf(AtWork)));
        QCOMPARE(TWatchOutputs(State.path()).ForgetCutOff(), QStringList());
    }
};

QTEST_GUILESS_MAIN(TWatchRulesTest)
#include "tst_watchrules.moc"
