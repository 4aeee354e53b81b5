/*
 * Starts the conversion of the current row and reads back what the converter prints. A start ends
 * the previous run, launches the new one and moves its process and pipes into the form, then
 * starts the timer; a failed start enables the controls again and shows an error.
 */
#include "app/MOVUnit.h"
#include "batch/Files.h"
#include "batch/VideoLists.h"
#include "converter/ConverterCommand.h"
#include "converter/ConverterOutput.h"

#include <QCoreApplication>
#include <QTabWidget>
#include <QTimer>

void TMOVForm::StartConversion()
{
    SelectRow(ActiveList(), CurrentIndex);
    QCoreApplication::processEvents();
    if (InputFile.isEmpty() || !FileExists(InputFile) || OutputFile.isEmpty())
        return;
    const std::optional<QStringList> Arguments =
        ConverterArguments(PageControl->currentIndex(), InputFile, OutputFile);
    if (!Arguments)
        return;
    SetStatusText(ExtractFileName(InputFile) + QStringLiteral(": start to decode video ..."));
    ProcessInfo.Terminate(); // a previous run that still runs
    if (!IsBusy()) {
        SetControlsEnabled(false);
        QCoreApplication::processEvents();
    }
    TConverterStart Run = StartConverter(ConverterPath(AppDir), *Arguments);
    // Asked before the moves below: moving the process out leaves Run with no pid, and Started
    // would then be false.
    const bool Started = Run.Started();
    // The new run replaces the old one, whose descriptors are released here.
    StdOutRead = std::move(Run.Output);
    StdInWrite = std::move(Run.Input);
    ProcessInfo = std::move(Run.Process);
    if (Started) {
        Timer->start();
        return;
    }
    if (IsBusy())
        SetControlsEnabled(true);
    ShowError(QStringLiteral("Can't start to deocde video."));
}

QString TMOVForm::ReadConverterOutput(TOutputPipe* Pipe)
{
    return Pipe ? ReadLastChunk(*Pipe, ReadBufSize) : QString();
}
