#include "commands/ConvertCommand.h"

#include "batch/Messages.h"
#include "batch/BatchProgress.h"
#include "batch/ConverterCheck.h"
#include "batch/SizeText.h"
#include "desktop/SleepInhibitor.h"
#include "converter/ConverterCommand.h"
#include "platform/Files.h"

#include <QEventLoop>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
int SignalWriteFd = -1;

void StopSignalHandler(int Signal)
{
    const int Saved = errno;
    const char Byte = char(Signal);
    [[maybe_unused]] const ssize_t Written = ::write(SignalWriteFd, &Byte, 1);
    errno = Saved;
}
}

int PrepareConvertProcess()
{
    for (int Fd = 0; Fd <= 2; ++Fd)
        if (fcntl(Fd, F_GETFD) < 0 && errno == EBADF)
            ::open("/dev/null", Fd == 0 ? O_RDONLY : O_WRONLY); // takes the lowest free number: Fd
    std::signal(SIGPIPE, SIG_IGN);
    int Pipe[2];
    if (pipe2(Pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return -1;
    SignalWriteFd = Pipe[1];
    struct sigaction Action = {};
    Action.sa_handler = StopSignalHandler;
    sigemptyset(&Action.sa_mask);
    Action.sa_flags = SA_RESTART;
    // SIGHUP: the terminal or the ssh connection that started it has gone. A signal the
    // starter ignores stays ignored: nohup, or SIGINT for a job started in the background.
    for (const int Signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction Before = {};
        if (sigaction(Signal, nullptr, &Before) == 0 && Before.sa_handler != SIG_IGN)
            sigaction(Signal, &Action, nullptr);
    }
    return Pipe[0];
}

TConvertCommand::TConvertCommand(const QStringList& FileNames, const QString& OutputFolder, QObject* Parent)
    : QObject(Parent), Files(FileNames), OutputDir(OutputFolder)
{
}

TConvertCommand::~TConvertCommand() = default;

void TConvertCommand::SetErrorOutput(int Fd, bool IsTerminal)
{
    Lines.SetOutput(Fd, IsTerminal);
}

void TConvertCommand::SetStopSignals(int Fd)
{
    StopSignals.SetFd(Fd);
}

int TConvertCommand::Run()
{
    StopSignals.Follow(this, [this](int Signal) { Stop(Signal); });
    if (StopSignal)
        return 128 + StopSignal;
    if (Files.isEmpty()) {
        Lines.Say(QStringLiteral("tavrelo: ") + tr("--convert needs the files to convert"));
        return ConvertUsageError;
    }
    QString Folder;
    if (!OutputDir.isNull()) {
        Folder = AbsoluteFileName(OutputDir);
        if (OutputDir.isEmpty() || !FolderExists(Folder)) {
            Lines.Say(QStringLiteral("tavrelo: ") + Messages::FolderMissing(OutputDir));
            return ConvertUsageError;
        }
    }
    if (!ConverterReady(ConverterPath(AppDir), FfmpegFile)) {
        Lines.Say(QStringLiteral("tavrelo: ") + Messages::ConverterError());
        return ConvertUsageError;
    }
    // Files that cannot be converted are named first; the others go on all the same.
    for (const QString& Name : Files) {
        const QString FileName = AbsoluteFileName(Name);
        const std::optional<TDirection> Direction = DirectionOfFile(FileName);
        QString Reason;
        if (!FindEntrySize(FileName))
            Reason = tr("Not found");
        else if (!Direction || FolderExists(FileName))
            Reason = tr("Not a MOV, WMV or ASF video");
        if (!Reason.isEmpty()) {
            Lines.SayFailed(Name, Reason);
            AnyFailed = true;
            continue;
        }
        const QString Output = Folder.isNull() ? ExtractFileFolder(FileName) : Folder;
        auto Group = std::find_if(Groups.begin(), Groups.end(), [&](const TGroup& Item) {
            return Item.List->Direction() == *Direction && Item.OutputFolder == Output;
        });
        if (Group == Groups.end())
            Group = Groups.insert(Groups.end(), TGroup{Output, std::make_unique<TVideoListModel>(*Direction)});
        if (Group->List->Append(FileName, FormatFileSize(FindEntrySize(FileName).value_or(0))) >= 0)
            ++Total;
    }
    if (KeepsAwake)
        SleepInhibitor = CommandSleepInhibitor(Lines);
    QEventLoop Running;
    Loop = &Running;
    QMetaObject::invokeMethod(this, &TConvertCommand::StartNextGroup, Qt::QueuedConnection);
    Running.exec();
    Loop = nullptr;
    Lines.SetLiveLine(QString());
    if (StopSignal)
        return 128 + StopSignal;
    return AnyFailed ? ConvertSomeFailed : ConvertAllMade;
}

void TConvertCommand::Stop(int Signal)
{
    if (StopSignal)
        return;
    StopSignal = Signal;
    if (Batch && Batch->IsBusy())
        Batch->Stop(TBatchEnd::Stopped); // its end quits the loop
    else if (Loop)
        Loop->quit();
}

void TConvertCommand::StartNextGroup()
{
    if (StopSignal || DiskFull || NextGroup >= Groups.size()) {
        if (SleepInhibitor)
            SleepInhibitor->Release();
        Loop->quit();
        return;
    }
    TGroup& Group = Groups[NextGroup++];
    if (Batch) {
        DoneBefore += BatchList->RowCount();
        Batch.release()->deleteLater(); // it may still be on its way out of its own signal
    }
    BatchList = Group.List.get();
    TBatchOptions Options = BatchOptions;
    Options.ProbeSparePreload = ProbeSparePath(AppDir);
    Batch = std::make_unique<TBatchRun>(ConverterPath(AppDir), *BatchList, Group.OutputFolder, Options);
    TBatchRun* Run = Batch.get();
    connect(Run, &TBatchRun::RowMade, this, &TConvertCommand::BatchRowMade);
    connect(Run, &TBatchRun::RowFailed, this, &TConvertCommand::BatchRowFailed);
    connect(Run, &TBatchRun::Ended, this, &TConvertCommand::BatchEnded);
    // Awake from the first converter's start; let go once the last group is over.
    if (SleepInhibitor)
        connect(Run, &TBatchRun::RowStarted, SleepInhibitor.get(), &TSleepInhibitor::Take);
    connect(Run, &TBatchRun::DiskFull, this, &TConvertCommand::BatchDiskFull, Qt::QueuedConnection);
    Run->AddTracker(this);
    if (Run->Start())
        return;
    // The first file went, or no name is free for it: the rest are a group of their own.
    const QString First = BatchList->Row(0).InputFile;
    Lines.SayFailed(First, Messages::CantDecodeFile());
    AnyFailed = true;
    auto Rest = std::make_unique<TVideoListModel>(BatchList->Direction());
    for (int Row = 1; Row < BatchList->RowCount(); ++Row)
        Rest->Append(BatchList->Row(Row).InputFile, BatchList->Row(Row).SizeText);
    const QString Output = Group.OutputFolder;
    if (Rest->RowCount() > 0)
        Groups.insert(Groups.begin() + qsizetype(NextGroup), TGroup{Output, std::move(Rest)});
    DoneBefore += 1;
    Batch.release()->deleteLater();
    BatchList = nullptr;
    QMetaObject::invokeMethod(this, &TConvertCommand::StartNextGroup, Qt::QueuedConnection);
}

void TConvertCommand::BatchRowMade(int, const QString& OutputFile)
{
    // "made" and "failed" start the lines that scripts read: never translated.
    Lines.SayFile(QStringLiteral("made"), OutputFile);
}

void TConvertCommand::BatchRowFailed(int Row)
{
    AnyFailed = true;
    const TVideoRow& Item = BatchList->Row(Row);
    Lines.SayFailed(Item.InputFile, Item.FailureReason.isEmpty() ? Messages::CantDecodeFile() : Item.FailureReason);
}

void TConvertCommand::BatchEnded(TBatchEnd End)
{
    if (End == TBatchEnd::StartFailed) {
        // The converter could not be started: the files from there on were not converted.
        AnyFailed = true;
        for (int Row = std::max(Batch->CurrentIndex(), 0); Row < BatchList->RowCount(); ++Row)
            Lines.SayFailed(BatchList->Row(Row).InputFile, Messages::CantStartConverter());
    }
    QMetaObject::invokeMethod(this, &TConvertCommand::StartNextGroup, Qt::QueuedConnection);
}

void TConvertCommand::BatchDiskFull()
{
    if (DiskFull || !Batch || !Batch->IsBusy())
        return;
    DiskFull = true;
    AnyFailed = true;
    const int From = std::max(Batch->CurrentIndex(), 0);
    Batch->Stop(TBatchEnd::Stopped);
    // The rows it made are told; every other one fails for the full disk, and so do the files
    // of the groups not begun.
    for (int Row = From; Row < BatchList->RowCount(); ++Row)
        if (BatchList->Row(Row).State == TVideoRowState::Failed)
            BatchRowFailed(Row); // failed on its own, not yet told
        else if (BatchList->Row(Row).State != TVideoRowState::Made)
            Lines.SayFailed(BatchList->Row(Row).InputFile, qt_error_string(ENOSPC));
    for (size_t Group = NextGroup; Group < Groups.size(); ++Group)
        for (int Row = 0; Row < Groups[Group].List->RowCount(); ++Row)
            Lines.SayFailed(Groups[Group].List->Row(Row).InputFile, qt_error_string(ENOSPC));
}

void TConvertCommand::BatchProgressed(const TBatchFigures& Figures)
{
    if (!Lines.IsTerminal() || !Batch || !Batch->IsBusy() || Total == 0)
        return;
    // Over every group: which file, how much of all, and the time left, the current batch's
    // estimate stretched over the files after it.
    const int Rows = Batch->RowCount();
    const int Current = DoneBefore + std::max(Batch->CurrentIndex(), 0) + 1;
    const double Fraction = (DoneBefore + Figures.Fraction * Rows) / Total;
    QString Text = tr("%1 of %2 · %3%").arg(Current).arg(Total).arg(int(std::floor(Fraction * 100)));
    const int GroupLeft = Figures.FilesLeft;
    const int AllLeft = Total - DoneBefore - (Rows - GroupLeft);
    if (const std::optional<qint64> Left = Figures.TimeLeftMs; Left && GroupLeft > 0)
        Text += QStringLiteral(" \u00B7 ") + TimeLeftText(*Left * AllLeft / GroupLeft);
    Lines.SetLiveLine(Text);
}
