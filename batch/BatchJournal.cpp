/*
 * Keeps a batch's progress in a file of JSON lines and reads such files back to find a batch that
 * was cut off. A head line comes first, then one line for each row in order, then events;
 * replaying the events over the rows gives each row's state. The writer holds a lock on its file
 * while it runs, so a file whose lock can be taken has no living batch behind it.
 * FindRecoverableJournal hands the latest such file out with its lock held, and Close on it marks
 * the batch as taken up.
 */
#include "batch/BatchJournal.h"

#include "platform/Files.h"
#include "platform/HiddenFiles.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QStringDecoder>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(JournalLog, "tavrelo.journal")

namespace {
// Both go into the head line. ReadBatchJournal refuses a file with another value in either, and
// FindRecoverableJournal then sets that file aside.
const QString Kind = QStringLiteral("tavrelo-batch");
constexpr int Version = 1;
// These names are stored in journals: with one changed, a journal written before would fail as a
// damaged head.
QString DirectionName(TDirection Direction)
{
    return Direction == TDirection::MovToWmv ? QStringLiteral("mov-to-wmv") : QStringLiteral("wmv-to-mov");
}

std::optional<TDirection> DirectionNamed(const QString& Name)
{
    // Searches through DirectionName, so that writing and reading share one set of names. A
    // missing direction arrives as an empty string and matches none.
    for (TDirection Direction : AllDirections)
        if (DirectionName(Direction) == Name)
            return Direction;
    return std::nullopt;
}

QByteArray Line(const QJsonObject& Record)
{
    // JSON escapes a line break inside a string, so even a file name containing one stays on one
    // line and the "\n" added here ends exactly one record.
    return QJsonDocument(Record).toJson(QJsonDocument::Compact) + '\n';
}

bool IsCleanAbsolute(const QString& Path)
{
    // A path that cleaning would change is refused: "/a/../b" becomes "/b", and "/out/" becomes
    // "/out".
    return Path.startsWith(u'/') && !Path.contains(QChar(0)) && QDir::cleanPath(Path) == Path;
}

// An output the record may name: a file directly inside the output folder.
bool IsOutputOf(const QString& Path, const QString& Folder)
{
    const QString Name = ExtractFileName(Path);
    return IsCleanAbsolute(Path) && ExtractFileFolder(Path) == Folder && !Name.isEmpty() && Name != u"." &&
           Name != u"..";
}

// One whole record: a line in UTF-8 holding a JSON object.
std::optional<QJsonObject> Record(const QByteArray& Bytes)
{
    QStringDecoder Decoder(QStringDecoder::Utf8);
    const QString Text = Decoder(Bytes);
    if (Decoder.hasError())
        return std::nullopt;
    QJsonParseError Error;
    const QJsonDocument Document = QJsonDocument::fromJson(Text.toUtf8(), &Error);
    if (Error.error != QJsonParseError::NoError || !Document.isObject())
        return std::nullopt;
    return Document.object();
}

// Takes one event record into the rows; false when it is not one the journal may hold.
bool TakeEvent(const QJsonObject& Event, TJournalContents& Contents)
{
    // Finds the row whose number stands under Key, or null. An event holds at most two members, so
    // an unknown extra one makes it invalid. The pointer stays good because no rows are added once
    // events are read.
    const auto RowOf = [&](const char* Key) -> TJournalRow* {
        const QJsonValue Value = Event.value(QLatin1String(Key));
        if (Event.size() > 2 || !Value.isDouble())
            return nullptr;
        // A fraction such as 1.5 turns into -1 here and fails the range check; with three rows, 3
        // fails as well, since they count from 0.
        const qint64 Row = Value.toInteger(-1);
        return Row >= 0 && Row < qint64(Contents.Rows.size()) && double(Row) == Value.toDouble()
                   ? &Contents.Rows[size_t(Row)]
                   : nullptr;
    };
    // Without an output this is empty, which IsOutputOf refuses, so "started" and "made" cannot do
    // without one.
    const QString Output = Event.value(QLatin1String("output")).toString();
    if (Event.contains(QLatin1String("started"))) {
        TJournalRow* Row = RowOf("started");
        if (!Row || !IsOutputOf(Output, Contents.OutputFolder))
            return false;
        // Only the name at work is noted; the row's state stays as it was until a later event
        // settles it.
        Row->AtWork = Output;
        return true;
    }
    if (Event.contains(QLatin1String("made"))) {
        // The row is rebuilt whole: input, size and time carry over, while a reason or a name at
        // work left by earlier events is dropped.
        TJournalRow* Row = RowOf("made");
        if (!Row || !IsOutputOf(Output, Contents.OutputFolder))
            return false;
        *Row = {Row->InputFile, Row->Size, Row->ModifiedMs, TJournalRowState::Made, Output, {}, {}};
        return true;
    }
    if (Event.contains(QLatin1String("failed"))) {
        TJournalRow* Row = RowOf("failed");
        const QJsonValue Reason = Event.value(QLatin1String("reason"));
        if (!Row || !Reason.isString())
            return false;
        *Row = {Row->InputFile, Row->Size, Row->ModifiedMs, TJournalRowState::Failed, {}, Reason.toString(), {}};
        return true;
    }
    // Puts a row back in the queue, forgetting any output or reason it had.
    if (Event.contains(QLatin1String("waiting"))) {
        TJournalRow* Row = RowOf("waiting");
        if (!Row || Event.size() != 1)
            return false;
        *Row = {Row->InputFile, Row->Size, Row->ModifiedMs, TJournalRowState::Waiting, {}, {}, {}};
        return true;
    }
    // Any string will do as the ending; its text is not kept.
    if (Event.size() == 1 && Event.value(QLatin1String("end")).isString()) {
        Contents.Ended = true;
        return true;
    }
    return false;
}

QByteArray ReadAll(int Fd)
{
    QByteArray Bytes;
    char Buffer[65536];
    for (;;) {
        const ssize_t Read = ::read(Fd, Buffer, sizeof Buffer);
        // A signal interrupted the read before it brought anything: try again. Any other error
        // ends the reading like the end of the file, with the bytes so far.
        if (Read < 0 && errno == EINTR)
            continue;
        if (Read <= 0)
            return Bytes;
        Bytes.append(Buffer, Read);
    }
}

qint64 ModifiedMsOf(const struct stat& Status)
{
    // Whole milliseconds, the rest cut off: 5 s and 250,900,000 ns give 5250.
    return qint64(Status.st_mtim.tv_sec) * 1000 + Status.st_mtim.tv_nsec / 1000000;
}
}

int TJournalContents::MadeCount() const
{
    return int(std::count_if(Rows.begin(), Rows.end(),
                             [](const TJournalRow& Row) { return Row.State == TJournalRowState::Made; }));
}

// Strict about the head and the rows, lenient about the events: without every row the event
// numbers would point nowhere, whereas a crash may well cut the last event short.
std::optional<TJournalContents> ReadBatchJournal(const QByteArray& Bytes, QString* Error)
{
    const auto Fail = [&](const QString& Why) {
        if (Error)
            *Error = Why;
        return std::nullopt;
    };
    TJournalContents Contents;
    qsizetype At = 0;
    // The next whole line, without its "\n"; nothing at a cut-off end.
    const auto NextLine = [&]() -> std::optional<QByteArray> {
        const qsizetype End = Bytes.indexOf('\n', At);
        // Bytes after the last "\n" are a record whose writing was cut off, and are left out.
        if (End < 0)
            return std::nullopt;
        const QByteArray Line = Bytes.mid(At, End - At);
        At = End + 1;
        return Line;
    };
    const std::optional<QByteArray> HeadLine = NextLine();
    const std::optional<QJsonObject> Head = HeadLine ? Record(*HeadLine) : std::nullopt;
    if (!Head || Head->value(QLatin1String("journal")).toString() != Kind)
        return Fail(QStringLiteral("not a batch journal"));
    if (Head->value(QLatin1String("version")).toInteger(-1) != Version)
        return Fail(QStringLiteral("version %1 is not known").arg(Head->value(QLatin1String("version")).toVariant().toString()));
    const std::optional<TDirection> Direction = DirectionNamed(Head->value(QLatin1String("direction")).toString());
    Contents.OutputFolder = Head->value(QLatin1String("output")).toString();
    const qint64 RowCount = Head->value(QLatin1String("rows")).toInteger(-1);
    if (!Direction || !IsCleanAbsolute(Contents.OutputFolder) || RowCount < 0)
        return Fail(QStringLiteral("its head is damaged"));
    Contents.Direction = *Direction;
    // The head's count is not believed for memory: a 1600-byte file claiming a billion rows
    // reserves 100. A valid row line is longer than 16 bytes, so the cap never falls below what a
    // whole journal needs.
    Contents.Rows.reserve(size_t(std::min<qint64>(RowCount, Bytes.size() / 16)));
    for (qint64 Row = 0; Row < RowCount; ++Row) {
        const std::optional<QByteArray> RowLine = NextLine();
        const std::optional<QJsonObject> Item = RowLine ? Record(*RowLine) : std::nullopt;
        // Rows must run 0, 1, 2 and so on without a gap, because events name them by position.
        if (!Item || Item->value(QLatin1String("row")).toInteger(-1) != Row)
            return Fail(QStringLiteral("row %1 is missing or damaged").arg(Row));
        TJournalRow Listed;
        Listed.InputFile = Item->value(QLatin1String("input")).toString();
        Listed.Size = Item->value(QLatin1String("size")).toInteger(-1);
        Listed.ModifiedMs = Item->value(QLatin1String("mtime")).toInteger(-1);
        if (!Listed.InputFile.startsWith(u'/') || Listed.InputFile.contains(QChar(0)))
            return Fail(QStringLiteral("row %1 names no absolute input").arg(Row));
        Contents.Rows.push_back(std::move(Listed));
    }
    // The events, as far as they are whole.
    while (const std::optional<QByteArray> EventLine = NextLine()) {
        // The first damaged or unknown event ends the replay without failing it: what came before
        // still holds, and later events are ignored.
        const std::optional<QJsonObject> Event = Record(*EventLine);
        if (!Event || !TakeEvent(*Event, Contents))
            break;
    }
    return Contents;
}

QString BatchJournalFolder()
{
    QString State = qEnvironmentVariable("XDG_STATE_HOME");
    // An unset, empty or relative value falls back to the folder under the home directory.
    if (!State.startsWith(u'/'))
        State = QDir::homePath() + QStringLiteral("/.local/state");
    return JoinPath(State, QStringLiteral("tavrelo"));
}

std::unique_ptr<TBatchJournal> TBatchJournal::Create(const QString& Folder, TDirection Direction,
                                                     const QString& OutputFolder, const std::vector<TJournalRow>& Rows,
                                                     QString* Error)
{
    // Takes the error number by value, so callers save errno before close and unlink can overwrite
    // it.
    const auto Fail = [&](int Number) {
        if (Error)
            *Error = qt_error_string(Number);
        return nullptr;
    };
    // mkpath says only that it failed; when errno holds nothing, EACCES stands in so that the
    // message is still an error.
    if (!QDir().mkpath(Folder))
        return Fail(errno ? errno : EACCES);
    ::chmod(QFile::encodeName(Folder).constData(), 0700);
    int Fd = -1;
    QString Path;
    for (int Number = 0; Fd < 0; ++Number) {
        // O_EXCL never reuses a file: if an earlier process with the same id left
        // batch-812-0.journal, this one tries batch-812-1.journal. Any error but EEXIST ends the
        // search at once.
        Path = JoinPath(Folder, QStringLiteral("batch-%1-%2.journal").arg(::getpid()).arg(Number));
        Fd = ::open(QFile::encodeName(Path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC | O_NOFOLLOW,
                    0600);
        if (Fd < 0 && (errno != EEXIST || Number > 1000))
            return Fail(errno);
    }
    // Locked before its first byte: no other start may take it for a crashed batch's.
    if (::flock(Fd, LOCK_EX | LOCK_NB) != 0) {
        const int Number = errno;
        ::close(Fd);
        ::unlink(QFile::encodeName(Path).constData());
        return Fail(Number);
    }
    QByteArray Bytes = Line(QJsonObject{{QStringLiteral("journal"), Kind},
                                        {QStringLiteral("version"), Version},
                                        {QStringLiteral("direction"), DirectionName(Direction)},
                                        {QStringLiteral("output"), OutputFolder},
                                        {QStringLiteral("rows"), qint64(Rows.size())}});
    // Gathered apart, since the reader expects every row line before the first event.
    QByteArray Events;
    for (size_t Row = 0; Row < Rows.size(); ++Row) {
        const TJournalRow& Item = Rows[Row];
        Bytes += Line(QJsonObject{{QStringLiteral("row"), qint64(Row)},
                                  {QStringLiteral("input"), Item.InputFile},
                                  {QStringLiteral("size"), Item.Size},
                                  {QStringLiteral("mtime"), Item.ModifiedMs}});
        // Rows done before this batch, which it leaves as they are.
        if (Item.State == TJournalRowState::Made)
            Events += Line(QJsonObject{{QStringLiteral("made"), qint64(Row)}, {QStringLiteral("output"), Item.OutputFile}});
        else if (Item.State == TJournalRowState::Failed)
            Events += Line(QJsonObject{{QStringLiteral("failed"), qint64(Row)}, {QStringLiteral("reason"), Item.Reason}});
    }
    // The head and rows must be on the disk before the batch relies on them; on failure the file
    // is removed, so no half-written head stays behind.
    if (!WriteAll(Fd, Bytes + Events) || ::fdatasync(Fd) != 0) {
        const int Number = errno ? errno : EIO;
        ::close(Fd);
        ::unlink(QFile::encodeName(Path).constData());
        return Fail(Number);
    }
    return std::unique_ptr<TBatchJournal>(new TBatchJournal(Fd, Path, Bytes.size() + Events.size()));
}

TBatchJournal::~TBatchJournal()
{
    // Closing frees the lock but leaves the file: a journal dropped without End can still be found
    // and taken up.
    if (Fd >= 0)
        ::close(Fd);
}

void TBatchJournal::Append(const QByteArray& Record, bool Flush)
{
    // After one failed write nothing more is added: the record may be half written, and the reader
    // would stop there anyway.
    if (Broken || Fd < 0)
        return;
    if (!WriteAll(Fd, Record) || (Flush && ::fdatasync(Fd) != 0)) {
        qCWarning(JournalLog, "the batch journal %s cannot be written (%s): this batch cannot be taken up after a crash",
                  qPrintable(FilePath), qPrintable(qt_error_string(errno)));
        Broken = true;
        return;
    }
    // Written counts all bytes, Synced those known to be on the disk. From 500 in both, an
    // unflushed 60-byte record gives 560 and 500; a flushed 40-byte one then brings both to 600.
    Written += Record.size();
    if (Flush)
        Synced = Written;
}

void TBatchJournal::RowStarted(int Row, const QString& OutputFile)
{
    // Not flushed: it outlives a crash of the program, and only a crash of the system can lose it.
    Append(Line(QJsonObject{{QStringLiteral("started"), Row}, {QStringLiteral("output"), OutputFile}}), false);
}

void TBatchJournal::RowMade(int Row, const QString& OutputFile)
{
    // Flushed, so that a finished file is still known after a power cut; this also carries earlier
    // unflushed records to the disk.
    Append(Line(QJsonObject{{QStringLiteral("made"), Row}, {QStringLiteral("output"), OutputFile}}), true);
}

void TBatchJournal::RowFailed(int Row, const QString& Reason)
{
    Append(Line(QJsonObject{{QStringLiteral("failed"), Row}, {QStringLiteral("reason"), Reason}}), true);
}

void TBatchJournal::RowWaiting(int Row)
{
    Append(Line(QJsonObject{{QStringLiteral("waiting"), Row}}), false);
}

void TBatchJournal::Touch()
{
    // Sets the file's time to now without adding a record; FindRecoverableJournal reads that time
    // as LastRecordMs.
    if (Fd >= 0 && !Broken)
        ::futimens(Fd, nullptr);
}

void TBatchJournal::End(const QString& End)
{
    if (Fd < 0)
        return;
    // Written before the file is removed: should the removal fail, the next search sees the ending
    // and deletes the file instead of offering the batch.
    Append(Line(QJsonObject{{QStringLiteral("end"), End}}), true);
    // A batch at its end is nothing to take up: its journal goes, whatever of it could not be
    // written (a journal short of its last records would offer made files again).
    if (::unlink(QFile::encodeName(FilePath).constData()) != 0)
        qCWarning(JournalLog, "the ended batch journal %s cannot be removed: %s", qPrintable(FilePath),
                  qPrintable(qt_error_string(errno)));
    ::close(Fd);
    // Later records, and a second End, now do nothing.
    Fd = -1;
}

TFoundJournal::TFoundJournal(TFoundJournal&& Other) noexcept
    : Path(std::move(Other.Path)), Contents(std::move(Other.Contents)), LastRecordMs(Other.LastRecordMs),
      LockFd(std::exchange(Other.LockFd, -1))
{
}

TFoundJournal& TFoundJournal::operator=(TFoundJournal&& Other) noexcept
{
    if (this != &Other) {
        // The lock held so far is let go first, or its descriptor would leak. The source is left
        // with -1, so just one object closes each lock.
        if (LockFd >= 0)
            ::close(LockFd);
        Path = std::move(Other.Path);
        Contents = std::move(Other.Contents);
        LastRecordMs = Other.LastRecordMs;
        LockFd = std::exchange(Other.LockFd, -1);
    }
    return *this;
}

TFoundJournal::~TFoundJournal()
{
    if (LockFd >= 0)
        ::close(LockFd);
}

void TFoundJournal::Close()
{
    if (LockFd < 0)
        return;
    const QByteArray Ended = Line(QJsonObject{{QStringLiteral("end"), QStringLiteral("taken up")}});
    // Unlike End, removes the file only once the ending is on the disk.
    if (WriteAll(LockFd, Ended) && ::fdatasync(LockFd) == 0)
        ::unlink(QFile::encodeName(Path).constData());
    else
        qCWarning(JournalLog, "the batch journal %s cannot be marked ended: %s", qPrintable(Path),
                  qPrintable(qt_error_string(errno)));
    ::close(LockFd);
    LockFd = -1;
}

std::optional<TFoundJournal> FindRecoverableJournal(const QString& Folder)
{
    std::optional<TFoundJournal> Latest;
    const QStringList Names =
        QDir(Folder).entryList({QStringLiteral("batch-*.journal")}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& Name : Names) {
        TFoundJournal Found;
        Found.Path = JoinPath(Folder, Name);
        const QByteArray Encoded = QFile::encodeName(Found.Path);
        // Opened for appending too, because Close later writes its record through this same
        // descriptor. Each "continue" below frees the lock through Found's destructor.
        Found.LockFd = ::open(Encoded.constData(), O_RDWR | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
        // One a running program holds is its batch's, alive.
        if (Found.LockFd < 0 || ::flock(Found.LockFd, LOCK_EX | LOCK_NB) != 0)
            continue;
        struct stat Status {};
        if (::fstat(Found.LockFd, &Status) != 0 || !S_ISREG(Status.st_mode))
            continue;
        Found.LastRecordMs = ModifiedMsOf(Status);
        QString Error;
        // Read only under the lock, so no running batch is still adding to it.
        std::optional<TJournalContents> Contents = ReadBatchJournal(ReadAll(Found.LockFd), &Error);
        if (!Contents) {
            qCWarning(JournalLog, "the batch journal %s is set aside: %s", qPrintable(Found.Path), qPrintable(Error));
            // The new name no longer matches the search pattern, so the file is kept but not
            // reported at every start.
            QFile::rename(Found.Path, Found.Path + QStringLiteral(".damaged"));
            continue;
        }
        if (Contents->Ended) {
            ::unlink(Encoded.constData());
            continue;
        }
        Found.Contents = std::move(*Contents);
        // Names come sorted, and on equal times the later name wins. The journals passed over lose
        // their lock but stay in the folder for another search.
        if (!Latest || Found.LastRecordMs >= Latest->LastRecordMs)
            Latest = std::move(Found);
    }
    return Latest;
}

void DeleteCutOffOutputs(const TFoundJournal& Journal)
{
    // Sweeps the output folder as a whole, without looking at the rows' names at work. The folder
    // is empty only in a journal that was never filled from a file.
    if (!Journal.Contents.OutputFolder.isEmpty())
        SweepHiddenLeftovers(Journal.Contents.OutputFolder);
}
