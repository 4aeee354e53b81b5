#pragma once
#include <QString>
#include <optional>

// How far a batch is, as every view of it shows it.
struct TBatchFigures {
    double Fraction = 0; // of the whole batch, 0 to 1
    int FilesLeft = 0;   // rows not yet done with
    int File = 0;        // the file the window speaks of, from 1; 0 for none
    int FileCount = 0;
    std::optional<qint64> TimeLeftMs; // once it can be estimated, and not while paused
    bool Paused = false;
    // An open batch with every row told: it only waits for the next (a watch).
    bool CaughtUp = false;
    bool operator==(const TBatchFigures&) const = default;
};

// One view of a batch's progress: the status bar, the task-bar entry. The batch tells each
// the figures whenever they may have changed, and its end.
class TBatchTracker {
public:
    virtual ~TBatchTracker() = default;
    virtual void BatchProgressed(const TBatchFigures& Figures) = 0;
    virtual void BatchFinished() = 0;
};

// The figures in words: "2 of 5 · about 1 min left", "2 of 5 · paused", "2 of 5".
QString FiguresText(const TBatchFigures& Figures);
