#include "batch/SingleRun.h"

#include "converter/ConverterCommand.h"
#include "converter/ConverterLog.h"
#include "platform/Files.h"

#include <QSocketNotifier>

namespace {
constexpr quint32 ReadBufSize = 1024;
}

TSingleRun::TSingleRun(const QString& Converter, const QString& Source, const QStringList& OutputOptions,
                       const QString& OutputName, bool WatchExit, QObject* Parent)
    : TConversionJob(Parent), ConverterProgram(Converter), InputFile(Source),
      Arguments(ConverterArguments(Source, OutputOptions, OutputName)), OutputFile(OutputName), WatchExits(WatchExit)
{
}

TSingleRun::~TSingleRun()
{
    if (Watch) {
        Watch->setEnabled(false);
        Watch->deleteLater();
    }
}

bool TSingleRun::Start()
{
    TConverterStart Started = StartConverter(ConverterProgram, Arguments);
    if (!Started.Started()) {
        // The user sees the one message; the reason goes to the log.
        qCWarning(ConverterLog, "cannot start the converter %s: %s", qPrintable(ConverterProgram),
                  qPrintable(Started.Error));
        return false;
    }
    Process = std::move(Started.Process);
    Output = std::move(Started.Output);
    Input = std::move(Started.Input);
    if (WatchExits && Process.ExitFd() >= 0) {
        Watch = new QSocketNotifier(Process.ExitFd(), QSocketNotifier::Read, this);
        connect(Watch, &QSocketNotifier::activated, this, &TSingleRun::ExitWatchActivated);
    }
    return true;
}

void TSingleRun::Hold(bool Held)
{
    if (!Over)
        Held ? Process.Suspend() : Process.Continue();
}

QList<qint64> TSingleRun::ProcessIds() const
{
    return Over ? QList<qint64>() : QList<qint64>{Process.ProcessId()};
}

qint64 TSingleRun::WrittenBytes() const
{
    return FileSizeOf(OutputFile).value_or(0);
}

void TSingleRun::Read()
{
    ++Reads;
    if (Parser.ReadFrom(*Output, ReadBufSize))
        emit Progressed();
}

void TSingleRun::Tick()
{
    if (Over)
        return;
    // What came is shown; the end is noticed by a look that reads nothing, or by the exit watch.
    if (Output->WaitingBytes() > 0)
        Read();
    else if (!Process.IsRunning())
        Finish();
}

void TSingleRun::ExitWatchActivated()
{
    // The watch stays readable once the converter has ended; finishing ends it.
    if (Over || Process.IsRunning())
        return; // cannot be: a pidfd wakes only at the end; the look comes again
    Read();
    Finish();
}

void TSingleRun::Finish(bool Stopped)
{
    // A run that failed made no output, whatever it left: what it left at the name chosen
    // free for it goes, as does an empty output. When its exit status is unknown (its parent
    // let the system reap it), the file decides. An output whose size cannot be read counts
    // as not empty. A converter that says its output could not be written made none, whatever
    // its status.
    const TRunEnd End = RunEndOf(Process, Parser.LastLines(), {InputFile, OutputFile},
                                 FileSizeOf(OutputFile).value_or(-1) == 0);
    Over = true;
    if (Watch)
        Watch->setEnabled(false);
    Output.reset();
    Input.Reset();
    // What a cut-off converter left is no result either.
    if (FileExists(OutputFile) && (Stopped || End.Failed || !RegularFileExists(OutputFile) || End.Empty))
        DeleteFile(OutputFile);
    // An empty output is no output, even when it could not be deleted.
    Ended.Made = !Stopped && !End.Failed && !End.Empty && RegularFileExists(OutputFile);
    Ended.LastLines = End.LastLines;
    Ended.ConvertedMs = Parser.Converting() ? std::optional<qint64>(Parser.Time()) : std::nullopt;
    Ended.InputAudio = Parser.InputAudio();
    if (!Ended.Made)
        Ended.Reason = RunFailureReason(End);
    emit Finished();
}

void TSingleRun::Stop()
{
    if (Over)
        return;
    Process.Terminate();
    Finish(true);
}
