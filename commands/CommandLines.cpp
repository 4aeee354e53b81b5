#include "commands/CommandLines.h"

#include <QSocketNotifier>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {
// Erases the terminal's current line.
constexpr char ClearLine[] = "\r\033[K";
}

void TCommandLines::Say(const QString& Line)
{
    QByteArray Text = Line.toLocal8Bit() + '\n';
    if (Terminal && !LiveLine.isEmpty())
        Text = ClearLine + Text + LiveLine.toLocal8Bit();
    Write(Text);
}

void TCommandLines::SayFailed(const QString& File, QString Reason)
{
    // One line a file, for scripts that read them; only the reason is in the user's language.
    Reason.replace(u'\r', u' ').replace(u'\n', u' ');
    Say(QStringLiteral("failed %1: %2").arg(File, Reason));
}

void TCommandLines::SetLiveLine(const QString& Line)
{
    if (!Terminal || Line == LiveLine)
        return;
    LiveLine = Line;
    Write(ClearLine + LiveLine.toLocal8Bit());
}

void TCommandLines::Write(const QByteArray& Text)
{
    qsizetype Done = 0;
    while (Done < Text.size()) {
        const ssize_t Written = ::write(OutputFd, Text.constData() + Done, size_t(Text.size() - Done));
        if (Written < 0 && errno == EINTR)
            continue;
        if (Written <= 0)
            return;
        Done += Written;
    }
}

void TStopSignals::SetFd(int Descriptor)
{
    Fd = Descriptor;
    if (Fd >= 0)
        fcntl(Fd, F_SETFL, fcntl(Fd, F_GETFL) | O_NONBLOCK);
}

void TStopSignals::Follow(QObject* Owner, std::function<void(int)> Stop)
{
    if (Fd < 0)
        return;
    OnSignal = std::move(Stop);
    auto* Watch = new QSocketNotifier(Fd, QSocketNotifier::Read, Owner);
    QObject::connect(Watch, &QSocketNotifier::activated, Owner, [this] { Read(); });
    Read(); // one that came before there was anything to stop
}

void TStopSignals::Read()
{
    char Byte = 0;
    while (::read(Fd, &Byte, 1) == 1)
        OnSignal(int(Byte));
}
