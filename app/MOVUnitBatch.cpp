// A batch in the window: the Convert buttons, the converter check, and what the batch tells
// shown in the list, the status line and message boxes.
#include "app/MOVUnit.h"

#include "BuildSettings.h"
#include "app/Messages.h"
#include "app/VideoListRows.h"
#include "batch/ConverterCheck.h"
#include "converter/ConverterCommand.h"
#include "converter/ConverterLog.h"
#include "converter/ConverterSignature.h"
#include "platform/Files.h"

#include <QGuiApplication>
#include <QTabWidget>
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
    if (!CheckCodec())
        return;
    if (!SelectFolder(Dialogs, this, Traits(Direction).FolderTitle, OutputDir))
        return;
    if (!FolderExists(OutputDir)) {
        ShowError(Messages::FolderMissing(OutputDir));
        return;
    }
    if (Closing || IsBusy())
        return;
    List.ClearResults();
    if (!Notifier) {
        LauncherEntry = std::make_unique<TLauncherEntry>();
        Notifier = std::make_unique<TDesktopNotifier>();
        connect(Notifier.get(), &TDesktopNotifier::OpenFolderRequested, this,
                [this](const QString& Folder) { Dialogs.OpenUrl(QUrl::fromLocalFile(Folder)); });
    }
    // The last batch may still be on its way out of one of its own signals.
    if (BatchRun)
        BatchRun.release()->deleteLater();
    BatchRun = std::make_unique<TBatchRun>(ConverterPath(AppDir), List, OutputDir, BatchOptions);
    TBatchRun* Run = BatchRun.get();
    connect(Run, &TBatchRun::CurrentRowChanged, this, &TMOVForm::BatchCurrentRowChanged);
    connect(Run, &TBatchRun::StatusTextChanged, this, &TMOVForm::SetStatusText);
    connect(Run, &TBatchRun::RowMade, this, &TMOVForm::BatchRowMade);
    connect(Run, &TBatchRun::RowFailed, this, &TMOVForm::BatchRowFailed);
    connect(Run, &TBatchRun::Completed, this, &TMOVForm::BatchCompleted);
    connect(Run, &TBatchRun::WorkDone, this, &TMOVForm::BatchWorkDone);
    connect(Run, &TBatchRun::Ended, this, &TMOVForm::BatchEnded);
    // The status bar and the task bar follow the batch's figures.
    Run->AddTracker(StatusBar);
    Run->AddTracker(LauncherEntry.get());
    connect(Run, &TBatchRun::PausedChanged, this, &TMOVForm::ShowPaused);
    // Locked before anything starts: no click may change the list under the batch.
    SetControlsEnabled(false);
    if (!Run->Start())
        SetControlsEnabled(true); // the first row cannot be started at all: nothing to say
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
    SelectRow(ListOf(BatchRun->Direction()), Row);
}

void TMOVForm::BatchRowMade(int Row, const QString& OutputFile)
{
    Q_UNUSED(Row);
    Q_UNUSED(OutputFile); // the batch has written it into its row
}

void TMOVForm::BatchRowFailed(int Row)
{
    Q_UNUSED(Row); // the batch has marked its row
    ShowInformation(Messages::CantDecodeFile(), TMessageIcon::Error);
}

void TMOVForm::BatchCompleted()
{
    if (Dialogs.AskMessage(this, Messages::BatchDone(), Messages::Information(), TMessageIcon::Information,
                           tr("Open Folder")))
        Dialogs.OpenUrl(QUrl::fromLocalFile(BatchRun->OutputFolder()));
}

void TMOVForm::BatchWorkDone(TBatchEnd End, const TBatchTally& Tally)
{
    // Decided as the work ends, before any box: a user elsewhere hears of it now, and one who
    // is here (a box of the program's counts) hears nothing.
    if (QGuiApplication::applicationState() != Qt::ApplicationActive)
        Notifier->NotifyBatchEnded(End, Tally, BatchRun->OutputFolder());
}

void TMOVForm::BatchEnded(TBatchEnd End)
{
    SetControlsEnabled(true);
    if (End == TBatchEnd::StartFailed)
        ShowError(Messages::CantStartConverter());
}
