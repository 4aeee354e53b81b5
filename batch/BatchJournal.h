#pragma once
#include "batch/Direction.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

// The journal of a batch: what a batch was asked to do and how each of its rows stood, kept on
// disk while it runs, so that a batch cut off by a crash, a logout or a power cut can be taken
// up again at the next start.
//
// Its file, "batch-<pid>-<n>.journal" in the journal folder (mode 0600, the folder 0700), holds
// one record per line, each a JSON object in UTF-8 ending in "\n", appended as things happen
// and never rewritten:
//   {"journal":"tavrelo-batch","version":1,"direction":"mov-to-wmv","output":"/folder","rows":N}
//   {"row":R,"input":"/path","size":BYTES,"mtime":MS}       N of them, rows 0 to N-1 in order
//   {"started":R,"output":"/folder/name"}   a converter began writing this output for row R
//   {"made":R,"output":"/folder/name"}      row R made its output
//   {"failed":R,"reason":"..."}             row R made none, for this reason
//   {"waiting":R}                           row R was put back (its output deleted)
//   {"end":"finished"|"stopped"|"closed"|"start failed"|"taken up"}   the batch reached its end
// The direction is "mov-to-wmv" or "wmv-to-mov"; inputs are absolute paths, outputs names
// directly inside the output folder; mtime is the input's modification time in ms since 1970.
// A row's result (made, failed) and the end are flushed to the disk (fsync) before the call
// returns, so a power cut loses at most the record being written. The program holds an
// exclusive lock (flock) on the file for as long as its batch may run: a locked journal is a
// live program's, never a crashed one's.

// Where a row of a journal stands.
enum class TJournalRowState { Waiting, Made, Failed };

struct TJournalRow {
    QString InputFile;
    qint64 Size = -1;       // the input's size when the batch began
    qint64 ModifiedMs = -1; // and its modification time
    TJournalRowState State = TJournalRowState::Waiting;
    QString OutputFile; // made: its output
    QString Reason;     // failed: why
    QString AtWork;     // the output a converter was writing when the journal was cut off
    bool operator==(const TJournalRow&) const = default;
};

// What a journal tells, as far as it is whole.
struct TJournalContents {
    TDirection Direction = TDirection::MovToWmv;
    QString OutputFolder;
    std::vector<TJournalRow> Rows;
    bool Ended = false;
    // Rows made.
    int MadeCount() const;
};

// Reads a journal's bytes up to the first record that is not whole: cut off, not UTF-8, not a
// record it knows, or naming a path outside what the record may name; what follows it is
// left out. Nothing, with Error saying why, when not even its head and its rows are whole.
std::optional<TJournalContents> ReadBatchJournal(const QByteArray& Bytes, QString* Error = nullptr);

// The journal folder: $XDG_STATE_HOME/tavrelo, ~/.local/state/tavrelo when unset.
QString BatchJournalFolder();

// A journal being written by the running batch; its lock is held until it is destroyed.
class TBatchJournal {
public:
    // Makes a new journal in Folder (made with mode 0700 when missing) holding the head and
    // every row; nothing, with Error saying why, when it cannot be written.
    static std::unique_ptr<TBatchJournal> Create(const QString& Folder, TDirection Direction, const QString& OutputFolder,
                                                 const std::vector<TJournalRow>& Rows, QString* Error = nullptr);
    ~TBatchJournal();
    TBatchJournal(const TBatchJournal&) = delete;
    TBatchJournal& operator=(const TBatchJournal&) = delete;

    QString Path() const { return FilePath; }
    void RowStarted(int Row, const QString& OutputFile);
    void RowMade(int Row, const QString& OutputFile);
    void RowFailed(int Row, const QString& Reason);
    void RowWaiting(int Row);
    // Moves the file's modification time to now, writing nothing: the journal's clock, which
    // tells at the next start until when its converters may have written.
    void Touch();
    // The batch reached its end (End: a word of the end record); nothing is written after.
    void End(const QString& End);
    // How much of the file is known to be on the disk: the bytes up to its last sync.
    qint64 SyncedBytes() const { return Synced; }

private:
    TBatchJournal(int Descriptor, const QString& Path, qint64 Size) : Fd(Descriptor), FilePath(Path), Written(Size), Synced(Size) {}
    void Append(const QByteArray& Record, bool Flush);

    int Fd = -1;
    QString FilePath;
    bool Broken = false; // a write failed: said once in the log, nothing more written
    qint64 Written = 0;
    qint64 Synced = 0;
};

// A journal left by a batch that did not reach its end, locked by this program while it is
// held, so that no other start takes it up too.
struct TFoundJournal {
    QString Path;
    TJournalContents Contents;
    qint64 LastRecordMs = 0; // when its last record was written (the file's modification time)
    int LockFd = -1;
    TFoundJournal() = default;
    TFoundJournal(TFoundJournal&& Other) noexcept;
    TFoundJournal& operator=(TFoundJournal&& Other) noexcept;
    ~TFoundJournal();
    // Marks it ended ("taken up"), whatever the answer was: it is recoverable no more.
    void Close();
};

// The latest journal in Folder that did not reach its end and that no running program holds.
// Journals that ended are removed; a damaged one whose head cannot be read is renamed to
// "….damaged" with one line in the log. Nothing when there is none.
std::optional<TFoundJournal> FindRecoverableJournal(const QString& Folder);

// What the converters at work when the journal was cut off left: only the hidden files of
// this machine's programs gone, in the journal's output folder; never a file under an
// output's name, whatever the journal says of it.
void DeleteCutOffOutputs(const TFoundJournal& Journal);
