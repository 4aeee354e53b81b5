#include "commands/CommandLines.h"

#include "batch/Messages.h"
#include "desktop/SleepInhibitor.h"
#include "platform/Files.h"

#include <QSocketNotifier>
#include <algorithm>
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

namespace {
bool IsControl(QChar Letter)
{
    const char16_t Code = Letter.unicode();
    return Code < 0x20 || (Code >= 0x7F && Code <= 0x9F);
}

// A run of control characters as the shell's $'...' writes them.
QString Escapes(QStringView Run)
{
    static const char Named[] = "abtnvfr"; // \a (7) to \r (13)
    QString Text = QStringLiteral("$'");
    for (const QChar Letter : Run) {
        if (Letter.unicode() >= 7 && Letter.unicode() <= 13) {
            Text += u'\\';
            Text += QLatin1Char(Named[Letter.unicode() - 7]);
            continue;
        }
        // Each byte of the character in the system's encoding, in octal.
        for (const char Byte : QString(Letter).toLocal8Bit())
            Text += QStringLiteral("\\%1").arg(uint(uchar(Byte)), 3, 8, QLatin1Char('0'));
    }
    return Text + u'\'';
}
}

QString ShellEscaped(const QString& Name)
{
    if (std::none_of(Name.begin(), Name.end(), IsControl))
        return Name;
    // Quoted runs and escaped runs one after another; a name that begins with an escape
    // begins with an empty quote, as ls writes it.
    QString Text;
    qsizetype At = 0;
    if (IsControl(Name.front()))
        Text = QStringLiteral("''");
    while (At < Name.size()) {
        const bool Control = IsControl(Name.at(At));
        qsizetype End = At;
        while (End < Name.size() && IsControl(Name.at(End)) == Control)
            ++End;
        const QStringView Run = QStringView(Name).mid(At, End - At);
        if (Control)
            Text += Escapes(Run);
        else
            Text += u'\'' + Run.toString().replace(u'\'', QStringLiteral("'\\''")) + u'\'';
        At = End;
    }
    return Text;
}

void TCommandLines::SayFile(const QString& Word, const QString& File, QString Reason)
{
    // One line a file; only the reason is in the user's language.
    QString Line = Word + u' ' + ShellEscaped(File);
    if (!Reason.isNull()) {
        Reason.replace(u'\r', u' ').replace(u'\n', u' ');
        Line += QStringLiteral(": ") + Reason;
    }
    Say(Line);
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
