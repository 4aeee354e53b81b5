#include "watch/WatchRules.h"

#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <sys/stat.h>

std::optional<TFileStamp> StampOf(const QString& Path)
{
    struct stat Status {};
    if (::stat(QFile::encodeName(Path).constData(), &Status) != 0 || !S_ISREG(Status.st_mode))
        return std::nullopt;
    return TFileStamp{qint64(Status.st_size), qint64(Status.st_mtim.tv_sec) * 1000000000 + Status.st_mtim.tv_nsec};
}

std::optional<TDirection> WatchedKind(const QString& FileName, const QList<TDirection>& Directions)
{
    // Hidden files are someone's own business: a program's temporary file, the parts of a
    // long file being converted.
    if (FileName.isEmpty() || FileName.startsWith(u'.'))
        return std::nullopt;
    const std::optional<TDirection> Kind = DirectionOfFile(FileName);
    if (!Kind || !Directions.contains(*Kind))
        return std::nullopt;
    return Kind;
}

TWatchClock SteadyClock()
{
    return [] {
        static QElapsedTimer Clock = [] {
            QElapsedTimer Started;
            Started.start();
            return Started;
        }();
        return Clock.elapsed();
    };
}

TArrivals::TArrivals(qint64 QuietMs, TWatchClock WatchClock) : Quiet(QuietMs), Clock(std::move(WatchClock))
{
}

TArrivals::TVerdict TArrivals::Look(const QString& Path, const std::optional<TFileStamp>& Stamp)
{
    if (!Stamp) {
        Pending.remove(Path);
        return TVerdict::Gone;
    }
    const qint64 Now = Clock();
    auto Found = Pending.find(Path);
    if (Found == Pending.end()) {
        // The first look: still from now on, as far as anyone can tell.
        Pending.insert(Path, TPending{*Stamp, Now, ++Waits});
        return TVerdict::Waiting;
    }
    if (!(Found->Stamp == *Stamp)) {
        // Written to (or shrunk, or replaced) since the last look: it waits again.
        *Found = TPending{*Stamp, Now, ++Waits};
        return TVerdict::Waiting;
    }
    if (Now - Found->StillSince < Quiet)
        return TVerdict::Waiting;
    Pending.erase(Found);
    return TVerdict::Complete;
}

void TArrivals::Forget(const QString& Path)
{
    Pending.remove(Path);
}

QStringList TArrivals::Due() const
{
    const qint64 Now = Clock();
    QList<std::pair<qint64, QString>> Ready;
    for (auto Item = Pending.cbegin(); Item != Pending.cend(); ++Item)
        if (Now - Item->StillSince >= Quiet)
            Ready.append({Item->Wait, Item.key()});
    // In the order their waits began, and so end.
    std::sort(Ready.begin(), Ready.end());
    QStringList Paths;
    for (const auto& [Since, Path] : Ready)
        Paths << Path;
    return Paths;
}

std::optional<qint64> TArrivals::NextDueMs() const
{
    if (Pending.isEmpty())
        return std::nullopt;
    qint64 First = std::numeric_limits<qint64>::max();
    for (const TPending& Item : Pending)
        First = std::min(First, Item.StillSince);
    return std::max<qint64>(0, First + Quiet - Clock());
}
