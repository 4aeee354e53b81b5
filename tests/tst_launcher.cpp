// The converter launcher the build writes beside the program: its layout, and that it hands
// every argument to FFmpeg as it is and becomes FFmpeg, so ending the run ends FFmpeg.
#include "tests/support/TestSupport.h"

#include "batch/Progress.h"
#include "converter/ConverterSignature.h"
#include "converter/ConverterOutput.h"
#include "converter/ConverterRun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <csignal>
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

private:
    QTemporaryDir Work;
    QString Clip;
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

    // The input is found under its odd name and the output is written under its own.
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

QTEST_MAIN(TLauncherTest)
#include "tst_launcher.moc"
