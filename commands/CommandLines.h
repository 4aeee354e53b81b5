#pragma once
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class QObject;
class TSleepInhibitor;

// Name as GNU ls --quoting-style=shell-escape writes it when it holds a control character
// (a newline, a tab, an escape, DEL or one of U+0080 to U+009F): in single quotes, each
// control character as $'\n' or $'\ooo', so that a shell reads the name back; any other
// name as it is.
QString ShellEscaped(const QString& Name);

// What a command without a window tells on its error output: a line for each event, and on a
// terminal one live line that stays under them. A closed or vanished output loses the words,
// never the work.
class TCommandLines {
public:
    void SetOutput(int Fd, bool IsTerminal)
    {
        OutputFd = Fd;
        Terminal = IsTerminal;
    }
    bool IsTerminal() const { return Terminal; }
    // A line of its own; the live line comes back under it.
    void Say(const QString& Line);
    // A line about one file for the scripts that read them, "WORD FILE" or "WORD FILE: reason":
    // the name escaped when it holds a control character (ShellEscaped), the reason on one
    // line. Every line that names a file is written here.
    void SayFile(const QString& Word, const QString& File, QString Reason = QString());
    // "failed FILE: reason" (or another word: "damaged").
    void SayFailed(const QString& File, const QString& Reason, const QString& Word = QStringLiteral("failed"))
    {
        SayFile(Word, File, Reason);
    }
    // The live line now (on a terminal only); empty takes it away.
    void SetLiveLine(const QString& Line);

private:
    void Write(const QByteArray& Text);

    int OutputFd = 2;
    bool Terminal = false;
    QString LiveLine;
};

// What keeps the machine awake for a command; that nothing does is said on a terminal only, where
// someone watches: scripts, cron and ssh read only the lines of the files.
std::unique_ptr<TSleepInhibitor> CommandSleepInhibitor(TCommandLines& Lines);

// The descriptor on which the quit signals arrive (PrepareConvertProcess), read without ever
// waiting: each signal that comes is handed to the command's stop.
class TStopSignals {
public:
    void SetFd(int Fd);
    // From now on, within Owner's life; a signal that came before is handed over at once.
    void Follow(QObject* Owner, std::function<void(int)> Stop);

private:
    void Read();

    int Fd = -1;
    std::function<void(int)> OnSignal;
};
