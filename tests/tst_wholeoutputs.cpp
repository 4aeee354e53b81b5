// A file takes its output's name only once it is whole: converters that say all went well but
// leave their output cut off, without its index or not at all fail their rows and leave
// nothing under an output's name; an input whose header lies about its length still makes a
// whole output.
#include "tests/support/BatchSupport.h"
#include "tests/support/TestSupport.h"

#include "batch/BatchRun.h"
#include "batch/VideoListModel.h"

#include "BuildSettings.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <utility>

namespace {
QString LauncherPath() { return BuiltProgramDir() + QStringLiteral("tavrelo.dll"); }
QString SpareLibrary() { return BuiltProgramDir() + QString::fromUtf8(BuildSettings::ProbeSpareFileName); }

// Runs the real converter, then spoils its output by the input's name, and exits with 0.
QByteArray SpoilingConverter()
{
    return "for Last; do :; done\n" + ShellQuoted(LauncherPath()) + " \"$@\" || exit $?\n"
           "case \"$(basename \"$2\")\" in\n"
           "cut*) truncate -s $(( $(stat -c %s \"$Last\") * 6 / 10 )) \"$Last\";;\n"
           "noindex*) truncate -s $(( $(stat -c %s \"$Last\") * 9 / 10 )) \"$Last\";;\n"
           "nothing*) rm -f \"$Last\";;\n"
           "empty*) : >\"$Last\";;\n"
           "garbage*) echo 'not a video' >\"$Last\";;\n"
           "esac\n"
           // A long file's join, named by nothing of its input: the case is the fake's own.
           "case \" $* \" in *\" concat \"*) [ -e \"$0.cut-join\" ] && truncate -s $(( $(stat -c %s \"$Last\") * 6 / 10 )) \"$Last\";; esac\n"
           "exit 0\n";
}
}

class TWholeOutputsTest : public QObject {
    Q_OBJECT
    QTemporaryDir Clips;

private slots:
    void initTestCase()
    {
        QVERIFY2(QFileInfo::exists(LauncherPath()), qPrintable(LauncherPath()));
        const QStringList Sources{"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:d=3",
                                  "-f", "lavfi", "-i", "sine=d=3"};
        QCOMPARE(RunProgram(FfmpegPath(), Sources + QStringList{"-vcodec", "mpeg4", "-acodec", "aac", Clips.filePath("clip.mov")}).ExitCode, 0);
        QCOMPARE(RunProgram(FfmpegPath(), Sources + QStringList{"-f", "asf", "-vcodec", "wmv2", "-acodec", "wmav2",
                                                               Clips.filePath("clip.wmv")}).ExitCode, 0);
        // A WMV cut off after its header was written: the header says 3 s, the frames hold less.
        QVERIFY(QFile::copy(Clips.filePath("clip.wmv"), Clips.filePath("lying.wmv")));
        QFile Lying(Clips.filePath("lying.wmv"));
        QVERIFY(Lying.resize(Lying.size() / 2));
    }

    void EachRowIsWholeOrFails_data()
    {
        QTest::addColumn<QString>("Input");  // named for what the converter does to its output
        QTest::addColumn<QString>("Clip");
        QTest::addColumn<bool>("Made");
        QTest::addColumn<bool>("Spares"); // checked on spare ffprobes, started while it converts
        struct TCase {
            const char* Name;
            const char* Input;
            const char* Clip;
            bool Made;
        };
        static const TCase Cases[] = {
            {"whole, to WMV", "whole.mov", "clip.mov", true},
            {"whole, to MOV", "whole.wmv", "clip.wmv", true},
            {"cut off at 60 %, exit 0", "cut.mov", "clip.mov", false},
            {"a MOV without its index, exit 0", "noindex.wmv", "clip.wmv", false},
            {"nothing written, exit 0", "nothing.mov", "clip.mov", false},
            {"an empty file, exit 0", "empty.wmv", "clip.wmv", false},
            {"not a video, exit 0", "garbage.mov", "clip.mov", false},
            // A newline in the name goes through the hidden name, the check and the naming intact.
            {"whole, a newline in its name", "whole\nnight.mov", "clip.mov", true},
            {"cut off, a newline in its name", "cut\nnight.mov", "clip.mov", false},
            {"a header that says more than its frames", "lying.wmv", "lying.wmv", true},
            // Converted in parts: the join copies and tells only its own few packets' time, so the
            // parts' account must measure it.
            {"in parts, whole, to WMV", "parts-whole.mov", "clip.mov", true},
            {"in parts, whole, to MOV", "parts-whole.wmv", "clip.wmv", true},
            {"in parts, the join cut off at 60 %, to WMV, exit 0", "parts-cutjoin.mov", "clip.mov", false},
            {"in parts, the join cut off at 60 %, to MOV, exit 0", "parts-cutjoin.wmv", "clip.wmv", false},
        };
        for (const bool Spares : {false, true})
            for (const TCase& Case : Cases)
                QTest::newRow(qPrintable(QString::fromUtf8(Case.Name) + (Spares ? ", on a spare" : "")))
                    << QString::fromUtf8(Case.Input) << QString::fromUtf8(Case.Clip) << Case.Made << Spares;
    }
    void EachRowIsWholeOrFails()
    {
        QFETCH(QString, Input);
        QFETCH(QString, Clip);
        QFETCH(bool, Made);
        QFETCH(bool, Spares);
        TBatchFolders Folders;
        const QString Converter = WriteFakeConverter(Folders.ConverterDir, SpoilingConverter());
        const QString InputFile = Folders.InputDir + u'/' + Input;
        QVERIFY(QFile::copy(Clips.filePath(Clip), InputFile));
        const bool ToMov = Input.endsWith(".wmv");
        TVideoListModel List(ToMov ? TDirection::WmvToMov : TDirection::MovToWmv);
        List.Append(InputFile, QString());
        TBatchOptions Options{1, 50};
        Options.OutputProbe = FfprobePath();
        if (Spares) {
            Options.ProbeSparePreload = SpareLibrary();
            Options.ProbeSpares = 4;
        }
        if (Input.startsWith(u"parts-")) {
            Options.MaxRuns = 4;
            Options.SplitLongFiles = true;
            Options.SegmentLimits = {1000000, 500000, 2};
            Options.MovSegmentLimits = Options.SegmentLimits;
            if (Input.contains(u"cutjoin"))
                QVERIFY(QFile(Converter + QStringLiteral(".cut-join")).open(QIODevice::WriteOnly));
        }
        TBatchRun Batch(Converter, List, Folders.OutputDir, Options);
        QVERIFY(Batch.Start());
        QVERIFY(FinishBatch(Batch, 60000));
        const QString Output = QFileInfo(Input).completeBaseName() + (ToMov ? ".mov" : ".wmv");
        const QStringList Entries =
            QDir(Folders.OutputDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        if (!Made) {
            QCOMPARE(List.Row(0).State, TVideoRowState::Failed);
            QVERIFY2(List.Row(0).FailureReason.startsWith("Can't decode file.\n"), qPrintable(List.Row(0).FailureReason));
            // The hidden name is the program's own: the user is told of the output's name.
            QVERIFY2(!List.Row(0).FailureReason.contains(".tavrelo-"), qPrintable(List.Row(0).FailureReason));
            QCOMPARE(Entries, QStringList());
            return;
        }
        QVERIFY2(List.Row(0).State == TVideoRowState::Made, qPrintable(List.Row(0).FailureReason));
        QCOMPARE(Entries, QStringList{Output});
        // Whole as ffprobe sees it, dated as its input.
        const TRunResult Probe = RunProgram(FfprobePath(), {"-v", "error", "-show_entries", "format=duration", "-of",
                                                            "csv=p=0", Folders.OutputDir + u'/' + Output});
        QCOMPARE(Probe.ExitCode, 0);
        QVERIFY2(Probe.Output.trimmed().toDouble() > 1.0, qPrintable(Probe.Output));
        QCOMPARE(QFileInfo(Folders.OutputDir + u'/' + Output).lastModified(), QFileInfo(InputFile).lastModified());
    }

    void SparesLastNoLongerThanTheConverters_data()
    {
        // Ended once the first row is made, the others at work (their checks too, some told
        // already and not yet handled): by Stop, or as the window's close (and a quit signal)
        // ends it; a few times, as the checks' ends fall where they fall.
        QTest::addColumn<bool>("Stop");
        QTest::addColumn<TBatchEnd>("End");
        QTest::newRow("to its end") << false << TBatchEnd::Finished;
        QTest::newRow("stopped") << true << TBatchEnd::Stopped;
        QTest::newRow("closed") << true << TBatchEnd::Closed;
    }
    // Spares wait while converters run, one for each at most; none is left once the last has
    // ended, nor after a stop.
    void SparesLastNoLongerThanTheConverters()
    {
        QFETCH(bool, Stop);
        QFETCH(TBatchEnd, End);
        for (int Round = 0; Round < (Stop ? 6 : 1); ++Round) {
            TBatchFolders Folders;
            const QString Converter = WriteFakeConverter(Folders.ConverterDir, SpoilingConverter());
            TVideoListModel List(TDirection::MovToWmv);
            for (const QString Name : {"a.mov", "b.mov", "c.mov", "d.mov", "e.mov"}) {
                QVERIFY(QFile::copy(Clips.filePath("clip.mov"), Folders.InputDir + u'/' + Name));
                List.Append(Folders.InputDir + u'/' + Name, QString());
            }
            TBatchOptions Options{2, 50};
            Options.OutputProbe = FfprobePath();
            Options.ProbeSparePreload = SpareLibrary();
            Options.ProbeSpares = 8;
            TBatchRun Batch(Converter, List, Folders.OutputDir, Options);
            int MostSpares = 0;
            QStringList Faults;
            const auto Look = [&] {
                MostSpares = std::max(MostSpares, Batch.SpareCount());
                if (Batch.SpareCount() > Batch.RunningCount())
                    Faults << QStringLiteral("%1 spares beside %2 converters").arg(Batch.SpareCount()).arg(Batch.RunningCount());
                if (!Batch.IsBusy())
                    Faults << QStringLiteral("a row ended after the batch");
            };
            connect(&Batch, &TBatchRun::RowStarted, this, Look);
            connect(&Batch, &TBatchRun::RowEnded, this, Look);
            QList<pid_t> LeftAtWorkDone{-1};
            connect(&Batch, &TBatchRun::WorkDone, this, [&] { LeftAtWorkDone = ProbesAtWork(); });
            bool Stopped = false;
            connect(&Batch, &TBatchRun::RowMade, this, [&] {
                if (Stop && !std::exchange(Stopped, true))
                    Batch.Stop(End);
            });
            QVERIFY(Batch.Start());
            QVERIFY(FinishBatch(Batch, 60000));
            // A check that was told before the end is no longer its row's.
            QTest::qWait(100);
            QCOMPARE(Faults.join(u'|'), QString());
            QVERIFY(MostSpares > 0);
            QCOMPARE(ProbesAtWork(), QList<pid_t>());
            QCOMPARE(Batch.SpareCount(), 0);
            QCOMPARE(Batch.RunningCount(), 0);
            if (!Stop) {
                QCOMPARE(LeftAtWorkDone, QList<pid_t>());
                QCOMPARE(Batch.MadeOutputs().size(), 5);
                continue;
            }
            for (int Row = 0; Row < List.RowCount(); ++Row)
                QVERIFY2(List.Row(Row).State != TVideoRowState::Failed, qPrintable(List.Row(Row).FailureReason));
        }
    }
};

QTEST_GUILESS_MAIN(TWholeOutputsTest)
#include "tst_wholeoutputs.moc"
