// The batch journal as a crash, a power cut or another program may have left it: whatever its
// bytes, the reader ends, and what it takes up names inputs by absolute paths and outputs only
// directly inside its output folder (the cut-off ones are deleted at the next start).
#include "FuzzSupport.h"

#include "batch/BatchJournal.h"
#include "platform/Files.h"

namespace {
bool DirectlyInside(const QString& Path, const QString& Folder)
{
    const QString Name = ExtractFileName(Path);
    return ExtractFileFolder(Path) == Folder && !Name.isEmpty() && Name != QLatin1String(".") &&
           Name != QLatin1String("..");
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const QByteArray Bytes(reinterpret_cast<const char*>(Data), qsizetype(Size));
    QString Error;
    const std::optional<TJournalContents> Read = ReadBatchJournal(Bytes, &Error);
    if (!Read) {
        TAVRELO_FUZZ_CHECK(!Error.isEmpty());
        return 0;
    }
    TAVRELO_FUZZ_CHECK(Read->OutputFolder.startsWith(u'/'));
    int Made = 0;
    for (const TJournalRow& Row : Read->Rows) {
        TAVRELO_FUZZ_CHECK(Row.InputFile.startsWith(u'/'));
        if (Row.State == TJournalRowState::Made) {
            TAVRELO_FUZZ_CHECK(DirectlyInside(Row.OutputFile, Read->OutputFolder));
            ++Made;
        }
        if (!Row.AtWork.isEmpty())
            TAVRELO_FUZZ_CHECK(DirectlyInside(Row.AtWork, Read->OutputFolder));
    }
    TAVRELO_FUZZ_CHECK(Read->MadeCount() == Made);
    // What was read is read again from the same bytes, the same.
    const std::optional<TJournalContents> Again = ReadBatchJournal(Bytes);
    TAVRELO_FUZZ_CHECK(Again && Again->Rows == Read->Rows && Again->Ended == Read->Ended);
    return 0;
}
