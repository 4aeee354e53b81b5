#pragma once
#include "converter/Direction.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// What tells one version of a file from another: its size and modification time. A file
// replaced by another of a different size or date is a new file.
struct TFileStamp {
    qint64 Size = 0;
    qint64 ModifiedNs = 0; // since the epoch
    bool operator==(const TFileStamp&) const = default;
};

// The stamp of the file at Path, links followed; nothing when it is not a regular file or
// cannot be looked up.
std::optional<TFileStamp> StampOf(const QString& Path);

// Whether an entry of a watched folder, by its name alone, is an input of one of these
// directions: of their kind by extension, case ignored, as the Add button decides, and not
// hidden. A partial download ("clip.mov.part", "clip.mov.crdownload") is of no kind until it
// is renamed.
std::optional<TDirection> WatchedKind(const QString& FileName, const QList<TDirection>& Directions);

// A steady clock in milliseconds; tests give one of their own.
using TWatchClock = std::function<qint64()>;
TWatchClock SteadyClock();

// When a file that arrived in a watched folder is complete: once its stamp has stood still for
// the quiet time, as seen by looks at it. A file being copied slowly, written in bursts or
// rewritten changes its stamp, and waits again from that look on; one that has gone is
// forgotten. Each file is its own case; files become complete in the order their waits began:
// the order of the looks that found them so.
class TArrivals {
public:
    TArrivals(qint64 QuietMs, TWatchClock Clock);

    enum class TVerdict {
        Waiting,  // seen, not still long enough yet (or changed since the last look)
        Complete, // still for the quiet time: to be converted; no longer followed
        Gone,     // no longer there as a file: forgotten
    };
    // A look at a file now: its stamp, nothing when it has gone.
    TVerdict Look(const QString& Path, const std::optional<TFileStamp>& Stamp);
    // Stops following a file.
    void Forget(const QString& Path);
    bool IsFollowed(const QString& Path) const { return Pending.contains(Path); }
    int FollowedCount() const { return int(Pending.size()); }
    // The files due for a look by now, in the order their waits end.
    QStringList Due() const;
    // Milliseconds until the next file is due, nothing when none is followed.
    std::optional<qint64> NextDueMs() const;

private:
    struct TPending {
        TFileStamp Stamp;
        qint64 StillSince = 0; // the look that first saw this stamp
        qint64 Wait = 0;       // waits in the order they began
    };
    qint64 Waits = 0;
    qint64 Quiet;
    TWatchClock Clock;
    QHash<QString, TPending> Pending;
};
