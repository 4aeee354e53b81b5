/*
 * Turns a converter's end and its last output lines into one sentence for the user. RunEndOf
 * gathers the process's exit state, lines and paths into a TRunEnd, and RunFailureReason picks
 * from that a signal text, the most telling line or a fixed sentence, in that order. Both the
 * choice of a line and the searches for write errors go through OwnWords first, so that words in a
 * file's name are not taken for the converter's.
 */
#include "converter/FailureReason.h"

#include "converter/ConverterRun.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cstring>

namespace {
// Reasons the system gives (strerror's words, as FFmpeg prints them) and FFmpeg's own word on
// an input it cannot read.
const std::array SystemReasons{
    "No space left on device", "Permission denied", "Read-only file system", "Disk quota exceeded",
    "No such file or directory", "Input/output error", "File too large", "Is a directory",
    "Too many open files", "Cannot allocate memory", "Operation not permitted", "Broken pipe",
    "Invalid data found when processing input", "Not a directory", "Stale file handle"};
// Words of a line that speaks of an error without its cause.
const std::array ErrorWords{"error", "invalid", "failed", "could not", "cannot", "unable", "not found",
                            "unsupported", "denied", "corrupt", "truncated", "unknown", "no such", "too many"};
constexpr qsizetype LongestLine = 300;

// FFmpeg's dump of an input or output: its header naming the file, and "key   : value"
// metadata lines, whose values are the file's and not FFmpeg's.
bool IsEcho(const QString& Line)
{
    static const QRegularExpression Header(QStringLiteral("^(Input|Output) #\\d+, .*(from|to) '"));
    // The space before the colon is required: "title : Broken pipe" is metadata, while "Error:
    // Broken pipe" is not.
    static const QRegularExpression Metadata(QStringLiteral("^[^\\s:]+ +: "));
    return Header.match(Line).hasMatch() || Metadata.match(Line).hasMatch();
}

// From 0, which is never shown, to 3, a named cause. The zero cases come first because "Conversion
// failed!" would otherwise weigh 2 for its "failed". "Unknown encoder" weighs 2, "x: Permission
// denied" 3.
int Weight(const QString& Line)
{
    if (Line == QLatin1String("Conversion failed!") || Line.startsWith(QLatin1String("Exiting normally")))
        return 0;
    // A progress line: frame=… or size=… with its time=.
    if (Line.contains(QLatin1String("time="))
        && (Line.startsWith(QLatin1String("frame=")) || Line.startsWith(QLatin1String("size="))))
        return 0;
    for (const char* Reason : SystemReasons)
        if (Line.contains(QLatin1String(Reason)))
            return 3;
    for (const char* Word : ErrorWords)
        if (Line.contains(QLatin1String(Word), Qt::CaseInsensitive))
            return 2;
    return 1;
}
}

QString OwnWords(const QString& Line, const QStringList& Paths)
{
    if (IsEcho(Line))
        return {};
    QString Own = Line;
    // With its path replaced, a file called "Permission denied.mkv" cannot lift a line to weight
    // 3. An empty path is skipped, since replacing an empty string inserts the quotes around every
    // character.
    for (const QString& Path : Paths)
        if (!Path.isEmpty())
            Own.replace(Path, QStringLiteral("\"\""));
    return Own;
}

QString MostTellingLine(const QStringList& Lines, const QStringList& Paths)
{
    static const QRegularExpression Prefix(QStringLiteral("^(\\[[^\\]]* @ (0x)?[0-9a-fA-F]+\\]\\s*)+"));
    QString Best;
    int BestWeight = 0;
    for (const QString& Each : Lines) {
        QString Line = Each.trimmed();
        // Stripped before OwnWords, whose patterns are anchored at the start of the line.
        Line.remove(Prefix);
        // Weighed by its own words; shown whole, the path with it.
        const QString Own = OwnWords(Line, Paths);
        const int LineWeight = Own.isEmpty() ? 0 : Weight(Own);
        // With >= the later of equals wins: weights 1, 3, 2, 3 give the fourth line.
        if (LineWeight > 0 && LineWeight >= BestWeight) {
            BestWeight = LineWeight;
            Best = Line;
        }
    }
    if (Best.size() > LongestLine) {
        // One place is left for the ellipsis, so the result has at most 300 UTF-16 units.
        Best.truncate(LongestLine - 1);
        // Never half a surrogate pair.
        if (Best.back().isHighSurrogate())
            Best.chop(1);
        Best += QChar(0x2026);
    }
    return Best;
}

QString SignalText(int Signal)
{
    // Gives the name without "SIG", as "KILL" for 9, and null for a number it does not know.
    const char* Name = sigabbrev_np(Signal);
    return Name ? QCoreApplication::translate("FailureReason", "Ended by signal %1 (SIG%2)")
                      .arg(Signal)
                      .arg(QLatin1String(Name))
                : QCoreApplication::translate("FailureReason", "Ended by signal %1").arg(Signal);
}

QString RunFailureReason(const TRunEnd& End)
{
    if (End.Signal != 0)
        return SignalText(End.Signal);
    if (QString Line = MostTellingLine(End.LastLines, End.Paths); !Line.isEmpty())
        return Line;
    // Reached only when no line weighs more than 0; a failed run is told before an empty file.
    return End.Failed  ? QCoreApplication::translate("FailureReason", "The converter ended with an error.")
           : End.Empty ? QCoreApplication::translate("FailureReason", "The converter made an empty file.")
                       : QCoreApplication::translate("FailureReason", "The converter made no file.");
}

namespace {
bool AnyLineSays(const QStringList& Lines, const QStringList& Paths, std::initializer_list<const char*> Words)
{
    return std::any_of(Lines.begin(), Lines.end(), [&](const QString& Line) {
        const QString Own = OwnWords(Line, Paths);
        return std::any_of(Words.begin(), Words.end(), [&](const char* Word) { return Own.contains(QLatin1String(Word)); });
    });
}
}

bool SaysDiskFull(const QStringList& Lines, const QStringList& Paths)
{
    return AnyLineSays(Lines, Paths, {"No space left on device", "Disk quota exceeded"});
}

bool SaysOutputNotWritten(const QStringList& Lines, const QStringList& Paths)
{
    // These words need no failed exit: RunEndOf counts a run as failed on them even when the
    // process exited with 0.
    return SaysDiskFull(Lines, Paths) ||
           AnyLineSays(Lines, Paths, {"File too large", "Error closing file", "Error writing trailer"});
}

// To be called once the process has been seen to end; until then it reports neither failure nor
// signal.
TRunEnd RunEndOf(const TConverterProcess& Process, const QStringList& LastLines, const QStringList& Paths, bool Empty)
{
    return {Process.Failed() || SaysOutputNotWritten(LastLines, Paths), Process.EndSignal(), Empty, LastLines, Paths};
}
