/*
 * Remembers across starts which inputs a watch has finished and which files the program's own
 * watches wrote, in append-only text files below the state folder. Both classes read their file
 * into hash tables when built and answer from those. A change goes to the table first and then to
 * the file, so with no folder or a failed write it still holds for this run. The outputs file is
 * shared between programs: ReadNew replays the lines added to it, in file order.
 */
#include "batch/WatchRecord.h"

#include "batch/BatchJournal.h"
#include "converter/ConverterLog.h"
#include "platform/Files.h"
#include "platform/Platform.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The first field of each line: the record's version and kind.
const QByteArray FinishedWord = "finished1";
// Fields after the word: pid and path here; size, time and path for made; the path alone for
// ended. ReadNew matches word and count together.
const QByteArray StartedWord = "started1";
const QByteArray MadeWord = "made1";
const QByteArray EndedWord = "ended1";

size_t StampHash(const QString& Path, const TFileStamp& Stamp)
{
    return qHashMulti(0, Path, Stamp.Size, Stamp.ModifiedNs);
}

bool MakePrivateFolder(const QString& Folder)
{
    const QByteArray Name = QFile::encodeName(Folder);
    if (::mkdir(Name.constData(), 0700) == 0)
        return true;
    // EEXIST is also given for a plain file of that name, hence the second check. Only one level
    // is made, so the parent must exist.
    return errno == EEXIST && FolderExists(Folder);
}

std::optional<TFileStamp> StampField(const QByteArrayList& Fields)
{
    bool SizeRead = false, TimeRead = false;
    const TFileStamp Stamp{Fields.value(1).toLongLong(&SizeRead), Fields.value(2).toLongLong(&TimeRead)};
    if (!SizeRead || !TimeRead)
        return std::nullopt;
    return Stamp;
}
}

QString ProgramStateFolder()
{
    // The batch journal's folder, made as the journal makes it.
    const QString Folder = BatchJournalFolder();
    // mkpath leaves the mode to the umask and accepts a folder already there, so the mode is set
    // afterwards in both cases.
    if (!QDir().mkpath(Folder))
        return {};
    ::chmod(QFile::encodeName(Folder).constData(), 0700);
    return Folder;
}

QByteArray EncodedPath(const QString& Path)
{
    // The path "/a b/c" becomes "/a%20b/c": no space is left that could be taken for the end of a
    // field.
    return QFile::encodeName(Path).toPercentEncoding("/");
}

QString DecodedPath(const QByteArray& Field)
{
    return QFile::decodeName(QByteArray::fromPercentEncoding(Field));
}

TRecordFile::~TRecordFile()
{
    if (Fd >= 0)
        ::close(Fd);
}

bool TRecordFile::Open(const QString& Path)
{
    FilePath = Path;
    // O_APPEND puts each write at the file's end even when other programs add to it; O_CLOEXEC
    // keeps the descriptor from programs executed later.
    Fd = ::open(QFile::encodeName(Path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (Fd < 0)
        qCWarning(ConverterLog, "%s cannot be written (%s): the watch remembers this run only", qPrintable(Path),
                  qPrintable(qt_error_string(errno)));
    return Fd >= 0;
}

QList<QByteArrayList> TRecordFile::ReadLines()
{
    QList<QByteArrayList> Lines;
    QFile Reading(FilePath);
    if (FilePath.isEmpty() || !Reading.open(QIODevice::ReadOnly) || Reading.size() <= ReadTo ||
        !Reading.seek(ReadTo))
        return Lines;
    const QByteArray Text = Reading.readAll();
    // A line cut off by the end of the file is another program's write under way, or the
    // remains of a cut: left for later.
    const qsizetype End = Text.lastIndexOf('\n') + 1;
    // Without a newline End is 0 and nothing is consumed. With "ab", a newline and "cd" it is 3,
    // so the next read begins at "cd".
    ReadTo += End;
    for (const QByteArray& Line : Text.left(End).split('\n'))
        if (!Line.isEmpty())
            Lines << Line.split(' ');
    return Lines;
}

// ReadTo stays where it is, so the program's own lines come back at the next ReadLines.
bool TRecordFile::Append(const QByteArrayList& Fields)
{
    if (Fd < 0)
        return false;
    const QByteArray Line = Fields.join(' ') + '\n';
    // One write for the line: appends of other programs never fall inside it.
    const ssize_t Written = ::write(Fd, Line.constData(), size_t(Line.size()));
    if (Written != Line.size()) {
        qCWarning(ConverterLog, "%s: a record was not written", qPrintable(FilePath));
        return false;
    }
    ::fdatasync(Fd);
    return true;
}

TWatchRecord::TWatchRecord(const QString& StateFolder, const QString& WatchedFolder, const QString& OutputFolder)
{
    if (StateFolder.isEmpty())
        return;
    const QString Folder = JoinPath(StateFolder, QStringLiteral("watch"));
    if (!MakePrivateFolder(Folder))
        return;
    // One file for each pair of folders, named by their hash; its first line names them.
    const QByteArray Key = EncodedPath(WatchedFolder) + ' ' + EncodedPath(OutputFolder);
    // A hash the same in every run (Qt's own is seeded anew in each).
    const QString Name =
        QString::fromLatin1(QCryptographicHash::hash(Key, QCryptographicHash::Sha256).toHex().left(32)) +
        QStringLiteral(".watch");
    const QString Path = JoinPath(Folder, Name);
    // Asked before Open, which creates the file.
    const bool Fresh = !FileExists(Path);
    File.Open(Path);
    if (Fresh)
        File.Append({"watch1", EncodedPath(WatchedFolder), EncodedPath(OutputFolder)});
    // The line naming the folders has three fields, so the count passes over it.
    for (const QByteArrayList& Fields : File.ReadLines())
        if (Fields.size() == 4 && Fields.first() == FinishedWord)
            if (const std::optional<TFileStamp> Stamp = StampField(Fields))
                Done.insert(StampHash(DecodedPath(Fields.at(3)), *Stamp));
}

bool TWatchRecord::IsFinished(const QString& Input, const TFileStamp& Stamp) const
{
    return Done.contains(StampHash(Input, Stamp));
}

void TWatchRecord::Finished(const QString& Input, const TFileStamp& Stamp)
{
    Done.insert(StampHash(Input, Stamp));
    File.Append({FinishedWord, QByteArray::number(Stamp.Size), QByteArray::number(Stamp.ModifiedNs), EncodedPath(Input)});
}

TWatchOutputs::TWatchOutputs(const QString& StateFolder)
{
    if (StateFolder.isEmpty())
        return;
    const QString Folder = JoinPath(StateFolder, QStringLiteral("watch"));
    if (!MakePrivateFolder(Folder))
        return;
    const QString Path = JoinPath(Folder, QStringLiteral("outputs"));
    File.Open(Path);
    ReadNew();
}

void TWatchOutputs::ReadNew()
{
    for (const QByteArrayList& Fields : File.ReadLines()) {
        const QString Path = DecodedPath(Fields.last());
        if (Fields.size() == 3 && Fields.first() == StartedWord) {
            AtWork.insert(Path, Fields.at(1).toLongLong());
        } else if (Fields.size() == 2 && Fields.first() == EndedWord) {
            AtWork.remove(Path);
        } else if (Fields.size() == 4 && Fields.first() == MadeWord) {
            AtWork.remove(Path);
            if (const std::optional<TFileStamp> Stamp = StampField(Fields))
                MadeOutputs.insert(StampHash(Path, *Stamp));
        }
    }
}

bool TWatchOutputs::IsOwnOutput(const QString& Path, const std::optional<TFileStamp>& Stamp)
{
    // At work the path alone decides, since size and date still change. Once made, the stamp must
    // match too: another file put at that path later is not the program's own.
    return AtWork.contains(Path) || (Stamp && MadeOutputs.contains(StampHash(Path, *Stamp)));
}

void TWatchOutputs::Started(const QString& Path)
{
    // The pid is this program's, not the converter's: ForgetCutOff asks whether the program still
    // lives.
    AtWork.insert(Path, qint64(::getpid()));
    File.Append({StartedWord, QByteArray::number(qint64(::getpid())), EncodedPath(Path)});
}

void TWatchOutputs::Made(const QString& Path)
{
    AtWork.remove(Path);
    const std::optional<TFileStamp> Stamp = StampOf(Path);
    if (!Stamp)
        return;
    // The stamp is the file's as it is now, so Made must come after the last write to it.
    MadeOutputs.insert(StampHash(Path, *Stamp));
    File.Append({MadeWord, QByteArray::number(Stamp->Size), QByteArray::number(Stamp->ModifiedNs), EncodedPath(Path)});
}

void TWatchOutputs::Ended(const QString& Path)
{
    if (AtWork.remove(Path))
        File.Append({EndedWord, EncodedPath(Path)});
}

QStringList TWatchOutputs::ForgetCutOff()
{
    QStringList Forgotten;
    // keys() is a copy, so entries can be removed inside the loop.
    for (const QString& Path : AtWork.keys()) {
        // The output of a program still at work is its own business.
        if (ProcessAlive(AtWork.value(Path)))
            continue;
        Forgotten << Path;
        AtWork.remove(Path);
        // Written too, or the next start would read the old started line and hold the path at work
        // again.
        File.Append({EndedWord, EncodedPath(Path)});
    }
    return Forgotten;
}
