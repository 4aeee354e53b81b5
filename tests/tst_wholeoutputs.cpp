// A file takes its output's name only once it is whole: converters that say all went well but
// leave their output cut off, without its index or not at all fail their rows and leave
// nothing under an output's name; an input whose header lies about its length still makes a
// whole output.
#include "tests/support/BatchSupport.h"
#include "tests/support/TestSupport.h"

#include "batch/BatchRun.h"
#include "batch/VideoListModel.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {
QString LauncherPath() { return BuiltProgramDir() + QStringLiteral("tavrelo.dll"); }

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
        QTest::newRow("whole, to WMV") << "whole.mov" << "clip.mov" << true;
        QTest::newRow("whole, to MOV") << "whole.wmv" << "clip.wmv" << true;
        QTest::newRow("cut off at 60 %, exit 0") << "cut.mov" << "clip.mov" << false;
        QTest::newRow("a MOV without its index, exit 0") << "noindex.wmv" << "clip.wmv" << false;
        QTest::newRow("nothing written, exit 0") << "nothing.mov" << "clip.mov" << false;
        QTest::newRow("an empty file, exit 0") << "empty.wmv" << "clip.wmv" << false;
        QTest::newRow("not a video, exit 0") << "garbage.mov" << "clip.mov" << false;
        // A newline in the name goes through the hidden name, the check and the naming intact.
        QTest::newRow("whole, a newline in its name") << "whole\nnight.mov" << "clip.mov" << true;
        QTest::newRow("cut off, a newline in its name") << "cut\nnight.mov" << "clip.mov" << false;
        QTest::newRow("a header that says more than its frames") << "lying.wmv" << "lying.wmv" << true;
        // Converted in parts: the join copies and tells only its own few packets' time, so the
        // parts' account must measure it.
        QTest::newRow("in parts, whole, to WMV") << "parts-whole.mov" << "clip.mov" << true;
        QTest::newRow("in parts, whole, to MOV") << "parts-whole.wmv" << "clip.wmv" << true;
        QTest::newRow("in parts, the join cut off at 60 %, to WMV, exit 0") << "parts-cutjoin.mov" << "clip.mov" << false;
        QTest::newRow("in parts, the join cut off at 60 %, to MOV, exit 0") << "parts-cutjoin.wmv" << "clip.wmv" << false;
    }
    void EachRowIsWholeOrFails()
    {
        QFETCH(QString, Input);
        QFETCH(QString, Clip);
        QFETCH(bool, Made);
        TBatchFolders Folders;
        const QString Converter = WriteFakeConverter(Folders.ConverterDir, SpoilingConverter());
        const QString InputFile = Folders.InputDir + u'/' + Input;
        QVERIFY(QFile::copy(Clips.filePath(Clip), InputFile));
        const bool ToMov = Input.endsWith(".wmv");
        TVideoListModel List(ToMov ? TDirection::WmvToMov : TDirection::MovToWmv);
        List.Append(InputFile, QString());
        TBatchOptions Options{1, 50};
        Options.OutputProbe = FfprobePath();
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
};

QTEST_GUILESS_MAIN(TWholeOutputsTest)
#include "tst_wholeoutputs.moc"
