// One long MOV converted to WMV in parts at once and joined, against the real launcher and
// FFmpeg: the same frames at the same times as a single pass, the sound whole and in step, no
// hidden part left behind whatever happens, and a failing part failing the whole file.
#include "tests/support/BatchSupport.h"
#include "tests/support/TestSupport.h"

#include "BuildSettings.h"

#include "batch/BatchRun.h"
#include "converter/Direction.h"
#include "parts/SegmentedRun.h"
#include "batch/VideoListModel.h"
#include "converter/ConverterCommand.h"
#include "platform/Files.h"
#include "platform/HiddenFiles.h"

#include <functional>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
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

// Makes an ASF file's header claim three times its play duration.
bool StretchAsfDuration(const QString& Path)
{
    QFile File(Path);
    if (!File.open(QIODevice::ReadWrite))
        return false;
    QByteArray Bytes = File.readAll();
    // The File Properties Object: its GUID (16), size (8), file ID (16), file size (8),
    // creation date (8), packet count (8), then the play duration in 100 ns (8, little-endian).
    const QByteArray Guid = QByteArray::fromHex("a1dcab8c47a9cf118ee400c00c205365");
    const qsizetype At = Bytes.indexOf(Guid);
    if (At < 0 || At + 72 > Bytes.size())
        return false;
    const qsizetype Play = At + 16 + 8 + 16 + 8 + 8 + 8;
    quint64 Duration = 0;
    for (int Byte = 7; Byte >= 0; --Byte)
        Duration = Duration << 8 | quint8(Bytes.at(Play + Byte));
    Duration *= 3;
    for (int Byte = 0; Byte < 8; ++Byte)
        Bytes[Play + Byte] = char(Duration >> (8 * Byte) & 0xff);
    File.seek(0);
    return File.write(Bytes) == Bytes.size();
}

// A held run: every converter at work stopped (one may have ended just as it was held), and
// a while later none started and the same phase. Held: those at work then.
void CheckHeld(TSegmentedRun& Run, TSegmentedRun::TPhase Phase, QList<qint64>& Held)
{
    const QList<qint64> Before = Run.RunningProcessIds();
    QVERIFY(!Before.isEmpty());
    const auto StoppedOrGone = [](qint64 Pid) {
        const char State = ProcessState(pid_t(Pid));
        return State == 'T' || State == 'Z' || State == '\0';
    };
    for (const qint64 Pid : Before)
        QTRY_VERIFY_WITH_TIMEOUT(StoppedOrGone(Pid), 5000);
    QTest::qWait(300);
    Run.Poll();
    QCOMPARE(Run.Phase(), Phase);
    Held = Run.RunningProcessIds();
    QVERIFY(!Held.isEmpty());
    for (const qint64 Pid : Held) {
        QVERIFY2(Before.contains(Pid), "a converter started while the run was held");
        QCOMPARE(ProcessState(pid_t(Pid)), 'T');
    }
}

// Runs the converter the program's way for a single pass.
bool ConvertOnce(const QString& Input, const QString& Output, TDirection Direction = TDirection::MovToWmv)
{
    const TRunResult Run =
        RunProgram(LauncherPath(), ConverterArguments(Input, Traits(Direction).OutputOptions, Output));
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

QByteArray FileBytes(const QString& Path)
{
    QFile File(Path);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

// Runs the event loop until the run is over.
bool RunToEnd(TSegmentedRun& Run)
{
    return WaitUntil([&] {
        Run.Poll();
        return !Run.IsRunning();
    }, RunTimeoutMs);
}

// Runs it to its end: made, in two video parts.
void RunCutInTwo(TSegmentedRun& Run)
{
    QVERIFY(Run.Start());
    QVERIFY(RunToEnd(Run));
    QVERIFY2(Run.Succeeded(), qPrintable(Run.FailureReason()));
    QCOMPARE(Run.VideoPartCount(), 2);
}

bool ProcessGone(qint64 Pid)
{
    errno = 0;
    return ::kill(pid_t(Pid), 0) == -1 && errno == ESRCH;
}

// A converter that acts as the real one, but in one phase of a file in parts (look, video,
// audio, join, or single for a whole run) does what Act says: "fail" writes a little of its
// output, says why and fails; "full" does so for a full disk; "hang" writes a little and waits;
// "slow" writes a byte every tenth of a second for 2.5 s, then acts as the real one;
// "trailer" acts as the real one, then says its trailer could not be written and exits with 0; "lose" deletes the input after
// acting as the real one. After a progress line, "killed" writes a little and is killed,
// "silent" writes a little and fails, "empty" leaves an empty output, "none" no output, and
// both exit with 0.
QString WritePhaseConverter(const QString& Folder, const QString& Phase, const QByteArray& Act)
{
    WriteFile(Folder + QStringLiteral("act"), Act);
    WriteFile(Folder + QStringLiteral("tavrelo.dll.slow"),
              "I=0; while [ $I -lt 25 ]; do printf x >> \"$Last\"; sleep 0.1; I=$((I+1)); done\nexec \"$R\" \"$@\"\n");
    WriteFile(Folder + QStringLiteral("tavrelo.dll.trailer"),
              "\"$R\" \"$@\" || exit; echo 'Error writing trailer: Input/output error' >&2; exit 0\n");
    const QByteArray ActFile = ShellQuoted(Folder + QStringLiteral("act"));
    const QByteArray Script =
        "#!/bin/sh\n"
        "R=" + ShellQuoted(LauncherPath()) + "\n"
        "for Last; do :; done\n"
        "case \"$*\" in *framecrc*) P=look;; *concat*) P=join;; -an\\ *) P=video;; -vn\\ *) P=audio;; *) P=single;; esac\n"
        "A=$(cat " + ActFile + " 2>/dev/null)\n"
        "if [ \"$P\" = " + Phase.toUtf8() + " ]; then\n"
        "  case $A in\n"
        "  fail) printf 'part' > \"$Last\"; echo \"$P: Input/output error\" >&2; exit 1;;\n"
        "  full) printf 'part' > \"$Last\"; echo \"$P: No space left on device\" >&2; exit 1;;\n"
        "  hang) printf 'part' > \"$Last\"; exec sleep 120;;\n"
        // Works slowly and says nothing, its file growing, then acts as the real one.
        "  slow|trailer) . \"$0.$A\";;\n"
        // FFmpeg's way with a disk that fills as the trailer goes out: the file cut off, exit 0.
        "  cut) \"$R\" \"$@\" || exit; printf 'part' > \"$Last\"\n"
        "    echo \"Error writing trailer of $Last: No space left on device\" >&2; exit 0;;\n"
        "  lose) \"$R\" \"$@\"; R=$?; for A; do case $Prev in -i) rm -f \"$A\";; esac; Prev=$A; done; exit $R;;\n"
        "  killed|silent|empty|none) echo 'frame=    1 fps=0.0 q=4.0 size=       0kB time=00:00:00.04 bitrate=N/A speed=1x'\n"
        "    case $A in\n"
        "    killed) printf 'part' > \"$Last\"; kill -9 $$;;\n"
        "    silent) printf 'part' > \"$Last\"; exit 1;;\n"
        "    empty) : > \"$Last\"; exit 0;;\n"
        "    none) rm -f \"$Last\"; exit 0;;\n"
        "    esac;;\n"
        "  esac\n"
        "fi\n"
        "exec \"$R\" \"$@\"\n";
    return WriteFakeConverter(Folder, Script);
}
}

class TSegmentedRunTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void PartsJoinAsOnePass_data();
    void PartsJoinAsOnePass();
    void HdrPartsAsOnePass();
    void TheSoundSharesTheCores_data();
    void TheSoundSharesTheCores();
    void EachPartsEncoderHasItsOwnCores_data();
    void EachPartsEncoderHasItsOwnCores();
    void FilesThatGainNothingRunOnce_data();
    void FilesThatGainNothingRunOnce();
    void FailingPhaseFailsTheFile_data();
    void FailingPhaseFailsTheFile();
    void StopInEachPhase_data();
    void StopInEachPhase();
    void OnlyALongFileIsLookedAt_data();
    void OnlyALongFileIsLookedAt();
    void TheLookRunsBesideTheFirstPass();
    void ALookOverFirstDecides();
    void APassOverOrALookFailedIsTheOneRun_data();
    void APassOverOrALookFailedIsTheOneRun();
    void PauseHoldsEveryPart();
    void APauseJustAsAPhaseEndsHoldsTheNext_data();
    void APauseJustAsAPhaseEndsHoldsTheNext();
    void HiddenNamesAvoidEveryFileOfTheirStem();
    void BatchSplitsOnlyIntoIdleCores_data();
    void BatchSplitsOnlyIntoIdleCores();
    void BatchRowFailsWithItsPartsReason();
    void BatchRowWithAHungPart();
    void BatchRowWorkingSlowlyIsNotHung_data();
    void BatchRowWorkingSlowlyIsNotHung();
    void BatchRowInPartsOnAFullDisk_data();
    void BatchRowInPartsOnAFullDisk();
    void BatchRowInPartsFailsAsASingleRun_data();
    void BatchRowInPartsFailsAsASingleRun();
    void BatchPauseHoldsEveryPhase();
    void BatchStopEndsEveryPart_data();
    void BatchStopEndsEveryPart();
    void BatchRowPastFourGibibytes();
    void APartTellsItsTimeFromItsStart();
    void ProgressAddsThePartsTimes_data();
    void ProgressAddsThePartsTimes();
    void EachStepStartsAsTheOneBeforeEnds();
    void ProgressNeverFallsBack();
    void EncodersShareTheCores_data();
    void EncodersShareTheCores();
    void BatchCutsALongWmvOnManyIdleCores_data();
    void BatchCutsALongWmvOnManyIdleCores();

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
    // Tagged as a phone's HLG video, which the launcher makes SDR.
    QVERIFY(MakeClip(Clip("hlg.mov"), Picture, Sound,
                     QStringList{"-t", "6"} + H264 + QStringList{"-color_primaries", "bt2020", "-color_trc", "arib-std-b67",
                                                                  "-colorspace", "bt2020nc", "-c:a", "aac"}));
    QVERIFY(MakeClip(Clip("sound only.mov"), {}, Sound, QStringList{"-t", "6", "-c:a", "aac"}));
    // WMV: times in milliseconds, so 30 frames a second fall 33 or 34 ms apart, the picture
    // starting a few ms after the sound.
    const QStringList Wmv{"-f", "asf", "-vcodec", "wmv2", "-acodec", "wmav2", "-q:v", "4"};
    QVERIFY(MakeClip(Clip("constant.wmv"), QStringLiteral("testsrc2=size=320x240:rate=30"), Sound,
                     QStringList{"-t", "6"} + Wmv));
    // 25 frames a second: every frame exactly on its slot.
    QVERIFY(MakeClip(Clip("25 fps.wmv"), Picture, Sound, QStringList{"-t", "6"} + Wmv));
    QVERIFY(MakeClip(Clip("ntsc.wmv"), QStringLiteral("testsrc2=size=320x240:rate=30000/1001"), Sound,
                     QStringList{"-t", "6"} + Wmv));
    // A screen capture: frames missing here and there, every other one around the middle.
    QVERIFY(MakeClip(Clip("variable.wmv"), QStringLiteral("testsrc2=size=320x240:rate=30"), Sound,
                     QStringList{"-t", "6", "-vf", "select='not(between(n,75,105)*mod(n,2))*not(eq(mod(n,11),5))'",
                                 "-vsync", "vfr"} + Wmv));
    QVERIFY(MakeClip(Clip("picture only.wmv"), QStringLiteral("testsrc2=size=320x240:rate=30"), {},
                     QStringList{"-t", "6", "-f", "asf", "-vcodec", "wmv2", "-q:v", "4"}));
    QVERIFY(MakeClip(Clip("sound only.wmv"), {}, Sound, QStringList{"-t", "6", "-f", "asf", "-acodec", "wmav2"}));
    QVERIFY(MakeClip(Clip("short.wmv"), Picture, Sound, QStringList{"-t", "0.8"} + Wmv));
    QVERIFY(MakeClip(Clip("wrong header.wmv"), QStringLiteral("testsrc2=size=320x240:rate=30"), Sound,
                     QStringList{"-t", "6"} + Wmv));
    QVERIFY(StretchAsfDuration(Clip("wrong header.wmv")));
}

void TSegmentedRunTest::PartsJoinAsOnePass_data()
{
    QTest::addColumn<QString>("Name");
    QTest::addColumn<int>("Cores");
    // To MOV, the output's frames fill slots of a constant rate, some repeated or dropped.
    QTest::newRow("WMV, 30 fps, 2 cores") << "constant.wmv" << 2;
    QTest::newRow("WMV, 30 fps, 4 cores") << "constant.wmv" << 4;
    QTest::newRow("WMV, 25 fps on its slots") << "25 fps.wmv" << 3;
    QTest::newRow("WMV, 29.97 fps") << "ntsc.wmv" << 3;
    QTest::newRow("WMV, variable rate") << "variable.wmv" << 4;
    QTest::newRow("WMV, picture only") << "picture only.wmv" << 2;
    QTest::newRow("WMV, duration wrong in the header") << "wrong header.wmv" << 3;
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
    const TDirection Direction = *DirectionOfFile(Name);
    const QString Extension = Traits(Direction).OutputExtension;
    QTemporaryDir Out;
    const QString Single = Out.filePath(QStringLiteral("single") + Extension);
    QVERIFY(ConvertOnce(Clip(Name), Single, Direction));
    QDir().mkpath(Out.filePath(QStringLiteral("parts")));
    const QString Joined = Out.filePath(QStringLiteral("parts/joined") + Extension);

    TSegmentedRun Run(LauncherPath(), Clip(Name), Joined, Cores, TestLimits(), Direction);
    QVERIFY(Run.Start());
    QVERIFY(RunToEnd(Run));
    QVERIFY2(Run.Succeeded(), qPrintable(Run.FailureReason()));
    QVERIFY2(Run.VideoPartCount() >= 2, "the file was not cut");
    QVERIFY(Run.VideoPartCount() <= Cores);

    // Frame by frame: as many, at the same times (in the order shown: H.264's B-frames are
    // stored out of it, each part's own way).
    QStringList SingleFrames = PacketTimes(Single, "v");
    QStringList JoinedFrames = PacketTimes(Joined, "v");
    const auto ByTime = [](const QString& A, const QString& B) { return A.toLongLong() < B.toLongLong(); };
    std::sort(SingleFrames.begin(), SingleFrames.end(), ByTime);
    std::sort(JoinedFrames.begin(), JoinedFrames.end(), ByTime);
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
    // What the video parts told they converted is the file's account, which its check measures
    // the joined file by: never more than the file holds (a whole file would fail), never the
    // join's own few packets' time. libx264's parts tell some frames short of their ends.
    const double JoinedMs = RunProgram(FfprobePath(), {"-v", "error", "-show_entries", "format=duration", "-of",
                                                       "csv=p=0", Joined})
                                .Output.trimmed()
                                .toDouble() *
                            1000;
    QVERIFY(Run.ConvertedMs());
    QVERIFY2(*Run.ConvertedMs() <= JoinedMs + 50 && *Run.ConvertedMs() >= 0.9 * JoinedMs,
             qPrintable(QStringLiteral("%1 ms told, %2 ms joined").arg(*Run.ConvertedMs()).arg(JoinedMs)));
    QVERIFY2(Decoded.Output.trimmed().isEmpty(), qPrintable(Decoded.Output));
    // Nothing beside the output.
    QCOMPARE(FolderEntries(Out.filePath(QStringLiteral("parts"))), QStringList{"joined" + Extension});
    QCOMPARE(Run.PositionMs(), *Run.DurationMs());
}

// An HDR clip's parts are made SDR as its one pass is: the row asks for its colour tags once
// and hands them to each part's launcher, which then asks nothing itself.
void TSegmentedRunTest::HdrPartsAsOnePass()
{
    QTemporaryDir Root;
    const QString Log = Root.filePath(QStringLiteral("tags"));
    const QByteArray Variable = BuildSettings::ColourTagsVariable;
    const QString Converter = WriteFakeConverter(
        Root.path() + u'/', "case \"$*\" in -an\\ *) echo \"${" + Variable + "-unset}\" >> " + ShellQuoted(Log) +
                                ";; esac\nexec " + ShellQuoted(LauncherPath()) + " \"$@\"\n");
    const QString Joined = Root.filePath(QStringLiteral("joined.wmv"));
    TSegmentedRun Run(Converter, Clip(QStringLiteral("hlg.mov")), Joined, 2, TestLimits());
    RunCutInTwo(Run);
    if (QTest::currentTestFailed())
        return;
    QFile Said(Log);
    QVERIFY(Said.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(Said.readAll()).split(u'\n', Qt::SkipEmptyParts),
             QStringList(2, QStringLiteral("bt2020nc,arib-std-b67,bt2020")));
    const QString Single = Root.filePath(QStringLiteral("single.wmv"));
    QVERIFY(ConvertOnce(Clip(QStringLiteral("hlg.mov")), Single, TDirection::MovToWmv));
    const TRunResult Compared = RunProgram(FfmpegPath(), {"-nostdin", "-i", Joined, "-i", Single, "-lavfi",
                                                          "[0:v][1:v]psnr", "-f", "null", "-"});
    const QRegularExpressionMatch Average =
        QRegularExpression(QStringLiteral("PSNR .* average:([0-9.]+|inf)")).match(Compared.Output);
    QVERIFY2(Average.hasMatch(), qPrintable(Compared.Output.right(500)));
    const double Psnr = Average.captured(1) == QLatin1String("inf") ? 100 : Average.captured(1).toDouble();
    // Made SDR alike, the two differ only where a part begins with a key frame of its own;
    // a part left HDR would stand near 16 dB from the pass.
    QVERIFY2(Psnr >= 35, qPrintable(QStringLiteral("PSNR %1 dB").arg(Psnr)));
}

// The sound works beside the parts (to MOV the AAC encoder about a second a minute, to WMV less):
// a core kept for it would idle once it is done, so the video takes every core given.
void TSegmentedRunTest::TheSoundSharesTheCores_data()
{
    QTest::addColumn<QString>("Name");
    QTest::addColumn<int>("Cores");
    QTest::addColumn<int>("VideoParts");
    QTest::newRow("to MOV, with sound") << "constant.wmv" << 4 << 4;
    QTest::newRow("to MOV, picture only") << "picture only.wmv" << 4 << 4;
    QTest::newRow("to MOV, two cores") << "constant.wmv" << 2 << 2;
    QTest::newRow("to WMV, with sound") << "constant.mov" << 3 << 3;
}

void TSegmentedRunTest::TheSoundSharesTheCores()
{
    QFETCH(QString, Name);
    QFETCH(int, Cores);
    QFETCH(int, VideoParts);
    const TDirection Direction = *DirectionOfFile(Name);
    QTemporaryDir Out;
    TSegmentedRun Run(LauncherPath(), Clip(Name), Out.filePath(QStringLiteral("out") + Traits(Direction).OutputExtension),
                      Cores, TestLimits(), Direction);
    QVERIFY(Run.Start());
    QVERIFY(RunToEnd(Run));
    QVERIFY2(Run.Succeeded(), qPrintable(Run.FailureReason()));
    QCOMPARE(Run.VideoPartCount(), VideoParts);
}

// A long WMV's parts take every core it was given: each libx264 gets the cores that are its
// own, rounded down, never more threads than the cores.
void TSegmentedRunTest::EachPartsEncoderHasItsOwnCores_data()
{
    QTest::addColumn<int>("Cores");
    QTest::addColumn<qint64>("MinSegmentUs");
    QTest::addColumn<int>("VideoParts");
    QTest::addColumn<QString>("Threads");
    QTest::newRow("a core a part") << 4 << qint64(500000) << 4 << "1";
    QTest::newRow("parts as many as the cores") << 10 << qint64(500000) << 10 << "1";
    QTest::newRow("two cores a part") << 8 << qint64(1900000) << 3 << "2";
}

void TSegmentedRunTest::EachPartsEncoderHasItsOwnCores()
{
    QFETCH(int, Cores);
    QFETCH(qint64, MinSegmentUs);
    QFETCH(int, VideoParts);
    QFETCH(QString, Threads);
    QTemporaryDir Out;
    const QString Log = Out.filePath(QStringLiteral("threads"));
    // The real launcher, behind a script that notes each video part's -threads.
    const QString Converter = WriteFakeConverter(
        Out.path() + u'/',
        "case \"$*\" in -an\\ *) T=none; P=; for A; do [ \"$P\" = -threads ] && T=$A; P=$A; done; echo $T >> " +
            ShellQuoted(Log) + ";; esac\nexec " + ShellQuoted(LauncherPath()) + " \"$@\"\n");
    TSegmentLimits Limits = TestLimits();
    Limits.MinSegmentUs = MinSegmentUs;
    TSegmentedRun Run(Converter, Clip(QStringLiteral("constant.wmv")), Out.filePath(QStringLiteral("out.mov")), Cores,
                      Limits, TDirection::WmvToMov);
    QVERIFY(Run.Start());
    QVERIFY(RunToEnd(Run));
    QVERIFY2(Run.Succeeded(), qPrintable(Run.FailureReason()));
    QCOMPARE(Run.VideoPartCount(), VideoParts);
    QFile Said(Log);
    QVERIFY(Said.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(Said.readAll()).split(u'\n', Qt::SkipEmptyParts), QStringList(VideoParts, Threads));
}

void TSegmentedRunTest::FilesThatGainNothingRunOnce_data()
{
    QTest::addColumn<QString>("Name");
    QTest::addColumn<int>("Cores");
    QTest::addColumn<QByteArray>("Probe"); // a stand-in ffprobe's script; empty: the real one
    QTest::newRow("shorter than the least worth cutting") << "short.mov" << 2 << QByteArray();
    QTest::newRow("sound only") << "sound only.mov" << 2 << QByteArray();
    QTest::newRow("one core") << "constant.mov" << 1 << QByteArray();
    QTest::newRow("picture a fraction of a frame after the sound") << "late start.mov" << 2 << QByteArray();
    QTest::newRow("WMV shorter than the least") << "short.wmv" << 2 << QByteArray();
    QTest::newRow("WMV, sound only") << "sound only.wmv" << 2 << QByteArray();
    QTest::newRow("WMV, ffprobe missing") << "constant.wmv" << 2 << QByteArray("missing");
    QTest::newRow("WMV, ffprobe fails") << "constant.wmv" << 2
                                        << QByteArray("echo 'r_frame_rate=30/1'; echo 'start_time=0.000000'; exit 1");
    QTest::newRow("WMV, ffprobe tells no rate") << "constant.wmv" << 2
                                                << QByteArray("echo 'r_frame_rate=0/0'; echo 'start_time=0.000000'");
}

void TSegmentedRunTest::FilesThatGainNothingRunOnce()
{
    QFETCH(QString, Name);
    QFETCH(int, Cores);
    QFETCH(QByteArray, Probe);
    const TDirection Direction = *DirectionOfFile(Name);
    const QString Extension = Traits(Direction).OutputExtension;
    QTemporaryDir Out;
    const QString Output = Out.filePath(QStringLiteral("out") + Extension);
    TSegmentedRun Run(LauncherPath(), Clip(Name), Output, Cores, TestLimits(), Direction);
    QTemporaryDir ProbeDir;
    if (Probe == "missing")
        Run.SetProbe(ProbeDir.filePath(QStringLiteral("no ffprobe")));
    else if (!Probe.isEmpty())
        Run.SetProbe(WriteFakeConverter(ProbeDir.path() + u'/', Probe + "\n"));
    QVERIFY(Run.Start());
    // Once it runs as the one pass, writing its output, the look begun beside it is gone, and
    // its file with it.
    QVERIFY(WaitUntil([&] {
        Run.Poll();
        return !Run.IsRunning() || (Run.Phase() == TSegmentedRun::TPhase::Single && Run.RunningCount() == 1 &&
                                    FileSizeOf(Output).value_or(0) > 0);
    }, RunTimeoutMs));
    if (Run.IsRunning())
        QCOMPARE(FolderEntries(Out.path()), QStringList{"out" + Extension});
    QVERIFY(RunToEnd(Run));
    QVERIFY2(Run.Succeeded(), qPrintable(Run.FailureReason()));
    QCOMPARE(Run.VideoPartCount(), 0);
    QCOMPARE(FolderEntries(Out.path()), QStringList{"out" + Extension});
    const QString Single = Clips.filePath(QStringLiteral("once ") + QString::fromLatin1(QTest::currentDataTag()) + Extension);
    QVERIFY(ConvertOnce(Clip(Name), Single, Direction));
    QCOMPARE(PacketTimes(Output, "a"), PacketTimes(Single, "a"));
    QCOMPARE(PacketTimes(Output, "v"), PacketTimes(Single, "v"));
}

void TSegmentedRunTest::FailingPhaseFailsTheFile_data()
{
    QTest::addColumn<QString>("Name");
    QTest::addColumn<QString>("Phase");
    QTest::addColumn<QString>("Act");
    QTest::addColumn<bool>("Made");
    for (const QString& Name : {QStringLiteral("constant.mov"), QStringLiteral("constant.wmv")}) {
        const QByteArray Kind = Name.right(3).toUpper().toLatin1();
        // A look that fails gives way to a single run, which makes the output.
        QTest::addRow("%s: look fails", Kind.data()) << Name << "look" << "fail" << true;
        QTest::addRow("%s: a video part fails", Kind.data()) << Name << "video" << "fail" << false;
        QTest::addRow("%s: the audio part fails", Kind.data()) << Name << "audio" << "fail" << false;
        QTest::addRow("%s: the join fails (disk full)", Kind.data()) << Name << "join" << "fail" << false;
        QTest::addRow("%s: the input is gone after the look", Kind.data()) << Name << "look" << "lose" << false;
        // Cut off at its end by a full disk, the run still exits well: it fails all the same.
        QTest::addRow("%s: a video part cut off", Kind.data()) << Name << "video" << "cut" << false;
        QTest::addRow("%s: the audio part cut off", Kind.data()) << Name << "audio" << "cut" << false;
        QTest::addRow("%s: the join cut off", Kind.data()) << Name << "join" << "cut" << false;
        // A look cut off tells no frames to plan from: one pass instead.
        QTest::addRow("%s: the look cut off", Kind.data()) << Name << "look" << "cut" << true;
    }
    // A file too short to cut stays the one pass it began as.
    QTest::newRow("MOV: the one pass cut off") << "short.mov" << "single" << "cut" << false;
    QTest::newRow("WMV: the one pass cut off") << "short.wmv" << "single" << "cut" << false;
}

void TSegmentedRunTest::FailingPhaseFailsTheFile()
{
    QFETCH(QString, Name);
    QFETCH(QString, Phase);
    QFETCH(QString, Act);
    QFETCH(bool, Made);
    const TDirection Direction = *DirectionOfFile(Name);
    const QString Extension = Traits(Direction).OutputExtension;
    TBatchFolders Folders;
    const QString Converter = WritePhaseConverter(Folders.ConverterDir, Phase, Act.toUtf8());
    const QString Input = Folders.InputDir + QStringLiteral("/in.") + Name.right(3);
    QVERIFY(QFile::copy(Clip(Name), Input));
    const QString Output = Folders.Output(QStringLiteral("in") + Extension);

    TSegmentedRun Run(Converter, Input, Output, 2, TestLimits(), Direction);
    QSignalSpy Finished(&Run, &TSegmentedRun::Finished);
    QVERIFY(Run.Start());
    QVERIFY(RunToEnd(Run));
    QCOMPARE(Finished.count(), 1);
    QCOMPARE(Run.Succeeded(), Made);
    if (Made) {
        QCOMPARE(Run.VideoPartCount(), 0);
        QCOMPARE(FolderEntries(Folders.OutputDir), QStringList{"in" + Extension});
        return;
    }
    // The reason is the failing run's own last line; nothing is left on disk.
    QVERIFY(!Run.FailureReason().isEmpty());
    if (Act == QLatin1String("fail"))
        QCOMPARE(Run.FailureReason(), Phase + QStringLiteral(": Input/output error"));
    else if (Act == QLatin1String("cut"))
        QVERIFY2(Run.FailureReason().contains(QLatin1String("No space left on device")), qPrintable(Run.FailureReason()));
    else
        QVERIFY2(Run.FailureReason().contains(QLatin1String("No such file")), qPrintable(Run.FailureReason()));
    QCOMPARE(FolderEntries(Folders.OutputDir), QStringList());
    QCOMPARE(Run.RunningCount(), 0);
}

// The look begins beside the first pass. A file too short to gain goes on as the one pass it
// began as, the look ended; a longer one is cut, the pass begun giving way.
void TSegmentedRunTest::OnlyALongFileIsLookedAt_data()
{
    QTest::addColumn<qint64>("MinDurationUs");
    QTest::addColumn<int>("VideoParts");
    QTest::newRow("short") << qint64(600000000) << 0;
    QTest::newRow("long") << TestLimits().MinDurationUs << 2;
}

void TSegmentedRunTest::OnlyALongFileIsLookedAt()
{
    QFETCH(qint64, MinDurationUs);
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
    QStringList First = Started.mid(0, 2);
    First.sort();
    QCOMPARE(First, (QStringList{"look", "single"}));
    if (VideoParts == 0)
        QCOMPARE(Started.size(), 2);
    else
        QVERIFY2(Started.contains(QLatin1String("video")) && Started.last() == QLatin1String("join"),
                 qPrintable(Started.join(u' ')));
}

// The look runs while the first pass is still reading the input: a pass that tells its
// duration only once the look has begun goes on at once, rather than after a wait.
void TSegmentedRunTest::TheLookRunsBesideTheFirstPass()
{
    QTemporaryDir Root;
    const QString Log = Root.filePath(QStringLiteral("runs"));
    const QString Converter = WriteFakeConverter(
        Root.path() + u'/',
        "case \"$*\" in *framecrc*) echo look >> " + ShellQuoted(Log) + ";; *concat*|-an\\ *|-vn\\ *) ;;\n"
        "*) i=0; while ! grep -q look " + ShellQuoted(Log) + " 2>/dev/null && [ $i -lt 50 ]; do sleep 0.1; i=$((i+1)); done\n"
        "   grep -q look " + ShellQuoted(Log) + " || echo 'no look yet' >> " + ShellQuoted(Log) + ";; esac\n"
        "exec " + ShellQuoted(LauncherPath()) + " \"$@\"\n");
    TSegmentedRun Run(Converter, Clip(QStringLiteral("constant.mov")), Root.filePath(QStringLiteral("in.wmv")), 2,
                      TestLimits());
    RunCutInTwo(Run);
    if (QTest::currentTestFailed())
        return;
    QFile Said(Log);
    QVERIFY(Said.open(QIODevice::ReadOnly));
    QVERIFY(!Said.readAll().contains("no look yet"));
}

// A first pass that tells nothing at all: the look, once over, decides in its place.
void TSegmentedRunTest::ALookOverFirstDecides()
{
    QTemporaryDir Root;
    const QString Converter = WriteFakeConverter(
        Root.path() + u'/', "case \"$*\" in *framecrc*|*concat*|-an\\ *|-vn\\ *) exec " + ShellQuoted(LauncherPath()) +
                                " \"$@\";; esac\nexec sleep 120\n");
    TSegmentedRun Run(Converter, Clip(QStringLiteral("constant.mov")), Root.filePath(QStringLiteral("in.wmv")), 2,
                      TestLimits());
    RunCutInTwo(Run);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(FolderEntries(Root.path()), (QStringList{"in.wmv", ExtractFileName(Converter)}));
}

// The first pass over before its output was read (it told no duration, only its progress),
// while the look goes on slowly: the row ends with the pass's file, not waiting for the look.
// A look that failed while the pass works: the pass is the file's one run, never begun again.
// Polled without the event loop, so that the pass's end and its last words come in one look.
void TSegmentedRunTest::APassOverOrALookFailedIsTheOneRun_data()
{
    QTest::addColumn<QString>("Mode");
    QTest::newRow("a pass over, a slow look") << "slow";
    QTest::newRow("a failed look, a long pass") << "fail";
}

void TSegmentedRunTest::APassOverOrALookFailedIsTheOneRun()
{
    QFETCH(QString, Mode);
    TBatchFolders Folders;
    WriteFile(Folders.Root.filePath("mode"), Mode.toUtf8());
    const QByteArray S = ShellQuoted(Folders.Root.path());
    const QString Converter = WriteFakeConverter(Folders.ConverterDir, Script({
        "S=" + S, "for Last; do :; done", "case \"$*\" in *framecrc*) P=look;; *) P=single;; esac",
        "echo $P >> \"$S/runs\"", "M=$(cat \"$S/mode\")",
        "Progress='frame=    1 fps=0.0 q=4.0 size=       0kB time=00:00:00.04 bitrate=N/A speed=1x'",
        "if [ $P = look ]; then",
        "  [ $M = slow ] && { printf part > \"$Last\"; exec sleep 120; }",
        "  echo 'look: Invalid data found when processing input'; : > \"$S/look-done\"; exit 1",
        "fi",
        "if [ $M = slow ]; then echo \"$Progress\"; printf video > \"$Last\"; : > \"$S/pass-done\"; exit 0; fi",
        "while [ ! -e \"$S/look-done\" ]; do sleep 0.01; done; sleep 0.1",
        "echo '  Duration: 00:00:30.00, start: 0.000000, bitrate: 8 kb/s'; echo \"$Progress\"; printf vi > \"$Last\"",
        ": > \"$S/pass-done\"; while [ ! -e \"$S/finish\" ]; do sleep 0.01; done; printf video > \"$Last\""}));
    const QString Output = Folders.Output(QStringLiteral("long.wmv"));
    TSegmentedRun Run(Converter, Folders.Input(QStringLiteral("long.mov")), Output, 2, TestLimits());
    Run.SetProbe(QStringLiteral("/bin/false"));
    QVERIFY(Run.Start());
    QVERIFY(WaitFor([&] { return QFile::exists(Folders.Root.filePath("pass-done")); }));
    ::usleep(300000); // its end and the look's are there to be read
    Run.Poll();
    WriteFile(Folders.Root.filePath("finish"));
    QElapsedTimer Clock;
    Clock.start();
    QVERIFY(WaitUntil([&] {
        Run.Poll();
        return !Run.IsRunning();
    }, 20000));
    QVERIFY2(Clock.elapsed() < 10000, "the row waited for the look");
    QVERIFY2(Run.Succeeded(), qPrintable(Run.FailureReason()));
    QCOMPARE(FileBytes(Folders.Root.filePath("runs")).count("single"), 1);
    QCOMPARE(FolderEntries(Folders.OutputDir), QStringList{"long.wmv"});
    QCOMPARE(FileBytes(Output), QByteArray("video"));
}

// Held and let go, then stopped, in any phase of either direction.
void TSegmentedRunTest::StopInEachPhase_data()
{
    QTest::addColumn<QString>("Name");
    QTest::addColumn<QString>("Phase");
    QTest::addColumn<TSegmentedRun::TPhase>("RunPhase");
    for (const QString& Name : {QStringLiteral("constant.mov"), QStringLiteral("constant.wmv")}) {
        const QByteArray Kind = Name.right(3).toUpper().toLatin1();
        QTest::addRow("%s: look", Kind.data()) << Name << "look" << TSegmentedRun::TPhase::Look;
        QTest::addRow("%s: video parts", Kind.data()) << Name << "video" << TSegmentedRun::TPhase::Parts;
        QTest::addRow("%s: audio part", Kind.data()) << Name << "audio" << TSegmentedRun::TPhase::Parts;
        QTest::addRow("%s: join", Kind.data()) << Name << "join" << TSegmentedRun::TPhase::Join;
    }
}

void TSegmentedRunTest::StopInEachPhase()
{
    QFETCH(QString, Name);
    QFETCH(QString, Phase);
    QFETCH(TSegmentedRun::TPhase, RunPhase);
    const TDirection Direction = *DirectionOfFile(Name);
    TBatchFolders Folders;
    const QString Converter = WritePhaseConverter(Folders.ConverterDir, Phase, "hang");
    const QString Output = Folders.Output(QStringLiteral("clip") + Traits(Direction).OutputExtension);

    TSegmentedRun Run(Converter, Clip(Name), Output, 2, TestLimits(), Direction);
    QSignalSpy Finished(&Run, &TSegmentedRun::Finished);
    QVERIFY(Run.Start());
    // Held in that phase, with its hanging run's file on disk.
    QVERIFY(WaitUntil([&] {
        Run.Poll();
        return Run.Phase() == RunPhase && !FolderEntries(Folders.OutputDir).isEmpty();
    }, RunTimeoutMs));
    // Held there, every converter at work stops and nothing more starts; let go, they go on.
    Run.Pause();
    QList<qint64> Pids;
    CheckHeld(Run, RunPhase, Pids);
    if (QTest::currentTestFailed())
        return;
    Run.Resume();
    for (const qint64 Pid : Pids)
        QTRY_VERIFY_WITH_TIMEOUT(ProcessState(pid_t(Pid)) != 'T', 5000);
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
    QList<qint64> Held;
    CheckHeld(Run, Next, Held);
    if (QTest::currentTestFailed())
        return;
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
        Planted << WriteFile(Out.filePath(HiddenStem(::getpid()) + QString::number(Number) +
                                          QStringLiteral(".v2.asf")),
                             "planted");
    TSegmentedRun Run(LauncherPath(), Clip(QStringLiteral("constant.mov")), Out.filePath(QStringLiteral("o.wmv")), 2,
                      TestLimits());
    RunCutInTwo(Run);
    if (QTest::currentTestFailed())
        return;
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
        // A part, beside the hidden output that every run writes.
        for (const QString& Entry : FolderEntries(Folders.OutputDir))
            SawHidden = SawHidden || (Entry.startsWith(u'.') && !Entry.endsWith(QLatin1String(".wmv")));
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

// A look or a join that works for longer than the hang time, telling nothing but its file's
// growth, is at work: the row is made.
void TSegmentedRunTest::BatchRowWorkingSlowlyIsNotHung_data()
{
    QTest::addColumn<QString>("Phase");
    QTest::newRow("the look") << "look";
    QTest::newRow("the join") << "join";
}

void TSegmentedRunTest::BatchRowWorkingSlowlyIsNotHung()
{
    QFETCH(QString, Phase);
    TBatchFolders Folders;
    const QString Converter = WritePhaseConverter(Folders.ConverterDir, Phase, "slow");
    TOneFileBatch One(Converter, Clip(QStringLiteral("constant.mov")), Folders.OutputDir, true, 1000);
    QStringList Phases;
    QTimer Watch;
    connect(&Watch, &QTimer::timeout, this, [&] {
        for (const QString& Name : FolderEntries(Folders.OutputDir))
            if (Name.endsWith(QLatin1String(".v1.asf")) && !Phases.contains("parts"))
                Phases << "parts";
    });
    Watch.start(20);
    QVERIFY(One.Batch->Start());
    QVERIFY(FinishBatch(*One.Batch, RunTimeoutMs));
    QVERIFY2(One.List.Row(0).State == TVideoRowState::Made, qPrintable(One.List.Row(0).FailureReason));
    QCOMPARE(Phases, QStringList{"parts"}); // it was cut, its look and join run
    QCOMPARE(FolderEntries(Folders.OutputDir), QStringList{"constant.wmv"});
}

// A part that meets a full disk: the row goes back to waiting and the batch pauses, every
// part and hidden file gone, nothing half joined.
void TSegmentedRunTest::BatchRowInPartsOnAFullDisk_data()
{
    QTest::addColumn<QString>("Phase");
    QTest::addColumn<QByteArray>("Act");
    QTest::newRow("a video part fails for it") << "video" << QByteArray("full");
    QTest::newRow("the join is cut off by it") << "join" << QByteArray("cut");
}

// The batch waits for space, the row to be done again.
void TSegmentedRunTest::BatchRowInPartsOnAFullDisk()
{
    QFETCH(QString, Phase);
    QFETCH(QByteArray, Act);
    TBatchFolders Folders;
    const QString Converter = WritePhaseConverter(Folders.ConverterDir, Phase, Act);
    TOneFileBatch One(Converter, Clip(QStringLiteral("constant.mov")), Folders.OutputDir);
    QSignalSpy Full(One.Batch.get(), &TBatchRun::DiskFull);
    QVERIFY(One.Batch->Start());
    QVERIFY(WaitUntil([&] { return Full.count() == 1; }, RunTimeoutMs));
    QVERIFY(One.Batch->IsPaused());
    QCOMPARE(One.Batch->RunningCount(), 0);
    QCOMPARE(One.List.Row(0).State, TVideoRowState::Queued);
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
    QTest::newRow("a video part's trailer fails, exit 0") << "video" << "trailer" << "Error writing trailer: Input/output error";
    QTest::newRow("the join's trailer fails, exit 0") << "join" << "trailer" << "Error writing trailer: Input/output error";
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
    // The real converter's own lines differ between a part and a whole run; the last is the act's.
    if (Act == "trailer")
        QCOMPARE(Told.LastLines.constLast(), Alone.List.Row(0).LastLines.constLast());
    else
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
    // Held before the parts: the first pass and the look, stopped, and nothing more begins.
    QList<qint64> Pids = One.Batch->RunningProcessIds();
    QVERIFY(!Pids.isEmpty());
    for (const qint64 Pid : Pids)
        QTRY_COMPARE_WITH_TIMEOUT(ProcessState(pid_t(Pid)), 'T', 5000);
    QTest::qWait(1500);
    QCOMPARE(One.Batch->RunningProcessIds(), Pids);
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
void TSegmentedRunTest::ProgressAddsThePartsTimes_data()
{
    QTest::addColumn<QString>("Name");
    QTest::addColumn<QByteArray>("Said"); // each video part's progress line
    QTest::addColumn<qint64>("Position");
    QTest::newRow("to WMV: their times") << "constant.mov"
                                         << QByteArray("frame=   25 fps=0.0 q=4.0 size=      60kB time=00:00:01.00") << qint64(2000);
    // libx264 has 60 frames (2 s at 30 fps) but tells no time yet: half of them count.
    QTest::newRow("to MOV: the frames handed to the encoder")
        << "constant.wmv" << QByteArray("frame=   60 fps=0.0 q=0.0 size=       0kB time=00:00:00.00") << qint64(2000);
    QTest::newRow("to MOV: their times, when ahead")
        << "constant.wmv" << QByteArray("frame=    3 fps=0.0 q=0.0 size=      10kB time=00:00:01.00") << qint64(2000);
}

void TSegmentedRunTest::ProgressAddsThePartsTimes()
{
    QFETCH(QString, Name);
    QFETCH(QByteArray, Said);
    QFETCH(qint64, Position);
    const TDirection Direction = *DirectionOfFile(Name);
    TBatchFolders Folders;
    const QString& App = Folders.ConverterDir;
    const QString Converter = WriteFakeConverter(
        App, "#!/bin/sh\n"
             "for Last; do :; done\n"
             "case \"$*\" in -an\\ *)\n"
             "  printf '  Duration: 00:00:06.00, start: 0.000000, bitrate: 300 kb/s\\n' >&2\n"
             "  printf '" + Said + " bitrate=N/A speed=1x    \\r' >&2\n"
             "  printf part > \"$Last\"; exec sleep 120;;\n"
             "esac\n"
             "exec " + ShellQuoted(LauncherPath()) + " \"$@\"\n");
    TSegmentedRun Run(Converter, Clip(Name), Folders.Output(QStringLiteral("c") + Traits(Direction).OutputExtension), 2,
                      TestLimits(), Direction);
    QVERIFY(Run.Start());
    QVERIFY(WaitUntil([&] { Run.Poll(); return Run.Phase() == TSegmentedRun::TPhase::Parts && Run.RunningCount() == 2; },
                      RunTimeoutMs));
    QCOMPARE(Run.VideoPartCount(), 2);
    QVERIFY(WaitUntil([&] { Run.Poll(); return Run.PositionMs() >= Position; }, 5000));
    QCOMPARE(Run.PositionMs(), Position);
    Run.Terminate();
    QCOMPARE(FolderEntries(Folders.OutputDir), QStringList());
}

// With no poll at all, the first pass's duration still decides, and each step starts at the
// end of the one before: the file goes in parts, and its progress never falls back.
void TSegmentedRunTest::EachStepStartsAsTheOneBeforeEnds()
{
    QTemporaryDir Out;
    const QString Output = Out.filePath(QStringLiteral("o.wmv"));
    TSegmentedRun Run(LauncherPath(), Clip(QStringLiteral("constant.mov")), Output, 2, TestLimits());
    QList<qint64> Positions;
    QList<TSegmentedRun::TPhase> Phases;
    connect(&Run, &TSegmentedRun::Progressed, this, [&] {
        Positions << Run.PositionMs();
        if (Phases.isEmpty() || Phases.last() != Run.Phase())
            Phases << Run.Phase();
    });
    QVERIFY(Run.Start());
    QVERIFY(WaitUntil([&] { return !Run.IsRunning(); }, RunTimeoutMs));
    QVERIFY2(Run.Succeeded(), qPrintable(Run.FailureReason()));
    QCOMPARE(Run.VideoPartCount(), 2);
    // A look over before the pass has told is not waited for: the row goes straight to its parts.
    if (Phases.value(0) == TSegmentedRun::TPhase::Look)
        Phases.removeFirst();
    QCOMPARE(Phases, (QList<TSegmentedRun::TPhase>{TSegmentedRun::TPhase::Parts, TSegmentedRun::TPhase::Join,
                                                    TSegmentedRun::TPhase::Done}));
    QVERIFY(std::is_sorted(Positions.begin(), Positions.end()));
    QCOMPARE(Positions.last(), *Run.DurationMs());
    QCOMPARE(FolderEntries(Out.path()), QStringList{"o.wmv"});
}

// A first pass that tells no duration but three seconds done, before it gives way to the
// look: the row stays at those three seconds until the parts pass them.
void TSegmentedRunTest::ProgressNeverFallsBack()
{
    TBatchFolders Folders;
    const QString Converter = WriteFakeConverter(
        Folders.ConverterDir,
        "#!/bin/sh\n"
        // The look ends only once the first pass has surely told its time.
        "case \"$*\" in *framecrc*) sleep 0.5;; esac\n"
        "case \"$*\" in *framecrc*|*concat*|-an\\ *|-vn\\ *) exec " + ShellQuoted(LauncherPath()) + " \"$@\";; esac\n"
        "printf '  Duration: N/A, start: 0.000000, bitrate: N/A\\n' >&2\n"
        "printf 'frame=   75 fps=0.0 q=4.0 size=      60kB time=00:00:03.00 bitrate=N/A speed=1x    \\r' >&2\n"
        "exec sleep 120\n");
    TSegmentedRun Run(Converter, Clip(QStringLiteral("constant.mov")), Folders.Output(QStringLiteral("c.wmv")), 2,
                      TestLimits());
    QList<qint64> Positions;
    connect(&Run, &TSegmentedRun::Progressed, this, [&] { Positions << Run.PositionMs(); });
    QVERIFY(Run.Start());
    QVERIFY(WaitUntil([&] { Run.Poll(); return !Run.IsRunning(); }, RunTimeoutMs));
    QVERIFY2(Run.Succeeded(), qPrintable(Run.FailureReason()));
    QCOMPARE(Run.VideoPartCount(), 2);
    QCOMPARE(Positions.first(), 3000);
    QVERIFY(std::is_sorted(Positions.begin(), Positions.end()));
}

void TSegmentedRunTest::EncodersShareTheCores_data()
{
    QTest::addColumn<int>("Files");
    QTest::addColumn<int>("MaxRuns");
    QTest::addColumn<QString>("Page");
    QTest::addColumn<QString>("Threads"); // each call's, "" for FFmpeg's own choice
    QTest::newRow("one file alone") << 1 << 4 << "wmv" << "";
    QTest::newRow("one core") << 3 << 1 << "wmv" << "";
    QTest::newRow("two files on four cores") << 2 << 4 << "wmv" << "2";
    QTest::newRow("three files on four cores") << 3 << 4 << "wmv" << "2";
    QTest::newRow("ten files on fifteen cores") << 10 << 15 << "wmv" << "2";
    QTest::newRow("more files than cores") << 6 << 3 << "wmv" << "1";
    // The WMV encoder has no threads to share.
    QTest::newRow("to WMV") << 2 << 4 << "mov" << "";
}

// Several libx264 encoders at once (those at work and those waiting, no more than the batch
// runs at once) each take their share of the cores; one alone takes the default.
void TSegmentedRunTest::EncodersShareTheCores()
{
    QFETCH(int, Files);
    QFETCH(int, MaxRuns);
    QFETCH(QString, Page);
    QFETCH(QString, Threads);
    TBatchFolders Folders;
    const QString Log = Folders.Root.filePath(QStringLiteral("calls"));
    const QString Converter = WriteFakeConverter(
        Folders.ConverterDir, "case \"$*\" in *framecrc*) exit 0;; esac\nfor Last; do :; done\nT=none\nwhile [ $# -gt 1 ]; do [ \"$1\" = -threads ] && T=$2; shift; done\n"
                              "echo $T >> " + ShellQuoted(Log) + "\nprintf made > \"$Last\"\n");
    TVideoListModel List(Page == QLatin1String("wmv") ? TDirection::WmvToMov : TDirection::MovToWmv);
    for (int Index = 0; Index < Files; ++Index)
        List.Append(Folders.Input(QStringLiteral("clip%1.").arg(Index) + Page), QString());
    TBatchRun Batch(Converter, List, Folders.OutputDir, ProgramBatchOptions(MaxRuns));
    QVERIFY(Batch.Start());
    QVERIFY(FinishBatch(Batch, RunTimeoutMs));
    QFile Said(Log);
    QVERIFY(Said.open(QIODevice::ReadOnly));
    const QStringList Calls = QString::fromUtf8(Said.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // The first to start run together; a later one may find fewer at work.
    const int Together = std::min(Files, MaxRuns);
    QCOMPARE(Calls.size(), Files);
    QCOMPARE(Calls.mid(0, Together), QStringList(Together, Threads.isEmpty() ? QStringLiteral("none") : Threads));
}

void TSegmentedRunTest::BatchCutsALongWmvOnManyIdleCores_data()
{
    QTest::addColumn<int>("MaxRuns");
    QTest::addColumn<bool>("Split");
    // Three video parts (one core left to the sound) and the sound.
    QTest::newRow("as many idle cores as wanted") << 4 << true;
    QTest::newRow("fewer") << 2 << false;
}

// The program's batch cuts a long WMV only where one pass would leave many cores idle.
void TSegmentedRunTest::BatchCutsALongWmvOnManyIdleCores()
{
    QFETCH(int, MaxRuns);
    QFETCH(bool, Split);
    TBatchFolders Folders;
    const QString Input = Folders.InputDir + QStringLiteral("/clip.wmv");
    QVERIFY(QFile::copy(Clip(QStringLiteral("constant.wmv")), Input));
    TVideoListModel List(TDirection::WmvToMov);
    List.Append(Input, QString());
    TBatchOptions Options = ProgramBatchOptions(MaxRuns);
    Options.MovSegmentLimits = TestLimits();
    Options.MovSegmentLimits->MinCores = 3;
    TBatchRun Batch(LauncherPath(), List, Folders.OutputDir, Options);
    // Its parts, one a core, and the audio beside them at once, at some moment.
    qsizetype Most = 0;
    QTimer Look;
    connect(&Look, &QTimer::timeout, this, [&] { Most = std::max(Most, Batch.RunningProcessIds().size()); });
    Look.start(5);
    QVERIFY(Batch.Start());
    QVERIFY(FinishBatch(Batch, RunTimeoutMs));
    QCOMPARE(List.Row(0).State, TVideoRowState::Made);
    QCOMPARE(Most, Split ? MaxRuns + 1 : 1);
    QCOMPARE(FolderEntries(Folders.OutputDir), QStringList{"clip.mov"});
    const QString Single = Folders.Root.filePath(QStringLiteral("single.mov"));
    QVERIFY(ConvertOnce(Clip(QStringLiteral("constant.wmv")), Single, TDirection::WmvToMov));
    QCOMPARE(PacketTimes(Folders.Output(QStringLiteral("clip.mov")), "v").size(), PacketTimes(Single, "v").size());
}

int main(int argc, char* argv[])
{
    QCoreApplication Application(argc, argv);
    TSegmentedRunTest Test;
    return RunSuite(Test, argc, argv);
}
#include "tst_segmentedrun.moc"
