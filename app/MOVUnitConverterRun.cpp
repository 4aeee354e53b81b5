// One converter run: starting it for the current row, and reading what it writes.
#include "app/MOVUnit.h"

#include "app/Messages.h"
#include "app/VideoListRows.h"
#include "converter/ConverterCommand.h"
#include "converter/ConverterOutput.h"
#include "platform/Files.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

void TMOVForm::StartConversion()
{
    SelectRow(ActiveList(), CurrentIndex);
    QCoreApplication::processEvents();
    // A closing window spawns nothing more.
    if (Closing || InputFile.isEmpty() || !FileExists(InputFile) || OutputFile.isEmpty())
        return;
    const QStringList Arguments = ConverterArguments(InputFile, Traits(ActiveDirection()).OutputOptions, OutputFile);
    SetStatusText(ExtractFileName(InputFile) + QStringLiteral(": start to decode video ..."));
    ProcessInfo.Terminate(); // a previous run that still runs
    if (!IsBusy()) {
        SetControlsEnabled(false);
        QCoreApplication::processEvents();
    }
    TConverterStart Run = StartConverter(ConverterPath(AppDir), Arguments);
    const bool Started = Run.Started();
    // The new run replaces the old one, whose descriptors are released here.
    StdOutRead = std::move(Run.Output);
    StdInWrite = std::move(Run.Input);
    ProcessInfo = std::move(Run.Process);
    WatchConverter();
    if (Started) {
        Timer->start();
        return;
    }
    // The user sees the one message; the reason goes to the log.
    qWarning("tavrelo: cannot start the converter %s: %s", qPrintable(ConverterPath(AppDir)), qPrintable(Run.Error));
    if (IsBusy())
        SetControlsEnabled(true);
    ShowError(Messages::CantStartConverter());
}

void TMOVForm::WatchConverter()
{
    // The old watch may be the one whose wake-up is being handled: it goes later.
    if (ConverterWatch) {
        ConverterWatch->setEnabled(false);
        ConverterWatch->deleteLater();
        ConverterWatch = nullptr;
    }
    if (ProcessInfo.ExitFd() < 0)
        return; // no pidfd: the timer alone notices the end
    ConverterWatch = new QSocketNotifier(ProcessInfo.ExitFd(), QSocketNotifier::Read, this);
    connect(ConverterWatch, &QSocketNotifier::activated, this, &TMOVForm::ConverterWatchActivated);
}

QString TMOVForm::ReadConverterOutput(TOutputPipe* Pipe)
{
    return Pipe ? ReadLastChunk(*Pipe, ReadBufSize) : QString();
}
