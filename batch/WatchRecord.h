#pragma once
#include "batch/WatchRules.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

// The program's state folder, the batch journal's (BatchJournalFolder), made with mode 0700;
// empty when it cannot be made.
QString ProgramStateFolder();

// An append-only file of records, one a line, each written whole and flushed to the disk:
// a cut makes at most its last line partial, and a partial or foreign line is passed over.
// Paths are written percent-encoded, bytes as the system has them, so that a newline or a
// name that is not UTF-8 stays one field.
class TRecordFile {
public:
    // False when it cannot be opened for appending; it is read all the same.
    bool Open(const QString& Path);
    // The whole lines not read yet (those others added since the last read), each split at
    // its spaces.
    QList<QByteArrayList> ReadLines();
    bool Append(const QByteArrayList& Fields);
    bool IsWritable() const { return Fd >= 0; }
    QString Path() const { return FilePath; }
    ~TRecordFile();

private:
    QString FilePath;
    int Fd = -1;
    qint64 ReadTo = 0; // bytes read so far
};

QByteArray EncodedPath(const QString& Path);
QString DecodedPath(const QByteArray& Field);

// What a watch of one folder into one output folder has finished, by path, size and
// modification time, kept across starts: a file finished (made or failed) is never taken
// again, unless it was replaced by one of another size or date.
class TWatchRecord {
public:
    // Without a state folder (empty), it remembers for this run only.
    TWatchRecord(const QString& StateFolder, const QString& WatchedFolder, const QString& OutputFolder);
    bool IsFinished(const QString& Input, const TFileStamp& Stamp) const;
    void Finished(const QString& Input, const TFileStamp& Stamp);
    // Where it is kept; empty when only in memory.
    QString FilePath() const { return File.IsWritable() ? File.Path() : QString(); }

private:
    TRecordFile File;
    QSet<size_t> Done; // hashes of path and stamp: flat in memory however long the watch runs
};

// The outputs every watch of the program wrote, shared by all of them and by every program at
// work (one file, re-read as others add to it), so that no watch takes another's output as
// its input: no MOV to WMV to MOV loop, even when two watches share one folder. An output at
// work is noted when its converter starts; one whose converter was cut off with the program
// (killed, a power cut) is forgotten at the next start.
class TWatchOutputs {
public:
    explicit TWatchOutputs(const QString& StateFolder);
    // Reads what other programs have added since.
    void Refresh() { ReadNew(); }
    // An output at work now, or made by a watch as it is now (same size and date).
    bool IsOwnOutput(const QString& Path, const std::optional<TFileStamp>& Stamp);
    void Started(const QString& Path);
    // Made: kept as it is now. Ended: no output left (failed or cut off).
    void Made(const QString& Path);
    void Ended(const QString& Path);
    // Forgets the outputs of converters cut off with an earlier program (its pid gone), and
    // names them. Nothing is deleted by a record: what such a converter wrote is under a
    // hidden name of its own, which the next batch into its folder sweeps.
    QStringList ForgetCutOff();

private:
    void ReadNew();

    TRecordFile File;
    QSet<size_t> MadeOutputs;   // hashes of path and stamp
    QHash<QString, qint64> AtWork; // not yet made or ended, to the program that started it
};
