// One long MOV converted to WMV in parts at once and joined, against the real launcher and
// FFmpeg: the same frames at the same times as a single pass, the sound whole and in step, no
// hidden part left behind whatever happens, and a failing part failing the whole file.
#include "tests/support/BatchSupport.h"
#include "tests/support/TestSupport.h"

#include "batch/BatchRun.h"
#include "batch/Direction.h"
#include "batch/SegmentedRun.h"
#include "batch/VideoListModel.h"
#include "converter/ConverterCommand.h"

#include <functional>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <csignal>

namespace {
constexpr int RunTimeoutMs = 120000;

QString LauncherPath() { return BuiltProgramDir() + QStringLiteral("tavrelo.dll"); }

// Limits small enough for clips of a few seconds.
TSegmentLimits TestLimits() { return {1000000, 500000}; }

// Makes a clip with FFmpeg from lavfi sources: Video and Audio are the sources' texts (empty:
// none), Options the rest before the path.
bool MakeClip(const QString& Path, const QString& Video, const QString& Audio, const QStringList& Options)
{
    QStringList Arguments{"-nostdin", "-v", "error", "-y"};
    if (!Video.isEmpty())
        Arguments << "-f" << "lavfi" << "-i" << Video;
    if (!Audio.isEmpty())
        Arguments << "-f" << "lavfi" << "-i" << Audio;
    Arguments << Options << Path;
    const TRunResult Made = RunProgram(FfmpegPath(), Arguments);
    if (Made.ExitCode != 0)
        qWarning("could not make %s: %s", qPrintable(Path), qPrintable(Made.Output));
    return Made.ExitCode == 0;
}

// The header's duration (mvhd) set to one unit: a MOV whose header lies about its length.
bool BreakHeaderDuration(const QString& Path)
{
    QFile File(Path);
    if (!File.open(QIODevice::ReadWrite))
        return false;
    QByteArray Bytes = File.readAll();
    const qsizetype At = Bytes.indexOf("mvhd");
    if (At < 0 || Bytes.at(At + 4) != 0)
        return false;
    // version 0: version and flags (4), creation (4), modification (4), time scale (4), duration
    const qsizetype Duration = At + 4 + 4 + 4 + 4 + 4;
    Bytes[Duration] = 0;
    Bytes[Duration + 1] = 0;
    Bytes[Duration + 2] = 0;
    Bytes[Duration + 3] = 1;
    File.seek(0);
    return File.write(Bytes) == Bytes.size();
}

// Runs the converter the program's way for a single pass.
bool ConvertOnce(const QString& Input, const QString& Output)
{
    const TRunResult Run = RunProgram(
        LauncherPath(), ConverterArguments(Input, Traits(TDirection::MovToWmv).OutputOptions, Output));
    if (Run.ExitCode != 0)
        qWarning("single pass failed: %s", qPrintable(Run.Output.right(2000)));
    return Run.ExitCode == 0;
}

// What ffprobe tells of a stream's packets: their times in the stream's time base.
QStringList PacketTimes(const QString& Path, const char* Stream)
{
    const TRunResult Run = RunProgram(FfprobePath(), {"-v", "error", "-select_streams", Stream, "-show_entries",
                                                      "packet=pts", "-of", "csv=p=0", Path});
    return Run.Output.split(u'\n', Qt::SkipEmptyParts);
}

struct TAudioSpan {
    double Start = -1;
    double Duration = -1;
    double FrameLength = 0;
};

TAudioSpan AudioSpan(const QString& Path)
{
    TAudioSpan Span;
    const TRunResult Run = RunProgram(FfprobePath(), {"-v", "error", "-select_streams", "a", "-show_entries",
                                                      "stream=start_time,duration", "-of", "csv=p=0", Path});
    const QStringList Fields = Run.Output.trimmed().split(u',');
    if (Fields.size() == 2) {
        Span.Start = Fields[0].toDouble();
        Span.Duration = Fields[1].toDouble();
    }
    const TRunResult First = RunProgram(FfprobePath(), {"-v", "error", "-select_streams", "a", "-read_intervals",
                                                        "%+#1", "-show_entries", "packet=duration_time", "-of",
                                                        "csv=p=0", Path});
    Span.FrameLength = First.Output.trimmed().toDouble();
    return Span;
}

// Whatever a folder holds, hidden files included.
QStringList FolderEntries(const QString& Folder)
{
    return QDir(Folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Runs the event loop until the run is over.
bool RunToEnd(TSegmentedRun& Run)
{
    return WaitUntil([&] {
        Run.Poll();
        return !Run.IsRunning();
    }, RunTimeoutMs);
}

bool ProcessGone(qint64 Pid)
{
    errno = 0;
    return ::kill(pid_t(Pid), 0) == -1 && errno == ESRCH;
}

// A converter that acts as the real one, but in one phase of a file in parts (look, video,
// audio, join, or single for a whole run) does what Act says: "fail" writes a little of its
// output, says why and fails; "full" does so for a full disk; "hang" writes a little and waits; "lose" deletes the input after
// acting as the real one. After a progress line, "killed" writes a little and is killed,
// "silent" writes a little and fails, "empty" leaves an empty output, "none" no output, and
// both exit with 0.
QString WritePhaseConverter(const QString& Folder, const QString& Phase, const QByteArray& Act)
{
    WriteFile(Folder + QStringLiteral("act"), Act);
    const QByteArray ActFile = ShellQuoted(Folder + QStringLiteral("act"));
    const QByteArray Script =
        "#!/bin/sh\n"
        "for Last; do :; done\n"
        "case \"$*\" in *framecrc*) P=look;; *concat*) P=join;; -an\\ *) P=video;; -vn\\ *) P=audio;; *) P=single;; esac\n"
        "A=$(cat " + ActFile + " 2>/dev/null)\n"
        "if [ \"$P\" = " + Phase.toUtf8() + " ]; then\n"
        "  case $A in\n"
        "  fail) printf 'part' > \"$Last\"; echo \"$P: Input/output error\" >&2; exit 1;;\n"
        "  full) printf 'part' > \"$Last\"; echo \"$P: No space left on device\" >&2; exit 1;;\n"
        "  hang) printf 'part' > \"$Last\"; exec sleep 120;;\n"
        "  lose) " + ShellQuoted(LauncherPath()) + " \"$@\"; R=$?; for A; do case $Prev in -i) rm -f \"$A\";; esac; Prev=$A; done; exit $R;;\n"
        "  killed|silent|empty|none) echo 'frame=    1 fps=0.0 q=4.0 size=       0kB time=00:00:00.04 bitrate=N/A speed=1x'\n"
        "    case $A in\n"
        "    killed) printf 'part' > \"$Last\"; kill -9 $$;;\n"
        "    silent) printf 'part' > \"$Last\"; exit 1;;\n"
        "    empty) : > \"$Last\"; exit 0;;\n"
        "    none) rm -f \"$Last\"; exit 0;;\n"
        "    esac;;\n"
        "  esac\n"
        "fi\n"
        "exec " + ShellQuoted(LauncherPath()) + " \"$@\"\n";
    return WriteFakeConverter(Folder, Script);
}
}

class TSegmentedRunTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void PartsJoinAsOnePass_data();
    void PartsJoinAsOnePass();
    void FilesThatGainNothingRunOnce_data();
    void FilesThatGainNothingRunOnce();
    void FailingPhaseFailsTheFile_data();
    void FailingPhaseFailsTheFile();
    void StopInEachPhase_data();
    void StopInEachPhase();
    void OnlyALongFileIsLookedAt_data();
    void OnlyALongFileIsLookedAt();
    void PauseHoldsEveryPart();
    void APauseJustAsAPhaseEndsHoldsTheNext_data();
    void APauseJustAsAPhaseEndsHoldsTheNext();
    void HiddenNamesAvoidEveryFileOfTheirStem();
    void BatchSplitsOnlyIntoIdleCores_data();
    void BatchSplitsOnlyIntoIdleCores();
    void BatchRowFailsWithItsPartsReason();
    void BatchRowWithAHungPart();
    void BatchRowInPartsOnAFullDisk();
    void BatchRowInPartsFailsAsASingleRun_data();
    void BatchRowInPartsFailsAsASingleRun();
    void BatchPauseHoldsEveryPhase();
    void BatchStopEndsEveryPart_data();
    void BatchStopEndsEveryPart();
    void BatchRowPastFourGibibytes();
    void APartTellsItsTimeFromItsStart();
    void ProgressAddsThePartsTimes();

private:
    QTemporaryDir Clips;
    QString Clip(const QString& Name) const { return Clips.filePath(Name); }
};

void TSegmentedRunTest::initTestCase()
{
    QVERIFY2(QFileInfo::exists(LauncherPath()), qPrintable(LauncherPath()));
    QVERIFY(Clips.isValid());
    const QString Picture = QStringLiteral("testsrc2=size=320x240:rate=25");
    const QString Sound = QStringLiteral("sine=frequency=440:sample_rate=44100");
    const QStringList H264{"-c:v", "libx264", "-preset", "veryfast", "-g", "50", "-pix_fmt", "yuv420p"};
    // Constant rate, B-frames, key frames every 2 s.
    QVERIFY(MakeClip(Clip("constant.mov"), Picture, Sound, QStringList{"-t", "6"} + H264 + QStringList{"-c:a", "aac"}));
    // Frames dropped here and there, and every other one around the middle, where a cut
    // would go, kept at their own times: a phone's variable rate.
    QVERIFY(MakeClip(Clip("variable.mov"), QStringLiteral("testsrc2=size=320x240:rate=30"),
                     QStringLiteral("sine=frequency=440:sample_rate=48000"),
                     QStringList{"-t", "6", "-vf", "select='not(between(n,75,105)*mod(n,2))*not(eq(mod(n,11),5))'",
                                 "-vsync", "vfr"} + H264 + QStringList{"-c:a", "aac"}));
    QVERIFY(MakeClip(Clip("picture only.mov"), Picture, {}, QStringList{"-t", "6"} + H264));
    // A phone held upright: the picture is stored on its side, with a rotation to show it by.
    // FFmpeg sets the rotation when it copies the streams, not when it encodes them.
    QVERIFY(MakeClip(Clip("unrotated.mov"), Picture, Sound, QStringList{"-t", "6"} + H264 + QStringList{"-c:a", "aac"}));
    QCOMPARE(RunProgram(FfmpegPath(), {"-nostdin", "-v", "error", "-y", "-i", Clip("unrotated.mov"), "-c", "copy",
                                       "-metadata:s:v:0", "rotate=90", Clip("rotated.mov")})
                 .ExitCode,
             0);
    // Both streams start three seconds in; with AAC, the picture 24 ms after the sound.
    QVERIFY(MakeClip(Clip("starts late.mov"), Picture, Sound,
                     QStringList{"-t", "6"} + H264 + QStringList{"-c:a", "pcm_s16le", "-output_ts_offset", "3"}));
    QVERIFY(MakeClip(Clip("late start.mov"), Picture, Sound,
                     QStringList{"-t", "6"} + H264 + QStringList{"-c:a", "aac", "-output_ts_offset", "3"}));
    // The picture starts half a second after the sound: an edit list.
    QVERIFY(MakeClip(Clip("late picture.mov"), Picture, Sound,
                     QStringList{"-t", "6", "-vf", "setpts=PTS+0.5/TB"} + H264 + QStringList{"-c:a", "aac"}));
    QVERIFY(MakeClip(Clip("wrong header.mov"), Picture, Sound, QStringList{"-t", "6"} + H264 + QStringList{"-c:a", "aac"}));
    QVERIFY(BreakHeaderDuration(Clip("wrong header.mov")));
    QVERIFY(MakeClip(Clip("short.mov"), Picture, Sound, QStringList{"-t", "0.8"} + H264 + QStringList{"-c:a", "aac"}));
    QVERIFY(MakeClip(Clip("sound only.mov"), {}, Sound, QStringList{"-t", "6", "-c:a", "aac"}));
}

void TSegmentedRunTest::PartsJoinAsOnePass_data()
{
    QTest::addColumn<QString>("Name");
    QTest::addColumn<int>("Cores");
    QTest::newRow("constant rate, 2 cores") << "constant.mov" << 2;
    QTest::newRow("constant rate, 3 cores") << "constant.mov" << 3;
    QTest::newRow("variable rate, 2 cores") << "variable.mov" << 2;
    QTest::newRow("variable rate, 4 cores") << "variable.mov" << 4;
    QTest::newRow("picture only") << "picture only.mov" << 2;
    QTest::newRow("rotation tag") << "rotated.mov" << 2;
    QTest::newRow("edit list, picture late") << "late picture.mov" << 3;
    QTest::newRow("both streams start late") << "starts late.mov" << 2;
    QTest::newRow("duration wrong in the header") << "wrong header.mov" << 2;
}

void TSegmentedRunTest::PartsJoinAsOnePass()
{
    QFETCH(QString, Name);
    QFETCH(int, Cores);
    QTemporaryDir Out;
    const QString Single = Out.filePath(QStringLiteral("single.wmv"));
    QVERIFY(ConvertOnce(Clip(Name), Single));
    QDir().mkpath(Out.filePath(QStringLiteral("parts")));
    const QString Joined = Out.filePath(QStringLiteral("parts/joined.wmv"));

    TSegmentedRun Run(LauncherPath(), Clip(Name), Joined, Cores, TestLimits());
    QVERIFY(Run.Start());
    QVERIFY(RunToEnd(Run));
    QVERIFY2(Run.Succeeded(), qPrintable(Run.FailureReason()));
    QVERIFY2(Run.VideoPartCount() >= 2, "the file was not cut");
    QVERIFY(Run.VideoPartCount() <= Cores);

    // Frame by frame: as many, at the same times.
    const QStringList SingleFrames = PacketTimes(Single, "v");
    const QStringList JoinedFrames = PacketTimes(Joined, "v");
    QVERIFY(SingleFrames.size() > 100);
    QCOMPARE(JoinedFrames.size(), SingleFrames.size());
    QCOMPARE(JoinedFrames, SingleFrames);
    // The same picture size: a rotation is applied alike.
    auto Size = [](const QString& Path) {
        return RunProgram(FfprobePath(), {"-v", "error", "-select_streams", "v", "-show_entries", "stream=width,height",
                                          "-of", "csv=p=0", Path})
            .Output.trimmed();
    };
    QCOMPARE(Size(Joined), Size(Single));
    // The sound whole and in step: its start and length within one of its frames.
    const TAudioSpan SingleAudio = AudioSpan(Single);
    const TAudioSpan JoinedAudio = AudioSpan(Joined);
    QCOMPARE(JoinedAudio.Start < 0, SingleAudio.Start < 0);
    if (SingleAudio.Start >= 0) {
        QVERIFY(SingleAudio.FrameLength > 0);
        QVERIFY2(qAbs(JoinedAudio.Start - SingleAudio.Start) <= SingleAudio.FrameLength,
                 qPrintable(QStringLiteral("%1 against %2").arg(JoinedAudio.Start).arg(SingleAudio.Start)));
        QVERIFY2(qAbs(JoinedAudio.Duration - SingleAudio.Duration) <= SingleAudio.FrameLength,
                 qPrintable(QStringLiteral("%1 against %2").arg(JoinedAudio.Duration).arg(SingleAudio.Duration)));
    }
    // Read without a warning, and decoded to the end without an error.
    const TRunResult Probed = RunProgram(FfprobePath(), {"-v", "warning", "-show_format", "-show_streams", Joined});
    QCOMPARE(Probed.ExitCode, 0);
    QVERIFY2(!Probed.Output.contains(QLatin1String("[")) || Probed.Output.startsWith(QLatin1String("[STREAM]")),
             qPrintable(Probed.Output.left(500)));
    const TRunResult Warnings = RunProgram(FfprobePath(), {"-v", "warning", Joined});
    QVERIFY2(Warnings.Output.trimmed().isEmpty(), qPrintable(Warnings.Output));
    const TRunResult Decoded = RunProgram(FfmpegPath(), {"-nostdin", "-v", "error", "-i", Joined, "-f", "null", "-"});
    QCOMPARE(Decoded.ExitCode, 0);
    QVERIFY2(Decoded.Output.trimmed().isEmpty(), qPrintable(Decoded.Output));
    // Nothing beside the output.
    QCOMPARE(FolderEntries(Out.filePath(QStringLiteral("parts"))), QStringList{"joined.wmv"});
    QCOMPARE(Run.PositionMs(), *Run.DurationMs());
}

void TSegmentedRunTest::FilesThatGainNothingRunOnce_data()
{
    QTest::addColumn<QString>("Name");
    QTest::addColumn<int>("Cores");
    QTest::newRow("shorter than the least worth cutting") << "short.mov" << 2;
    QTest::newRow("sound only") << "sound only.mov" << 2;
    QTest::newRow("one core") << "constant.mov" << 1;
    QTest::newRow("picture a fraction of a frame after the sound") << "late start.mov" << 2;
}

void TSegmentedRunTest::FilesThatGainNothingRunOnce()
{
    QFETCH(QString, Name);
    QFETCH(int, Cores);
    QTemporaryDir Out;
    const QString Output = Out.filePath(QStringLiteral("out.wmv"));
    TSegmentedRun Run(LauncherPath(), Clip(Name), Output, Cores, TestLimits());
    QVERIFY(Run.Start());
    QVERIFY(WaitUntil([&] { Run.Poll(); return Run.Phase() != TSegmentedRun::TPhase::Look; }, RunTimeoutMs));
    QCOMPARE(Run.Phase(), TSegmentedRun::TPhase::Single);
    QCOMPARE(Run.RunningCount(), 1);
    QVERIFY(RunToEnd(Run));
    QVERIFY2(Run.Succeeded(), qPrintable(Run.FailureReason()));
    QCOMPARE(Run.VideoPartCount(), 0);
    QCOMPARE(FolderEntries(Out.path()), QStringList{"out.wmv"});
    const QString Single = Clips.filePath(QStringLiteral("once ") + Name + QStringLiteral(".wmv"));
    QVERIFY(ConvertOnce(Clip(Name), Single));
    QCOMPARE(PacketTimes(Output, "a"), PacketTimes(Single, "a"));
    QCOMPARE(PacketTimes(Output, "v"), PacketTimes(Single, "v"));
}

void TSegmentedRunTest::FailingPhaseFailsTheFile_data()
{
    QTest::addColumn<QString>("Phase");
    QTest::addColumn<QString>("Act");
    QTest::addColumn<bool>("Made");
    // A look that fails gives way to a single run, which makes the output.
    QTest::newRow("look fails") << "look" << "fail" << true;
    QTest::newRow("a video part fails") << "video" << "fail" << false;
    QTest::newRow("the audio part fails") << "audio" << "fail" << false;
    QTest::newRow("the join fails (disk full)") << "join" << "fail" << false;
    QTest::newRow("the input is gone after the look") << "look" << "lose" << false;
}

void TSegmentedRunTest::FailingPhaseFailsTheFile()
{
    QFETCH(QString, Phase);
    QFETCH(QString, Act);
    QFETCH(bool, Made);
    TBatchFolders Folders;
    const QString Converter = WritePhaseConverter(Folders.ConverterDir, Phase, Act.toUtf8());
    const QString Input = Folders.InputDir + QStringLiteral("/in.mov");
    QVERIFY(QFile::copy(Clip(QStringLiteral("constant.mov")), Input));
    const QString Output = Folders.Output(QStringLiteral("in.wmv"));

    TSegmentedRun Run(Converter, Input, Output, 2, TestLimits());
    QSignalSpy Finished(&Run, &TSegmentedRun::Finished);
    QVERIFY(Run.Start());
    QVERIFY(RunToEnd(Run));
    QCOMPARE(Finished.count(), 1);
    QCOMPARE(Run.Succeeded(), Made);
    if (Made) {
        QCOMPARE(Run.VideoPartCount(), 0);
        QCOMPARE(FolderEntries(Folders.OutputDir), QStringList{"in.wmv"});
        return;
    }
    // The reason is the failing run's own last line; nothing is left on disk.
    QVERIFY(!Run.FailureReason().isEmpty());
    if (Act == QLatin1String("fail"))
        QCOMPARE(Run.FailureReason(), Phase + QStringLiteral(": Input/output error"));
    else
        QVERIFY2(Run.FailureReason().contains(QLatin1String("No such file")), qPrintable(Run.FailureReason()));
    QCOMPARE(FolderEntries(Folders.OutputDir), QStringList());
    QCOMPARE(Run.RunningCount(), 0);
}

// A file too short to gain goes on as the one pass it began as, with no look at it; a longer
// one is looked at and cut, the pass begun giving way.
void TSegmentedRunTest::OnlyALongFileIsLookedAt_data()
{
    QTest::addColumn<qint64>("MinDurationUs");
    QTest::addColumn<QStringList>("Runs");
    QTest::addColumn<int>("VideoParts");
    QTest::newRow("short") << qint64(600000000) << QStringList{"single"} << 0;
    QTest::newRow("long") << TestLimits().MinDurationUs << QStringList{"single", "look"} << 2;
}

void TSegmentedRunTest::OnlyALongFileIsLookedAt()
{
    QFETCH(qint64, MinDurationUs);
    QFETCH(QStringList, Runs);
    QFETCH(int, VideoParts);
    QTemporaryDir Root;
    const QString Log = Root.filePath(QStringLiteral("runs"));
    const QString Converter = WriteFakeConverter(
        Root.path() + u'/',
        "case \"$*\" in *framecrc*) P=look;; *concat*) P=join;; -an\\ *) P=video;; -vn\\ *) P=audio;; *) P=single;; "
        "esac\necho $P >> " + ShellQuoted(Log) + "\nexec " + ShellQuoted(LauncherPath()) + " \"$@\"\n");
    const QString Output = Root.filePath(QStringLiteral("in.wmv"));
    TSegmentedRun Run(Converter, Clip(QStringLiteral("constant.mov")), Output, 2,
                      {MinDurationUs, TestLimits().MinSegmentUs});
    QVERIFY(Run.Start());
    QVERIFY(RunToEnd(Run));
    QVERIFY(Run.Succeeded());
    QCOMPARE(Run.VideoPartCount(), VideoParts);
    QFile Said(Log);
    QVERIFY(Said.open(QIODevice::ReadOnly));
    const QStringList Started = QString::fromUtf8(Said.readAll()).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(Started.mid(0, Runs.size()), Runs);
    if (VideoParts == 0)
        QCOMPARE(Started, Runs);
}

void TSegmentedRunTest::StopInEachPhase_data()
{
    QTest::addColumn<QString>("Phase");
    QTest::addColumn<TSegmentedRun::TPhase>("RunPhase");
    QTest::newRow("look") << "look" << TSegmentedRun::TPhase::Look;
    QTest::newRow("video parts") << "video" << TSegmentedRun::TPhase::Parts;
    QTest::newRow("audio part") << "audio" << TSegmentedRun::TPhase::Parts;
    QTest::newRow("join") << "join" << TSegmentedRun::TPhase::Join;
}

void TSegmentedRunTest::StopInEachPhase()
{
    QFETCH(QString, Phase);
    QFETCH(TSegmentedRun::TPhase, RunPhase);
    TBatchFolders Folders;
    const QString Converter = WritePhaseConverter(Folders.ConverterDir, Phase, "hang");
    const QString Output = Folders.Output(QStringLiteral("clip.wmv"));

    TSegmentedRun Run(Converter, Clip(QStringLiteral("constant.mov")), Output, 2, TestLimits());
    QSignalSpy Finished(&Run, &TSegmentedRun::Finished);
    QVERIFY(Run.Start());
    // Held in that phase, with its hanging run's file on disk.
    QVERIFY(WaitUntil([&] {
        Run.Poll();
        return Run.Phase() == RunPhase && !FolderEntries(Folders.OutputDir).isEmpty();
    }, RunTimeoutMs));
    const QList<qint64> Pids = Run.RunningProcessIds();
    QVERIFY(!Pids.isEmpty());
    QVERIFY(!FolderEntries(Folders.OutputDir).isEmpty());

    Run.Terminate();
    QVERIFY(!Run.IsRunning());
    QVERIFY(!Run.Succeeded());
    QCOMPARE(Finished.count(), 1);
    for (const qint64 Pid : Pids)
        QVERIFY2(ProcessGone(Pid), qPrintable(QString::number(Pid)));
    QCOMPARE(FolderEntries(Folders.OutputDir), QStringList());
    QVERIFY(ChildProcesses().isEmpty());
}

void TSegmentedRunTest::PauseHoldsEveryPart()
{
    QTemporaryDir Out;
    TSegmentedRun Run(LauncherPath(), Clip(QStringLiteral("constant.mov")), Out.filePath(QStringLiteral("o.wmv")), 2,
                      TestLimits());
    QVERIFY(Run.Start());
    QVERIFY(WaitUntil([&] { Run.Poll(); return Run.Phase() == TSegmentedRun::TPhase::Parts; }, RunTimeoutMs));
    const QList<qint64> Pids = Run.RunningProcessIds();
    QCOMPARE(Pids.size(), 3); // two video parts and the audio
    Run.Pause();
    for (const qint64 Pid : Pids)
        QTRY_COMPARE_WITH_TIMEOUT(ProcessState(pid_t(Pid)), 'T', 5000);
    Run.Resume();
    for (const qint64 Pid : Pids)
        QTRY_VERIFY_WITH_TIMEOUT(ProcessState(pid_t(Pid)) != 'T', 5000);
    QVERIFY(RunToEnd(Run));
    QVERIFY2(Run.Succeeded(), qPrintable(Run.FailureReason()));
}

void TSegmentedRunTest::APauseJustAsAPhaseEndsHoldsTheNext_data()
{
    QTest::addColumn<TSegmentedRun::TPhase>("Ended");
    QTest::addColumn<TSegmentedRun::TPhase>("Next");
    QTest::newRow("the first pass has told the duration") << TSegmentedRun::TPhase::Single << TSegmentedRun::TPhase::Look;
    QTest::newRow("the look has ended") << TSegmentedRun::TPhase::Look << TSegmentedRun::TPhase::Parts;
    QTest::newRow("the parts have ended") << TSegmentedRun::TPhase::Parts << TSegmentedRun::TPhase::Join;
}

// Paused when a phase is over but before the program has noticed it: the next phase starts
// held, and nothing converts until Resume.
void TSegmentedRunTest::APauseJustAsAPhaseEndsHoldsTheNext()
{
    QFETCH(TSegmentedRun::TPhase, Ended);
    QFETCH(TSegmentedRun::TPhase, Next);
    TBatchFolders Folders;
    // The first pass tells the duration and waits, as FFmpeg does in its first second.
    const QString Told = Folders.Root.filePath(QStringLiteral("told"));
    const QString Converter = WriteFakeConverter(
        Folders.ConverterDir,
        "case \"$*\" in *framecrc*|*concat*|-an\\ *|-vn\\ *) exec " + ShellQuoted(LauncherPath()) + " \"$@\";; esac\n"
        "echo '  Duration: 00:00:06.00, start: 0.000000, bitrate: 300 kb/s'; : > " + ShellQuoted(Told) + "\n"
        "exec sleep 120\n");
    TSegmentedRun Run(Converter, Clip(QStringLiteral("constant.mov")), Folders.Output(QStringLiteral("c.wmv")), 2,
                      TestLimits());
    QVERIFY(Run.Start());
    if (Ended == TSegmentedRun::TPhase::Single)
        QCOMPARE(Run.Phase(), Ended); // a poll would read the duration
    else
        QVERIFY(WaitUntil([&] { Run.Poll(); return Run.Phase() == Ended; }, RunTimeoutMs));
    // Over, unread: without the event loop, nothing is noticed.
    const QList<qint64> Pids = Run.RunningProcessIds();
    QVERIFY(WaitFor([&] {
        if (Ended == TSegmentedRun::TPhase::Single)
            return QFileInfo::exists(Told);
        return std::all_of(Pids.begin(), Pids.end(), [](qint64 Pid) { return ProcessState(pid_t(Pid)) == 'Z'; });
    }, RunTimeoutMs));
    Run.Pause();
    QVERIFY(WaitUntil([&] { Run.Poll(); return Run.Phase() == Next; }, RunTimeoutMs));
    const QList<qint64> Held = Run.RunningProcessIds();
    QVERIFY(!Held.isEmpty());
    for (const qint64 Pid : Held)
        QTRY_COMPARE_WITH_TIMEOUT(ProcessState(pid_t(Pid)), 'T', 5000);
    QTest::qWait(300);
    Run.Poll();
    QCOMPARE(Run.Phase(), Next);
    QCOMPARE(Run.RunningProcessIds(), Held);
    Run.Resume();
    QVERIFY(RunToEnd(Run));
    QVERIFY2(Run.Succeeded(), qPrintable(Run.FailureReason()));
}

// Files that a stem's run could write over, of any of its suffixes: a run takes a stem that no
// file of the folder has, and leaves them as they were.
void TSegmentedRunTest::HiddenNamesAvoidEveryFileOfTheirStem()
{
    QTemporaryDir Out;
    QStringList Planted;
    for (int Number = 1; Number <= 300; ++Number)
        Planted << WriteFile(Out.filePath(TSegmentedRun::HiddenStem(::getpid()) + QString::number(Number) +
                                          QStringLiteral(".v2.asf")),
                             "planted");
    TSegmentedRun Run(LauncherPath(), Clip(QStringLiteral("constant.mov")), Out.filePath(QStringLiteral("o.wmv")), 2,
                      TestLimits());
    QVERIFY(Run.Start());
    QVERIFY(RunToEnd(Run));
    QVERIFY2(Run.Succeeded(), qPrintable(Run.FailureReason()));
    QCOMPARE(Run.VideoPartCount(), 2);
    for (const QString& File : std::as_const(Planted)) {
        QFile Kept(File);
        QVERIFY2(Kept.open(QIODevice::ReadOnly), qPrintable(File));
        QCOMPARE(Kept.readAll(), QByteArray("planted"));
    }
}

void TSegmentedRunTest::BatchSplitsOnlyIntoIdleCores_data()
{
    QTest::addColumn<int>("Files");
    QTest::addColumn<int>("MaxRuns");
    QTest::addColumn<int>("MostProcesses"); // converters at once, at most
    QTest::addColumn<bool>("Split");        // a file went in parts
    QTest::addColumn<int>("MinCores");      // the fewest idle cores worth cutting for
    QTest::newRow("one file, two cores") << 1 << 2 << 3 << true << 2;
    QTest::newRow("two files, two cores") << 2 << 2 << 2 << false << 2;
    QTest::newRow("one file, one core") << 1 << 1 << 1 << false << 2;
    QTest::newRow("one file, two cores, three wanted") << 1 << 2 << 1 << false << 3;
}

// A batch's own long file: one row, its parts counted as its converters, its status line the
// size all parts wrote, its progress over all of them.
void TSegmentedRunTest::BatchSplitsOnlyIntoIdleCores()
{
    QFETCH(int, Files);
    QFETCH(int, MaxRuns);
    QFETCH(int, MostProcesses);
    QFETCH(bool, Split);
    QFETCH(int, MinCores);
    TBatchFolders Folders;
    QStringList Inputs;
    for (int Index = 0; Index < Files; ++Index) {
        Inputs << Folders.InputDir + QStringLiteral("/clip%1.mov").arg(Index);
        QVERIFY(QFile::copy(Clip(QStringLiteral("constant.mov")), Inputs.last()));
    }
    TBatchOptions Options;
    Options.MaxRuns = MaxRuns;
    Options.PollInterval = 50;
    Options.SplitLongFiles = true;
    Options.SegmentLimits = TestLimits();
    Options.SegmentLimits.MinCores = MinCores;
    TVideoListModel List(TDirection::MovToWmv);
    for (const QString& Input : Inputs)
        List.Append(Input, QString());
    // Follows the batch as the window's views do.
    struct TWatch : TBatchTracker {
        std::function<void(const TBatchFigures&)> Progressed;
        void BatchProgressed(const TBatchFigures& Figures) override { Progressed(Figures); }
        void BatchFinished() override {}
    } Watch;
    TBatchRun Batch(LauncherPath(), List, Folders.OutputDir, Options);
    QStringList Status;
    QList<double> Fractions;
    int Most = 0;
    bool SawHidden = false;
    connect(&Batch, &TBatchRun::StatusTextChanged, this, [&](const QString& Text) { Status << Text; });
    Watch.Progressed = [&](const TBatchFigures& Figures) {
        Fractions << Figures.Fraction;
        Most = std::max(Most, int(Batch.RunningProcessIds().size()));
        for (const QString& Entry : FolderEntries(Folders.OutputDir))
            SawHidden = SawHidden || Entry.startsWith(u'.');
    };
    Batch.AddTracker(&Watch);
    QSignalSpy Made(&Batch, &TBatchRun::RowMade);
    QVERIFY(Batch.Start());
    QVERIFY(FinishBatch(Batch, RunTimeoutMs));
    QCOMPARE(Made.count(), Files);
    QVERIFY2(Most <= MostProcesses, qPrintable(QString::number(Most)));
    QCOMPARE(SawHidden, Split);
    if (Split)
        QCOMPARE(Most, MostProcesses);
    // The status line told sizes that grew, in the converter's own words.
    const QStringList Sizes = Status.filter(QStringLiteral(": decoding video "));
    QVERIFY2(!Sizes.isEmpty(), qPrintable(Status.join(u'|')));
    QVERIFY(std::is_sorted(Fractions.begin(), Fractions.end()));
    QVERIFY(Fractions.last() > 0.99);
    QStringList Expected;
    for (int Index = 0; Index < Files; ++Index)
        Expected << QStringLiteral("clip%1.wmv").arg(Index);
    QCOMPARE(FolderEntries(Folders.OutputDir), Expected);
}

namespace {
// A batch of one long file on two cores through Converter, into OutputFolder; in parts unless
// told not to.
struct TOneFileBatch {
    TVideoListModel List{TDirection::MovToWmv};
    std::unique_ptr<TBatchRun> Batch;
    TOneFileBatch(const QString& Converter, const QString& Input, const QString& OutputFolder, bool InParts = true,
                  qint64 HangTimeoutMs = TBatchOptions{}.HangTimeoutMs)
    {
        List.Append(Input, QString());
        TBatchOptions Options;
        Options.MaxRuns = 2;
        Options.PollInterval = 50;
        Options.SplitLongFiles = InParts;
        Options.SegmentLimits = TestLimits();
        Options.HangTimeoutMs = HangTimeoutMs;
        Batch = std::make_unique<TBatchRun>(Converter, List, OutputFolder, Options);
    }
};
}

// A part that hangs: the row is ended as a hung converter is, every part and file gone.
void TSegmentedRunTest::BatchRowWithAHungPart()
{
    TBatchFolders Folders;
    const QString Converter = WritePhaseConverter(Folders.ConverterDir, QStringLiteral("video"), "hang");
    TOneFileBatch One(Converter, Clip(QStringLiteral("constant.mov")), Folders.OutputDir, true, 1500);
    QElapsedTimer Clock;
    Clock.start();
    QVERIFY(One.Batch->Start());
    QVERIFY(FinishBatch(*One.Batch, RunTimeoutMs));
    QVERIFY2(Clock.elapsed() < 60000, qPrintable(QString::number(Clock.elapsed())));
    QCOMPARE(One.List.Row(0).State, TVideoRowState::Failed);
    QCOMPARE(One.List.Row(0).FailureReason, QStringLiteral("Can't decode file.\nThe converter stopped responding"));
    QCOMPARE(FolderEntries(Folders.OutputDir), QStringList{});
    QCOMPARE(One.Batch->RunningCount(), 0);
}

// A part that meets a full disk: the row goes back to waiting and the batch pauses, every
// part and hidden file gone, nothing half joined.
void TSegmentedRunTest::BatchRowInPartsOnAFullDisk()
{
    TBatchFolders Folders;
    const QString Converter = WritePhaseConverter(Folders.ConverterDir, QStringLiteral("video"), "full");
    TOneFileBatch One(Converter, Clip(QStringLiteral("constant.mov")), Folders.OutputDir);
    QSignalSpy Full(One.Batch.get(), &TBatchRun::DiskFull);
    QVERIFY(One.Batch->Start());
    QVERIFY(WaitUntil([&] { return Full.count() == 1; }, RunTimeoutMs));
    QVERIFY(One.Batch->IsPaused());
    QCOMPARE(One.Batch->RunningCount(), 0);
    QCOMPARE(One.List.Row(0).State, TVideoRowState::Waiting);
    QCOMPARE(FolderEntries(Folders.OutputDir), QStringList{});
    One.Batch->Stop();
    QCOMPARE(FolderEntries(Folders.OutputDir), QStringList{});
}

void TSegmentedRunTest::BatchRowFailsWithItsPartsReason()
{
    TBatchFolders Folders;
    const QString Converter = WritePhaseConverter(Folders.ConverterDir, QStringLiteral("video"), "fail");
    TOneFileBatch One(Converter, Clip(QStringLiteral("constant.mov")), Folders.OutputDir);
    QSignalSpy Failed(One.Batch.get(), &TBatchRun::RowFailed);
    QVERIFY(One.Batch->Start());
    QVERIFY(FinishBatch(*One.Batch, RunTimeoutMs));
    QCOMPARE(Failed.count(), 1);
    QCOMPARE(One.List.Row(0).State, TVideoRowState::Failed);
    QCOMPARE(One.List.Row(0).FailureReason, QStringLiteral("Can't decode file.\nvideo: Input/output error"));
    QCOMPARE(One.List.Row(0).LastLines, QStringList{"video: Input/output error"});
    QCOMPARE(FolderEntries(Folders.OutputDir), QStringList());
}

void TSegmentedRunTest::BatchRowInPartsFailsAsASingleRun_data()
{
    QTest::addColumn<QString>("Phase");
    QTest::addColumn<QString>("Act");
    QTest::addColumn<QString>("Reason");
    QTest::newRow("a video part killed") << "video" << "killed" << "Ended by signal 9 (SIGKILL)";
    QTest::newRow("the join killed") << "join" << "killed" << "Ended by signal 9 (SIGKILL)";
    QTest::newRow("the audio fails without a word") << "audio" << "silent" << "The converter ended with an error.";
    QTest::newRow("the join makes an empty file") << "join" << "empty" << "The converter made an empty file.";
    QTest::newRow("the join makes no file") << "join" << "none" << "The converter made no file.";
}

// A row in parts tells its failure as the same run's failure alone tells it: the reason, and
// the failing run's last lines.
void TSegmentedRunTest::BatchRowInPartsFailsAsASingleRun()
{
    QFETCH(QString, Phase);
    QFETCH(QString, Act);
    QFETCH(QString, Reason);
    const QString Input = Clip(QStringLiteral("constant.mov"));
    TBatchFolders Single;
    TOneFileBatch Alone(WritePhaseConverter(Single.ConverterDir, QStringLiteral("single"), Act.toUtf8()), Input,
                        Single.OutputDir, false);
    QVERIFY(Alone.Batch->Start());
    QVERIFY(FinishBatch(*Alone.Batch, RunTimeoutMs));
    TBatchFolders Folders;
    TOneFileBatch InParts(WritePhaseConverter(Folders.ConverterDir, Phase, Act.toUtf8()), Input, Folders.OutputDir);
    int MostRuns = 0;
    QVERIFY(InParts.Batch->Start());
    QVERIFY(WaitUntil([&] {
        MostRuns = std::max(MostRuns, int(InParts.Batch->RunningProcessIds().size()));
        return !InParts.Batch->IsBusy();
    }, RunTimeoutMs));
    QVERIFY2(MostRuns >= 2, "the file was not cut");

    const TVideoRow& Told = InParts.List.Row(0);
    QCOMPARE(Told.State, TVideoRowState::Failed);
    QCOMPARE(Told.FailureReason, QStringLiteral("Can't decode file.\n") + Reason);
    QCOMPARE(Told.FailureReason, Alone.List.Row(0).FailureReason);
    QVERIFY(!Told.LastLines.isEmpty());
    QCOMPARE(Told.LastLines, Alone.List.Row(0).LastLines);
    QCOMPARE(FolderEntries(Folders.OutputDir), QStringList());
}

// Held in the look, nothing further starts; held in the parts, every part stops; let go, the
// file is made.
void TSegmentedRunTest::BatchPauseHoldsEveryPhase()
{
    TBatchFolders Folders;
    TOneFileBatch One(LauncherPath(), Clip(QStringLiteral("constant.mov")), Folders.OutputDir);
    QVERIFY(One.Batch->Start());
    QVERIFY(One.Batch->Pause());
    QTest::qWait(1500);
    // The look, held: still the one converter, stopped.
    QList<qint64> Pids = One.Batch->RunningProcessIds();
    QCOMPARE(Pids.size(), 1);
    QCOMPARE(ProcessState(pid_t(Pids.first())), 'T');
    QVERIFY(One.Batch->Resume());
    QVERIFY(WaitUntil([&] { return One.Batch->RunningProcessIds().size() == 3; }, RunTimeoutMs));
    QVERIFY(One.Batch->Pause());
    Pids = One.Batch->RunningProcessIds();
    for (const qint64 Pid : Pids)
        QTRY_COMPARE_WITH_TIMEOUT(ProcessState(pid_t(Pid)), 'T', 5000);
    QTest::qWait(500);
    QCOMPARE(One.Batch->RunningProcessIds(), Pids);
    QVERIFY(One.Batch->Resume());
    QVERIFY(FinishBatch(*One.Batch, RunTimeoutMs));
    QCOMPARE(One.List.Row(0).State, TVideoRowState::Made);
}

void TSegmentedRunTest::BatchStopEndsEveryPart_data()
{
    QTest::addColumn<TBatchEnd>("End");
    QTest::newRow("Stop") << TBatchEnd::Stopped;
    QTest::newRow("the window closes") << TBatchEnd::Closed;
}

// Stopped while its parts run, the row leaves no converter and no file, and says stopped.
void TSegmentedRunTest::BatchStopEndsEveryPart()
{
    QFETCH(TBatchEnd, End);
    TBatchFolders Folders;
    const QString Converter = WritePhaseConverter(Folders.ConverterDir, QStringLiteral("video"), "hang");
    TOneFileBatch One(Converter, Clip(QStringLiteral("constant.mov")), Folders.OutputDir);
    QSignalSpy Made(One.Batch.get(), &TBatchRun::RowMade);
    QSignalSpy Failed(One.Batch.get(), &TBatchRun::RowFailed);
    QVERIFY(One.Batch->Start());
    QVERIFY(WaitUntil([&] {
        return One.Batch->RunningProcessIds().size() == 2 &&
               FolderEntries(Folders.OutputDir).filter(QStringLiteral(".v")).size() == 2;
    }, RunTimeoutMs));
    const QList<qint64> Pids = One.Batch->RunningProcessIds();
    One.Batch->Stop(End);
    QVERIFY(!One.Batch->IsBusy());
    for (const qint64 Pid : Pids)
        QVERIFY2(ProcessGone(Pid), qPrintable(QString::number(Pid)));
    QCOMPARE(FolderEntries(Folders.OutputDir), QStringList());
    QCOMPARE(One.List.Row(0).State, TVideoRowState::Stopped);
    QCOMPARE(Made.count() + Failed.count(), 0);
    QVERIFY(ChildProcesses().isEmpty());
}

// A file whose parts and output pass 4 GiB: the row tells their whole size and is made. The
// big files are sparse, so the test takes no disk.
void TSegmentedRunTest::BatchRowPastFourGibibytes()
{
    constexpr qint64 PartBytes = 2300LL << 20;
    constexpr qint64 OutputBytes = 4600LL << 20;
    TBatchFolders Folders;
    const QString& App = Folders.ConverterDir;
    // The video parts convert, then grow; the join only makes an output that size.
    const QString Converter = WriteFakeConverter(
        App, "#!/bin/sh\n"
             "for Last; do :; done\n"
             "case \"$*\" in\n"
             "*concat*) exec truncate -s " + QByteArray::number(OutputBytes) + " \"$Last\";;\n"
             "-an\\ *) " + ShellQuoted(LauncherPath()) + " \"$@\" || exit; exec truncate -s " +
             QByteArray::number(PartBytes) + " \"$Last\";;\n"
             "esac\n"
             "exec " + ShellQuoted(LauncherPath()) + " \"$@\"\n");
    TOneFileBatch One(Converter, Clip(QStringLiteral("constant.mov")), Folders.OutputDir);
    QStringList Status;
    connect(One.Batch.get(), &TBatchRun::StatusTextChanged, this, [&](const QString& Text) { Status << Text; });
    QVERIFY(One.Batch->Start());
    QVERIFY(FinishBatch(*One.Batch, RunTimeoutMs));
    QCOMPARE(One.List.Row(0).State, TVideoRowState::Made);
    // The largest size the status line told: both parts at least, in the converter's kB.
    qint64 MostKb = 0;
    static const QRegularExpression Size(QStringLiteral("decoding video (\\d+)KB$"));
    for (const QString& Text : std::as_const(Status))
        if (const QRegularExpressionMatch Match = Size.match(Text); Match.hasMatch())
            MostKb = std::max(MostKb, Match.captured(1).toLongLong());
    QVERIFY2(MostKb >= 2 * PartBytes / 1024, qPrintable(Status.join(u'|')));
    const QString Output = Folders.Output(QStringLiteral("constant.wmv"));
    QCOMPARE(QFileInfo(Output).size(), OutputBytes);
    QCOMPARE(FolderEntries(Folders.OutputDir), QStringList{"constant.wmv"});
}

// FFmpeg, keeping the input's times, still tells a part's progress from the part's start.
void TSegmentedRunTest::APartTellsItsTimeFromItsStart()
{
    QTemporaryDir Out;
    const TRunResult Run = RunProgram(LauncherPath(), VideoPartArguments(Clip(QStringLiteral("constant.mov")), 4000000,
                                                                         std::nullopt, Traits(TDirection::MovToWmv).OutputOptions,
                                                                         Out.filePath(QStringLiteral("part.asf"))));
    QCOMPARE(Run.ExitCode, 0);
    static const QRegularExpression Time(QStringLiteral("time=(\\d+):(\\d+):(\\d+\\.\\d+)"));
    double LastSeconds = -1;
    for (QRegularExpressionMatchIterator Each = Time.globalMatch(Run.Output); Each.hasNext();) {
        const QRegularExpressionMatch Match = Each.next();
        LastSeconds = Match.captured(1).toInt() * 3600 + Match.captured(2).toInt() * 60 + Match.captured(3).toDouble();
    }
    // The last two of the six seconds, told as about two.
    QVERIFY2(LastSeconds > 1.5 && LastSeconds < 2.5, qPrintable(QString::number(LastSeconds)));
}

// Two video parts, each a second into its own stretch: the file is two seconds on.
void TSegmentedRunTest::ProgressAddsThePartsTimes()
{
    TBatchFolders Folders;
    const QString& App = Folders.ConverterDir;
    const QString Converter = WriteFakeConverter(
        App, "#!/bin/sh\n"
             "for Last; do :; done\n"
             "case \"$*\" in -an\\ *)\n"
             "  printf '  Duration: 00:00:06.00, start: 0.000000, bitrate: 300 kb/s\\n' >&2\n"
             "  printf 'frame=   25 fps=0.0 q=4.0 size=      60kB time=00:00:01.00 bitrate=N/A speed=1x    \\r' >&2\n"
             "  printf part > \"$Last\"; exec sleep 120;;\n"
             "esac\n"
             "exec " + ShellQuoted(LauncherPath()) + " \"$@\"\n");
    TSegmentedRun Run(Converter, Clip(QStringLiteral("constant.mov")), Folders.Output(QStringLiteral("c.wmv")), 2,
                      TestLimits());
    QVERIFY(Run.Start());
    QVERIFY(WaitUntil([&] { Run.Poll(); return Run.Phase() == TSegmentedRun::TPhase::Parts && Run.RunningCount() == 2; },
                      RunTimeoutMs));
    QCOMPARE(Run.VideoPartCount(), 2);
    QVERIFY(WaitUntil([&] { Run.Poll(); return Run.PositionMs() >= 2000; }, 5000));
    QCOMPARE(Run.PositionMs(), 2000);
    Run.Terminate();
    QCOMPARE(FolderEntries(Folders.OutputDir), QStringList());
}

int main(int argc, char* argv[])
{
    QCoreApplication Application(argc, argv);
    TSegmentedRunTest Test;
    return RunSuite(Test, argc, argv);
}
#include "tst_segmentedrun.moc"
