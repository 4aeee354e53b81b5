#pragma once
#include "commands/CommandLines.h"
#include "batch/BatchRun.h"
#include "batch/BatchTracker.h"
#include "watch/FolderWatch.h"
#include "batch/VideoListModel.h"
#include "watch/WatchBatch.h"
#include "watch/WatchRecord.h"

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

class QEventLoop;
class TSleepInhibitor;

// A watched folder without a window (tavrelo --watch DIR [--output-dir OUT]): every MOV, WMV
// or ASF file that is there or arrives is converted once it is complete, as the window's
// watch does it, into OUT or beside itself, until a stop signal. One open batch per
// direction, sharing the cores; the lines of --convert on the error output, and on a
// terminal a live line: how far the files under way are, or "Watching DIR".
class TWatchCommand : public QObject, public TBatchTracker {
    Q_OBJECT
public:
    TWatchCommand(const QString& Folder, const QString& OutputFolder, QObject* Parent = nullptr);
    ~TWatchCommand() override;

    void SetProgramFolder(const QString& Folder) { AppDir = Folder; }
    void SetFfmpegFile(const QString& File) { FfmpegFile = File; }
    void SetBatchOptions(const TBatchOptions& Options) { BatchOptions = Options; }
    void SetWatchOptions(const TWatchOptions& Options) { WatchOptions = Options; }
    // Where the records are kept; the program's state folder by default.
    void SetStateFolder(const QString& Folder) { StateFolder = Folder; }
    // Whether the machine is kept awake while converters run (the program's own; not tests).
    void SetKeepsAwake(bool Keeps) { KeepsAwake = Keeps; }
    void SetErrorOutput(int Fd, bool Terminal) { Lines.SetOutput(Fd, Terminal); }
    // Stop signals arrive as their numbers, one byte each, on this descriptor.
    void SetStopSignals(int Fd);

    // Checks, then watches until stopped; the exit status: 128 + the signal that stopped it,
    // 2 for a folder or converter that cannot be used.
    int Run();
    // Ends the watch as Stop does: the converters at work end, their partial outputs go.
    void Stop(int Signal);

private:
    struct TSide {
        std::unique_ptr<TVideoListModel> List;
        std::unique_ptr<TBatchRun> Batch;
        std::unique_ptr<TWatchBatch> Watching;
    };

    void BatchProgressed(const TBatchFigures& Figures) override;
    void BatchFinished() override {}
    void ShowLiveLine();
    void FollowSleep();
    int CoresTakenBesides(const TBatchRun* Batch) const;

    QString WatchedFolder;
    QString OutputDir;
    QString AppDir;
    QString FfmpegFile;
    QString StateFolder;
    TBatchOptions BatchOptions;
    TWatchOptions WatchOptions;
    bool KeepsAwake = false;
    TCommandLines Lines;
    TStopSignals StopSignals;
    int StopSignal = 0;
    std::unique_ptr<TWatchOutputs> Outputs;
    std::vector<TSide> Sides;
    std::unique_ptr<TSleepInhibitor> SleepInhibitor;
    QEventLoop* Loop = nullptr;
    bool Lost = false;
    bool Stopping = false;
};
