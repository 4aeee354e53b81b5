#include "batch/JournalRows.h"

#include "batch/BatchRun.h"
#include "batch/SizeText.h"
#include "batch/VideoListModel.h"
#include "platform/Files.h"

#include <QCoreApplication>
#include <QFile>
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
    return TInputStamp{Status.st_size, qint64(Status.st_mtim.tv_sec) * 1000 + Status.st_mtim.tv_nsec / 1000000,
                       S_ISDIR(Status.st_mode)};
}

// Why an input cannot be converted as the batch meant it; empty when it can.
QString InputChange(const TJournalRow& Row, qint64& Size)
{
    const std::optional<TInputStamp> Stamp = StampOf(Row.InputFile);
    if (!Stamp || Stamp->Folder)
        return Row.InputFile + QStringLiteral(": ") + qt_error_string(ENOENT);
    Size = Stamp->Size;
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
        const QString Change = Row.State == TJournalRowState::Failed ? QString() : InputChange(Row, Size);
        int Place = List.Find(Row.InputFile);
        if (Place < 0)
            Place = List.Append(Row.InputFile, FormatFileSize(std::max<qint64>(Size, 0)));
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
