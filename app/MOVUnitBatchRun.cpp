// The run of a batch: each tick follows the converter, finishes its row and starts the next.
#include "app/MOVUnit.h"

#include "app/Messages.h"
#include "app/VideoListRows.h"
#include "batch/Progress.h"
#include "platform/Files.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTableWidget>
#include <QTimer>

namespace {
// Clears the flag however the tick ends.
struct TBusyGuard {
    bool& Flag;
    explicit TBusyGuard(bool& Busy) : Flag(Busy) { Flag = true; }
    ~TBusyGuard() { Flag = false; }
};
}

void TMOVForm::TimerTimer()
{
    FollowConverter(false);
}

void TMOVForm::ConverterWatchActivated()
{
    // The watch stays readable once the converter has ended: one wake-up is enough.
    ConverterWatch->setEnabled(false);
    FollowConverter(true);
}

void TMOVForm::FollowConverter(bool AtExit)
{
    if (TimerBusy) {
        // An end seen while a tick is at work (or its message box is open) waits for it.
        ExitPending = ExitPending || AtExit;
        return;
    }
    for (;;) {
        {
            TBusyGuard Guard(TimerBusy);
            QCoreApplication::processEvents();
            TickSteps(AtExit);
        }
        if (!ExitPending)
            return;
        ExitPending = false;
        AtExit = true;
    }
}

void TMOVForm::TickSteps(bool AtExit)
{
    const QString Text = ReadConverterOutput(StdOutRead.get());
    if (!Text.isEmpty()) {
        if (!IsBusy()) {
            SetControlsEnabled(false);
            QCoreApplication::processEvents();
        }
        if (const std::optional<QString> Progress = ProgressText(ExtractFileName(InputFile), Text))
            SetStatusText(*Progress);
        // Without word of its end, the end is noticed by the first look that reads nothing.
        if (!AtExit)
            return;
    }
    if (ProcessInfo.IsNone() || ProcessInfo.IsRunning())
        return;
    // The run is over, and was reaped as it was seen to end: nothing is left to terminate.
    Timer->stop();
    if (ConverterWatch)
        ConverterWatch->setEnabled(false);
    if (IsBusy() && OutputFile.isEmpty()) {
        SetControlsEnabled(true);
        return;
    }
    if (!IsBusy())
        return;
    FinishRow();
}

void TMOVForm::FinishRow()
{
    // A run that failed or was killed made no output, whatever it left; what it left at the
    // name chosen free for it is removed, as is an empty output. An output whose size cannot
    // be read is kept as if it were not empty.
    const bool Failed = !ProcessInfo.Succeeded();
    if (FileExists(OutputFile) &&
        (Failed || !RegularFileExists(OutputFile) || FileSizeOf(OutputFile).value_or(-1) == 0))
        DeleteFile(OutputFile);
    const bool Made = !Failed && RegularFileExists(OutputFile);
    if (!Made)
        ShowInformation(Messages::CantDecodeFile(), TMessageIcon::Error);
    QTableWidget* List = ActiveList();
    if (Made) {
        SetRowText(List, CurrentIndex, OutputColumn, OutputFile);
        QCoreApplication::processEvents();
    }
    StartNextRow();
}

void TMOVForm::StartNextRow()
{
    QTableWidget* List = ActiveList();
    while (!Closing && CurrentIndex < List->rowCount() - 1) {
        ++CurrentIndex;
        InputFile = RowText(List, CurrentIndex, VideoColumn);
        InputName = ExtractFileName(InputFile);
        OutputFile = GetOutputFileName(InputName);
        if (!OutputFile.isEmpty()) {
            StartConversion();
            // Started, or its start failed and the batch has ended with the message.
            if (Timer->isActive() || !IsBusy())
                return;
        }
        if (Closing)
            break;
        // The row could not be started at all (its input has gone, or no name is free):
        // reported like a row without output, and the batch goes on.
        ShowInformation(Messages::CantDecodeFile(), TMessageIcon::Error);
    }
    // A closing window starts nothing more and says nothing more.
    if (!Closing && RegularFileExists(OutputFile) && !RowText(List, CurrentIndex, OutputColumn).isEmpty())
        ShowInformation(Messages::BatchDone(), TMessageIcon::Information);
    QCoreApplication::processEvents();
    OutputFile.clear();
    CurrentIndex = -1;
    SetControlsEnabled(true);
}
