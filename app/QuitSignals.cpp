/*
 * Turns termination signals into an orderly close of the window. The handler can only do
 * async-signal-safe work, so it writes to a process-wide pipe, and a notifier emits Received from
 * the event loop, where Qt calls are allowed. Only the object that opened the pipe has a Watch,
 * and only that one undoes the setup.
 */
#include "app/QuitSignals.h"

#include "app/MOVUnit.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
constexpr int QuitSignals[] = {SIGTERM, SIGHUP, SIGINT};
int SignalPipe[2] = {-1, -1};

void SignalArrived(int Signal)
{
    const int Saved = errno;
    const char Number = char(Signal);
    // A full pipe already holds a signal that the loop will read.
    [[maybe_unused]] const ssize_t Written = write(SignalPipe[1], &Number, 1);
    errno = Saved;
}
}

TQuitSignals::TQuitSignals(QObject* Parent) : QObject(Parent)
{
    if (SignalPipe[0] >= 0 || pipe2(SignalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return; // one watch per process
    Watch = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, this);
    connect(Watch, &QSocketNotifier::activated, this, [this] {
        char Number = 0;
        // The read end is non-blocking, so this drains every queued signal and stops once the pipe
        // is empty.
        while (read(SignalPipe[0], &Number, 1) == 1)
            emit Received(int(Number));
    });
    struct sigaction Action {};
    Action.sa_handler = SignalArrived;
    sigemptyset(&Action.sa_mask);
    Action.sa_flags = SA_RESTART;
    for (int Signal : QuitSignals)
        sigaction(Signal, &Action, nullptr);
}

TQuitSignals::~TQuitSignals()
{
    if (!Watch)
        return;
    // Handlers go before the pipe closes, or a late signal would write to a closed or reused
    // descriptor.
    for (int Signal : QuitSignals)
        std::signal(Signal, SIG_DFL);
    delete Watch;
    close(SignalPipe[0]);
    close(SignalPipe[1]);
    SignalPipe[0] = SignalPipe[1] = -1;
}

void CloseOnQuitSignals(TMOVForm& Form)
{
    auto* Signals = new TQuitSignals(&Form);
    QObject::connect(Signals, &TQuitSignals::Received, &Form, [&Form] {
        Form.LeaveBatchForNextStart();
        Form.close();
        QCoreApplication::exit(0);
    });
}
