#include "batch/BatchProgress.h"

#include "batch/Progress.h"

#include <cmath>

namespace {
// FFmpeg's lines are a few hundred characters at most; a longer one is not read, so that a
// converter that never ends its line cannot grow the buffer.
constexpr qsizetype LongestLine = 4096;
// An estimate from the first moments of a batch jumps about: none before this.
constexpr qint64 EstimateAfterMs = 3000;

const QString DurationMark = QStringLiteral("Duration:");
const QString TimeMark = QStringLiteral("time=");

// The digits of Text from At on, as a number; At moves past them, Count is how many there were.
qint64 Digits(QStringView Text, qsizetype& At, int& Count)
{
    qint64 Value = 0;
    Count = 0;
    while (At < Text.size() && Text.at(At).isDigit() && Count < 12) {
        Value = Value * 10 + Text.at(At).digitValue();
        ++At;
        ++Count;
    }
    return Value;
}

// The word of Line that starts at From, up to the first space, comma or control character.
QStringView WordAt(QStringView Line, qsizetype From)
{
    while (From < Line.size() && Line.at(From) == u' ')
        ++From;
    qsizetype To = From;
    while (To < Line.size() && Line.at(To).unicode() > 0x20 && Line.at(To) != u',')
        ++To;
    return Line.mid(From, To - From);
}

qint64 RoundTo(qint64 Value, qint64 Step)
{
    return (Value + Step / 2) / Step * Step;
}
}

std::optional<qint64> ParseClockText(QStringView Text)
{
    qsizetype At = 0;
    const bool Negative = Text.startsWith(u'-');
    if (Negative)
        ++At;
    int Count = 0;
    const qint64 Hours = Digits(Text, At, Count);
    if (Count == 0 || Count > 9 || At >= Text.size() || Text.at(At) != u':')
        return std::nullopt;
    ++At;
    const qint64 Minutes = Digits(Text, At, Count);
    if (Count != 2 || Minutes > 59 || At >= Text.size() || Text.at(At) != u':')
        return std::nullopt;
    ++At;
    const qint64 Seconds = Digits(Text, At, Count);
    if (Count != 2 || Seconds > 59)
        return std::nullopt;
    qint64 Millis = 0;
    if (At < Text.size() && Text.at(At) == u'.') {
        ++At;
        const qsizetype First = At;
        Digits(Text, At, Count);
        if (Count == 0)
            return std::nullopt;
        // The first three digits are the milliseconds.
        const QStringView Fraction = Text.mid(First, qMin<qsizetype>(Count, 3));
        Millis = Fraction.toLongLong() * (Fraction.size() == 1 ? 100 : Fraction.size() == 2 ? 10 : 1);
    }
    if (At != Text.size())
        return std::nullopt;
    const qint64 Total = ((Hours * 60 + Minutes) * 60 + Seconds) * 1000 + Millis;
    return Negative ? -Total : Total;
}

QString TimeLeftText(qint64 Milliseconds)
{
    const qint64 Seconds = (qMax<qint64>(0, Milliseconds) + 500) / 1000;
    if (Seconds < 20)
        return QStringLiteral("about %1 s left").arg(qMax<qint64>(5, (Seconds + 4) / 5 * 5));
    if (Seconds < 55)
        return QStringLiteral("about %1 s left").arg(RoundTo(Seconds, 10));
    qint64 Minutes = qMax<qint64>(1, (Seconds + 30) / 60);
    // The longer the wait, the coarser the figure.
    if (Minutes >= 60)
        Minutes = RoundTo(Minutes, 10);
    else if (Minutes >= 10)
        Minutes = RoundTo(Minutes, 5);
    if (Minutes < 60)
        return QStringLiteral("about %1 min left").arg(Minutes);
    if (Minutes % 60 == 0)
        return QStringLiteral("about %1 h left").arg(Minutes / 60);
    return QStringLiteral("about %1 h %2 min left").arg(Minutes / 60).arg(Minutes % 60);
}

TBatchProgress::TBatchProgress(int RowCount) : Rows(size_t(qMax(0, RowCount)))
{
}

void TBatchProgress::RowStarted(int Row)
{
    if (Row < 0 || Row >= RowCount())
        return;
    Rows[size_t(Row)] = TRow();
    Rows[size_t(Row)].State = TRowState::Running;
}

void TBatchProgress::RowFinished(int Row, bool Made)
{
    if (Row < 0 || Row >= RowCount())
        return;
    TRow& Current = Rows[size_t(Row)];
    Current.State = Made ? TRowState::Finished : TRowState::Failed;
    Current.Pending.clear();
    Current.Pending.squeeze();
}

void TBatchProgress::RowReached(int Row, std::optional<qint64> DurationMs, qint64 PositionMs)
{
    if (Row < 0 || Row >= RowCount() || Rows[size_t(Row)].State != TRowState::Running)
        return;
    TRow& Current = Rows[size_t(Row)];
    Current.DurationRead = true;
    Current.Duration = DurationMs;
    Current.Encoding = true;
    Current.Position = PositionMs;
}

void TBatchProgress::RowOutput(int Row, const QString& Piece)
{
    if (Row < 0 || Row >= RowCount() || Rows[size_t(Row)].State == TRowState::Finished
        || Rows[size_t(Row)].State == TRowState::Failed)
        return;
    TRow& Current = Rows[size_t(Row)];
    Current.State = TRowState::Running;
    qsizetype LineStart = 0;
    for (qsizetype At = 0; At < Piece.size(); ++At) {
        if (Piece.at(At) != u'\n' && Piece.at(At) != u'\r')
            continue;
        const QStringView Rest = QStringView(Piece).mid(LineStart, At - LineStart);
        if (!Current.SkippingLine) {
            if (Current.Pending.isEmpty()) {
                ReadLine(Current, Rest);
            } else {
                Current.Pending += Rest;
                ReadLine(Current, Current.Pending);
            }
        }
        Current.Pending.clear();
        Current.SkippingLine = false;
        LineStart = At + 1;
    }
    if (Current.SkippingLine)
        return;
    Current.Pending += QStringView(Piece).mid(LineStart);
    if (Current.Pending.size() > LongestLine) {
        Current.Pending.clear();
        Current.SkippingLine = true;
    }
}

void TBatchProgress::ReadLine(TRow& Current, QStringView Line)
{
    const QStringView Trimmed = Line.trimmed();
    // Only the input's duration counts, and FFmpeg writes it before it starts converting.
    if (Trimmed.startsWith(DurationMark)) {
        if (!Current.DurationRead && !Current.Encoding) {
            Current.DurationRead = true;
            const std::optional<qint64> Duration = ParseClockText(WordAt(Trimmed, DurationMark.size()));
            if (Duration && *Duration > 0)
                Current.Duration = Duration;
        }
        return;
    }
    // A progress line is one the status line reads a size from: "size=" and "time=" after it.
    const QString Text = Line.toString();
    if (!ProgressSizeText(Text))
        return;
    const int TimeAt = PosFrom(TimeMark, Text, PosFrom(QStringLiteral("size="), Text, 1));
    Current.Encoding = true;
    // "N/A" and the negative times of the first lines read as the start.
    const std::optional<qint64> Time = ParseClockText(WordAt(Line, TimeAt - 1 + TimeMark.size()));
    Current.Position = Time ? qMax<qint64>(0, *Time) : 0;
}

std::optional<qint64> TBatchProgress::Duration(int Row) const
{
    return Rows.at(size_t(Row)).Duration;
}

qint64 TBatchProgress::Position(int Row) const
{
    return Rows.at(size_t(Row)).Position;
}

double TBatchProgress::Fraction() const
{
    if (Rows.empty())
        return 0;
    double Done = 0;
    for (const TRow& Current : Rows) {
        if (Current.State == TRowState::Finished || Current.State == TRowState::Failed)
            Done += 1;
        else if (Current.State == TRowState::Running && Current.Duration)
            Done += qBound(0.0, double(Current.Position) / double(*Current.Duration), 1.0);
    }
    return Done / double(Rows.size());
}

std::optional<qint64> TBatchProgress::TimeLeft(qint64 ElapsedMs) const
{
    if (ElapsedMs < EstimateAfterMs)
        return std::nullopt;
    // The pace of the work that makes outputs, over the rows that may still make one.
    double Done = 0;
    double Work = 0;
    for (const TRow& Current : Rows) {
        if (Current.State == TRowState::Failed)
            continue;
        Work += 1;
        if (Current.State == TRowState::Finished)
            Done += 1;
        else if (Current.State == TRowState::Running && Current.Duration)
            Done += qBound(0.0, double(Current.Position) / double(*Current.Duration), 1.0);
    }
    if (Done <= 0 || Done >= Work)
        return std::nullopt;
    return qint64(std::llround(double(ElapsedMs) * (Work - Done) / Done));
}

QString TBatchProgress::FileText(int ShownRow) const
{
    if (ShownRow < 0 || ShownRow >= RowCount())
        return QString();
    return QStringLiteral("%1 of %2").arg(ShownRow + 1).arg(RowCount());
}

QString TBatchProgress::SummaryText(int ShownRow, qint64 ElapsedMs) const
{
    const QString Files = FileText(ShownRow);
    const std::optional<qint64> Left = TimeLeft(ElapsedMs);
    if (!Left)
        return Files;
    if (Files.isEmpty())
        return TimeLeftText(*Left);
    return Files + QStringLiteral(" \u00B7 ") + TimeLeftText(*Left);
}
