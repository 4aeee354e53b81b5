// One converter process, without a window: reading its output, how it ended, and the ends of
// its process and descriptors.
#include "BuildSettings.h"
#include "converter/ConverterCommand.h"
#include "converter/ConverterOutput.h"
#include "converter/ConverterRun.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {
// Set when the test program is started again as the holder of a converter that is then
// killed along with it.
constexpr const char HolderConverterVariable[] = "TAVRELO_TEST_HOLD_CONVERTER";
constexpr const char HolderPidFileVariable[] = "TAVRELO_TEST_HOLD_PID_FILE";

// An ended child not yet reaped, found without reaping it; 0 when there is none.
pid_t UnreapedChild()
{
    siginfo_t Info{};
    if (::waitid(P_ALL, 0, &Info, WEXITED | WNOHANG | WNOWAIT) != 0)
        return 0;
    return Info.si_pid;
}

QByteArray DescriptorTarget(int Fd)
{
    return Descriptors(::getpid()).value(Fd);
}

// Bytes waiting in the pipe itself, not counting what was drained out of it.
int BytesInPipe(int Fd)
{
    int Count = -1;
    ::ioctl(Fd, FIONREAD, &Count);
    return Count;
}

// Where the output is when it is read: still in the pipe, all drained into the store by the
// event loop, or some drained and the rest still in the pipe.
enum TReadPath { InPipe, Drained, PartlyDrained };

// The size of the chunks a batch reads its converters' output in.
constexpr quint32 ChunkSize = 1024;

// A window whose converter is a fake in a program folder of its own.

// The helper's life when started again by ConverterDiesWithTheProgram: start a converter,
// tell its pid, and wait to be killed.
[[noreturn]] void HoldConverterUntilKilled()
{
    TConverterStart Run = StartConverter(qEnvironmentVariable(HolderConverterVariable), {});
    QSaveFile PidFile(qEnvironmentVariable(HolderPidFileVariable));
    if (PidFile.open(QIODevice::WriteOnly)) {
        PidFile.write(QByteArray::number(Run.Started() ? Run.Process.ProcessId() : 0));
        PidFile.commit();
    }
    for (;;)
        ::pause();
}
}

class TConverterProcessTest : public QObject {
    Q_OBJECT
public:
    TConverterProcessTest()
    {
        if (qEnvironmentVariableIsSet(HolderConverterVariable))
            HoldConverterUntilKilled();
    }

private slots:
    void ReadsTheLastChunkOfWhatWaits_data();
    void ReadsTheLastChunkOfWhatWaits();
    void ExitStatusTellsSuccessOrFailure_data();
    void ExitStatusTellsSuccessOrFailure();
    void ConverterDiesWithTheProgram();
    void OnlyStandardDescriptorsReachTheConverter();
    void ColourTagsReachOnlyWhenGiven_data();
    void ColourTagsReachOnlyWhenGiven();
    void PreloadOnlyWhenSafe_data();
    void PreloadOnlyWhenSafe();
    void ColourTagsFromProbe_data();
    void ColourTagsFromProbe();
    void ManyRunsLeaveNothingBehind_data();
    void ManyRunsLeaveNothingBehind();
    void ConvertersRunBelowTheProgram_data();
    void ConvertersRunBelowTheProgram();
};

void TConverterProcessTest::ReadsTheLastChunkOfWhatWaits_data()
{
    QTest::addColumn<QByteArray>("Output");
    QTest::addColumn<QString>("Expected");
    QTest::addColumn<int>("Path");

    // Its 1024-byte chunks all differ, so a chunk read from the wrong place shows.
    QByteArray Long(1000000, Qt::Uninitialized);
    for (qsizetype Index = 0; Index < Long.size(); ++Index)
        Long[Index] = char('a' + Index % 997 % 26);
    const QByteArray Utf8 = QStringLiteral("size=  12kB Gr\u00f6\u00dfe \u9032\u6357 \u2713").toUtf8();

    for (int Path : {InPipe, Drained, PartlyDrained}) {
        const char* Where = Path == InPipe ? "in the pipe" : Path == Drained ? "drained" : "partly drained";
        QTest::addRow("nothing, %s", Where) << QByteArray() << QString() << Path;
        QTest::addRow("short line, %s", Where) << QByteArray("frame=   12 fps=0.0") << "frame=   12 fps=0.0" << Path;
        QTest::addRow("exactly one chunk, %s", Where) << QByteArray(1024, 'a') << QString(1024, u'a') << Path;
        QTest::addRow("1500 bytes, %s", Where)
            << QByteArray(1024, 'a') + QByteArray(476, 'b') << QString(476, u'b') << Path;
        QTest::addRow("two full chunks, %s", Where)
            << QByteArray(1024, 'a') + QByteArray(1024, 'b') << QString(1024, u'b') << Path;
        QTest::addRow("zero byte, %s", Where)
            << QByteArray("size=  1024kB\0time=00:00:01", 27) << "size=  1024kB" << Path;
        QTest::addRow("zero byte in the last chunk, %s", Where)
            << QByteArray(1024, 'a') + QByteArray("size=2kB\0rest", 13) << "size=2kB" << Path;
        QTest::addRow("UTF-8, %s", Where) << Utf8 << QString::fromUtf8(Utf8) << Path;
        QTest::addRow("a megabyte, %s", Where)
            << Long << QString::fromLatin1(Long.mid(Long.size() - Long.size() % 1024)) << Path;
    }
}

void TConverterProcessTest::ReadsTheLastChunkOfWhatWaits()
{
    QFETCH(QByteArray, Output);
    QFETCH(QString, Expected);
    QFETCH(int, Path);
    QTemporaryDir Temp;
    const QString Dir = Temp.path() + u'/';
    // Partly drained: the first half is drained before the second half is written.
    const qsizetype Split = Path == PartlyDrained ? Output.size() / 2 : Output.size();
    const QString First = WriteFile(Dir + QStringLiteral("first"), Output.first(Split));
    const QString Second = WriteFile(Dir + QStringLiteral("second"), Output.sliced(Split));
    const QString Go = Dir + QStringLiteral("go");
    // Stays alive after writing, so the pipe stays open.
    const QString Converter =
        WriteFakeConverter(Dir, Script({"cat " + ShellQuoted(First),
                                        "while [ ! -e " + ShellQuoted(Go) + " ]; do sleep 0.01; done",
                                        "cat " + ShellQuoted(Second), "exec sleep 30"}));
    TConverterStart Run = StartConverter(Converter, {});
    QVERIFY2(Run.Started(), qPrintable(Run.Error));
    TOutputPipe& Pipe = *Run.Output;

    QVERIFY(WaitFor([&] { return Pipe.WaitingBytes() == Split; }));
    if (Path != InPipe)
        QTRY_COMPARE_WITH_TIMEOUT(BytesInPipe(Pipe.Fd()), 0, 2000);
    WriteFile(Go);
    QVERIFY(WaitFor([&] { return ProcessName(Run.Process.ProcessId()) == "sleep"; }));
    if (Path == InPipe)
        QCOMPARE(Pipe.WaitingBytes(), qint64(Output.size()));

    QElapsedTimer Clock;
    Clock.start();
    const QString Text = ReadLastChunk(Pipe, ChunkSize);
    QVERIFY2(Clock.elapsed() < 1000, "reading waits for nothing more");
    QCOMPARE(Text, Expected);
    QCOMPARE(Pipe.WaitingBytes(), qint64(0));
    QCOMPARE(ReadLastChunk(Pipe, ChunkSize), QString());
    QVERIFY(Run.Process.IsRunning());
}

void TConverterProcessTest::ColourTagsReachOnlyWhenGiven_data()
{
    QTest::addColumn<QByteArray>("Ours");  // the variable in our environment; empty: unset
    QTest::addColumn<QByteArray>("Given"); // what the start is given
    QTest::addColumn<QString>("Seen");
    QTest::newRow("neither") << QByteArray() << QByteArray() << "unset";
    QTest::newRow("given") << QByteArray() << QByteArray("bt709,bt709,bt709") << "bt709,bt709,bt709";
    // A value left in the user's environment would choose the filters of every run.
    QTest::newRow("only ours") << QByteArray("bt2020nc,arib-std-b67,bt2020") << QByteArray() << "unset";
    QTest::newRow("ours and given") << QByteArray("bt2020nc,arib-std-b67,bt2020") << QByteArray("unknown,unknown,unknown")
                                    << "unknown,unknown,unknown";
}

void TConverterProcessTest::ColourTagsReachOnlyWhenGiven()
{
    QFETCH(QByteArray, Ours);
    QFETCH(QByteArray, Given);
    QFETCH(QString, Seen);
    const char* Name = BuildSettings::ColourTagsVariable;
    const QByteArray Before = qgetenv(Name);
    const bool HadIt = qEnvironmentVariableIsSet(Name);
    if (Ours.isEmpty())
        qunsetenv(Name);
    else
        qputenv(Name, Ours);
    QTemporaryDir Temp;
    const QString Converter =
        WriteFakeConverter(Temp.path() + u'/', "printf %s \"${" + QByteArray(Name) + "-unset}\"; [ \"$(env | grep -c '^" +
                                                   QByteArray(Name) + "=')\" = 1 ] && printf ' once'\nexec sleep 30\n");
    TConverterStart Run = StartConverter(Converter, {}, Given);
    if (HadIt)
        qputenv(Name, Before);
    else
        qunsetenv(Name);
    QVERIFY2(Run.Started(), qPrintable(Run.Error));
    QVERIFY(WaitFor([&] { return ProcessName(Run.Process.ProcessId()) == "sleep"; }));
    const QString Text = ReadLastChunk(*Run.Output, 1024);
    QCOMPARE(Text, Seen == QLatin1String("unset") ? Seen : Seen + QStringLiteral(" once"));
}

void TConverterProcessTest::PreloadOnlyWhenSafe_data()
{
    QTest::addColumn<QString>("Library");   // in the test's folder, made there; empty: none
    QTest::addColumn<QByteArray>("Theirs"); // the user's own LD_PRELOAD; empty: unset
    QTest::addColumn<QString>("Seen");      // what the converter's LD_PRELOAD says; empty: no start
    QTest::newRow("none") << "" << QByteArray() << "unset";
    QTest::newRow("none, the user's own") << "" << QByteArray("/lib/user.so") << "/lib/user.so";
    QTest::newRow("ours") << "spare.so" << QByteArray() << "DIR/spare.so";
    QTest::newRow("ours, then the user's own") << "spare.so" << QByteArray("/lib/user.so") << "DIR/spare.so /lib/user.so";
    // The loader splits its list at spaces and colons: either would name other files.
    QTest::newRow("a space in its path") << "my spare.so" << QByteArray() << "";
    QTest::newRow("a colon in its path") << "my:spare.so" << QByteArray() << "";
    // A name without a slash is looked for in the loader's own folders.
    QTest::newRow("not absolute") << "RELATIVE" << QByteArray() << "";
}

// The library a spare ffprobe is given reaches it whole, first, or the start fails.
void TConverterProcessTest::PreloadOnlyWhenSafe()
{
    QFETCH(QString, Library);
    QFETCH(QByteArray, Theirs);
    QFETCH(QString, Seen);
    QTemporaryDir Temp;
    QString Preload = Library.isEmpty() ? QString() : Temp.filePath(Library);
    if (Library == u"RELATIVE")
        Preload = QStringLiteral("spare.so");
    // The loader loads nothing into the shell: the variable is all that is looked at.
    const QString Converter = WriteFakeConverter(Temp.path() + u'/', "printf '[%s]' \"${LD_PRELOAD-unset}\"\nexec sleep 30\n");
    const QByteArray Before = qgetenv("LD_PRELOAD");
    const bool HadIt = qEnvironmentVariableIsSet("LD_PRELOAD");
    if (Theirs.isEmpty())
        qunsetenv("LD_PRELOAD");
    else
        qputenv("LD_PRELOAD", Theirs);
    // Names that are missing: the loader complains of each, beside what the shell prints.
    TConverterStart Run = StartConverter(Converter, {}, {}, Preload);
    if (HadIt)
        qputenv("LD_PRELOAD", Before);
    else
        qunsetenv("LD_PRELOAD");
    if (Seen.isEmpty()) {
        QVERIFY(!Run.Started());
        QVERIFY(!Run.Error.isEmpty());
        return;
    }
    QVERIFY2(Run.Started(), qPrintable(Run.Error));
    QVERIFY(WaitFor([&] { return ProcessName(Run.Process.ProcessId()) == "sleep"; }));
    const QString Text = ReadLastChunk(*Run.Output, 4096);
    const QString Expected = QString(Seen).replace(QStringLiteral("DIR"), Temp.path());
    QVERIFY2(Text.contains(u'[' + Expected + u']'), qPrintable(Text));
}

void TConverterProcessTest::ColourTagsFromProbe_data()
{
    QTest::addColumn<QStringList>("Lines");
    QTest::addColumn<QByteArray>("Tags");
    QTest::newRow("HLG") << QStringList{"bt2020nc,arib-std-b67,bt2020"} << QByteArray("bt2020nc,arib-std-b67,bt2020");
    QTest::newRow("the first stream's line") << QStringList{"bt709,bt709,bt709", "bt2020nc,smpte2084,bt2020"}
                                             << QByteArray("bt709,bt709,bt709");
    QTest::newRow("untagged") << QStringList{"unknown,unknown,unknown"} << QByteArray("unknown,unknown,unknown");
    QTest::newRow("no video") << QStringList{} << QByteArray();
    QTest::newRow("a message, not tags") << QStringList{"Invalid data found when processing input"} << QByteArray();
    QTest::newRow("shell words") << QStringList{"$(reboot)"} << QByteArray();
}

void TConverterProcessTest::ColourTagsFromProbe()
{
    QFETCH(QStringList, Lines);
    QFETCH(QByteArray, Tags);
    QCOMPARE(ColourTagsFrom(Lines), Tags);
}

void TConverterProcessTest::ExitStatusTellsSuccessOrFailure_data()
{
    QTest::addColumn<QByteArray>("Body");
    QTest::addColumn<bool>("Kill");
    QTest::addColumn<bool>("SystemReaps"); // this process lets SIGCHLD be ignored
    QTest::addColumn<bool>("Succeeded");
    QTest::addColumn<bool>("Failed");
    QTest::newRow("exit 0") << QByteArray("exit 0") << false << false << true << false;
    QTest::newRow("exit 1") << QByteArray("exit 1") << false << false << false << true;
    QTest::newRow("killed") << QByteArray("exec sleep 30") << true << false << false << true;
    QTest::newRow("exit 0, reaped by the system") << QByteArray("exit 0") << false << true << false << false;
}

void TConverterProcessTest::ExitStatusTellsSuccessOrFailure()
{
    QFETCH(QByteArray, Body);
    QFETCH(bool, Kill);
    QFETCH(bool, SystemReaps);
    QFETCH(bool, Succeeded);
    QFETCH(bool, Failed);
    QTemporaryDir Temp;
    const QString Converter = WriteFakeConverter(Temp.path() + u'/', Body);

    // With SIGCHLD ignored the kernel reaps the child itself, and waitpid finds none (ECHILD).
    struct sigaction Before {};
    if (SystemReaps) {
        struct sigaction Ignore {};
        Ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGCHLD, &Ignore, &Before);
    }
    TConverterStart Run = StartConverter(Converter, {});
    const bool Started = Run.Started();
    if (Started && Kill)
        ::kill(Run.Process.ProcessId(), SIGKILL);
    const bool Ended = Started && WaitFor([&] { return !Run.Process.IsRunning(); }, 5000);
    if (SystemReaps)
        ::sigaction(SIGCHLD, &Before, nullptr);

    QVERIFY2(Started, qPrintable(Run.Error));
    QVERIFY(Ended);
    QCOMPARE(Run.Process.Succeeded(), Succeeded);
    QCOMPARE(Run.Process.Failed(), Failed);
}

void TConverterProcessTest::ConverterDiesWithTheProgram()
{
    QTemporaryDir Temp;
    const QString Converter = WriteFakeConverter(Temp.path() + u'/', "exec sleep 30");
    const QString PidFile = Temp.path() + QStringLiteral("/converter-pid");

    // Orphans come to this process instead of init, so the converter can be reaped and its
    // end seen here.
    QCOMPARE(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    struct TSubreaperOff {
        ~TSubreaperOff() { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }
    } SubreaperOff;

    std::vector<QByteArray> Environment;
    for (char** Entry = environ; *Entry; ++Entry)
        Environment.emplace_back(*Entry);
    Environment.push_back(QByteArray(HolderConverterVariable) + '=' + QFile::encodeName(Converter));
    Environment.push_back(QByteArray(HolderPidFileVariable) + '=' + QFile::encodeName(PidFile));
    std::vector<char*> EnvironmentPointers;
    for (QByteArray& Entry : Environment)
        EnvironmentPointers.push_back(Entry.data());
    EnvironmentPointers.push_back(nullptr);
    QByteArray Program = QFile::encodeName(QCoreApplication::applicationFilePath());
    char* Arguments[] = {Program.data(), nullptr};

    pid_t Holder = 0;
    QCOMPARE(::posix_spawn(&Holder, Program.constData(), nullptr, nullptr, Arguments, EnvironmentPointers.data()), 0);
    TProcessGuard HolderGuard{Holder};
    QVERIFY(WaitFor([&] { return QFile::exists(PidFile); }, 30000));
    QFile PidText(PidFile);
    QVERIFY(PidText.open(QIODevice::ReadOnly));
    const pid_t Pid = pid_t(PidText.readAll().toInt());
    QVERIFY(Pid > 0);
    TProcessGuard ConverterGuard{Pid};
    QCOMPARE(ParentOf(Pid), Holder);

    QCOMPARE(::kill(Holder, SIGKILL), 0);
    QCOMPARE(::waitpid(Holder, nullptr, 0), Holder);
    HolderGuard.Pid = 0;

    int Status = 0;
    QVERIFY2(WaitFor([&] { return ::waitpid(Pid, &Status, WNOHANG) == Pid; }, 5000),
             "the converter outlived the program");
    ConverterGuard.Pid = 0;
    QVERIFY(WIFSIGNALED(Status));
    QCOMPARE(WTERMSIG(Status), SIGKILL);
}

void TConverterProcessTest::OnlyStandardDescriptorsReachTheConverter()
{
    QTemporaryDir Temp;
    const QString Converter = WriteFakeConverter(Temp.path() + u'/', "exec sleep 30");
    const QByteArray Marker = QFile::encodeName(WriteFile(Temp.path() + QStringLiteral("/marker")));
    // Descriptors a careless start would hand on: one low, one far up, neither close-on-exec.
    const int Low = ::open(Marker.constData(), O_RDONLY);
    QVERIFY(Low > 2);
    const int High = ::dup2(Low, 900);
    QCOMPARE(High, 900);

    TConverterStart Run = StartConverter(Converter, {});
    ::close(Low);
    ::close(High);
    QVERIFY2(Run.Started(), qPrintable(Run.Error));
    const pid_t Pid = Run.Process.ProcessId();
    QVERIFY(WaitFor([&] { return ProcessName(Pid) == "sleep"; }));

    // Read once the exec is through: until then the shell may still hold its script open.
    QMap<int, QByteArray> Targets;
    (void)WaitFor([&] {
        Targets = Descriptors(Pid);
        return Targets.size() == 3;
    });
    QCOMPARE(Targets.keys(), (QList<int>{0, 1, 2}));
    // Output and error share the program's output pipe; input is another pipe.
    QVERIFY(Targets.value(1).startsWith("pipe:"));
    QCOMPARE(Targets.value(1), DescriptorTarget(Run.Output->Fd()));
    QCOMPARE(Targets.value(2), Targets.value(1));
    QVERIFY(Targets.value(0).startsWith("pipe:"));
    QCOMPARE(Targets.value(0), DescriptorTarget(Run.Input.Get()));
    QVERIFY(Targets.value(0) != Targets.value(1));
}

void TConverterProcessTest::ManyRunsLeaveNothingBehind_data()
{
    QTest::addColumn<QString>("Ending");
    QTest::newRow("ends by itself") << "exit";
    QTest::newRow("killed") << "kill";
    QTest::newRow("cannot start") << "fail";
}

void TConverterProcessTest::ManyRunsLeaveNothingBehind()
{
    QFETCH(QString, Ending);
    QTemporaryDir Temp;
    const QString Converter = WriteFakeConverter(Temp.path() + u'/', Ending == u"kill" ? "exec sleep 30" : "exit 0");
    if (Ending == u"fail")
        QFile::setPermissions(Converter, QFile::ReadOwner | QFile::WriteOwner);
    const qsizetype DescriptorsBefore = OwnDescriptorCount();

    QElapsedTimer Clock;
    Clock.start();
    for (int Run = 0; Run < 1000; ++Run) {
        TConverterStart Start = StartConverter(Converter, {QStringLiteral("-i"), QStringLiteral("x")});
        if (Ending == u"fail") {
            QVERIFY(!Start.Started() && !Start.Error.isEmpty());
            continue;
        }
        QVERIFY2(Start.Started(), qPrintable(Start.Error));
        if (Ending == u"kill")
            Start.Process.Terminate();
        QVERIFY(WaitFor([&] { return !Start.Process.IsRunning(); }, 5000));
    }
    qInfo("1000 runs in %lld ms; descriptors %lld before, %lld after", Clock.elapsed(),
          qlonglong(DescriptorsBefore), qlonglong(OwnDescriptorCount()));

    QCOMPARE(OwnDescriptorCount(), DescriptorsBefore);
    QCOMPARE(UnreapedChild(), pid_t(0));
    QCOMPARE(ChildProcesses(), QList<pid_t>());
}

void TConverterProcessTest::ConvertersRunBelowTheProgram_data()
{
    QTest::addColumn<bool>("Polite");
    QTest::addColumn<QString>("Whose"); // the converter's own figures, or those of a process it started
    QTest::addColumn<int>("ProgramPolicy");
    QTest::newRow("the converter") << true << "self" << SCHED_OTHER;
    QTest::newRow("what it starts") << true << "child" << SCHED_OTHER;
    QTest::newRow("a program that runs as a batch") << true << "self" << SCHED_BATCH;
    // The benchmark's yardstick: converters at the program's own priority.
    QTest::newRow("normal, the converter") << false << "self" << SCHED_OTHER;
    QTest::newRow("normal, what it starts") << false << "child" << SCHED_OTHER;
}

void TConverterProcessTest::ConvertersRunBelowTheProgram()
{
    QFETCH(bool, Polite);
    QFETCH(QString, Whose);
    QFETCH(int, ProgramPolicy);
    // The policy is the calling thread's, which the converter's fork inherits.
    sched_param Parameters{};
    QCOMPARE(::sched_setscheduler(0, ProgramPolicy, &Parameters), 0);
    const auto Restore = qScopeGuard([] {
        sched_param Zero{};
        ::sched_setscheduler(0, SCHED_OTHER, &Zero);
    });
    errno = 0;
    const int OwnNice = ::getpriority(PRIO_PROCESS, 0);
    QCOMPARE(errno, 0);
    const int OwnPolicy = ::sched_getscheduler(0);
    const TRunResult OwnIo = RunProgram(QStringLiteral("ionice"), {QStringLiteral("-p"), QString::number(::getpid())});
    QCOMPARE(OwnIo.ExitCode, 0);

    // Each tells its nice value and scheduling policy from /proc and its I/O priority.
    QTemporaryDir Temp;
    const QString Converter = WriteFakeConverter(
        Temp.path() + u'/', Script({"printf 'self %s\\n' \"$(cat /proc/$$/stat)\"",
                                    "printf 'self-io %s\\n' \"$(ionice -p $$)\"",
                                    "sh -c 'printf \"child %s\\n\" \"$(cat /proc/$$/stat)\"; "
                                    "printf \"child-io %s\\n\" \"$(ionice -p $$)\"'"}));
    SetConverterPriority(Polite ? TConverterPriority::Polite : TConverterPriority::Normal);
    TConverterStart Run = StartConverter(Converter, {});
    SetConverterPriority(TConverterPriority::Polite);
    QVERIFY2(Run.Started(), qPrintable(Run.Error));
    QVERIFY(WaitFor([&] { return !Run.Process.IsRunning(); }));
    QVERIFY(Run.Process.Succeeded());
    QByteArray Told;
    char Piece[4096];
    for (qint64 Count; (Count = Run.Output->Read(Piece, sizeof Piece)) > 0;)
        Told.append(Piece, Count);

    QMap<QString, QString> Lines;
    for (const QString& Line : QString::fromLocal8Bit(Told).split(u'\n', Qt::SkipEmptyParts))
        Lines.insert(Line.section(u' ', 0, 0), Line.section(u' ', 1));
    // The fields after the name: state is the third of stat, nice its 19th, policy its 41st.
    const QStringList Stat = Lines.value(Whose).section(u')', -1).split(u' ', Qt::SkipEmptyParts);
    QVERIFY2(Stat.size() >= 39, qPrintable(QString::fromLocal8Bit(Told)));
    const int Nice = Stat.at(19 - 3).toInt();
    const int Policy = Stat.at(41 - 3).toInt();
    const QString Io = Lines.value(Whose + QStringLiteral("-io"));
    if (Polite) {
        QCOMPARE(Nice, std::max(OwnNice, ConverterNice));
        QCOMPARE(Policy, OwnPolicy == SCHED_OTHER || OwnPolicy == SCHED_BATCH ? SCHED_IDLE : OwnPolicy);
        QCOMPARE(Io, QStringLiteral("best-effort: prio 7"));
    } else {
        QCOMPARE(Nice, OwnNice);
        QCOMPARE(Policy, OwnPolicy);
        QCOMPARE(Io, OwnIo.Output.trimmed());
    }
    // The program itself keeps its priority.
    QCOMPARE(::getpriority(PRIO_PROCESS, 0), OwnNice);
    QCOMPARE(::sched_getscheduler(0), OwnPolicy);
    QCOMPARE(RunProgram(QStringLiteral("ionice"), {QStringLiteral("-p"), QString::number(::getpid())}).Output, OwnIo.Output);
}


QTEST_GUILESS_MAIN(TConverterProcessTest)
#include "tst_converterprocess.moc"
