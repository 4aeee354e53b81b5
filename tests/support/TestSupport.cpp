#include "tests/support/TestSupport.h"

#include <atomic>

#include "BuildSettings.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <QElapsedTimer>
#include <QTest>
#include <QFileInfo>
#include <QProcess>
#include <QFile>
#include <QMetaMethod>
#include <QRegularExpression>
#include <csignal>
#include <cstdio>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

QByteArray ConverterImage(const QByteArray& Script, const std::array<std::uint8_t, 4>& Signature)
{
    QByteArray Image = Script;
    if (!Image.endsWith('\n'))
        Image += '\n';
    if (Image.size() >= 1100)
        qFatal("a converter script of %d bytes does not fit before the signature", int(Image.size()));
    Image += '#';
    Image += QByteArray(2047 - Image.size(), '#');
    Image += '\n';
    for (size_t Index = 0; Index < Signature.size(); ++Index)
        Image[BuildSettings::ConverterSignatureOffsets[Index]] = char(Signature[Index]);
    return Image;
}

std::array<std::uint8_t, 4> BuildSignature()
{
    return BuildSettings::ConverterSignature;
}

QString WriteFakeConverter(const QString& Folder, const QByteArray& Script)
{
    const QString Path = Folder + QLatin1String(BuildSettings::ConverterFileName);
    WriteFile(Path, ConverterImage("#!/bin/sh\n" + Script, BuildSignature()));
    QFile::setPermissions(Path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                    QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    return Path;
}

namespace {
// A converter that behaves by its input's name, through a script beside it, so that it has
// room to say much: "fail*" writes an error and no output, "empty*" an empty output, "huge*"
// a sparse output of more than 4 GiB, "steered*" says what the test puts into the file "say"
// until the file "end" appears, "gate*" writes its output once the file "open-<its name>"
// appears, "exit1*" writes an output and exits with 1, "killed*" writes one and is killed,
// "empty-then-gate*" makes an empty output, then waits as "gate*" does; "dangling*" leaves a dangling link as its output, "locked*" an output no one may read;
// "slow*" says its progress, then works two seconds; "closed*" closes its output and works
// on; "forked*" leaves a child of its own holding the output pipe when it exits; "long*"
// writes half an output and works for a minute; "ticking*" tells a duration of 20 s, then
// adds a byte to its output and a progress line 0.1 s further every 50 ms until the file
// "end" appears or it reaches the end; "chatty*" writes 50 MB of progress, then "Input/output
// error", and exits with 1; "full*" writes half an output, says the disk is full and exits with
// 1, "fullzero*" the same as FFmpeg 5.1 does it (with 0), until the file "space" appears, then
// each converts as any other; "fullonce*" says the disk is full at its first run only;
// "trailer0*" writes an output, says its trailer could not be written and exits with 0;
// "toolarge*" does so as FFmpeg does where a file may not pass 4 GiB (FAT32), naming it;
// "foreign*" writes an output owned by another user; "takesinput*" writes an output and
// deletes its input; "stoppedchild*" waits for a child that stops itself, then writes an
// output; "halfgate*" writes half an output, waits as "gate*" does, then writes it whole; any
// other writes a progress line and a small output.
const QByteArray Behaviour =
    "S=$(dirname \"$0\")/..\nfor Last; do :; done\n"
    // A whole video where the test put one for the output's kind (PutCheckableClips).
    "out() { C=\"$S/clip.${Last##*.}\"; if [ -e \"$C\" ]; then cat \"$C\" > \"$Last\"; else printf video > \"$Last\"; fi; }\n"
    "Name=$(basename \"$2\")\n"
    "case \"$Name\" in\n"
    "fail*) echo 'clip.mov: Invalid data found when processing input'; exit 1;;\n"
    "empty-then-gate*) : > \"$Last\"; while [ ! -e \"$S/open-$Name\" ]; do sleep 0.01; done;;\n"
    "empty*) : > \"$Last\";;\n"
    "huge*) dd if=/dev/null of=\"$Last\" bs=1 seek=4294967306 2>/dev/null;;\n"
    "steered*)\n"
    "  while [ ! -e $S/end ]; do\n"
    "    if [ -e $S/say ]; then cat $S/say; rm $S/say; fi\n"
    "    sleep 0.01\n"
    "  done\n"
    "  out;;\n"
    "gate*) while [ ! -e \"$S/open-$Name\" ]; do sleep 0.01; done\n"
    "  echo \"frame=  1 fps=0.0 q=2.0 size=      5kB time=00:00:00.10 bitrate= 9.8kbits/s\"; out;;\n"
    "exit1*) out; echo 'Input/output error'; exit 1;;\n"
    "trailer0*) out; echo '[out#0/asf @ 0x55] Error writing trailer: Input/output error'; exit 0;;\n"
    "toolarge*) out; echo \"Error closing file $Last: File too large\"; exit 0;;\n"
    "killed*) out; kill -9 $$;;\n"
    "dangling*) ln -s /nonexistent/tavrelo-target \"$Last\";;\n"
    "locked*) out; chmod 000 \"$Last\";;\n"
    "slow*) echo 'frame=  1 fps=0.0 q=2.0 size=      34kB time=00:00:00.10 bitrate= 9.8kbits/s'\n"
    "  sleep 2; out;;\n"
    "closed*) exec >&- 2>&-; sleep 1; out;;\n"
    "forked*) sleep 5 & out;;\n"
    "long*) out; sleep 60;;\n"
    "chatty*) yes 'frame=  100 fps= 25 q=2.0 size=    1234kB time=00:00:04.00 bitrate=2527.6kbits/s' | head -c 50000000; echo\n"
    "  echo 'Error writing trailer: Input/output error'; echo 'Conversion failed!'; exit 1;;\n"
    "foreign*) out; chown 65534:65534 \"$Last\";;\n"
    "takesinput*) out; rm -f \"$2\";;\n"
    "fullonce*) if [ ! -e \"$S/met-$Name\" ]; then : > \"$S/met-$Name\"; printf vi > \"$Last\"\n"
    "    echo 'av_interleaved_write_frame(): No space left on device'; exit 1; fi; out;;\n"
    "full*) if [ ! -e $S/space ]; then printf vi > \"$Last\"; Status=1; case \"$Name\" in fullzero*) Status=0;; esac\n"
    "    if [ $Status = 0 ]; then echo \"Error closing file $Last: No space left on device\"\n"
    "    else echo \"[asf @ 0x5581] Error writing trailer of $Last: No space left on device\"; echo 'Conversion failed!'; fi\n"
    "    exit $Status; fi\n"
    "  echo 'frame=  1 fps=0.0 q=2.0 size=      12kB time=00:00:00.10 bitrate= 9.8kbits/s'; out;;\n"
    "stoppedchild*) sh -c 'kill -STOP $$'; out;;\n"
    "halfgate*) printf half > \"$Last\"; while [ ! -e \"$S/open-$Name\" ]; do sleep 0.01; done; out;;\n"
    "ticking*) echo '  Duration: 00:00:20.00, start: 0.000000, bitrate: 8 kb/s'; I=0\n"
    "  while [ ! -e $S/end ] && [ $I -lt 200 ]; do I=$((I+1)); printf x >> \"$Last\"\n"
    "    printf 'frame=%d size=%dkB time=00:00:%02d.%d0 bitrate=1\\r' $I $I $((I/10)) $((I%10)); sleep 0.05\n"
    "  done;;\n"
    "*) echo 'frame=  1 fps=0.0 q=2.0 size=      12kB time=00:00:00.10 bitrate= 9.8kbits/s'\n"
    "   out;;\n"
    "esac\n";

}

QStringList HiddenEntries(const QString& Folder)
{
    return QDir(Folder).entryList({QStringLiteral(".tavrelo-*")}, QDir::AllEntries | QDir::Hidden | QDir::System);
}

QString CheckableClip(const QString& Extension)
{
    static QTemporaryDir Clips;
    const QString Clip = Clips.filePath(QStringLiteral("clip") + Extension);
    if (!QFile::exists(Clip)) {
        QStringList Arguments{"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=25:d=0.4"};
        if (Extension == u".wmv")
            Arguments << "-f" << "asf" << "-vcodec" << "wmv2";
        else
            Arguments << "-vcodec" << "mpeg4";
        RunProgram(FfmpegPath(), Arguments << Clip);
    }
    return Clip;
}

void PutCheckableClips(const QString& Root)
{
    for (const char* Extension : {".wmv", ".mov"})
        QFile::copy(CheckableClip(Extension), Root + QStringLiteral("/clip") + Extension);
}

QString WriteBehavingConverter(const QString& Folder)
{
    WriteFile(Folder + "behave.sh", Behaviour);
    return WriteFakeConverter(Folder, "exec /bin/sh \"$(dirname \"$0\")/behave.sh\" \"$@\"\n");
}

TBatchFolders::TBatchFolders()
{
    for (const QString& Folder : {ConverterDir, InputDir, OutputDir})
        QDir().mkpath(Folder);
}

QString TBatchFolders::Input(const QString& Name)
{
    return WriteFile(InputDir + u'/' + Name, "input");
}

QStringList TBatchFolders::Expected(const QStringList& Names) const
{
    QStringList Paths;
    for (const QString& Name : Names)
        Paths << (Name.isEmpty() ? QString() : Output(Name));
    return Paths;
}

void TBatchFolders::Open(const QString& Name)
{
    WriteFile(Root.filePath("open-" + Name));
}

bool WaitUntil(const std::function<bool()>& Done, int TimeoutMs)
{
    return QTest::qWaitFor(Done, TimeoutMs);
}

bool WaitFor(const std::function<bool()>& Done, int TimeoutMs)
{
    QElapsedTimer Clock;
    Clock.start();
    while (!Done()) {
        if (Clock.elapsed() > TimeoutMs)
            return false;
        ::usleep(1000);
    }
    return true;
}

QByteArray Script(std::initializer_list<QByteArray> Lines)
{
    QByteArray Text;
    for (const QByteArray& Line : Lines)
        Text += Line + '\n';
    return Text;
}

qsizetype OwnDescriptorCount()
{
    return Descriptors(::getpid()).size();
}

TProcessGuard::~TProcessGuard()
{
    if (Pid > 0 && ProcessState(Pid) != 0) {
        ::kill(Pid, SIGKILL);
        ::waitpid(Pid, nullptr, 0);
    }
}

bool SayToConverter(const QString& Root, const QByteArray& Text)
{
    WriteFile(Root + "/say.part", Text);
    QFile::rename(Root + "/say.part", Root + "/say");
    QElapsedTimer Clock;
    Clock.start();
    while (Clock.elapsed() < 5000) {
        if (!QFile::exists(Root + "/say")) {
            QTest::qWait(30); // its cat has written it by now
            return true;
        }
        QTest::qWait(5);
    }
    return false;
}

QString WriteFile(const QString& Path, const QByteArray& Contents)
{
    QFile File(Path);
    if (!File.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(Path));
    File.write(Contents);
    return Path;
}

QStringList RecordedArguments(const QString& Path)
{
    QFile File(Path);
    if (!File.open(QIODevice::ReadOnly))
        return {};
    QStringList Arguments;
    for (const QByteArray& Word : File.readAll().split('\0'))
        Arguments << QFile::decodeName(Word);
    if (!Arguments.isEmpty())
        Arguments.removeLast(); // after the last terminator
    return Arguments;
}

QByteArray ShellQuoted(const QString& Path)
{
    QByteArray Quoted = QFile::encodeName(Path);
    Quoted.replace('\'', "'\\''");
    return '\'' + Quoted + '\'';
}


QString BuiltProgramDir() { return QStringLiteral(TAVRELO_TEST_PROGRAM_DIR "/"); }
QString FfprobePath() { return QString::fromUtf8(BuildSettings::FfprobePath); }
QString FfmpegPath() { return QString::fromUtf8(BuildSettings::FfmpegPath); }

TRunResult RunProgram(const QString& Program, const QStringList& Arguments, const QProcessEnvironment& Environment)
{
    QProcess Process;
    Process.setProcessEnvironment(Environment);
    Process.setProcessChannelMode(QProcess::MergedChannels);
    Process.start(Program, Arguments);
    TRunResult Result;
    if (!Process.waitForStarted(10000) || !Process.waitForFinished(60000)) {
        Process.kill();
        Process.waitForFinished();
        Result.Output = QStringLiteral("did not run: ") + Process.errorString();
        return Result;
    }
    Result.Output = QString::fromUtf8(Process.readAll());
    Result.ExitCode = Process.exitStatus() == QProcess::NormalExit ? Process.exitCode() : -1;
    return Result;
}

TPrivateBus::TPrivateBus(const QString& ServiceDir)
{
    if (!Folder.isValid())
        return;
    const QString Config = Folder.filePath(QStringLiteral("bus.conf"));
    QFile File(Config);
    if (!File.open(QIODevice::WriteOnly))
        return;
    File.write("<busconfig>\n"
               "  <type>session</type>\n"
               "  <listen>unix:dir=" + Folder.path().toUtf8() + "</listen>\n"
               "  <auth>EXTERNAL</auth>\n" +
               (ServiceDir.isEmpty() ? QByteArray() : "  <servicedir>" + ServiceDir.toUtf8() + "</servicedir>\n") +
               "  <policy context=\"default\">\n"
               "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
               "    <allow eavesdrop=\"true\"/>\n"
               "    <allow own=\"*\"/>\n"
               "  </policy>\n"
               "</busconfig>\n");
    File.close();
    // The daemon runs as a child told to end with this process, even when a test crashes.
    const QByteArray ConfigOption = "--config-file=" + QFile::encodeName(Config);
    int Pipe[2];
    if (pipe(Pipe) != 0)
        return;
    Pid = fork();
    if (Pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        dup2(Pipe[1], STDOUT_FILENO);
        close(Pipe[0]);
        close(Pipe[1]);
        execlp("dbus-daemon", "dbus-daemon", "--nofork", "--print-address=1", ConfigOption.constData(),
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(Pipe[1]);
    // The address comes once the daemon listens; nothing comes when it could not start.
    FILE* Output = fdopen(Pipe[0], "r");
    char Line[1024];
    if (Output && std::fgets(Line, sizeof Line, Output))
        Address = QString::fromUtf8(Line).trimmed();
    if (Output)
        std::fclose(Output);
}

TPrivateBus::~TPrivateBus()
{
    if (Pid > 0) {
        kill(Pid, SIGTERM);
        waitpid(Pid, nullptr, 0);
    }
}

namespace {
// A child told to end with this process, even when a test crashes; its standard output goes to
// Output when that is not -1; Display, when given, is its DISPLAY.
pid_t StartChild(const QList<QByteArray>& Command, int Output = -1, const QByteArray& Display = {})
{
    const pid_t Pid = fork();
    if (Pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (!Display.isEmpty())
            setenv("DISPLAY", Display.constData(), 1);
        if (Output >= 0)
            dup2(Output, STDOUT_FILENO);
        std::vector<char*> Arguments;
        for (const QByteArray& Each : Command)
            Arguments.push_back(const_cast<char*>(Each.constData()));
        Arguments.push_back(nullptr);
        execvp(Arguments[0], Arguments.data());
        _exit(127);
    }
    return Pid;
}

void EndChild(pid_t Pid)
{
    if (Pid > 0) {
        kill(Pid, SIGTERM);
        waitpid(Pid, nullptr, 0);
    }
}
}

TXServer::TXServer(bool WithWindowManager)
{
    int Pipe[2];
    if (!Folder.isValid() || pipe(Pipe) != 0) {
        Error = QStringLiteral("no temporary folder or pipe");
        return;
    }
    // The server picks a free display and tells its number once it takes connections.
    ServerPid = StartChild({"Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, Pipe[1]);
    close(Pipe[1]);
    FILE* Output = fdopen(Pipe[0], "r");
    char Line[64];
    const bool Told = Output && std::fgets(Line, sizeof Line, Output);
    if (Output)
        std::fclose(Output);
    if (!Told) {
        Error = QStringLiteral("Xvfb did not start (apt-get install xvfb)");
        return;
    }
    const QString Number = QString::fromLatin1(Line).trimmed();
    if (!WithWindowManager) {
        Display = u':' + Number;
        return;
    }
    const QString Ready = Folder.filePath(QStringLiteral("ready"));
    ManagerPid = StartChild({"openbox", "--sm-disable", "--startup", "touch " + ShellQuoted(Ready)}, -1,
                            (u':' + Number).toLatin1());
    QElapsedTimer Clock;
    Clock.start();
    while (!QFileInfo::exists(Ready) && Clock.elapsed() < 10000 && waitpid(ManagerPid, nullptr, WNOHANG) == 0)
        usleep(10000);
    if (!QFileInfo::exists(Ready)) {
        Error = QStringLiteral("openbox did not start (apt-get install openbox)");
        return;
    }
    Display = u':' + Number;
}

TXServer::~TXServer()
{
    EndChild(ManagerPid);
    EndChild(ServerPid);
}

QStringList VisibleWindows(const QString& Display, const QString& Name)
{
    QProcess Search;
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    Environment.insert(QStringLiteral("DISPLAY"), Display);
    Search.setProcessEnvironment(Environment);
    Search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                             QStringLiteral("--name"), u'^' + QRegularExpression::escape(Name)});
    if (!Search.waitForFinished(10000))
        return {};
    return QString::fromLatin1(Search.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

QByteArray ProcFile(pid_t Pid, const char* Name)
{
    QFile File(QStringLiteral("/proc/%1/%2").arg(Pid).arg(QLatin1String(Name)));
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

char ProcessState(pid_t Pid)
{
    // "pid (comm) state ppid ...": comm may hold spaces, so count from its closing bracket.
    const QByteArray Stat = ProcFile(Pid, "stat");
    const qsizetype End = Stat.lastIndexOf(')');
    return End >= 0 && End + 2 < Stat.size() ? Stat.at(End + 2) : 0;
}

pid_t ParentOf(pid_t Pid)
{
    const QByteArray Stat = ProcFile(Pid, "stat");
    const qsizetype End = Stat.lastIndexOf(')');
    return End < 0 ? -1 : pid_t(Stat.mid(End + 2).split(' ').value(1).toInt());
}

pid_t GroupOf(pid_t Pid)
{
    const QByteArray Stat = ProcFile(Pid, "stat");
    const qsizetype End = Stat.lastIndexOf(')');
    return End < 0 ? -1 : pid_t(Stat.mid(End + 2).split(' ').value(2).toInt());
}

QList<pid_t> ProcessGroup(pid_t Group)
{
    QList<pid_t> Members;
    for (const QString& Entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool Number = false;
        const pid_t Pid = pid_t(Entry.toInt(&Number));
        if (Number && GroupOf(Pid) == Group)
            Members << Pid;
    }
    return Members;
}

bool IsHeld(pid_t Pid)
{
    const char State = ProcessState(Pid);
    if (State == 'T' || State == 'Z' || State == 0)
        return true;
    if (State != 'D')
        return false;
    const QList<pid_t> Group = ProcessGroup(GroupOf(Pid));
    return std::any_of(Group.begin(), Group.end(),
                       [Pid](pid_t Other) { return ParentOf(Other) == Pid && ProcessState(Other) == 'T'; });
}

QByteArray ProcessName(pid_t Pid)
{
    return ProcFile(Pid, "comm").trimmed();
}

QString ExecutableOf(pid_t Pid)
{
    return QFileInfo(QStringLiteral("/proc/%1/exe").arg(Pid)).symLinkTarget();
}

QList<pid_t> ChildProcesses()
{
    QList<pid_t> Children;
    for (const QString& Entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool Number = false;
        const pid_t Pid = pid_t(Entry.toInt(&Number));
        if (Number && ParentOf(Pid) == ::getpid())
            Children << Pid;
    }
    return Children;
}

QList<pid_t> ProbesAtWork()
{
    QList<pid_t> Probes;
    const QString Probe = QFileInfo(FfprobePath()).canonicalFilePath();
    for (pid_t Child : ChildProcesses())
        if (ProcessState(Child) != 'Z' && ExecutableOf(Child) == Probe)
            Probes << Child;
    return Probes;
}

QMap<int, QByteArray> Descriptors(pid_t Pid)
{
    QMap<int, QByteArray> Targets;
    const QString Folder = QStringLiteral("/proc/%1/fd").arg(Pid);
    for (const QString& Entry : QDir(Folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char Target[4096];
        const ssize_t Length = ::readlink(QFile::encodeName(Folder + u'/' + Entry).constData(), Target, sizeof Target);
        if (Length >= 0)
            Targets.insert(Entry.toInt(), QByteArray(Target, Length));
    }
    return Targets;
}

qint64 MemoryFigure(const char* Name)
{
    const QByteArray Key = QByteArray(Name) + ':';
    for (const QByteArray& Line : ProcFile(::getpid(), "status").split('\n'))
        if (Line.startsWith(Key))
            return Line.mid(Key.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

#if defined(__SANITIZE_ADDRESS__)
#define TAVRELO_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVRELO_TEST_ASAN 1
#endif
#endif

#ifdef TAVRELO_TEST_ASAN
// The sanitizer allocator's own interface (not every compiler ships its header).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*Malloc)(const volatile void*, size_t),
                                                         void (*Free)(const volatile void*));
extern "C" size_t __sanitizer_get_allocated_size(const volatile void* Pointer);

namespace {
// The heap bytes held, counted by the sanitizer's hooks from their installation on, and
// their peak since the last TMemoryPeak.
std::atomic<qint64> HeapHeld{0};
std::atomic<qint64> HeapPeak{0};

void Allocated(const volatile void*, size_t Size)
{
    const qint64 Held = HeapHeld.fetch_add(qint64(Size)) + qint64(Size);
    qint64 Peak = HeapPeak.load();
    while (Held > Peak && !HeapPeak.compare_exchange_weak(Peak, Held)) {
    }
}

void Freed(const volatile void* Pointer)
{
    HeapHeld.fetch_sub(qint64(__sanitizer_get_allocated_size(Pointer)));
}
}

TMemoryPeak::TMemoryPeak()
{
    static const bool Installed = __sanitizer_install_malloc_and_free_hooks(Allocated, Freed) != 0;
    Q_UNUSED(Installed);
    Start = HeapHeld.load();
    HeapPeak.store(Start);
}

qint64 TMemoryPeak::GrowthKiB() const
{
    return (HeapPeak.load() - Start) / 1024;
}

bool TMemoryPeak::CountsHeap()
{
    return true;
}
#else
TMemoryPeak::TMemoryPeak() : Start(MemoryFigure("VmHWM")) {}

qint64 TMemoryPeak::GrowthKiB() const
{
    return MemoryFigure("VmHWM") - Start;
}

bool TMemoryPeak::CountsHeap()
{
    return false;
}
#endif

namespace {
// Sets or clears the file-access overrides in this thread's effective capabilities.
bool SetOverride(quint32 Bits, bool On)
{
    __user_cap_header_struct Header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct Data[2]{};
    if (::syscall(SYS_capget, &Header, Data) != 0)
        return false;
    if (On)
        Data[0].effective |= Bits & Data[0].permitted;
    else
        Data[0].effective &= ~Bits;
    return ::syscall(SYS_capset, &Header, Data) == 0;
}

constexpr quint32 FileOverride = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
constexpr quint32 OwnerOverride = 1u << CAP_FOWNER;
}

TWithoutFileOverride::TWithoutFileOverride() : Dropped(SetOverride(FileOverride, false)) {}

TWithoutFileOverride::~TWithoutFileOverride()
{
    if (Dropped)
        SetOverride(FileOverride, true);
}

TWithoutOwnerOverride::TWithoutOwnerOverride() : Dropped(SetOverride(OwnerOverride, false)) {}

TWithoutOwnerOverride::~TWithoutOwnerOverride()
{
    if (Dropped)
        SetOverride(OwnerOverride, true);
}

std::optional<TProbe> Probe(const QString& File, QString& Error)
{
    const TRunResult Run = RunProgram(FfprobePath(), {QStringLiteral("-v"), QStringLiteral("error"),
        QStringLiteral("-show_format"), QStringLiteral("-show_streams"), QStringLiteral("-of"), QStringLiteral("json"), File});
    const QJsonObject Root = QJsonDocument::fromJson(Run.Output.toUtf8()).object();
    if (Run.ExitCode != 0 || Root.isEmpty()) {
        Error = Run.Output;
        return std::nullopt;
    }
    TProbe Result;
    Result.Format = Root.value(QStringLiteral("format")).toObject().value(QStringLiteral("format_name")).toString();
    Result.Duration = Root.value(QStringLiteral("format")).toObject().value(QStringLiteral("duration")).toString().toDouble();
    for (const QJsonValue& Value : Root.value(QStringLiteral("streams")).toArray()) {
        const QJsonObject Stream = Value.toObject();
        const QString Type = Stream.value(QStringLiteral("codec_type")).toString();
        ++Result.Streams;
        if (Type == QLatin1String("video") && !Result.Video)
            Result.Video = Stream;
        else if (Type == QLatin1String("audio") && !Result.Audio)
            Result.Audio = Stream;
    }
    return Result;
}

int RunSuite(QObject& Suite, int argc, char* argv[])
{
    const QStringList Apart = qEnvironmentVariable("TAVRELO_TEST_APART").split(u' ', Qt::SkipEmptyParts);
    if (Apart.isEmpty())
        return QTest::qExec(&Suite, argc, argv);
    // Qt Test runs the suite's private slots without arguments, less its set-up and clean-up.
    const QStringList SetUp{QStringLiteral("initTestCase"), QStringLiteral("cleanupTestCase"), QStringLiteral("init"),
                            QStringLiteral("cleanup")};
    QStringList Rest;
    const QMetaObject* Meta = Suite.metaObject();
    for (int Index = Meta->methodOffset(); Index < Meta->methodCount(); ++Index) {
        const QMetaMethod Method = Meta->method(Index);
        const QString Name = QString::fromLatin1(Method.name());
        if (Method.methodType() == QMetaMethod::Slot && Method.access() == QMetaMethod::Private
            && Method.parameterCount() == 0 && !Name.endsWith(QLatin1String("_data")) && !SetUp.contains(Name))
            Rest << Name;
    }
    for (const QString& Name : Apart) {
        if (!Rest.removeOne(Name)) {
            std::fprintf(stderr, "%s: TAVRELO_TEST_APART names %s, which is no test function of the suite\n",
                         Meta->className(), qPrintable(Name));
            return 1;
        }
    }
    QStringList Arguments;
    for (int Index = 0; Index < argc; ++Index)
        Arguments << QString::fromLocal8Bit(argv[Index]);
    return QTest::qExec(&Suite, Arguments + Rest);
}
