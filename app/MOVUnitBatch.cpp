// A batch in the window: the Convert buttons, the converter check, and what the batch tells
// shown in the list, the status line and message boxes.
#include "app/MOVUnit.h"

#include "BuildSettings.h"
#include "batch/Messages.h"
#include "app/VideoListRows.h"
#include "journal/BatchJournal.h"
#include "batch/JournalRows.h"
#include "batch/ConverterCheck.h"
#include "converter/ConverterCommand.h"
#include "converter/ConverterLog.h"
#include "converter/ConverterSignature.h"
#include "platform/Files.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <memory>
#include <QTableView>

void TMOVForm::MOVConvertToolButtonClick() { ConvertClick(TDirection::MovToWmv); }
void TMOVForm::WMVtoMOVToolButtonClick() { ConvertClick(TDirection::WmvToMov); }

void TMOVForm::ConvertClick(TDirection Direction)
{
    TVideoListModel& List = ListModel(Direction);
    if (List.RowCount() == 0) {
        ShowInformation(Traits(Direction).NoFileText, TMessageIcon::Information);
        return;
    }
    if (!CheckCodec() || !AskFolder(Traits(Direction).FolderTitle, OutputDir))
        return;
    if (Closing || IsBusy())
        return;
    List.ClearResults();
    StartBatch(Direction, {});
}

bool TMOVForm::AskFolder(const QString& Title, QString& Folder)
{
    if (!SelectFolder(Dialogs, this, Title, Folder))
        return false;
    if (FolderExists(Folder))
        return true;
    ShowError(Messages::FolderMissing(Folder));
    return false;
}

void TMOVForm::WatchClick(TDirection Direction)
{
    if (Closing || IsBusy() || !CheckCodec())
        return;
    if (WatchDir.isEmpty())
        WatchDir = OutputDir;
    if (!AskFolder(Traits(Direction).WatchTitle, WatchDir) || !AskFolder(Traits(Direction).FolderTitle, OutputDir))
        return;
    if (Closing || IsBusy())
        return;
    StartBatch(Direction, {}, AbsoluteFileName(WatchDir));
}

void TMOVForm::ConvertFailedAgain(TDirection Direction)
{
    if (Closing || IsBusy())
        return;
    TVideoListModel& List = ListModel(Direction);
    QList<int> Rows;
    bool AnyFailed = false;
    for (int Row = 0; Row < List.RowCount(); ++Row) {
        const TVideoRow& Item = List.Row(Row);
        if (Item.State != TVideoRowState::Failed)
            continue;
        AnyFailed = true;
        // An input gone since fails again at once, saying so.
        if (!FileExists(Item.InputFile))
            List.SetFailed(Row, Messages::CantDecodeFile() + u'\n' + Item.InputFile + QStringLiteral(": ")
                                    + qt_error_string(ENOENT));
        else
            Rows << Row;
    }
    if (!AnyFailed || !CheckCodec())
        return;
    const QString Folder = Page(Direction).BatchFolder;
    if (!FolderExists(Folder)) {
        ShowError(Messages::FolderMissing(Folder));
        return;
    }
    OutputDir = Folder;
    if (!Rows.isEmpty())
        StartBatch(Direction, Rows);
}

void TMOVForm::StartBatch(TDirection Direction, const QList<int>& Rows, const QString& WatchFolder, int DoneBefore)
{
    TVideoListModel& List = ListModel(Direction);
    Page(Direction).BatchFolder = OutputDir;
    if (!Notifier) {
        LauncherEntry = std::make_unique<TLauncherEntry>();
        Notifier = std::make_unique<TDesktopNotifier>();
        FileManager = std::make_unique<TFileManager>();
        SleepInhibitor = std::make_unique<TSleepInhibitor>();
        connect(Notifier.get(), &TDesktopNotifier::OpenFolderRequested, this, &TMOVForm::ShowInFolder);
        connect(FileManager.get(), &TFileManager::OpenFolderInstead, this,
                [this](const QString& Folder) { Dialogs.OpenUrl(QUrl::fromLocalFile(Folder)); });
    }
    // The last batch may still be on its way out of one of its own signals.
    if (Watching)
        Watching.release()->deleteLater();
    if (BatchRun)
        BatchRun.release()->deleteLater();
    TBatchOptions Options = BatchOptions;
    Options.StaysOpen = !WatchFolder.isEmpty();
    Options.FilesDoneBefore = DoneBefore;
    Options.ProbeSparePreload = ProbeSparePath(AppDir);
    BatchRun = std::make_unique<TBatchRun>(ConverterPath(AppDir), List, OutputDir, Options, nullptr, Rows);
    TBatchRun* Run = BatchRun.get();
    connect(Run, &TBatchRun::CurrentRowChanged, this, &TMOVForm::BatchCurrentRowChanged);
    connect(Run, &TBatchRun::StatusTextChanged, this, &TMOVForm::SetStatusText);
    connect(Run, &TBatchRun::RowMade, this, &TMOVForm::BatchRowMade);
    connect(Run, &TBatchRun::RowFailed, this, &TMOVForm::BatchRowFailed);
    connect(Run, &TBatchRun::Completed, this, &TMOVForm::BatchCompleted);
    connect(Run, &TBatchRun::WorkDone, this, &TMOVForm::BatchWorkDone);
    connect(Run, &TBatchRun::Ended, this, &TMOVForm::BatchEnded);
    // Told after the step that met the full disk, so that no box opens inside it.
    connect(Run, &TBatchRun::DiskFull, this, &TMOVForm::BatchDiskFull, Qt::QueuedConnection);
    // The status bar and the task bar follow the batch's figures.
    Run->AddTracker(StatusBar);
    Run->AddTracker(LauncherEntry.get());
    connect(Run, &TBatchRun::PausedChanged, this, &TMOVForm::ShowPaused);
    // A watch that only waits shows no busy cursor; a file it converts brings it back.
    connect(Run, &TBatchRun::RowStarted, this, [this] { ShowBusyCursor(true); });
    // The machine stays awake while converters run, from the first one's start, and may sleep
    // while they are held. A batch ended while paused is let go with nothing left to run:
    // nothing is taken again.
    connect(Run, &TBatchRun::RowStarted, SleepInhibitor.get(), &TSleepInhibitor::Take);
    connect(Run, &TBatchRun::PausedChanged, SleepInhibitor.get(), [this, Run](bool Paused) {
        if (Paused)
            SleepInhibitor->Release();
        else if (Run->RunningCount() > 0)
            SleepInhibitor->Take();
    });
    if (!WatchFolder.isEmpty())
        StartWatch(WatchFolder);
    // Locked before anything starts: no click may change the list under the batch. Its list
    // keeps the first running row in view, until the user scrolls it.
    SetControlsEnabled(false);
    Page(Direction).Follower->Follow();
    if (!(Watching ? Watching->Start() : Run->Start()))
        SetControlsEnabled(true); // the first row cannot be started at all: nothing to say
}

void TMOVForm::StartWatch(const QString& Folder)
{
    if (!WatchOutputs) {
        if (StateFolder.isNull())
            StateFolder = ProgramStateFolder();
        WatchOutputs = std::make_unique<TWatchOutputs>(StateFolder);
        WatchOutputs->ForgetCutOff();
    }
    TBatchRun* Run = BatchRun.get();
    Watching = std::make_unique<TWatchBatch>(*Run, Folder, *WatchOutputs, StateFolder, WatchOptions);
    // Files complete while a box waits for its answer join once it is closed.
    Watching->SetMayAdd([] { return QApplication::activeModalWidget() == nullptr; });
    // While nothing converts, the status line tells what is watched, and the machine may sleep.
    connect(Run, &TBatchRun::CaughtUp, this, [this, Folder] {
        SleepInhibitor->Release();
        ShowBusyCursor(false);
        if (!Watching->Watch().IsLost())
            SetStatusText(WatchingText(Folder));
    });
    TFolderWatch* FolderWatch = &Watching->Watch();
    connect(FolderWatch, &TFolderWatch::FolderLost, this, [this](const QString& Reason) {
        SetStatusText(Reason);
        // Once the watch's own look is over: the box's loop lets it look again meanwhile.
        QTimer::singleShot(0, this, [this, Reason] { ShowError(Reason); });
    });
    connect(FolderWatch, &TFolderWatch::FolderBack, this, [this, Folder] {
        if (BatchRun && BatchRun->IsCaughtUp())
            SetStatusText(WatchingText(Folder));
    });
}

bool TMOVForm::CheckCodec()
{
    if (ConverterReady(ConverterPath(AppDir), FfmpegFile))
        return true;
    ShowError(Messages::ConverterError());
    return false;
}

void TMOVForm::BatchCurrentRowChanged(int Row)
{
    SelectRow(Page(BatchRun->Direction()).ListView, BatchRun->ListRow(Row));
}

void TMOVForm::BatchRowMade(int Row, const QString& OutputFile)
{
    Q_UNUSED(Row);
    Q_UNUSED(OutputFile); // the batch has written it into its row
}

void TMOVForm::BatchRowFailed(int Row)
{
    // The batch has marked its row; the box keeps its one sentence, the converter's last words
    // are in its details.
    const QString LastLines = BatchRun->LastLines(Row);
    Dialogs.ShowMessage(this, Messages::CantDecodeFile(), Messages::Information(), TMessageIcon::Error,
                        LastLines.isEmpty() ? BatchRun->FailureReason(Row) : LastLines);
}

void TMOVForm::BatchCompleted()
{
    ClearBatchStatus();
    if (Dialogs.AskMessage(this, Messages::BatchDone(), Messages::Information(), TMessageIcon::Information,
                           tr("Open Folder")))
        ShowInFolder(BatchRun->OutputFolder(), BatchRun->MadeOutputs());
}

void TMOVForm::ShowInFolder(const QString& Folder, const QStringList& Files)
{
    FileManager->ShowItems(Files, Folder);
}

void TMOVForm::BatchWorkDone(TBatchEnd End, const TBatchTally& Tally)
{
    // The status panel is over with the work, before any box: nothing stale stands behind it.
    BatchRun->RemoveTracker(StatusBar);
    disconnect(BatchRun.get(), &TBatchRun::StatusTextChanged, this, &TMOVForm::SetStatusText);
    ClearBatchStatus();
    // Decided as the work ends, before any box: a user elsewhere hears of it now, and one who
    // is here (a box of the program's counts) hears nothing.
    if (QGuiApplication::applicationState() != Qt::ApplicationActive)
        Notifier->NotifyBatchEnded(End, Tally, BatchRun->OutputFolder(), BatchRun->MadeOutputs());
}

void TMOVForm::BatchEnded(TBatchEnd End)
{
    SleepInhibitor->Release();
    SetControlsEnabled(true);
    if (End == TBatchEnd::StartFailed)
        ShowError(Messages::CantStartConverter());
}

void TMOVForm::BatchDiskFull()
{
    if (!IsBusy() || !BatchRun->IsWaitingForSpace())
        return;
    if (QGuiApplication::applicationState() != Qt::ApplicationActive)
        Notifier->NotifyDiskFull(Messages::DiskFull());
    ShowInformation(Messages::DiskFull(), TMessageIcon::Information);
}

void TMOVForm::LeaveBatchForNextStart()
{
    if (IsBusy())
        BatchRun->LeaveJournal();
}

void TMOVForm::OfferCutOffBatch()
{
    if (BatchOptions.JournalFolder.isEmpty() || IsBusy() || MadeCheck)
        return;
    std::optional<TFoundJournal> Found = FindRecoverableJournal(BatchOptions.JournalFolder);
    if (!Found)
        return;
    const TJournalContents& Contents = Found->Contents;
    const TDirection Direction = Contents.Direction;
    // The lists as the batch left them, shown under the box.
    TVideoListModel& List = ListModel(Direction);
    const QList<int> Rows = RestoreJournalRows(Contents, List);
    PageControl->setCurrentIndex(Traits(Direction).PageIndex);
    const bool Continue =
        Dialogs.AskChoice(this,
                          tr("The last conversion did not finish: %1 of %2 files were converted. Continue it?")
                              .arg(Contents.MadeCount())
                              .arg(Contents.Rows.size()),
                          Messages::Information(), tr("Continue"), tr("Discard"));
    // Closed while it asked (a logout): unanswered, the batch stays for the next start.
    if (Closing)
        return;
    DeleteCutOffOutputs(*Found);
    if (!Continue) {
        Found->Close();
        for (int Row = List.RowCount() - 1; Row >= 0; --Row)
            List.Remove(Row);
        return;
    }
    // Into the folder it was converting to, as Convert Failed Again does; a folder gone since
    // is asked for at Convert.
    if (!FolderExists(Contents.OutputFolder)) {
        Found->Close();
        ShowError(Messages::FolderMissing(Contents.OutputFolder));
        return;
    }
    OutputDir = Contents.OutputFolder;
    Page(Direction).BatchFolder = OutputDir;
    // Its made outputs are checked first, as a new one is; one that fails is converted again.
    const QList<int> Made = MadeJournalRows(Contents, List);
    const int Total = int(Contents.Rows.size());
    if (BatchOptions.OutputProbe.isEmpty() || Made.isEmpty()) {
        GoOnWithCutOffBatch(*Found, Direction, Rows, Total);
        return;
    }
    SetControlsEnabled(false);
    MadeCheck = std::make_unique<TMadeRowsCheck>(BatchOptions.OutputProbe, List, Made, std::max(1, BatchOptions.MaxRuns));
    auto Journal = std::make_shared<TFoundJournal>(std::move(*Found));
    connect(MadeCheck.get(), &TMadeRowsCheck::Finished, this, [this, Journal, Direction, Rows, Total] {
        const QList<int> Damaged = MadeCheck->Damaged();
        // Over once this handler has returned.
        MadeCheck.release()->deleteLater();
        SetControlsEnabled(true);
        // Closed meanwhile: the batch stays for the next start.
        if (Closing)
            return;
        QList<int> Again = Rows + Damaged;
        std::sort(Again.begin(), Again.end());
        GoOnWithCutOffBatch(*Journal, Direction, Again, Total);
    });
    MadeCheck->Start();
}

void TMOVForm::GoOnWithCutOffBatch(TFoundJournal& Found, TDirection Direction, const QList<int>& Rows, int Total)
{
    // A converter that fails its check leaves the batch for the next start; once a batch has
    // started from it, its rows are in that batch's journal. Its count goes on from the files
    // it had finished: "9 of 20" converted, then "10 of 20".
    if (!Rows.isEmpty()) {
        if (!CheckCodec())
            return;
        StartBatch(Direction, Rows, QString(), Total - int(Rows.size()));
    }
    Found.Close();
}
