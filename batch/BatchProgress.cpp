/*
 * Keeps a state, a position and a duration for each row of a batch, and works out from them the
 * share done and the time left. RowStarted, RowFigures and RowFinished change the rows; the totals
 * and texts are computed afresh at each call. Every row weighs the same, however long its video. A
 * failed row counts as done in Fraction but is left out of TimeLeft.
 */
#include "batch/BatchProgress.h"

#include <QCoreApplication>

#include <cmath>

namespace {
// An estimate from the first moments of a batch jumps about: none before this.
constexpr qint64 EstimateAfterMs = 3000;

// Halves go up for values from zero: 25 in steps of 10 gives 30.
qint64 RoundTo(qint64 Value, qint64 Step)
{
    return (Value + Step / 2) / Step * Step;
}
}

QString TimeLeftText(qint64 Milliseconds)
{
    const qint64 Seconds = (qMax<qint64>(0, Milliseconds) + 500) / 1000;
    // From 55 the rounding to tens would give 60 s, so minutes take over there. Below 20 the
    // figure goes up to the next five, at least 5: 11 becomes 15.
    if (Seconds < 55)
        return QCoreApplication::translate("TBatchProgress", "about %1 s left")
            .arg(Seconds < 20 ? qMax<qint64>(5, (Seconds + 4) / 5 * 5) : RoundTo(Seconds, 10));
    qint64 Minutes = qMax<qint64>(1, (Seconds + 30) / 60);
    // The longer the wait, the coarser the figure.
    if (Minutes >= 60)
        Minutes = RoundTo(Minutes, 10);
    else if (Minutes >= 10)
        Minutes = RoundTo(Minutes, 5);
    // Tested after the rounding, which can reach the hour: 58 minutes become 60 and read as 1 h.
    if (Minutes < 60)
        return QCoreApplication::translate("TBatchProgress", "about %1 min left").arg(Minutes);
    if (Minutes % 60 == 0)
        return QCoreApplication::translate("TBatchProgress", "about %1 h left").arg(Minutes / 60);
    return QCoreApplication::translate("TBatchProgress", "about %1 h %2 min left").arg(Minutes / 60).arg(Minutes % 60);
}

TBatchProgress::TBatchProgress(int RowCount) : Rows(size_t(qMax(0, RowCount)))
{
}

void TBatchProgress::RowStarted(int Row)
{
    if (Row < 0 || Row >= RowCount())
        return;
    // A row started again loses its earlier duration and position.
    Rows[size_t(Row)] = TRow();
    Rows[size_t(Row)].State = TRowState::Running;
}

void TBatchProgress::RowFinished(int Row, bool Made)
{
    if (Row < 0 || Row >= RowCount())
        return;
    TRow& Current = Rows[size_t(Row)];
    Current.State = Made ? TRowState::Finished : TRowState::Failed;
}

void TBatchProgress::RowFigures(int Row, std::optional<qint64> Duration, qint64 Time)
{
    // Figures that come after a row has ended are dropped, so they cannot set it running again.
    if (Row < 0 || Row >= RowCount() || Rows[size_t(Row)].State == TRowState::Finished
        || Rows[size_t(Row)].State == TRowState::Failed)
        return;
    TRow& Current = Rows[size_t(Row)];
    Current.State = TRowState::Running;
    Current.Duration = Duration;
    Current.Position = qMax<qint64>(0, Time);
}

std::optional<qint64> TBatchProgress::Duration(int Row) const
{
    // Unlike the setters, which ignore a row out of range, at() throws for one.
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
        // A running row of unknown duration adds nothing until it ends; a position past the
        // duration counts as 1 at most.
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
    // Without work done there is no pace to divide by. This also covers a batch whose rows have
    // all failed, where both sums are 0.
    if (Done <= 0 || Done >= Work)
        return std::nullopt;
    // With five rows, one failed and one finished after 60000 ms, Work is 4 and Done is 1, which
    // leaves 180000 ms.
    return qint64(std::llround(double(ElapsedMs) * (Work - Done) / Done));
}

QString FileOfText(int File, int FileCount)
{
    return QCoreApplication::translate("TBatchProgress", "%1 of %2").arg(File).arg(FileCount);
}

QString TBatchProgress::FileText(int ShownRow) const
{
    if (ShownRow < 0 || ShownRow >= RowCount())
        return QString();
    return FileOfText(ShownRow + 1, RowCount());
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
