/*
 * Carries a batch's rows between the video list and the journal, and checks the outputs of a batch
 * taken up again. ListedJournalRows writes the list out with a stamp of each input;
 * RestoreJournalRows compares those stamps with the files as they are now and returns the places
 * still to convert. MadeJournalRows then picks the places whose outputs TMadeRowsCheck can probe,
 * and that class sets rows back to waiting in the same list. Places are plain indexes, so the list
 * must not be reordered or shortened while a check runs.
 */
#include "batch/JournalRows.h"

#include "batch/BatchRun.h"
#include "batch/SizeText.h"
#include "batch/VideoListModel.h"
#include "converter/OutputCheck.h"
#include "platform/Files.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace {
// An input as the journal keeps it: its size and modification time in ms, read together.
struct TInputStamp {
    qint64 Size = -1;
    qint64 ModifiedMs = -1;
    bool Folder = false;
};

std::optional<TInputStamp> StampOf(const QString& InputFile)
{
    struct stat Status {};
    if (::stat(QFile::encodeName(InputFile).constData(), &Status) != 0)
        return std::nullopt;
    // Nanoseconds are cut to whole milliseconds: 12 s and 345678901 ns give 12345. Both sides of a
    // later comparison must be cut the same way, or an untouched file would look changed.
    return TInputStamp{Status.st_size, qint64(Status.st_mtim.tv_sec) * 1000 + Status.st_mtim.tv_nsec / 1000000,
                       S_ISDIR(Status.st_mode)};
}

// Why an input cannot be converted as the batch meant it; empty when it can.
QString InputChange(const TJournalRow& Row, qint64& Size)
{
    const std::optional<TInputStamp> Stamp = StampOf(Row.InputFile);
    if (!Stamp || Stamp->Folder)
        return Row.InputFile + QStringLiteral(": ") + qt_error_string(ENOENT);
    // Set before the comparison, so a changed input is listed with its present size. For a missing
    // one the caller's value stays.
    Size = Stamp->Size;
    // A negative size or time in the row is not compared, so a row without a stamp does not fail
    // for that.
    if ((Row.Size >= 0 && Row.Size != Size) || (Row.ModifiedMs >= 0 && Row.ModifiedMs != Stamp->ModifiedMs))
        return QCoreApplication::translate("TBatchRun", "%1 has changed since the batch began").arg(Row.InputFile);
    return {};
}
}

std::vector<TJournalRow> ListedJournalRows(const TVideoListModel& List, const QString& OutputFolder)
{
    std::vector<TJournalRow> Listed(size_t(List.RowCount()));
    for (int Place = 0; Place < List.RowCount(); ++Place) {
        const TVideoRow& Item = List.Row(Place);
        TJournalRow& Row = Listed[size_t(Place)];
        Row.InputFile = Item.InputFile;
        if (const std::optional<TInputStamp> Stamp = StampOf(Row.InputFile)) {
            Row.Size = Stamp->Size;
            Row.ModifiedMs = Stamp->ModifiedMs;
        }
        // The folders are compared as text, so OutputFolder must be spelled as ExtractFileFolder
        // gives it. A made row with its output elsewhere keeps the default state of a new journal
        // row.
        if (Item.State == TVideoRowState::Made && ExtractFileFolder(Item.OutputFile) == OutputFolder) {
            Row.State = TJournalRowState::Made;
            Row.OutputFile = Item.OutputFile;
        } else if (Item.State == TVideoRowState::Failed) {
            Row.State = TJournalRowState::Failed;
            Row.Reason = Item.FailureReason;
        }
    }
    return Listed;
}

QString JournalEndWord(TBatchEnd End)
{
    // Without a default case, compilers that warn of unhandled enum values can point out a newly
    // added end.
    switch (End) {
    case TBatchEnd::Finished: return QStringLiteral("finished");
    case TBatchEnd::StartFailed: return QStringLiteral("start failed");
    case TBatchEnd::Stopped: return QStringLiteral("stopped");
    case TBatchEnd::Closed: return QStringLiteral("closed");
    }
    return {};
}

QList<int> RestoreJournalRows(const TJournalContents& Contents, TVideoListModel& List)
{
    QList<int> ToConvert;
    for (const TJournalRow& Row : Contents.Rows) {
        qint64 Size = Row.Size;
        // A failed row keeps its recorded reason, so its input is not looked at again.
        const QString Change = Row.State == TJournalRowState::Failed ? QString() : InputChange(Row, Size);
        // An input already in the list is reused, not appended a second time.
        int Place = List.Find(Row.InputFile);
        if (Place < 0)
            Place = List.Append(Row.InputFile, FormatFileSize(std::max<qint64>(Size, 0)));
        // The order of the cases matters: a made row whose output is there stays made even if its
        // input has changed since. With the output gone, it falls through to the input check and
        // is converted again only if that finds no change.
        if (Row.State == TJournalRowState::Made && RegularFileExists(Row.OutputFile))
            List.SetMade(Place, Row.OutputFile);
        else if (Row.State == TJournalRowState::Failed)
            List.SetFailed(Place, Row.Reason);
        else if (!Change.isEmpty())
            List.SetFailed(Place, CantDecodeReason() + u'\n' + Change);
        else
            ToConvert << Place;
    }
    return ToConvert;
}

QList<int> MadeJournalRows(const TJournalContents& Contents, const TVideoListModel& List)
{
    QList<int> Made;
    for (const TJournalRow& Row : Contents.Rows) {
        if (Row.State != TJournalRowState::Made)
            continue;
        const int Place = List.Find(Row.InputFile);
        // The list has the last word: a row restored as failed or waiting is left out, and an
        // input journaled twice gives its place once.
        if (Place >= 0 && List.Row(Place).State == TVideoRowState::Made && !Made.contains(Place))
            Made << Place;
    }
    std::sort(Made.begin(), Made.end());
    return Made;
}

// At least one run is allowed: with a limit of 0 StartNext would start nothing and announce the
// end at once.
TMadeRowsCheck::TMadeRowsCheck(const QString& Probe, TVideoListModel& List, const QList<int>& Rows, int MaxRuns,
                               QObject* Parent)
    : QObject(Parent), ProbeProgram(Probe), Store(List), ToCheck(Rows), Limit(std::max(1, MaxRuns))
{
    // Sized once, one slot for each row to check, so the Index held by the handlers stays valid.
    Checks.resize(size_t(ToCheck.size()));
}

// Defined here, where TOutputCheck is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
TMadeRowsCheck::~TMadeRowsCheck() = default;

void TMadeRowsCheck::Start()
{
    StartedMs = QDateTime::currentMSecsSinceEpoch();
    StartNext();
}

QList<int> TMadeRowsCheck::Damaged() const
{
    // Verdicts arrive in any order, so a copy is sorted.
    QList<int> Sorted = Sent;
    std::sort(Sorted.begin(), Sorted.end());
    return Sorted;
}

qint64 TMadeRowsCheck::ElapsedMs() const { return Elapsed; }

void TMadeRowsCheck::StartNext()
{
    // With a limit of 2 and three rows, two checks start now and the third when Checked frees a
    // slot.
    while (Running < Limit && Next < ToCheck.size()) {
        const size_t Index = size_t(Next++);
        const QString File = Store.Row(ToCheck.at(int(Index))).OutputFile;
        TOutputExpectation Expected;
        Expected.Container = ContainerOfName(File);
        // Nothing of its run is left: the file's own header tells its length.
        Checks[Index] = std::make_unique<TOutputCheck>(ProbeProgram, File, Expected);
        // Counted before the start, since a failed start also ends in Checked, which counts it
        // down.
        ++Running;
        connect(Checks[Index].get(), &TOutputCheck::Finished, this, [this, Index] { Checked(Index, true); },
                Qt::QueuedConnection);
        // Reported from the event loop, so that Checked does not call StartNext again from inside
        // this loop.
        if (!Checks[Index]->Start())
            QTimer::singleShot(0, this, [this, Index] { Checked(Index, false); });
    }
    // Nothing running after the loop means no row is left either. Told keeps the end from being
    // announced twice.
    if (Running == 0 && !Told) {
        Told = true;
        Elapsed = QDateTime::currentMSecsSinceEpoch() - StartedMs;
        QTimer::singleShot(0, this, &TMadeRowsCheck::Finished);
    }
}

void TMadeRowsCheck::Checked(size_t Index, bool Started)
{
    // An emptied slot means this check was already dealt with; going on would count Running down
    // twice.
    if (!Checks[Index] || Checks[Index]->IsRunning())
        return;
    std::unique_ptr<TOutputCheck> Check = std::move(Checks[Index]);
    --Running;
    const int Row = ToCheck.at(int(Index));
    const TCheckVerdict& Verdict = Check->Verdict();
    // An ffprobe that cannot start says nothing of the file: it stays made, as before checks.
    if (!Started) {
        qWarning("%s is not checked: %s", qPrintable(Check->File()), qPrintable(Verdict.Reason));
    } else if (!Verdict.Whole) {
        qWarning("%s is not whole, converted again: %s", qPrintable(Check->File()), qPrintable(Verdict.Reason));
        Store.SetWaiting(Row);
        Sent << Row;
    }
    // Deleted from the event loop: its own handler may be on the stack.
    Check.release()->deleteLater();
    StartNext();
}
