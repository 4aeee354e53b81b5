/*
 * Starts ffprobe processes ahead of need and hands one over, already loaded, once it is told its
 * words. A spare turns from Loading to Ready when it writes the agreed byte, and to Used when its
 * words have gone into its input; other output, or the end of its writers, makes it Lost. The pool
 * listens to Changed: a spare lost after it was ready is replaced, while one lost earlier, or a
 * failed start, stops all further starts. Its owner sets the number with Keep and draws ready
 * spares with Take.
 */
#include "converter/ProbeSpare.h"

#include "BuildSettings.h"
#include "converter/ConverterLog.h"

#include <QFile>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <pthread.h>
#include <unistd.h>

namespace {
// What the library takes of its words at most; a longer path is checked by a plain start.
constexpr qsizetype WordsLimit = 60000;

// Writes all of Bytes to a pipe whose reader may have gone, without the SIGPIPE that would end
// the program; false when not all of it went.
bool WriteToPipe(int Fd, const QByteArray& Bytes)
{
    sigset_t Pipe, Before;
    sigemptyset(&Pipe);
    sigaddset(&Pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &Pipe, &Before);
    qsizetype Done = 0;
    bool Broken = false;
    while (Done < Bytes.size()) {
        const ssize_t Written = ::write(Fd, Bytes.constData() + Done, size_t(Bytes.size() - Done));
        if (Written < 0 && errno == EINTR)
            continue;
        if (Written <= 0) {
            Broken = Written < 0 && errno == EPIPE;
            break;
        }
        Done += Written;
    }
    if (Broken && !sigismember(&Before, SIGPIPE)) {
        // The signal this write raised goes unseen.
        const timespec Now{};
        // This must come before the old mask is restored, or the pending SIGPIPE would be
        // delivered then. The zero timeout keeps it from waiting.
        sigtimedwait(&Pipe, nullptr, &Now);
    }
    pthread_sigmask(SIG_SETMASK, &Before, nullptr);
    return Done == Bytes.size();
}
}

TProbeSpare::TProbeSpare(QObject* Parent) : QObject(Parent) {}

TProbeSpare::~TProbeSpare() = default;

bool TProbeSpare::Start(const QString& Probe, const QString& Preload, const QStringList& Arguments)
{
    Run = StartConverter(Probe, Arguments, QByteArray(), Preload);
    if (!Run.Started()) {
        State = TState::Lost;
        return false;
    }
    // From the event loop: the pipe may not go inside its own wake-up.
    Run.Output->OnArrival([this] { QTimer::singleShot(0, this, &TProbeSpare::Look); });
    return true;
}

void TProbeSpare::Look()
{
    // A look queued earlier may run after Use has moved Run away or Lose has reset its pipe, so
    // the state is checked before Output is touched.
    if (State != TState::Loading && State != TState::Ready)
        return;
    char Byte = 0;
    const qint64 Got = Run.Output->Read(&Byte, 1);
    if (Got == 1 && State == TState::Loading && Byte == BuildSettings::ProbeSpareReady) {
        State = TState::Ready;
        // Stays set when the spare is lost later: the pool tells by it whether a replacement is
        // worth starting.
        Readied = true;
        emit Changed();
        return;
    }
    // Anything else before its words (the loader's complaint, ffprobe's own) or its end.
    if (Got != 0 || Run.Output->WritersGone())
        Lose();
}

void TProbeSpare::Lose()
{
    State = TState::Lost;
    Run.Process.Terminate();
    Run.Output.reset();
    Run.Input.Reset();
    emit Changed();
}

TConverterStart TProbeSpare::Use(const QStringList& Words)
{
    if (State != TState::Ready)
        return {};
    QByteArray Told;
    for (const QString& Word : Words) {
        const QByteArray Bytes = QFile::encodeName(Word);
        // A zero byte ends each word, so "a" and "bc" go as the five bytes a, 0, b, c, 0. One
        // inside a word would count as an end and shift the words after it to the wrong marks.
        if (Bytes.contains('\0'))
            return {};
        Told += Bytes + '\0';
    }
    // Refused before anything is written, so the spare stays ready.
    if (Told.size() > WordsLimit)
        return {};
    if (!Run.Process.IsRunning() || !WriteToPipe(Run.Input.Get(), Told)) {
        Lose();
        return {};
    }
    State = TState::Used;
    // The handler holds this spare's address and must not stay with a pipe that may outlive it.
    Run.Output->OnArrival({});
    return std::move(Run);
}

TProbeSpares::TProbeSpares(const QString& ProbeProgram, const QString& PreloadFile, const QStringList& SpareArguments,
                           QObject* Parent)
    : QObject(Parent), Probe(ProbeProgram), Preload(PreloadFile), Arguments(SpareArguments)
{
}

TProbeSpares::~TProbeSpares() = default;

void TProbeSpares::Keep(int Count)
{
    Wanted = std::max(0, Count);
    while (int(Spares.size()) > Wanted)
        Spares.pop_back();
    while (!Broken && int(Spares.size()) < Wanted) {
        auto Spare = std::make_unique<TProbeSpare>();
        if (!Spare->Start(Probe, Preload, Arguments)) {
            qCWarning(ConverterLog, "no spare ffprobe could be started: each check starts its own");
            Broken = true;
            break;
        }
        TProbeSpare* Started = Spare.get();
        connect(Started, &TProbeSpare::Changed, this, [this, Started] { SpareChanged(Started); });
        Spares.push_back(std::move(Spare));
    }
}

void TProbeSpares::SpareChanged(TProbeSpare* Spare)
{
    if (!Spare->IsLost())
        return;
    const auto Found = std::find_if(Spares.begin(), Spares.end(), [&](const auto& Each) { return Each.get() == Spare; });
    if (Found == Spares.end())
        return;
    if (!Spare->WasReady() && !Broken) {
        qCWarning(ConverterLog, "%s cannot wait as a spare: each check starts its own", qPrintable(Probe));
        Broken = true;
    }
    // It tells this from its own handler: it goes once that has returned.
    Found->release()->deleteLater();
    // The pointer was released above, so erasing the entry deletes nothing.
    Spares.erase(Found);
    // Refills the pool, unless Broken has been set.
    Keep(Wanted);
}

std::unique_ptr<TProbeSpare> TProbeSpares::Take()
{
    const auto Found = std::find_if(Spares.begin(), Spares.end(), [](const auto& Each) { return Each->IsReady(); });
    if (Found == Spares.end())
        return nullptr;
    std::unique_ptr<TProbeSpare> Spare = std::move(*Found);
    Spares.erase(Found);
    // From here on a loss, such as one found in Use, no longer reaches the pool. Wanted is
    // unchanged, so the gap is filled at the next Keep.
    Spare->disconnect(this);
    return Spare;
}

int TProbeSpares::Count() const
{
    return int(std::count_if(Spares.begin(), Spares.end(), [](const auto& Each) { return !Each->IsLost(); }));
}

int TProbeSpares::ReadyCount() const
{
    return int(std::count_if(Spares.begin(), Spares.end(), [](const auto& Each) { return Each->IsReady(); }));
}
