/*
 * Puts the rows of a cut-off batch's journal back into the video list and collects the places of
 * those to convert again. Rows not marked failed have their input compared with the disk first,
 * and that result, the journal's state and the output's presence settle each row.
 */
#include "batch/BatchRecovery.h"

#include "batch/BatchRun.h"
#include "batch/SizeText.h"
#include "batch/VideoListModel.h"
#include "platform/Files.h"

#include <QCoreApplication>
#include <QFile>
#include <cerrno>
#include <sys/stat.h>

namespace {
// Why an input cannot be converted as the batch meant it; empty when it can.
QString InputChange(const TJournalRow& Row, qint64& Size)
{
    struct stat Status {};
    if (::stat(QFile::encodeName(Row.InputFile).constData(), &Status) != 0 || S_ISDIR(Status.st_mode))
        return Row.InputFile + QStringLiteral(": ") + qt_error_string(ENOENT);
    Size = Status.st_size;
    // Whole milliseconds, the journal's unit: 5 s and 123456789 ns give 5123.
    const qint64 ModifiedMs = qint64(Status.st_mtim.tv_sec) * 1000 + Status.st_mtim.tv_nsec / 1000000;
    // A negative journal figure is unknown and not compared.
    if ((Row.Size >= 0 && Row.Size != Size) || (Row.ModifiedMs >= 0 && Row.ModifiedMs != ModifiedMs))
        return QCoreApplication::translate("TBatchRun", "%1 has changed since the batch began").arg(Row.InputFile);
    return {};
}
}

QList<int> RestoreJournalRows(const TJournalContents& Contents, TVideoListModel& List)
{
    QList<int> ToConvert;
    for (const TJournalRow& Row : Contents.Rows) {
        qint64 Size = Row.Size;
        // Size keeps the journal's figure when the input is not looked at or cannot be read.
        const QString Change = Row.State == TJournalRowState::Failed ? QString() : InputChange(Row, Size);
        int Place = List.Find(Row.InputFile);
        if (Place < 0)
            Place = List.Append(Row.InputFile, FormatFileSize(std::max<qint64>(Size, 0)));
        // Tested before Change: a made row whose output still exists stays made even if its input
        // has changed or gone.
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
