// A made file's way to its name: checked whole, dated as its input, then named without
// replacing another.
#include "batch/BatchRun.h"

#include "batch/OutputName.h"
#include "converter/ConverterLog.h"
#include "converter/OutputCheck.h"
#include "converter/ProbeSpare.h"
#include "platform/FileNaming.h"
#include "platform/Files.h"

#include <QSet>
#include <algorithm>
#include <cerrno>

void TBatchRun::CheckOutput(int Row, std::optional<qint64> ConvertedMs, bool InputAudio)
{
    TRow& Item = Rows[size_t(Row)];
    TOutputExpectation Expected;
    Expected.Container = ContainerOfName(Item.WorkFile);
    Expected.Audio = InputAudio;
    Expected.ConvertedMs = ConvertedMs;
    Expected.InputMs = Progress.Duration(Row);
    Item.Check = std::make_unique<TOutputCheck>(Options.OutputProbe, Item.WorkFile, Expected);
    if (Spares)
        Item.Check->GiveSpare(Spares->Take());
    // Told from the check's own handler: it is over once that has returned.
    connect(Item.Check.get(), &TOutputCheck::Finished, this, [this, Row] { OutputChecked(Row); }, Qt::QueuedConnection);
    if (!Item.Check->Start())
        OutputChecked(Row);
    // Its core is free meanwhile: the check costs none of a converter's.
    StartRuns();
}

void TBatchRun::OutputChecked(int Row)
{
    TRow& Item = Rows[size_t(Row)];
    // A check told just before a stop or a close ended its row, and deleted its file, comes
    // too late: the row is no longer at work.
    if (Item.State != TRowState::Running)
        return;
    if (Item.Check) {
        if (Item.Check->IsRunning())
            return;
        const TCheckVerdict Verdict = Item.Check->Verdict();
        ChecksMs += Item.Check->ElapsedMs();
        LongestCheckMs = std::max(LongestCheckMs, Item.Check->ElapsedMs());
        Item.Check.reset();
        if (!Verdict.Whole) {
            qCWarning(ConverterLog, "%s is not whole: %s", qPrintable(Item.WorkFile), qPrintable(Verdict.Reason));
            DeleteFile(Item.WorkFile);
            Item.Reason = QString(Verdict.Reason).replace(Item.WorkFile, Item.OutputFile);
            Item.LastLines = QStringList{Verdict.Reason};
            // A file cut off by a disk that filled, whatever its converter said.
            if (DiskSpaceLow())
                Item.LastLines << qt_error_string(ENOSPC);
            EndRow(Row, false);
            return;
        }
    }
    // Dated as its input before it takes its name, so that a folder of clips keeps its order
    // by date.
    if (const int Error = CopyModificationTime(Item.InputFile, Item.WorkFile))
        qCWarning(ConverterLog, "%s keeps today's date: %s", qPrintable(Item.OutputFile), qPrintable(qt_error_string(Error)));
    // The name reserved for it, or the next one free when another program or the user took it
    // meanwhile; never over another file.
    QSet<QString> Taken;
    QString Name = Item.OutputFile;
    Item.OutputFile.clear(); // its own reservation takes no name from it
    int Error = NameFileNoReplace(Item.WorkFile, Name);
    while (Error == EEXIST) {
        Taken.insert(Name);
        Name = GetOutputFileName(OutputDir, ExtractFileName(Item.InputFile), Traits(BatchDirection).OutputExtension,
                                 [&](const QString& Path) { return Taken.contains(Path) || IsTaken(Path); });
        Error = Name.isEmpty() ? 0 : NameFileNoReplace(Item.WorkFile, Name);
    }
    if (Error != 0 || Name.isEmpty()) {
        Item.Reason = Name.isEmpty() ? tr("No free name for the output in %1").arg(OutputDir)
                                     : Name + QStringLiteral(": ") + qt_error_string(Error);
        Item.LastLines = QStringList{Item.Reason};
        DeleteFile(Item.WorkFile);
        EndRow(Row, false);
        return;
    }
    Item.OutputFile = Name;
    EndRow(Row, true);
}

