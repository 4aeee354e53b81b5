#pragma once
#include "batch/Direction.h"
#include "batch/WatchRecord.h"
#include "batch/WatchRules.h"

#include <QByteArray>
#include <QFileSystemWatcher>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

// What a watch shows while nothing converts: "Watching FOLDER".
QString WatchingText(const QString& Folder);

struct TWatchOptions {
    qint64 QuietMs = 10000;  // a file is complete once its stamp stood still this long
    int RescanMs = 30000;    // a look at the whole folder, for file systems that tell nothing
    int LostLookMs = 2000;   // a look for a folder that has gone or cannot be read
    int ArrivalsPerTurn = 100; // told at once, so that the event loop turns between them
};

// How the program watches: the quiet time, TAVRELO_WATCH_QUIET_MS when set (for tests of the
// program itself), 10 s otherwise.
TWatchOptions ProgramWatchOptions();

// A folder watched for the inputs of some directions: each file of their kind that is there
// when the watch starts, or arrives later (written, copied, moved, renamed into it), is told
// once it is complete (TArrivals), unless it was finished before (TWatchRecord) or is an
// output of the program's own (TWatchOutputs). The system tells of changes to the folder
// (inotify); a look at the whole folder every RescanMs serves file systems that tell nothing.
// Only the folder's own entries count, never those of its subfolders; links are followed to
// their files; hidden files and names the system's encoding cannot carry are passed over.
class TFolderWatch : public QObject {
    Q_OBJECT
public:
    TFolderWatch(const QString& Folder, const QList<TDirection>& Kinds, TWatchRecord& Record, TWatchOutputs& Outputs,
                 const TWatchOptions& Options = {}, TWatchClock Clock = SteadyClock(), QObject* Parent = nullptr);

    // Looks at the folder now: what is there counts as arrived.
    void Start();
    // Held, it tells nothing and looks at nothing until let go.
    void SetHeld(bool Held);
    bool IsHeld() const { return Held; }
    // The folder has gone, cannot be read or was unmounted; it is looked for until it is back.
    bool IsLost() const { return !LostReason.isEmpty(); }

    // A file told by Arrived is done with (made or failed): it is recorded as it was when told
    // and never told again while it stays so.
    void Finished(const QString& Path);
    // A file told by Arrived was not converted after all (stopped): it may be told again.
    void Dropped(const QString& Path);

    // A look at every followed file that is due, as its timer does.
    void LookDue();
    // A look at the whole folder, as its change or the rescan timer start one.
    void Scan();

signals:
    // A file of Kind in the folder is complete, new and no output of the program's own: in
    // the order files became complete.
    void Arrived(const QString& Path, TDirection Kind);
    // A file of Kind is seen, to be told once complete; or it is followed no more before that
    // (gone, or found to be done or an output of the program's own).
    void Seen(const QString& Path, TDirection Kind);
    void Unseen(const QString& Path);
    // The folder can be watched no more, and why; back again.
    void FolderLost(const QString& Reason);
    void FolderBack();

private:
    void ScheduleLook();
    void SetLost(const QString& Reason);
    // The folder is still the one watched, where it was.
    bool FolderUnchanged() const;

    QString WatchedFolder;
    QList<TDirection> Kinds;
    TWatchRecord& Record;
    TWatchOutputs& Outputs;
    TWatchOptions Options;
    TArrivals Arrivals;
    QFileSystemWatcher System;
    QTimer LookTimer;   // the next followed file due
    QTimer ScanTimer;   // a change told: one look gathers a burst of them
    QTimer RescanTimer; // the look for file systems that tell nothing, or a lost folder
    QHash<QString, TFileStamp> Told; // told and not yet finished
    QSet<QByteArray> Unnamable;      // names passed over, said once
    QString LostReason;
    qint64 Device = -1; // the folder's file system, to notice it unmounted
    qint64 Inode = -1;  // and the folder itself, to notice it replaced
    bool Held = false;
    bool Started = false;
};
