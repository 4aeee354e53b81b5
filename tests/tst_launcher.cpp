// The converter launcher the build writes beside the program: its layout; that it hands a
// typed command to FFmpeg as it is, and the program's two calls with output options of its
// own added before the output, chosen for WMV by the input's colour tags as ffprobe tells
// them; and that it becomes FFmpeg, so ending the run ends FFmpeg.
#include "tests/support/TestSupport.h"

#include "BuildSettings.h"
#include "converter/Direction.h"
#include "batch/Progress.h"
#include "converter/ConverterCommand.h"
#include "converter/ConverterSignature.h"
#include "converter/ConverterOutput.h"
#include "converter/ConverterRun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <optional>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString LauncherPath() { return BuiltProgramDir() + QStringLiteral("tavrelo.dll"); }

QString FfmpegExecutable() { return QFileInfo(FfmpegPath()).canonicalFilePath(); }

// An FFmpeg command that runs for a long while at real-time speed and reports progress.
QStringList LongRunningCommand()
{
    return {QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-re"),
            QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("testsrc=size=160x120:rate=10"), QStringLiteral("-t"), QStringLiteral("60"),
            QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")};
}

// The program's two calls, as the program builds them.
QStringList ToWmv(const QString& Input, const QString& Output)
{
    return ConverterArguments(Input, Traits(TDirection::MovToWmv).OutputOptions, Output);
}

QStringList ToMov(const QString& Input, const QString& Output)
{
    return ConverterArguments(Input, Traits(TDirection::WmvToMov).OutputOptions, Output);
}
}

class TLauncherTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void LauncherCarriesBuildSignature();
    void VersionComesFromFfmpeg();
    void RunsWithoutFfmpegOnPath();
    void ArgumentsReachFfmpegUnchanged_data();
    void ArgumentsReachFfmpegUnchanged();
    void RunBecomesFfmpegAndEndsWithIt();
    void ProgramCallBecomesFfmpeg_data();
    void ProgramCallBecomesFfmpeg();
    void OnlyProgramCallsGainOptions_data();
    void OnlyProgramCallsGainOptions();
    void WmvFiltersFollowColourTags_data();
    void WmvFiltersFollowColourTags();
    void GivenColourTagsNeedNoLookUp_data();
    void GivenColourTagsNeedNoLookUp();

private:
    // Given: the colour tags' variable, set to it; none, the variable unset.
    void RunRecordingLauncher(const QStringList& Arguments, const QByteArray& Answer, int AnswerExit,
                              const std::optional<QByteArray>& Given = std::nullopt);
    void CheckRecorded(const QStringList& Arguments, const QStringList& Added);

    QTemporaryDir Work;
    QString Clip;
    QString RecordingLauncher; // written once, by the first call that needs it
    // What the recording launcher's stand-ins write and read.
    QString Recorded = Work.filePath(QStringLiteral("recorded"));
    QString Asked = Work.filePath(QStringLiteral("asked"));
    QString AnswerFile = Work.filePath(QStringLiteral("answer"));
    QString AnswerExitFile = Work.filePath(QStringLiteral("answer exit"));
};

void TLauncherTest::initTestCase()
{
    QVERIFY2(QFileInfo::exists(LauncherPath()), qPrintable(LauncherPath()));
    QVERIFY(Work.isValid());
    Clip = Work.filePath(QStringLiteral("clip.mov"));
    const TRunResult Made = RunProgram(FfmpegPath(),
        {"-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=10", "-f", "lavfi",
         "-i", "sine=frequency=440", "-t", "1", "-c:v", "mpeg4", "-c:a", "aac", Clip});
    QVERIFY2(Made.ExitCode == 0, qPrintable(Made.Output));
}

void TLauncherTest::LauncherCarriesBuildSignature()
{
    const QFileInfo Info(LauncherPath());
    QVERIFY(Info.isFile());
    QVERIFY(Info.isExecutable());
    QVERIFY(::access(QFile::encodeName(LauncherPath()).constData(), X_OK) == 0);
    QVERIFY(Info.size() >= 2048);

    QFile File(LauncherPath());
    QVERIFY(File.open(QIODevice::ReadOnly));
    const QByteArray Bytes = File.readAll();
    const std::array<std::uint8_t, 4> Signature = BuildSignature();
    const int Offsets[4] = {1124, 1134, 1144, 1154};
    for (int Index = 0; Index < 4; ++Index)
        QCOMPARE(quint8(Bytes.at(Offsets[Index])), Signature[size_t(Index)]);
    QVERIFY(Bytes.startsWith("#!"));

    QVERIFY(CheckCodecSignature(LauncherPath(), Signature));
    // The check really looks at the bytes: another signature does not pass.
    std::array<std::uint8_t, 4> Other = Signature;
    Other[3] = Other[3] == '!' ? '"' : '!';
    QVERIFY(!CheckCodecSignature(LauncherPath(), Other));
}

void TLauncherTest::VersionComesFromFfmpeg()
{
    const TRunResult Launcher = RunProgram(LauncherPath(), {QStringLiteral("-version")});
    const TRunResult Ffmpeg = RunProgram(FfmpegPath(), {QStringLiteral("-version")});
    QCOMPARE(Launcher.ExitCode, 0);
    QVERIFY2(Launcher.Output.startsWith(QStringLiteral("ffmpeg version ")), qPrintable(Launcher.Output));
    QCOMPARE(Launcher.Output, Ffmpeg.Output);
}

// A desktop may start the program with a bare PATH: the launcher must not depend on it.
void TLauncherTest::RunsWithoutFfmpegOnPath()
{
    QProcessEnvironment Bare;
    Bare.insert(QStringLiteral("PATH"), Work.path());
    const TRunResult Launcher = RunProgram(LauncherPath(), {QStringLiteral("-version")}, Bare);
    QCOMPARE(Launcher.ExitCode, 0);
    QVERIFY2(Launcher.Output.startsWith(QStringLiteral("ffmpeg version ")), qPrintable(Launcher.Output));
}

void TLauncherTest::ArgumentsReachFfmpegUnchanged_data()
{
    QTest::addColumn<QString>("Name");
    QTest::newRow("spaces") << QStringLiteral("my holiday clip.mov");
    QTest::newRow("quotes") << QStringLiteral("it's a \"clip\".mov");
    QTest::newRow("shell characters") << QStringLiteral("$HOME `id` $(id) ; & | * ? [a] {b} ~ #.mov");
    QTest::newRow("backslashes") << QStringLiteral("back\\slash \\n \\\\.mov");
    QTest::newRow("dashes and equals") << QStringLiteral("-y=-i.mov");
    QTest::newRow("non-ASCII") << QStringLiteral("vidéo über 視頻.mov");
    QTest::newRow("colon") << QStringLiteral("file:12:34.mov");
    QTest::newRow("newline") << QStringLiteral("two\nlines.mov");
}

void TLauncherTest::ArgumentsReachFfmpegUnchanged()
{
    QFETCH(QString, Name);
    const QString Input = Work.filePath(QStringLiteral("in ") + Name);
    const QString Output = Work.filePath(QStringLiteral("out ") + Name + QStringLiteral(".wmv"));
    QFile::remove(Input);
    QFile::remove(Output);
    QVERIFY(QFile::copy(Clip, Input));

    // A typed command, not one of the program's calls: the input is found under its odd name
    // and the output is written under its own.
    const TRunResult Converted = RunProgram(LauncherPath(),
        {"-nostdin", "-v", "error", "-i", Input, "-y", "-f", "asf", "-vcodec", "wmv2", "-acodec", "wmav2", Output});
    QVERIFY2(Converted.ExitCode == 0, qPrintable(Converted.Output));
    QVERIFY(QFileInfo(Output).isFile());
    QVERIFY(QFileInfo(Output).size() > 0);

    // FFmpeg names a missing input back exactly as it was given.
    const QString Missing = Work.filePath(QStringLiteral("missing ") + Name);
    const TRunResult Failed = RunProgram(LauncherPath(), {"-nostdin", "-v", "error", "-i", Missing, "-f", "null", "-"});
    QVERIFY(Failed.ExitCode != 0);
    QVERIFY2(Failed.Output.contains(Missing + QStringLiteral(": No such file or directory")),
             qPrintable(Failed.Output));
}

void TLauncherTest::RunBecomesFfmpegAndEndsWithIt()
{
    TConverterStart Run = StartConverter(LauncherPath(), LongRunningCommand());
    QVERIFY2(Run.Started(), qPrintable(Run.Error));
    const pid_t Pid = Run.Process.ProcessId();

    // The launcher's shell replaces itself: the pid we started is FFmpeg, our own child.
    QTRY_COMPARE_WITH_TIMEOUT(ExecutableOf(Pid), FfmpegExecutable(), 10000);
    QFile Comm(QStringLiteral("/proc/%1/comm").arg(Pid));
    QVERIFY(Comm.open(QIODevice::ReadOnly));
    QCOMPARE(Comm.readAll().trimmed(), QByteArray("ffmpeg"));
    QCOMPARE(ParentOf(Pid), ::getpid());
    QCOMPARE(ChildProcesses(), QList<pid_t>{Pid});

    // Its progress reaches the pipe as the batch reads it.
    QString Progress;
    QElapsedTimer Clock;
    Clock.start();
    while (Progress.isEmpty() && Clock.elapsed() < 10000) {
        QTest::qWait(200);
        const QString Text = ReadLastChunk(*Run.Output, 1024);
        if (const std::optional<QString> Size = ProgressSizeText(Text))
            Progress = *Size;
    }
    QVERIFY2(!Progress.isEmpty(), "no progress from FFmpeg through the launcher");
    QVERIFY(Run.Process.IsRunning());

    Run.Process.Terminate();
    QVERIFY(!Run.Process.IsRunning());
    // Killed and reaped: the pid is gone, and no FFmpeg of ours is left behind.
    errno = 0;
    QCOMPARE(::kill(Pid, 0), -1);
    QCOMPARE(errno, ESRCH);
    QVERIFY(ChildProcesses().isEmpty());
}

void TLauncherTest::ProgramCallBecomesFfmpeg_data()
{
    QTest::addColumn<bool>("Wmv");
    QTest::addColumn<bool>("LookedUp"); // the input is a clip whose colour tags are looked up first
    QTest::newRow("to WMV") << true << false;
    QTest::newRow("to MOV") << false << false;
    QTest::newRow("to WMV, the input looked up first") << true << true;
}

// The program's calls go through more of the script; they too end in FFmpeg itself. The input
// is a pipe nobody writes, so FFmpeg waits in it until it is ended; or a clip, looked up before,
// and then the output is such a pipe.
void TLauncherTest::ProgramCallBecomesFfmpeg()
{
    QFETCH(bool, Wmv);
    QFETCH(bool, LookedUp);
    const QString Waiting = Work.filePath(QStringLiteral("waiting ") + QString::fromLatin1(QTest::currentDataTag()));
    QFile::remove(Waiting);
    QCOMPARE(::mkfifo(QFile::encodeName(Waiting).constData(), 0600), 0);
    const QString Input = LookedUp ? Clip : Waiting;
    const QString Output = LookedUp ? Waiting : Work.filePath(Wmv ? QStringLiteral("waiting.wmv") : QStringLiteral("waiting.mov"));
    TConverterStart Run = StartConverter(LauncherPath(), Wmv ? ToWmv(Input, Output) : ToMov(Input, Output));
    QVERIFY2(Run.Started(), qPrintable(Run.Error));
    const pid_t Pid = Run.Process.ProcessId();

    QTRY_COMPARE_WITH_TIMEOUT(ExecutableOf(Pid), FfmpegExecutable(), 10000);
    QCOMPARE(ParentOf(Pid), ::getpid());
    QCOMPARE(ChildProcesses(), QList<pid_t>{Pid});
    QVERIFY(Run.Process.IsRunning());

    Run.Process.Terminate();
    errno = 0;
    QCOMPARE(::kill(Pid, 0), -1);
    QCOMPARE(errno, ESRCH);
    QVERIFY(ChildProcesses().isEmpty());
}

// The options the launcher adds to the program's calls, as FFmpeg receives them.
const QString EvenPicture = QStringLiteral("scale=max(2\\,trunc(iw/2)*2):max(2\\,trunc(ih/2)*2),format=yuv420p");
const QStringList FitSound{"-af", "aformat=channel_layouts=stereo|mono:sample_rates=48000|44100|32000|22050|16000|11025|8000"};

void TLauncherTest::OnlyProgramCallsGainOptions_data()
{
    QTest::addColumn<QStringList>("Arguments");
    QTest::addColumn<QStringList>("Added"); // before the output; none: the call passes unchanged
    const QStringList Fit = QStringList{"-vf", EvenPicture} + FitSound;
    const QStringList WmvAdded = Fit + QStringList{"-q:v", "4"};
    const QStringList None;
    const QString Odd = QStringLiteral("/a dir/it's \"$HOME\" `id` *\n-y ");
    QTest::newRow("program to WMV") << ToWmv(Odd + "in.mov", Odd + "out.wmv") << WmvAdded;
    QTest::newRow("program to MOV") << ToMov(Odd + "in.wmv", Odd + "out.mov") << Fit;
    QTest::newRow("program to WMV, dashed names") << ToWmv("-y", "-i") << WmvAdded;
    QTest::newRow("program to MOV, dashed names") << ToMov("-acodec", "-y.mov") << Fit;
    QTest::newRow("version") << QStringList{"-version"} << None;
    QTest::newRow("nothing") << QStringList{} << None;
    QTest::newRow("empty arguments") << QStringList{"", "", "", ""} << None;
    QTest::newRow("WMV call with one option more") << QStringList{"-nostdin"} + ToWmv("/in.mov", "/out.wmv") << None;
    QTest::newRow("WMV call with a second output") << ToWmv("/in.mov", "/out.wmv") + QStringList{"/second.wmv"} << None;
    QTest::newRow("WMV call with one option less")
        << QStringList{"-i", "/in.mov", "-y", "-f", "asf", "-vcodec", "wmv2", "/out.wmv"} << None;
    QTest::newRow("WMV call with options joined")
        << QStringList{"-i", "/in.mov", "-y -f", "asf", "-vcodec", "wmv2", "-acodec", "wmav2", "", "/out.wmv"} << None;
    // Every word of the program's WMV call but the two names, changed one at a time.
    const QStringList Wmv = ToWmv("/in.mov", "/out.wmv");
    const std::pair<int, const char*> WmvWords[] = {{0, "-j"},     {2, "-x"},      {3, "-c"},      {4, "avi"},
                                                    {5, "-scodec"}, {6, "wmv1"},   {7, "-scodec"}, {8, "wmav1"}};
    for (const auto& [Index, Word] : WmvWords) {
        QStringList Changed = Wmv;
        Changed[Index] = QString::fromLatin1(Word);
        QTest::addRow("WMV call with %s for %s", Word, qPrintable(Wmv.at(Index))) << Changed << None;
    }
    // The same for the MOV call, and outputs that do not end in ".mov".
    const QStringList Mov = ToMov("/in.wmv", "/out.mov");
    const std::pair<int, const char*> MovWords[] = {{0, "-j"}, {2, "-x"}, {2, "-n"}, {3, "/out.mp4"},
                                                    {3, "/out.movie"}, {3, "/outmov"}};
    for (const auto& [Index, Word] : MovWords) {
        QStringList Changed = Mov;
        Changed[Index] = QString::fromLatin1(Word);
        QTest::addRow("MOV call with %s for %s", Word, qPrintable(Mov.at(Index))) << Changed << None;
    }
    QTest::newRow("MOV call with one option more") << QStringList{"-i", "/in.wmv", "-y", "-an", "/out.mov"} << None;
    // The parts of one long file: the WMV call after the part's input options, which gain the
    // same options and keep the audio's lead-in below zero for the join.
    const QStringList PartAdded = WmvAdded + QStringList{"-avoid_negative_ts", "disabled"};
    const QStringList& WmvOptions = Traits(TDirection::MovToWmv).OutputOptions;
    QTest::newRow("audio part") << AudioPartArguments(Odd + "in.mov", WmvOptions, Odd + "a.asf") << PartAdded;
    QTest::newRow("video part") << VideoPartArguments(Odd + "in.mov", 12500000, 3033333, WmvOptions, Odd + "v.asf")
                                << PartAdded;
    QTest::newRow("last video part") << VideoPartArguments("-y", 0, std::nullopt, WmvOptions, "-i") << PartAdded;
    QTest::newRow("video part, odd times kept whole")
        << QStringList{"-an", "-copyts", "-start_at_zero", "-ss", "1 *", "-t", "$(id)"} + Wmv << PartAdded;
    QTest::newRow("video part without its time") << QStringList{"-an", "-copyts", "-start_at_zero"} + Wmv << None;
    QTest::newRow("video part without -copyts") << QStringList{"-an", "-ss", "1", "-t", "2"} + Wmv << None;
    QTest::newRow("video part of the MOV call")
        << QStringList{"-an", "-copyts", "-start_at_zero", "-ss", "1"} + Mov << None;
    // A long WMV's parts: the MOV call after -vn, or after -an -ss for its video, which may end
    // after a count of frames; and the MOV call with its share of threads.
    QTest::newRow("MOV audio part") << AudioPartArguments(Odd + "in.wmv", {}, Odd + "a.mov") << Fit;
    QTest::newRow("MOV video part") << ConstantRatePartArguments(Odd + "in.wmv", 5033333, 151, {"-threads", "2"},
                                                                 Odd + "v.mov")
                                    << Fit;
    QTest::newRow("last MOV video part") << ConstantRatePartArguments("-y", 0, std::nullopt, {}, "-i.mov") << Fit;
    QTest::newRow("MOV call with its share of threads")
        << QStringList{"-i", Odd + "in.wmv", "-y", "-threads", "3", Odd + "out.mov"} << Fit;
    QTest::newRow("MOV call with another option") << QStringList{"-i", "/in.wmv", "-y", "-crf", "3", "/out.mov"} << None;
    QTest::newRow("MOV call with -threads but no output") << QStringList{"-i", "/in.wmv", "-y", "-threads", "/out.mov"}
                                                          << None;
    QTest::newRow("MOV video part of the copying kind")
        << QStringList{"-an", "-copyts", "-start_at_zero", "-ss", "1", "-frames:v", "3"} + Mov << None;
    QTest::newRow("audio part with a second output") << QStringList{"-vn"} + Wmv + QStringList{"/second.wmv"} << None;
    QTest::newRow("audio part, two options") << QStringList{"-vn", "-an"} + Wmv << None;
    QTest::newRow("look") << LookArguments(Odd + "in.mov", Odd + "look") << None;
    QTest::newRow("join") << JoinArguments(Odd + "list", Odd + "a.asf", Odd + "out.wmv") << None;
    QTest::newRow("MOV call with a second output") << ToMov("/in.wmv", "/out.mov") + QStringList{"/second.mov"} << None;

}

// A launcher written by the same script around a stand-in FFmpeg that records what it gets, and
// a stand-in ffprobe that records what it is asked and answers Answer with the exit status
// AnswerExit. Runs it with Arguments.
void TLauncherTest::RunRecordingLauncher(const QStringList& Arguments, const QByteArray& Answer, int AnswerExit,
                                         const std::optional<QByteArray>& Given)
{
    if (RecordingLauncher.isEmpty()) {
        const QString Cmake = QStandardPaths::findExecutable(QStringLiteral("cmake"));
        const QString Script = QFINDTESTDATA("../converter/MakeLauncher.cmake");
        if (Cmake.isEmpty() || Script.isEmpty())
            QSKIP("cmake or the launcher's script is not at hand");
        // A quote in their paths shows the script quotes the paths it writes in.
        const QString Recorder = WriteFile(Work.filePath(QStringLiteral("it's ffmpeg")),
            "#!/bin/sh\nfor A in \"$@\"; do printf '%s\\0' \"$A\"; done > " + ShellQuoted(Recorded) + "\n");
        QVERIFY(QFile::setPermissions(Recorder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QString Prober = WriteFile(Work.filePath(QStringLiteral("it's ffprobe")),
            "#!/bin/sh\nfor A in \"$@\"; do printf '%s\\0' \"$A\"; done > " + ShellQuoted(Asked) + "\ncat "
                + ShellQuoted(AnswerFile) + "\nexit $(cat " + ShellQuoted(AnswerExitFile) + ")\n");
        QVERIFY(QFile::setPermissions(Prober, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const std::array<std::uint8_t, 4> Signature = BuildSignature();
        const auto& Offsets = BuildSettings::ConverterSignatureOffsets;
        const QString Launcher = Work.filePath(QStringLiteral("recording.dll"));
        const TRunResult Written = RunProgram(Cmake, {"-DOUTPUT=" + Launcher, "-DFFMPEG=" + Recorder, "-DFFPROBE=" + Prober,
            QStringLiteral("-DSIGNATURE=%1;%2;%3;%4").arg(Signature[0]).arg(Signature[1]).arg(Signature[2]).arg(Signature[3]),
            QStringLiteral("-DOFFSETS=%1;%2;%3;%4").arg(Offsets[0]).arg(Offsets[1]).arg(Offsets[2]).arg(Offsets[3]),
            "-DCOLOURS=" + QLatin1String(BuildSettings::ColourTagsVariable), "-P", Script});
        QVERIFY2(Written.ExitCode == 0, qPrintable(Written.Output));
        QVERIFY(CheckCodecSignature(Launcher, Signature));
        RecordingLauncher = Launcher;
    }

    QFile::remove(Recorded);
    QFile::remove(Asked);
    WriteFile(AnswerFile, Answer);
    WriteFile(AnswerExitFile, QByteArray::number(AnswerExit));
    // The script's own variables start empty whatever the environment holds.
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    for (const char* Name : {"P", "S", "D", "X"})
        Environment.insert(QString::fromLatin1(Name), QStringLiteral("-ss 9"));
    const QString ColourName = QLatin1String(BuildSettings::ColourTagsVariable);
    Environment.remove(ColourName);
    if (Given)
        Environment.insert(ColourName, QString::fromLatin1(*Given));
    const TRunResult Run = RunProgram(RecordingLauncher, Arguments, Environment);
    QVERIFY2(Run.ExitCode == 0, qPrintable(Run.Output));
}

// The program's arguments, in order and each whole, with the options added before the output.
void TLauncherTest::CheckRecorded(const QStringList& Arguments, const QStringList& Added)
{
    QStringList Expected = Arguments;
    if (!Added.isEmpty())
        Expected = Arguments.first(Arguments.size() - 1) + Added + QStringList{Arguments.last()};
    QCOMPARE(RecordedArguments(Recorded), Expected);
}

// None of these inputs is a regular file, so ffprobe is not asked: an HDR answer would not count.
void TLauncherTest::OnlyProgramCallsGainOptions()
{
    QFETCH(QStringList, Arguments);
    QFETCH(QStringList, Added);
    RunRecordingLauncher(Arguments, "bt2020nc,arib-std-b67,bt2020\n", 0);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!QFileInfo::exists(Asked));
    CheckRecorded(Arguments, Added);
}

void TLauncherTest::WmvFiltersFollowColourTags_data()
{
    QTest::addColumn<QStringList>("Arguments");
    QTest::addColumn<QStringList>("Added");
    QTest::addColumn<QByteArray>("ProbeAnswer"); // what the stand-in ffprobe prints
    QTest::addColumn<int>("ProbeExit");
    QTest::addColumn<bool>("Probed");            // whether it is asked
    const QStringList Fit = QStringList{"-vf", EvenPicture} + FitSound;
    const QStringList WmvAdded = Fit + QStringList{"-q:v", "4"};

    // The WMV call on a clip that is there: its colour tags choose the picture's filters.
    // HDR becomes SDR BT.709 (HLG by zscale from the input's own tags, PQ tone-mapped in linear
    // light); anything else, and a look-up that fails or says nothing, as before.
    const QString ToSdr = QStringLiteral("zscale=t=bt709:p=bt709:m=bt709:r=tv,format=yuv420p");
    const QStringList HlgAdded = QStringList{"-vf", ToSdr + u',' + EvenPicture} + FitSound + QStringList{"-q:v", "4"};
    const QStringList PqAdded = QStringList{"-vf", "zscale=t=linear,format=gbrpf32le,zscale=p=bt709,tonemap=mobius:param=0.7,"
                                                       + ToSdr + u',' + EvenPicture} + FitSound + QStringList{"-q:v", "4"};
    const QString Phone = WriteFile(Work.filePath(QStringLiteral("-phone's \"$HOME\" `id` *.mov")), "a clip");
    const QStringList PhoneToWmv = ToWmv(Phone, Work.filePath(QStringLiteral("out.wmv")));
    const QByteArray Hlg = "bt2020nc,arib-std-b67,bt2020\n";
    const QByteArray Pq = "bt2020nc,smpte2084,bt2020\n";
    QTest::newRow("HLG clip") << PhoneToWmv << HlgAdded << Hlg << 0 << true;
    QTest::newRow("PQ clip") << PhoneToWmv << PqAdded << Pq << 0 << true;
    QTest::newRow("HLG clip, no line end") << PhoneToWmv << HlgAdded << Hlg.chopped(1) << 0 << true;
    QTest::newRow("SDR clip") << PhoneToWmv << WmvAdded << QByteArray("bt709,bt709,bt709\n") << 0 << true;
    QTest::newRow("untagged clip") << PhoneToWmv << WmvAdded << QByteArray("unknown,unknown,unknown\n") << 0 << true;
    QTest::newRow("HLG without primaries") << PhoneToWmv << WmvAdded << QByteArray("bt2020nc,arib-std-b67,unknown\n") << 0 << true;
    QTest::newRow("PQ without matrix") << PhoneToWmv << WmvAdded << QByteArray("unknown,smpte2084,bt2020\n") << 0 << true;
    QTest::newRow("HLG tags of a second stream") << PhoneToWmv << WmvAdded << "bt709,bt709,bt709\n" + Hlg << 0 << true;
    QTest::newRow("look-up fails") << PhoneToWmv << WmvAdded << QByteArray() << 1 << true;
    QTest::newRow("look-up fails after an answer") << PhoneToWmv << WmvAdded << Hlg << 1 << true;
    QTest::newRow("look-up says nothing") << PhoneToWmv << WmvAdded << QByteArray() << 0 << true;
    QTest::newRow("MOV call on a clip") << ToMov(Phone, Work.filePath(QStringLiteral("out.mov"))) << Fit << Hlg << 0 << false;
    const QString Folder = Work.filePath(QStringLiteral("a folder.mov"));
    QDir().mkpath(Folder);
    QTest::newRow("WMV call on a folder") << ToWmv(Folder, "/out.wmv") << WmvAdded << Hlg << 0 << false;
    const QString Fifo = Work.filePath(QStringLiteral("a pipe.mov"));
    QFile::remove(Fifo);
    ::mkfifo(QFile::encodeName(Fifo).constData(), 0600);
    QTest::newRow("WMV call on a pipe") << ToWmv(Fifo, "/out.wmv") << WmvAdded << Hlg << 0 << false;
}

// Asked once about the input, as FFmpeg will read it, and only when its answer counts.
void TLauncherTest::WmvFiltersFollowColourTags()
{
    QFETCH(QStringList, Arguments);
    QFETCH(QStringList, Added);
    QFETCH(QByteArray, ProbeAnswer);
    QFETCH(int, ProbeExit);
    QFETCH(bool, Probed);
    RunRecordingLauncher(Arguments, ProbeAnswer, ProbeExit);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(QFileInfo::exists(Asked), Probed);
    if (Probed) {
        const QStringList Question = RecordedArguments(Asked);
        QVERIFY2(Question.size() >= 2, qPrintable(Question.join(u' ')));
        QCOMPARE(Question.last(2), (QStringList{"-i", Arguments.at(1)}));
    }
    CheckRecorded(Arguments, Added);
}

void TLauncherTest::GivenColourTagsNeedNoLookUp_data()
{
    QTest::addColumn<QByteArray>("Given");
    QTest::addColumn<QByteArray>("ProbeAnswer");
    QTest::addColumn<bool>("Hlg"); // whether the HLG filters are added
    const QByteArray Hlg = "bt2020nc,arib-std-b67,bt2020";
    QTest::newRow("HLG given, ffprobe would say SDR") << Hlg << QByteArray("bt709,bt709,bt709\n") << true;
    QTest::newRow("untagged given, ffprobe would say HLG") << QByteArray("unknown,unknown,unknown") << Hlg + '\n' << false;
    // The value only picks a case: a command in it is not run, a pattern not expanded.
    QTest::newRow("a command given") << QByteArray("$(touch ran)`touch ran`") << Hlg + '\n' << false;
    QTest::newRow("a pattern given") << QByteArray("*") << Hlg + '\n' << false;
}

// The program that knows an input's colour tags hands them over: the launcher takes them as
// ffprobe's answer and asks nothing.
void TLauncherTest::GivenColourTagsNeedNoLookUp()
{
    QFETCH(QByteArray, Given);
    QFETCH(QByteArray, ProbeAnswer);
    QFETCH(bool, Hlg);
    const QString Phone = WriteFile(Work.filePath(QStringLiteral("phone.mov")), "a clip");
    const QStringList Arguments = ToWmv(Phone, Work.filePath(QStringLiteral("out.wmv")));
    RunRecordingLauncher(Arguments, ProbeAnswer, 0, Given);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!QFileInfo::exists(Asked));
    QVERIFY(!QFileInfo::exists(QStringLiteral("ran")) && !QFileInfo::exists(Work.filePath(QStringLiteral("ran"))));
    const QString ToSdr = QStringLiteral("zscale=t=bt709:p=bt709:m=bt709:r=tv,format=yuv420p");
    const QStringList Added = QStringList{"-vf", (Hlg ? ToSdr + u',' : QString()) + EvenPicture} + FitSound +
                              QStringList{"-q:v", "4"};
    CheckRecorded(Arguments, Added);
}

QTEST_MAIN(TLauncherTest)
#include "tst_launcher.moc"
