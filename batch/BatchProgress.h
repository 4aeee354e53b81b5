#pragma once
#include <QString>
#include <optional>
#include <vector>

// The time left as a user reads it, coarse enough not to change with every tick:
// "about 10 s left", "about 3 min left", "about 1 h 20 min left".
QString TimeLeftText(qint64 Milliseconds);
// Which file of how many: "2 of 5".
QString FileOfText(int File, int FileCount);

// How far a batch of RowCount rows has come and how long it has left, learnt from the figures
// FFmpeg's own output gives (TOutputParser): each input's duration and the time reached.
// Several rows may run at once; each row is followed on its own.
class TBatchProgress {
public:
    explicit TBatchProgress(int RowCount);

    int RowCount() const { return int(Rows.size()); }
    // A row more, waiting, at the end.
    void AddRow() { Rows.emplace_back(); }

    // A row's converter starts (again): what an earlier run of it told is forgotten.
    void RowStarted(int Row);
    // What the row's converter output has told so far: its input's duration (nothing while
    // unknown) and the time reached in it, in milliseconds.
    void RowFigures(int Row, std::optional<qint64> Duration, qint64 Time);
    // The row is done with: it made its output, or it made none (failed, or could not start).
    void RowFinished(int Row, bool Made = true);

    // The row's input duration in milliseconds; nothing while unknown.
    std::optional<qint64> Duration(int Row) const;
    // The position the row's converter has reached in its input, in milliseconds.
    qint64 Position(int Row) const;

    // The batch's fraction done, 0 to 1: a finished row counts 1, a running row its position
    // over its duration, and a row of unknown duration nothing until it is finished.
    double Fraction() const;
    // The time left in milliseconds, ElapsedMs after the batch started; nothing until it can
    // be estimated (some of the batch done, and a few seconds gone). Rows that ended without
    // output are neither work done nor work left: a row that fails at once says nothing of
    // how long the others take.
    std::optional<qint64> TimeLeft(qint64 ElapsedMs) const;

    // "2 of 5" for the row the window shows (0-based); empty for a row outside the batch.
    QString FileText(int ShownRow) const;
    // The file text, with the time left after it once there is an estimate:
    // "2 of 5 · about 1 min left".
    QString SummaryText(int ShownRow, qint64 ElapsedMs) const;

private:
    enum class TRowState { Waiting, Running, Finished, Failed };
    struct TRow {
        TRowState State = TRowState::Waiting;
        std::optional<qint64> Duration;
        qint64 Position = 0;
    };

    std::vector<TRow> Rows;
};
