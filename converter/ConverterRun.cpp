#include "converter/ConverterRun.h"

#include "BuildSettings.h"

#include <QFile>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

TUniqueFd& TUniqueFd::operator=(TUniqueFd&& Other) noexcept
{
    if (this != &Other)
        Reset(Other.Release());
    return *this;
}

int TUniqueFd::Release()
{
    const int Old = Fd;
    Fd = -1;
    return Old;
}

void TUniqueFd::Reset(int NewFd)
{
    // NewFd must not be the descriptor already held, as it would be closed here and then kept.
    if (Fd >= 0)
        ::close(Fd);
    Fd = NewFd;
}

// ---- process ----

namespace {
int OpenExitWatch(pid_t Pid)
{
#ifdef SYS_pidfd_open
    const long Fd = ::syscall(SYS_pidfd_open, Pid, 0); // close-on-exec by itself
    return Fd < 0 ? -1 : int(Fd);
#else
    (void)Pid;
    return -1;
#endif
}
}

TConverterProcess::TConverterProcess(pid_t Started) : Pid(Started), ExitWatch(OpenExitWatch(Started)) {}

TConverterProcess::TConverterProcess(TConverterProcess&& Other) noexcept
    : Pid(Other.Pid), Reaped(Other.Reaped), StatusKnown(Other.StatusKnown), Status(Other.Status),
      ExitWatch(std::move(Other.ExitWatch))
{
    // Without its pid the moved-from object finds nothing running, so its destructor does not kill
    // the process that now belongs here.
    Other.Pid = 0;
    Other.Reaped = false;
    Other.StatusKnown = false;
}

TConverterProcess& TConverterProcess::operator=(TConverterProcess&& Other) noexcept
{
    if (this != &Other) {
        // The process held so far is killed and reaped before its pid is overwritten; afterwards
        // nothing could reach it.
        Terminate();
        Pid = Other.Pid;
        Reaped = Other.Reaped;
        StatusKnown = Other.StatusKnown;
        Status = Other.Status;
        ExitWatch = std::move(Other.ExitWatch);
        Other.Pid = 0;
        Other.Reaped = false;
        Other.StatusKnown = false;
    }
    return *this;
}

TConverterProcess::~TConverterProcess()
{
    Terminate();
}

void TConverterProcess::Reap(int WaitStatus)
{
    Reaped = true;
    StatusKnown = true;
    Status = WaitStatus;
}

bool TConverterProcess::IsRunning()
{
    // Once reaped, the pid may be given to another process, so it is neither waited for nor
    // signalled again. Suspend, Continue and Terminate rely on this by asking here first.
    if (Pid <= 0 || Reaped)
        return false;
    int WaitStatus = 0;
    pid_t Answer;
    do
        Answer = ::waitpid(Pid, &WaitStatus, WNOHANG);
    while (Answer < 0 && errno == EINTR);
    // A child held by SIGSTOP also answers 0, since stops are not asked for, and so counts as
    // running.
    if (Answer == 0)
        return true;
    if (Answer == Pid)
        Reap(WaitStatus);
    else
        Reaped = true; // not ours to wait for any more: how it ended is unknown
    return false;
}

namespace {
// To the process's group, which it leads; to the process alone when it has none.
void SignalGroup(pid_t Pid, int Signal)
{
    if (::kill(-Pid, Signal) != 0)
        ::kill(Pid, Signal);
}
}

bool TConverterProcess::Suspend()
{
    if (!IsRunning())
        return false;
    SignalGroup(Pid, SIGSTOP);
    return true;
}

bool TConverterProcess::Continue()
{
    if (!IsRunning())
        return false;
    SignalGroup(Pid, SIGCONT);
    return true;
}

void TConverterProcess::Terminate()
{
    if (!IsRunning())
        return;
    // SIGKILL ends a stopped process too; the waitpid below sees it gone, never stopped.
    SignalGroup(Pid, SIGKILL);
    int WaitStatus = 0;
    pid_t Answer;
    do
        Answer = ::waitpid(Pid, &WaitStatus, 0);
    while (Answer < 0 && errno == EINTR);
    if (Answer == Pid)
        Reap(WaitStatus);
    else
        Reaped = true;
}

bool TConverterProcess::Succeeded() const
{
    return StatusKnown && WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
}

bool TConverterProcess::Failed() const
{
    return StatusKnown && !(WIFEXITED(Status) && WEXITSTATUS(Status) == 0);
}

int TConverterProcess::EndSignal() const
{
    return StatusKnown && WIFSIGNALED(Status) ? WTERMSIG(Status) : 0;
}

// ---- output pipe ----

TOutputPipe::TOutputPipe(TUniqueFd ReadEndFd) : ReadEnd(std::move(ReadEndFd))
{
    // The handler keeps this object's address, which is why the pipe cannot be copied or moved and
    // is passed on by pointer. Notifier is the last member, so it goes before the descriptor it
    // watches is closed.
    Notifier = std::make_unique<QSocketNotifier>(ReadEnd.Get(), QSocketNotifier::Read);
    QObject::connect(Notifier.get(), &QSocketNotifier::activated, Notifier.get(), [this] { Drain(); });
}

// Defined here because the header only declares QSocketNotifier, and deleting it needs the full
// type.
TOutputPipe::~TOutputPipe() = default;

qint64 TOutputPipe::PipeWaiting() const
{
    int Count = 0;
    if (Ended || ::ioctl(ReadEnd.Get(), FIONREAD, &Count) != 0)
        return Ended ? 0 : -1;
    return Count;
}

qint64 TOutputPipe::WaitingBytes() const
{
    const qint64 InPipe = PipeWaiting();
    const qint64 Stored = Store.size() - StoreStart;
    // When the pipe cannot be asked, stored bytes still count, so they can be read.
    if (InPipe < 0)
        return Stored > 0 ? Stored : -1;
    return Stored + InPipe;
}

qint64 TOutputPipe::Read(char* Buffer, qint64 MaxBytes)
{
    // Stored bytes are older than those in the pipe, so they go first and the pipe only fills the
    // rest of the buffer.
    qint64 Got = qMin<qint64>(MaxBytes, Store.size() - StoreStart);
    if (Got > 0) {
        memcpy(Buffer, Store.constData() + StoreStart, size_t(Got));
        StoreStart += Got;
        if (StoreStart == Store.size()) {
            Store.clear();
            StoreStart = 0;
        }
    }
    if (Got < MaxBytes && !Ended) {
        const ssize_t Count = ::read(ReadEnd.Get(), Buffer + Got, size_t(MaxBytes - Got));
        if (Count > 0)
            Got += Count;
        else if (Count < 0 && Got == 0 && errno != EAGAIN && errno != EINTR)
            return -1;
    }
    return Got;
}

void TOutputPipe::Drain()
{
    qint64 Waiting = PipeWaiting();
    if (Waiting == 0) {
        // Readable with nothing waiting: the writers have gone (or a spurious wake-up).
        char Byte;
        const ssize_t Count = ::read(ReadEnd.Get(), &Byte, 1);
        if (Count == 0) {
            Ended = true;
            Notifier->setEnabled(false);
        } else if (Count == 1) {
            Store.append(Byte);
        }
        if (Count >= 0 && Arrival)
            Arrival();
        return;
    }
    // Take what waits now, in pieces; a writer that keeps going is served at the next wake-up.
    char Piece[16 * 1024];
    while (Waiting > 0) {
        const ssize_t Count = ::read(ReadEnd.Get(), Piece, size_t(qMin<qint64>(Waiting, sizeof Piece)));
        if (Count <= 0)
            break;
        Store.append(Piece, Count);
        Waiting -= Count;
        const qint64 Unread = Store.size() - StoreStart;
        if (Unread > StoreLimit) {
            const qint64 Drop = (Unread - StoreLimit + StoreBlock - 1) / StoreBlock * StoreBlock;
            StoreStart += Drop;
        }
        if (StoreStart >= StoreBlock) {
            Store.remove(0, StoreStart);
            StoreStart = 0;
        }
    }
    if (Arrival)
        Arrival();
}

// ---- start ----

namespace {
// Moves a descriptor above standard input, output and error, keeping close-on-exec.
bool KeepAbove2(TUniqueFd& Fd)
{
    // The child copies its pipe ends onto 0, 1 and 2; an end already sitting there could be
    // overwritten before it was used.
    if (Fd.Get() > 2)
        return true;
    const int Moved = ::fcntl(Fd.Get(), F_DUPFD_CLOEXEC, 3);
    if (Moved < 0)
        return false;
    Fd.Reset(Moved);
    return true;
}

bool MakePipe(TUniqueFd& ReadEnd, TUniqueFd& WriteEnd)
{
    int Ends[2];
    if (::pipe2(Ends, O_CLOEXEC) != 0)
        return false;
    ReadEnd.Reset(Ends[0]);
    WriteEnd.Reset(Ends[1]);
    return KeepAbove2(ReadEnd) && KeepAbove2(WriteEnd);
}

void CloseFrom(int First, int Last)
{
    if (First > Last)
        return;
    // Both ends of the range are included. Where the call fails, the loop below closes one by one,
    // bounded by the descriptor limit: with a limit of 1024 it stops at 1023.
    if (::syscall(SYS_close_range, unsigned(First), unsigned(Last), 0u) == 0)
        return;
    struct rlimit Limit {};
    int End = Last;
    if (::getrlimit(RLIMIT_NOFILE, &Limit) == 0 && Limit.rlim_cur != RLIM_INFINITY && rlim_t(End) >= Limit.rlim_cur)
        End = int(Limit.rlim_cur) - 1;
    for (int Fd = First; Fd <= End; ++Fd)
        ::close(Fd);
}

TConverterPriority ChosenPriority = TConverterPriority::Polite;

// The I/O priority's encoding (linux/ioprio.h): its class above its level.
constexpr int IoPriorityClassShift = 13;
constexpr int IoPriorityBestEffort = 2;
constexpr int IoPriorityIdle = 3;
constexpr int IoPriorityLowest = 7;
constexpr int IoPriorityOfProcess = 1;

// What the child sets before exec, learnt before the fork; it never raises what the program
// was given (a higher nice, an idle policy or idle I/O stay).
struct TChildPriority {
    bool Lower = false;
    int Nice = ConverterNice;
    bool Idle = false;
    bool LowIo = false;
};

TChildPriority ChildPriority()
{
    TChildPriority Priority;
    if (ChosenPriority != TConverterPriority::Polite)
        return Priority;
    Priority.Lower = true;
    errno = 0;
    const int Own = ::getpriority(PRIO_PROCESS, 0);
    if (errno == 0)
        Priority.Nice = std::max(Own, ConverterNice);
    // A real-time program's converters keep its policy: lowering them is its owner's choice.
    const int Policy = ::sched_getscheduler(0);
    Priority.Idle = Policy == SCHED_OTHER || Policy == SCHED_BATCH;
#ifdef SYS_ioprio_get
    const long Io = ::syscall(SYS_ioprio_get, IoPriorityOfProcess, 0);
    Priority.LowIo = Io >= 0 && (Io >> IoPriorityClassShift) != IoPriorityIdle;
#endif
    return Priority;
}

// A kernel without one of them leaves it as it was: the converter runs all the same.
void LowerPriority(const TChildPriority& Priority)
{
    if (!Priority.Lower)
        return;
    ::setpriority(PRIO_PROCESS, 0, Priority.Nice);
#ifdef SCHED_IDLE
    // Only the idle policy lets a woken desktop program take a core at once: beside fifteen
    // converters at nice 10 (SCHED_BATCH), a 10-ms sleeper still woke up to 2 ms late in one
    // wake-up of a hundred, against 0.2 ms on the idle machine and 0.15 ms beside idle ones.
    if (Priority.Idle) {
        sched_param Parameters{};
        Parameters.sched_priority = 0;
        ::sched_setscheduler(0, SCHED_IDLE, &Parameters);
    }
#endif
#ifdef SYS_ioprio_set
    if (Priority.LowIo)
        ::syscall(SYS_ioprio_set, IoPriorityOfProcess, 0,
                  (IoPriorityBestEffort << IoPriorityClassShift) | IoPriorityLowest);
#endif
}

// Runs in the child between vfork and exec, on the program's memory: async-signal-safe calls only,
// nothing written but its own locals.
[[noreturn]] void RunChild(pid_t Parent, int Input, int Output, int Report, const char* Program, char* const* Argv,
                           char* const* Environment, const TChildPriority& Priority)
{
    int Error = 0;
    // A group of its own, so that what it starts is held and ended with it.
    ::setpgid(0, 0);
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != Parent) {
        Error = ECHILD;
    } else {
        // The child shares the program's memory until exec: no handler of the program may run
        // in it, so every caught signal goes back to its default (ignored ones stay ignored,
        // as exec keeps them) and those the converter must see are set to their default.
        struct sigaction Default {};
        Default.sa_handler = SIG_DFL;
        for (int Signal = 1; Signal < NSIG; ++Signal) {
            struct sigaction Was {};
            if (::sigaction(Signal, nullptr, &Was) == 0 && Was.sa_handler != SIG_DFL && Was.sa_handler != SIG_IGN)
                ::sigaction(Signal, &Default, nullptr);
        }
        for (int Signal : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCHLD})
            ::sigaction(Signal, &Default, nullptr);
        sigset_t None;
        sigemptyset(&None);
        ::sigprocmask(SIG_SETMASK, &None, nullptr);
        LowerPriority(Priority);
        if (::dup2(Input, 0) < 0 || ::dup2(Output, 1) < 0 || ::dup2(Output, 2) < 0) {
            Error = errno;
        } else {
            CloseFrom(3, Report - 1);
            CloseFrom(Report + 1, ~0U >> 1);
            ::execve(Program, Argv, Environment);
            Error = errno;
        }
    }
    ssize_t Ignored = ::write(Report, &Error, sizeof Error);
    (void)Ignored;
    ::_exit(127);
}
}

TConverterStart StartConverter(const QString& Program, const QStringList& Arguments, const QByteArray& ColourTags,
                               const QString& Preload)
{
    TConverterStart Start;
    // The loader splits its list at spaces and colons, and takes a name without a slash from
    // its own folders.
    const QByteArray PreloadFile = QFile::encodeName(Preload);
    if (!Preload.isEmpty() && (!PreloadFile.startsWith('/') || PreloadFile.contains(' ') || PreloadFile.contains(':'))) {
        Start.Error = QString::fromLocal8Bit(strerror(EINVAL));
        return Start;
    }
    TUniqueFd OutRead, OutWrite, InRead, InWrite, ReportRead, ReportWrite;
    if (!MakePipe(OutRead, OutWrite) || !MakePipe(InRead, InWrite) || !MakePipe(ReportRead, ReportWrite)) {
        Start.Error = QString::fromLocal8Bit(strerror(errno));
        return Start;
    }
    // A larger pipe lets a chatty converter run on between drains.
    ::fcntl(OutWrite.Get(), F_SETPIPE_SZ, 1024 * 1024);
    ::fcntl(OutRead.Get(), F_SETFL, ::fcntl(OutRead.Get(), F_GETFL) | O_NONBLOCK);

    // Everything the child needs is made before the fork.
    const QByteArray ProgramName = QFile::encodeName(Program);
    std::vector<QByteArray> Words{ProgramName};
    for (const QString& Argument : Arguments)
        Words.push_back(QFile::encodeName(Argument));
    std::vector<char*> Argv;
    for (QByteArray& Word : Words)
        Argv.push_back(Word.data());
    Argv.push_back(nullptr);
    const QByteArray ColourName = QByteArray(BuildSettings::ColourTagsVariable) + '=';
    QByteArray ColourSetting = ColourName + ColourTags;
    static constexpr QByteArrayView PreloadName = "LD_PRELOAD=";
    QByteArray PreloadSetting = PreloadName.toByteArray() + PreloadFile;
    std::vector<char*> Environment;
    for (char** Each = environ; *Each; ++Each) {
        const QByteArrayView Setting(*Each);
        if (Setting.startsWith(ColourName))
            continue;
        if (!Preload.isEmpty() && Setting.startsWith(PreloadName)) {
            // Ours first, then those the user's environment names.
            if (Setting.size() > PreloadName.size())
                PreloadSetting += ' ' + Setting.sliced(PreloadName.size()).toByteArray();
            continue;
        }
        Environment.push_back(*Each);
    }
    if (!ColourTags.isEmpty())
        Environment.push_back(ColourSetting.data());
    if (!Preload.isEmpty())
        Environment.push_back(PreloadSetting.data());
    Environment.push_back(nullptr);

    const TChildPriority Priority = ChildPriority();
    const pid_t Parent = ::getpid();
    const int Input = InRead.Get(), Output = OutWrite.Get(), Report = ReportWrite.Get();
    // vfork, not fork: the window's whole address space is not copied for each converter (half
    // a millisecond of the program's own time a start, and the copy-on-write faults after it,
    // beside the user's programs). No signal reaches the child before its handlers are reset.
    sigset_t All, Was;
    sigfillset(&All);
    ::pthread_sigmask(SIG_SETMASK, &All, &Was);
    const pid_t Child = ::vfork();
    if (Child == 0)
        RunChild(Parent, Input, Output, Report, ProgramName.constData(), Argv.data(), Environment.data(), Priority);
    const int ForkError = errno;
    ::pthread_sigmask(SIG_SETMASK, &Was, nullptr);
    if (Child < 0) {
        Start.Error = QString::fromLocal8Bit(strerror(ForkError));
        return Start;
    }
    // Set on both sides, so that it holds whichever runs first.
    ::setpgid(Child, Child);

    OutWrite.Reset();
    InRead.Reset();
    ReportWrite.Reset();
    int ChildError = 0;
    ssize_t Count;
    do
        Count = ::read(ReportRead.Get(), &ChildError, sizeof ChildError);
    while (Count < 0 && errno == EINTR);
    if (Count > 0) {
        // exec failed; the child has exited or is about to.
        int Status = 0;
        while (::waitpid(Child, &Status, 0) < 0 && errno == EINTR) {
        }
        Start.Error = QString::fromLocal8Bit(strerror(ChildError));
        return Start;
    }
    Start.Process = TConverterProcess(Child);
    Start.Output = std::make_unique<TOutputPipe>(std::move(OutRead));
    Start.Input = std::move(InWrite);
    return Start;
}

void SetConverterPriority(TConverterPriority Priority)
{
    ChosenPriority = Priority;
}
