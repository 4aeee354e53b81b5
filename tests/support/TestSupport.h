#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QList>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <sys/types.h>


// The bytes of a converter program: Script at the start, padded with a shell comment to
// 2048 bytes, holding Signature at the build's four signature offsets.
QByteArray ConverterImage(const QByteArray& Script, const std::array<std::uint8_t, 4>& Signature);
// The build's own signature.
std::array<std::uint8_t, 4> BuildSignature();

// Writes an executable fake converter "tavrelo.dll" into Folder (ending in "/") running the
// shell Script; the build's signature. Returns its path.
QString WriteFakeConverter(const QString& Folder, const QByteArray& Script);

// Writes into Folder (ending in "/", inside the test's own folder) a fake converter that
// behaves by its input's name, steered through files in Folder's parent; see the list in
// TestSupport.cpp. Returns its path.
QString WriteBehavingConverter(const QString& Folder);
// The hidden files of the program's runs in Folder (what its converters write until whole).
QStringList HiddenEntries(const QString& Folder);
// A whole video of the kind of Extension (".wmv", ".mov") that passes an output's check,
// made once for the suite.
QString CheckableClip(const QString& Extension);
// Makes the converter of WriteBehavingConverter whose folder's parent is Root write whole
// videos in place of its few bytes, where the program checks its outputs.
void PutCheckableClips(const QString& Root);
// Hands Text to the "steered" converter of WriteBehavingConverter, whose folder's parent is
// Root, and waits until it has written it; false when it never took it.
bool SayToConverter(const QString& Root, const QByteArray& Text);

// The folders of a batch under test, in a temporary folder of its own: the converter's
// ("app/"), the inputs' and the outputs'.
struct TBatchFolders {
    QTemporaryDir Root;
    QString ConverterDir = Root.filePath("app/");
    QString InputDir = Root.filePath("in");
    QString OutputDir = Root.filePath("out");

    TBatchFolders();
    // Writes an input file and returns its path.
    QString Input(const QString& Name);
    QString Output(const QString& Name) const { return OutputDir + u'/' + Name; }
    // The output paths of these names; an empty name stays empty (a row without output).
    QStringList Expected(const QStringList& Names) const;
    // Lets the "gate*" converter of WriteBehavingConverter for the input Name go on.
    void Open(const QString& Name);
};

// Runs the event loop, as a modal box does, until Done or the time runs out; whether Done.
bool WaitUntil(const std::function<bool()>& Done, int TimeoutMs = 10000);

// Polls without running the event loop, so that nothing is drained behind the test's back;
// whether Done came before the time ran out.
bool WaitFor(const std::function<bool()>& Done, int TimeoutMs = 10000);

// A shell script of the given lines.
QByteArray Script(std::initializer_list<QByteArray> Lines);

// Writes a file with the given contents; returns its path.
QString WriteFile(const QString& Path, const QByteArray& Contents = QByteArray());

// Reads the arguments a fake converter recorded with: printf '%s\0' "$@" > File
QStringList RecordedArguments(const QString& File);

// Quotes a path for a shell script.
QByteArray ShellQuoted(const QString& Path);


// Runs a program to its end (at most 60 s) with standard output and error together.
struct TRunResult {
    int ExitCode = -1; // -1: did not start, crashed or timed out
    QString Output;
};
TRunResult RunProgram(const QString& Program, const QStringList& Arguments,
                      const QProcessEnvironment& Environment = QProcessEnvironment::systemEnvironment());


// The real converter launcher and the distribution's tools, as the build found them.
QString BuiltProgramDir();
QString FfprobePath();
QString FfmpegPath();

// A bus daemon of the suite's own, as a session bus without services to start; it ends with
// the suite. Address is empty when it could not start.
class TPrivateBus {
public:
    // ServiceDir, when given, holds the service files of programs the bus starts on demand.
    explicit TPrivateBus(const QString& ServiceDir = QString());
    ~TPrivateBus();
    TPrivateBus(const TPrivateBus&) = delete;
    TPrivateBus& operator=(const TPrivateBus&) = delete;

    QTemporaryDir Folder;
    QString Address;
    pid_t Pid = 0;
};

// A headless X server of the suite's own (Xvfb, 1280x1024), with openbox as its window manager
// when asked, where placement and focus are the window manager's; both end with the suite.
// Display (":N") is empty when it could not start.
class TXServer {
public:
    explicit TXServer(bool WithWindowManager = false);
    ~TXServer();
    TXServer(const TXServer&) = delete;
    TXServer& operator=(const TXServer&) = delete;

    QString Display;
    QString Error; // why it could not start

private:
    QTemporaryDir Folder;
    pid_t ServerPid = 0;
    pid_t ManagerPid = 0;
};

// The windows of the display whose name starts with Name and that are mapped (xdotool).
QStringList VisibleWindows(const QString& Display, const QString& Name);

// ---- what /proc tells of processes ----
// A file of /proc/<Pid>/, empty when there is no such process.
QByteArray ProcFile(pid_t Pid, const char* Name);
// The state letter of a process ('S', 'R', 'Z' …), or 0 when there is no such process.
char ProcessState(pid_t Pid);
pid_t ParentOf(pid_t Pid);
// The process group a process is in, -1 when there is no such process; and every process of
// a group, zombies included.
pid_t GroupOf(pid_t Pid);
QList<pid_t> ProcessGroup(pid_t Group);
// The process is held by a SIGSTOP (or has ended): stopped, a zombie, or a shell waiting in
// vfork for a child of its group that was stopped before it could exec.
bool IsHeld(pid_t Pid);
QByteArray ProcessName(pid_t Pid);
// The executable a process runs, links resolved.
QString ExecutableOf(pid_t Pid);
// Every process whose parent is this one, zombies included.
QList<pid_t> ChildProcesses();
// The ffprobes this process started that still run.
QList<pid_t> ProbesAtWork();
// The open descriptors of a process and what each refers to.
QMap<int, QByteArray> Descriptors(pid_t Pid);
// How many descriptors this process has open.
qsizetype OwnDescriptorCount();

// Kills a process a failed test leaves behind.
struct TProcessGuard {
    pid_t Pid = 0;
    explicit TProcessGuard(pid_t Process = 0) : Pid(Process) {}
    TProcessGuard(const TProcessGuard&) = delete;
    TProcessGuard& operator=(const TProcessGuard&) = delete;
    ~TProcessGuard();
};

// A "Vm…" figure of this process in KiB, -1 when absent.
qint64 MemoryFigure(const char* Name);

// How far this process's memory rose above what it held when this was made, in KiB: its
// resident high-water mark (VmHWM) in a plain build. Under AddressSanitizer, whose quarantine
// keeps freed memory resident, the peak of the heap bytes allocated and not yet freed, so a
// bound means the same: what the program holds at once, never what it has freed.
class TMemoryPeak {
public:
    TMemoryPeak();
    qint64 GrowthKiB() const;
    // Whether the heap's own figures are counted (a build under AddressSanitizer).
    static bool CountsHeap();

private:
    qint64 Start = 0;
};

// While it lives, this thread reads and searches files by their permissions alone, as every
// user but root does (root's file-access override is set aside, and given back after).
class TWithoutFileOverride {
public:
    TWithoutFileOverride();
    ~TWithoutFileOverride();
    TWithoutFileOverride(const TWithoutFileOverride&) = delete;
    TWithoutFileOverride& operator=(const TWithoutFileOverride&) = delete;

private:
    bool Dropped = false;
};

// While it lives, this thread may change the times and modes of its own files only, as every
// user but root (root's owner override is set aside, and given back after).
class TWithoutOwnerOverride {
public:
    TWithoutOwnerOverride();
    ~TWithoutOwnerOverride();
    TWithoutOwnerOverride(const TWithoutOwnerOverride&) = delete;
    TWithoutOwnerOverride& operator=(const TWithoutOwnerOverride&) = delete;

private:
    bool Dropped = false;
};

// What ffprobe reads from a file: its container, duration and first video and audio stream.
struct TProbe {
    QString Format;
    double Duration = -1;
    std::optional<QJsonObject> Video, Audio;
    int Streams = 0;
};

// Nothing when ffprobe cannot read the file; Error then says why.
std::optional<TProbe> Probe(const QString& File, QString& Error);

class QObject;
// Runs the suite as QTest::qExec does, less the test functions that TAVRELO_TEST_APART names
// (separated by spaces), which CTest runs as suites of their own beside it; a name the suite
// lacks fails it, so that a renamed function is not left out.
int RunSuite(QObject& Suite, int argc, char* argv[]);
