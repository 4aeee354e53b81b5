#include "commands/CommandLines.h"

#include "batch/Messages.h"
#include "desktop/SleepInhibitor.h"
#include "platform/Files.h"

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

void TCommandLines::SayFailed(const QString& File, QString Reason, const QString& Word)
{
    // One line a file, for scripts that read them; only the reason is in the user's language.
    Reason.replace(u'\r', u' ').replace(u'\n', u' ');
    Say(QStringLiteral("%1 %2: %3").arg(Word, File, Reason));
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
    // A terminal gone or a full pipe loses the line; the conversion goes on.
    WriteAll(OutputFd, Text);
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

std::unique_ptr<TSleepInhibitor> CommandSleepInhibitor(TCommandLines& Lines)
{
    auto Inhibitor = std::make_unique<TSleepInhibitor>();
    Inhibitor->SetTellNothingKeepsAwake([&Lines] {
        if (Lines.IsTerminal())
            Lines.Say(QStringLiteral("tavrelo: ") + Messages::NothingKeepsAwake());
    });
    return Inhibitor;
}
