#include "batch/FolderWatch.h"

#include "converter/ConverterLog.h"
#include "platform/Files.h"

#include <QCoreApplication>
#include <QFile>
#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>

namespace {
// A burst of changes (a copy of many files) is gathered into one look.
constexpr int GatherMs = 50;
}

QString WatchingText(const QString& Folder)
{
    return TFolderWatch::tr("Watching %1").arg(Folder);
}

TWatchOptions ProgramWatchOptions()
{
    TWatchOptions Options;
    bool Read = false;
    const int Quiet = qEnvironmentVariableIntValue("TAVRELO_WATCH_QUIET_MS", &Read);
    if (Read && Quiet > 0)
        Options.QuietMs = Quiet;
    return Options;
}

TFolderWatch::TFolderWatch(const QString& Folder, const QList<TDirection>& WatchedKinds, TWatchRecord& WatchRecord,
                           TWatchOutputs& WatchOutputs, const TWatchOptions& WatchOptions, TWatchClock Clock,
                           QObject* Parent)
    : QObject(Parent), WatchedFolder(Folder), Kinds(WatchedKinds), Record(WatchRecord), Outputs(WatchOutputs),
      Options(WatchOptions), Arrivals(WatchOptions.QuietMs, std::move(Clock))
{
    LookTimer.setSingleShot(true);
    ScanTimer.setSingleShot(true);
    ScanTimer.setInterval(GatherMs);
    RescanTimer.setInterval(Options.RescanMs);
    connect(&LookTimer, &QTimer::timeout, this, &TFolderWatch::LookDue);
    connect(&ScanTimer, &QTimer::timeout, this, &TFolderWatch::Scan);
    connect(&RescanTimer, &QTimer::timeout, this, &TFolderWatch::Scan);
    connect(&System, &QFileSystemWatcher::directoryChanged, this, [this](const QString& Changed) {
        // The folder above tells of the folder renamed or deleted, which the folder itself
        // does not; its other changes cost a look at one entry.
        if (Changed != WatchedFolder && FolderUnchanged())
            return;
        if (!ScanTimer.isActive())
            ScanTimer.start();
    });
}

void TFolderWatch::Start()
{
    Started = true;
    RescanTimer.start();
    Scan();
}

void TFolderWatch::SetHeld(bool Hold)
{
    if (Held == Hold)
        return;
    Held = Hold;
    if (Held) {
        LookTimer.stop();
        ScanTimer.stop();
        return;
    }
    // What came meanwhile is found now; the files followed go on from where they were.
    if (Started)
        Scan();
}

void TFolderWatch::Finished(const QString& Path)
{
    const auto Found = Told.constFind(Path);
    if (Found == Told.cend())
        return;
    Record.Finished(Path, *Found);
    Told.erase(Found);
}

void TFolderWatch::Dropped(const QString& Path)
{
    Told.remove(Path);
}

void TFolderWatch::SetLost(const QString& Reason)
{
    if (Reason == LostReason)
        return;
    const bool WasLost = IsLost();
    LostReason = Reason;
    if (!Reason.isEmpty()) {
        // Looked for more often than a rescan, so that it goes on soon once it is back.
        RescanTimer.setInterval(std::min(Options.LostLookMs, Options.RescanMs));
        emit FolderLost(Reason);
    } else if (WasLost) {
        RescanTimer.setInterval(Options.RescanMs);
        emit FolderBack();
    }
}

bool TFolderWatch::FolderUnchanged() const
{
    struct stat Status {};
    return !IsLost() && ::stat(QFile::encodeName(WatchedFolder).constData(), &Status) == 0 &&
           qint64(Status.st_dev) == Device && qint64(Status.st_ino) == Inode;
}

void TFolderWatch::Scan()
{
    if (Held || !Started)
        return;
    const QByteArray Name = QFile::encodeName(WatchedFolder);
    struct stat Status {};
    if (::stat(Name.constData(), &Status) != 0 || !S_ISDIR(Status.st_mode)) {
        SetLost(tr("%1 is not there").arg(WatchedFolder));
        return;
    }
    if (Device >= 0 && qint64(Status.st_dev) != Device) {
        SetLost(tr("%1 is not mounted").arg(WatchedFolder));
        return;
    }
    DIR* const Entries = ::opendir(Name.constData());
    if (!Entries) {
        SetLost(tr("%1 cannot be read: %2").arg(WatchedFolder, qt_error_string(errno)));
        return;
    }
    // A folder that was gone and came back is another one (its device is checked above):
    // watched anew.
    if (qint64(Status.st_ino) != Inode)
        System.removePath(WatchedFolder);
    Device = qint64(Status.st_dev);
    Inode = qint64(Status.st_ino);
    if (!System.directories().contains(WatchedFolder))
        System.addPath(WatchedFolder);
    if (const QString Above = ExtractFileFolder(WatchedFolder); Above != WatchedFolder && !System.directories().contains(Above))
        System.addPath(Above);
    SetLost(QString());
    Outputs.Refresh();
    QStringList Found;
    while (const dirent* Entry = ::readdir(Entries)) {
        const QByteArray Bytes(Entry->d_name);
        if (Bytes.startsWith('.'))
            continue;
        const QString FileName = QFile::decodeName(Bytes);
        const std::optional<TDirection> Kind = WatchedKind(FileName, Kinds);
        if (!Kind)
            continue;
        // A name that does not come back as it was could not be handed to the converter.
        if (QFile::encodeName(FileName) != Bytes) {
            if (!Unnamable.contains(Bytes)) {
                Unnamable.insert(Bytes);
                qCWarning(ConverterLog, "%s: a name in %s is not in the system's encoding: passed over",
                          Bytes.toPercentEncoding("/").constData(), qPrintable(WatchedFolder));
            }
            continue;
        }
        const QString Path = JoinPath(WatchedFolder, FileName);
        if (Arrivals.IsFollowed(Path) || Told.contains(Path))
            continue;
        Found << Path;
    }
    ::closedir(Entries);
    // Found at once, they are taken in the order of their names.
    Found.sort();
    for (const QString& Path : Found) {
        const std::optional<TFileStamp> Stamp = StampOf(Path);
        if (Stamp && !Record.IsFinished(Path, *Stamp) && !Outputs.IsOwnOutput(Path, Stamp)
            && Arrivals.Look(Path, Stamp) == TArrivals::TVerdict::Waiting)
            emit Seen(Path, *WatchedKind(ExtractFileName(Path), Kinds));
    }
    ScheduleLook();
}

void TFolderWatch::LookDue()
{
    if (Held)
        return;
    int Left = Options.ArrivalsPerTurn;
    Outputs.Refresh();
    for (const QString& Path : Arrivals.Due()) {
        if (Left == 0)
            break;
        const std::optional<TFileStamp> Stamp = StampOf(Path);
        // Its converter may have started since the first look: an output is never an input.
        if (Stamp && (Record.IsFinished(Path, *Stamp) || Outputs.IsOwnOutput(Path, Stamp))) {
            Arrivals.Forget(Path);
            emit Unseen(Path);
            continue;
        }
        const TArrivals::TVerdict Verdict = Arrivals.Look(Path, Stamp);
        if (Verdict == TArrivals::TVerdict::Gone)
            emit Unseen(Path);
        if (Verdict != TArrivals::TVerdict::Complete)
            continue;
        Told.insert(Path, *Stamp);
        --Left;
        emit Arrived(Path, *WatchedKind(ExtractFileName(Path), Kinds));
        if (Held)
            return; // paused by a slot: the rest wait
    }
    ScheduleLook();
}

void TFolderWatch::ScheduleLook()
{
    if (Held)
        return;
    const std::optional<qint64> Next = Arrivals.NextDueMs();
    if (!Next)
        LookTimer.stop();
    else
        LookTimer.start(int(std::min<qint64>(*Next, Options.RescanMs)));
}
