#pragma once
#include "batch/BatchTracker.h"
#include "commands/CommandLines.h"
#include "batch/BatchRun.h"
#include "batch/VideoListModel.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QEventLoop;
class TSleepInhibitor;

// Exit statuses of tavrelo --convert.
enum TConvertStatus {
    ConvertAllMade = 0,
    ConvertSomeFailed = 1,
    ConvertUsageError = 2, // also: the converter check failed
};

// The batch without a window (tavrelo --convert [--output-dir DIR] FILE…): the window's batch
// object on each group of files that share a direction and an output folder, one group after
// the other, each group a row store as a list of the window is. A file named twice is
// converted once, as a list holds it once. Each file's direction comes from its extension; its output goes to OutputFolder,
// or to its own folder when none is given. What happens is told on an error output: a line for
// each file as it ends, and on a terminal a live line of how far the batch has come.
class TConvertCommand : public QObject, public TBatchTracker {
    Q_OBJECT
public:
    TConvertCommand(const QStringList& Files, const QString& OutputFolder, QObject* Parent = nullptr);
    ~TConvertCommand() override;

    // The program's folder, where the converter lies ("/" at its end), the FFmpeg behind it and
    // how batches run; set from the running program, given by tests.
    void SetProgramFolder(const QString& Folder) { AppDir = Folder; }
    void SetFfmpegFile(const QString& File) { FfmpegFile = File; }
    void SetBatchOptions(const TBatchOptions& Options) { BatchOptions = Options; }
    // Whether the machine is kept awake while converters run (the program's own; not tests).
    void SetKeepsAwake(bool Keeps) { KeepsAwake = Keeps; }
    // Where the lines go, and whether it is a terminal that shows the live line.
    void SetErrorOutput(int Fd, bool Terminal);
    // Stop signals arrive as their numbers, one byte each, on this descriptor.
    void SetStopSignals(int Fd);

    // Checks, converts and tells; the exit status (128 + the signal when one stopped it).
    int Run();
    // Ends the batch as Stop does: the converters at work end, their partial outputs go, and
    // nothing more starts. Run returns 128 + Signal.
    void Stop(int Signal);

private:
    struct TGroup {
        QString OutputFolder;
        std::unique_ptr<TVideoListModel> List;
    };

    void StartNextGroup();
    void BatchRowMade(int Row, const QString& OutputFile);
    void BatchRowFailed(int Row);
    void BatchEnded(TBatchEnd End);
    // No one is there to free space: the batch ends as Stop ends it, the files left failed.
    void BatchDiskFull();
    // The live line follows the batch's figures.
    void BatchProgressed(const TBatchFigures& Figures) override;
    void BatchFinished() override {}

    QStringList Files;
    QString OutputDir;
    QString AppDir;
    QString FfmpegFile;
    TBatchOptions BatchOptions;
    TCommandLines Lines;
    TStopSignals StopSignals;

    std::vector<TGroup> Groups;
    size_t NextGroup = 0;
    std::unique_ptr<TBatchRun> Batch;
    TVideoListModel* BatchList = nullptr; // the rows of the batch at work
    int Total = 0;           // files to convert, in every group
    int DoneBefore = 0;      // files of the groups before the current one
    bool AnyFailed = false;
    int StopSignal = 0;
    bool DiskFull = false; // the output's disk was full: nothing more is converted
    QEventLoop* Loop = nullptr;
    bool KeepsAwake = false;
    std::unique_ptr<TSleepInhibitor> SleepInhibitor;
};

// Before anything else of a --convert start: standard input, output and error that were
// closed are opened on /dev/null (so that no pipe of a converter takes their numbers), a
// reader that went away costs no SIGPIPE, and SIGINT, SIGTERM and SIGHUP are caught from now on
// (unless the starter ignores them, as nohup does SIGHUP).
// Returns the descriptor on which they arrive, for SetStopSignals.
int PrepareConvertProcess();
