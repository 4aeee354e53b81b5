// The run of a batch: each tick follows the converter, finishes its row and starts the next.
#include "app/MOVUnit.h"

#include "app/Messages.h"
#include "app/VideoListRows.h"
#include "batch/Progress.h"
#include "platform/Files.h"

#include <QCoreApplication>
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
    if (TimerBusy)
        return;
    TBusyGuard Guard(TimerBusy);
    QCoreApplication::processEvents();

    const QString Text = ReadConverterOutput(StdOutRead.get());
    if (Text.isEmpty()) {
        if (ProcessInfo.IsNone() || ProcessInfo.IsRunning())
            return;
        // The run is over, and was reaped as it was seen to end: nothing is left to terminate.
        Timer->stop();
        if (IsBusy() && OutputFile.isEmpty()) {
            SetControlsEnabled(true);
            return;
        }
        if (!IsBusy())
            return;
        FinishRow();
        return;
    }
    if (!IsBusy()) {
        SetControlsEnabled(false);
        QCoreApplication::processEvents();
    }
    if (const std::optional<QString> Progress = ProgressText(ExtractFileName(InputFile), Text))
        SetStatusText(*Progress);
}

void TMOVForm::FinishRow()
{
    // An output whose size cannot be read is kept as if it were not empty.
    if (FileExists(OutputFile) && FileSizeOf(OutputFile).value_or(-1) == 0)
        DeleteFile(OutputFile);
    if (!FileExists(OutputFile))
        ShowInformation(Messages::CantDecodeFile(), TMessageIcon::Error);
    QTableWidget* List = ActiveList();
    if (FileExists(OutputFile)) {
        SetRowText(List, CurrentIndex, OutputColumn, OutputFile);
        QCoreApplication::processEvents();
    }
    StartNextRow();
}

void TMOVForm::StartNextRow()
{
    QTableWidget* List = ActiveList();
    while (CurrentIndex < List->rowCount() - 1) {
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
        // The row could not be started at all (its input has gone, or no name is free):
        // reported like a row without output, and the batch goes on.
        ShowInformation(Messages::CantDecodeFile(), TMessageIcon::Error);
    }
    if (FileExists(OutputFile))
        ShowInformation(Messages::BatchDone(), TMessageIcon::Information);
    QCoreApplication::processEvents();
    OutputFile.clear();
    CurrentIndex = -1;
    SetControlsEnabled(true);
}
