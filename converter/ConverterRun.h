#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <sys/types.h>

class QSocketNotifier;

// A file descriptor that is closed when its owner goes.
class TUniqueFd {
public:
    TUniqueFd() = default;
    explicit TUniqueFd(int Owned) : Fd(Owned) {}
    TUniqueFd(TUniqueFd&& Other) noexcept : Fd(Other.Release()) {}
    TUniqueFd& operator=(TUniqueFd&& Other) noexcept;
    TUniqueFd(const TUniqueFd&) = delete;
    TUniqueFd& operator=(const TUniqueFd&) = delete;
    ~TUniqueFd() { Reset(); }
    int Get() const { return Fd; }
    int Release();
    void Reset(int NewFd = -1);
    explicit operator bool() const { return Fd >= 0; }

private:
    int Fd = -1;
};

// The converter's process: running until it has been seen to end; reaped by whoever sees that.
class TConverterProcess {
public:
    TConverterProcess() = default;
    // Takes a started child of ours and opens its exit watch, while it cannot have been reaped.
    explicit TConverterProcess(pid_t Started);
    TConverterProcess(TConverterProcess&& Other) noexcept;
    TConverterProcess& operator=(TConverterProcess&& Other) noexcept;
    TConverterProcess(const TConverterProcess&) = delete;
    TConverterProcess& operator=(const TConverterProcess&) = delete;
    // Ends a converter that still runs and reaps it, so none outlives its owner.
    ~TConverterProcess();

    // No process was ever started here.
    bool IsNone() const { return Pid <= 0; }
    pid_t ProcessId() const { return Pid; }
    // Asks without waiting; an ended process is reaped on the way (never waitpid(-1)).
    bool IsRunning();
    // Kills the process, and whatever it started, if it still runs, and reaps it; a process
    // held by Suspend dies as well.
    void Terminate();
    // Holds the process and whatever it started (its process group) with SIGSTOP, and lets
    // them go on with SIGCONT; false when it does not run.
    bool Suspend();
    bool Continue();
    // Readable once the process has ended (a pidfd), so its end needs no polling; -1 where
    // the system offers none.
    int ExitFd() const { return ExitWatch.Get(); }
    // It has ended and exited with status 0; killed, failed, running or unknown is false.
    bool Succeeded() const;
    // It has ended with a non-zero exit or by a signal. A process the system reaped for us
    // (its parent let SIGCHLD be ignored) has an unknown end: neither succeeded nor failed.
    bool Failed() const;
    // The signal that ended it, or 0 (running, exited, or its end unknown).
    int EndSignal() const;

private:
    void Reap(int WaitStatus);

    pid_t Pid = 0;
    bool Reaped = false;
    bool StatusKnown = false;
    int Status = 0; // as waitpid gave it
    TUniqueFd ExitWatch;
};

// The program's read end of the converter's output pipe. What arrives while the event loop
// runs is drained into a bounded store, so a chatty converter is never held up by a full
// pipe between polls and never grows the program's memory beyond a fixed tail.
class TOutputPipe {
public:
    explicit TOutputPipe(TUniqueFd ReadEnd);
    ~TOutputPipe();
    TOutputPipe(const TOutputPipe&) = delete;
    TOutputPipe& operator=(const TOutputPipe&) = delete;

    // Bytes waiting to be read, learnt without blocking; -1 when that cannot be told.
    qint64 WaitingBytes() const;
    // Reads at most MaxBytes of what waits, never blocking; 0 when nothing waits, -1 on error.
    qint64 Read(char* Buffer, qint64 MaxBytes);
    // Moves what waits in the pipe into the store; called when the pipe is readable.
    void Drain();
    int Fd() const { return ReadEnd.Get(); }
    // Every writer has closed its end (the process has ended, as a rule); what came may wait
    // in the store still.
    bool WritersGone() const { return Ended; }
    // Called after a drain that stored something, or saw the writers go; it may not delete
    // the pipe (it runs inside the pipe's own wake-up).
    void OnArrival(std::function<void()> Arrived) { Arrival = std::move(Arrived); }

    // The store keeps at most this much; whole blocks go from its front, so reads of any
    // size dividing the block still end where they would have ended.
    static constexpr qint64 StoreBlock = 64 * 1024;
    static constexpr qint64 StoreLimit = 4 * StoreBlock;

private:
    qint64 PipeWaiting() const;

    TUniqueFd ReadEnd;
    QByteArray Store;       // drained bytes not yet read, at most StoreLimit
    qint64 StoreStart = 0;  // read position in Store
    bool Ended = false;     // the writers have all gone
    std::unique_ptr<QSocketNotifier> Notifier;
    std::function<void()> Arrival;
};

// What a converter start gives: the process, the read end of its output, the write end of
// its (never written) standard input; or an error text when it could not be started.
struct TConverterStart {
    TConverterProcess Process;
    std::unique_ptr<TOutputPipe> Output;
    TUniqueFd Input;
    QString Error;
    bool Started() const { return !Process.IsNone(); }
};

// Starts Program with Arguments (no shell, no quoting), standard output and standard error
// into one pipe, standard input a pipe that is never written, no other descriptor of ours,
// in our environment and folder, in a process group of its own (so that whatever it starts
// can be held and ended with it). The converter dies with the program. A failed start (no
// file, not executable, bad interpreter) is known on return. The colour tags' variable is
// never passed on from our environment: only ColourTags, when given, sets it. Preload, when
// given, is a library (an absolute path without spaces or colons, which would split it) that the
// dynamic loader loads into Program before any our environment names; one it cannot be given
// safely fails the start.
TConverterStart StartConverter(const QString& Program, const QStringList& Arguments,
                               const QByteArray& ColourTags = QByteArray(), const QString& Preload = QString());

// How converters run beside the desktop. Polite (the default): below it, so that the window
// and the user's other programs keep their share of a machine whose every core the batch
// takes: nice ConverterNice (or the program's own when higher), the idle scheduling policy
// where the kernel has it (they then run on what the rest of the machine leaves), and
// best-effort I/O at its lowest level; whatever a converter starts inherits it.
// Normal: the program's own priority (the benchmark's yardstick). The program itself keeps
// its priority either way: it is set in the child, before exec.
enum class TConverterPriority { Polite, Normal };
inline constexpr int ConverterNice = 10;
void SetConverterPriority(TConverterPriority Priority);
