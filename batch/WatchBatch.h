#pragma once
#include "batch/BatchRun.h"
#include "batch/FolderWatch.h"
#include "batch/WatchRecord.h"

#include <QHash>
#include <QSet>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

// A watched folder feeding an open batch (TBatchOptions::StaysOpen): each file of the batch's
// kind that is complete in the folder becomes a row at the end of its list and of the batch,
// which converts it once a converter is free. Each input finished (made or failed) is recorded
// for its folder and the batch's output folder, each output in the record of the program's
// own; a row stopped before its end is not finished, and is taken again by a later watch.
// Pause holds the watch with the converters; the batch's end ends the watch.
class TWatchBatch : public QObject {
    Q_OBJECT
public:
    // StateFolder: where the records are kept (empty: this run only).
    TWatchBatch(TBatchRun& Batch, const QString& Folder, TWatchOutputs& Outputs, const QString& StateFolder,
                const TWatchOptions& Options = {}, QObject* Parent = nullptr);
    ~TWatchBatch() override;

    // Whether a file that is complete may join the list now; while not, it waits in turn (a
    // box waits for its answer, say).
    void SetMayAdd(std::function<bool()> May) { MayAdd = std::move(May); }
    // Starts the batch, then the watch: the files already there count as arrived.
    bool Start();
    TFolderWatch& Watch() { return FolderWatch; }
    // Once caught up, the batch forgets its rows and the list drops them (a watch without a
    // window, whose memory stays flat however long it runs).
    void SetForgetsRows(bool Forgets) { ForgetsRows = Forgets; }

private:
    void FileArrived(const QString& Path);
    // A file seen, not yet complete, shows at once as a row waiting for that; gone before, its
    // row goes with it.
    void FileSeen(const QString& Path);
    void FileUnseen(const QString& Path);
    void DropArriving(const QString& Path);
    void AddWaiting();
    void RowStarted(int Row);
    void RowMade(int Row, const QString& OutputFile);
    void RowFailed(int Row);
    void BatchEnded(TBatchEnd End);
    void CaughtUp();

    TBatchRun& Run;
    TWatchOutputs& Outputs;
    TWatchRecord Record;
    TFolderWatch FolderWatch;
    std::function<bool()> MayAdd;
    QStringList Waiting;
    QSet<QString> Arriving; // rows shown before they are complete
    QTimer Retry;
    std::vector<char> Told; // by the batch's row: its result has been told
    QHash<int, QString> Started; // the output each row at work started, until told
    bool ForgetsRows = false;
};
