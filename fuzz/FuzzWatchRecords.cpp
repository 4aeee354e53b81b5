// The watch's records as another program, a cut or a crash may have left them on disk: each
// line a record, any bytes. Whatever they hold, both readers end; a path they take reads as
// the path that is written for it (percent-encoded bytes), and a line is taken whole or not at
// all. The cut-off outputs' deletion is left out: it would act on the paths read.
#include "FuzzSupport.h"

#include "batch/WatchRecord.h"
#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <unistd.h>

namespace {
void Replace(const QString& Path, const QByteArray& Bytes)
{
    QFile File(Path);
    TAVRELO_FUZZ_CHECK(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
    TAVRELO_FUZZ_CHECK(File.write(Bytes) == Bytes.size());
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    static QTemporaryDir State(QDir::tempPath() + QStringLiteral("/tavrelo-fuzz-XXXXXX"));
    TAVRELO_FUZZ_CHECK(State.isValid());
    const QByteArray Bytes(reinterpret_cast<const char*>(Data), qsizetype(Size));
    const QString Watched = QStringLiteral("/in"), Output = QStringLiteral("/out");
    // The record of one pair of folders: made once to learn its name, then holding the bytes.
    QString RecordPath;
    {
        TWatchRecord Record(State.path(), Watched, Output);
        RecordPath = Record.FilePath();
    }
    TAVRELO_FUZZ_CHECK(!RecordPath.isEmpty());
    Replace(RecordPath, Bytes);
    Replace(JoinPath(State.path(), QStringLiteral("watch/outputs")), Bytes);

    TWatchRecord Record(State.path(), Watched, Output);
    TWatchOutputs Outputs(State.path());
    // Each whole line that names a path: the path asked back as read.
    for (const QByteArray& Line : Bytes.left(Bytes.lastIndexOf('\n') + 1).split('\n')) {
        const QByteArrayList Fields = Line.split(' ');
        const QString Path = DecodedPath(Fields.last());
        if (Fields.size() == 4 && Fields.first() == "finished1") {
            bool SizeOk = false, TimeOk = false;
            const TFileStamp Stamp{Fields.at(1).toLongLong(&SizeOk), Fields.at(2).toLongLong(&TimeOk)};
            if (SizeOk && TimeOk)
                TAVRELO_FUZZ_CHECK(Record.IsFinished(Path, Stamp));
        }
        Outputs.IsOwnOutput(Path, std::nullopt);
    }
    // A path comes back from its field as it went.
    const QString Path = QFile::decodeName(Bytes);
    if (QFile::encodeName(Path) == Bytes)
        TAVRELO_FUZZ_CHECK(DecodedPath(EncodedPath(Path)) == Path);
    // Added to, the records read what was added, and nothing is taken twice.
    Record.Finished(Path, {qint64(Size), 7});
    TAVRELO_FUZZ_CHECK(Record.IsFinished(Path, {qint64(Size), 7}));
    Outputs.Started(Path);
    TAVRELO_FUZZ_CHECK(Outputs.IsOwnOutput(Path, std::nullopt));
    Outputs.Ended(Path);
    return 0;
}
