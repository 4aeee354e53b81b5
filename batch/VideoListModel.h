#pragma once
#include "batch/Direction.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// Where a row of a list stands in the last batch over it. Queued: its batch has not started
// it yet; Arriving: a watched folder's file, shown before it is complete.
enum class TVideoRowState { Waiting, Running, Made, Failed, Stopped, Queued, Arriving };

// One row of a video list: an input and what became of it.
struct TVideoRow {
    QString InputFile;
    QString SizeText;
    QString OutputFile; // empty until the output is made
    TVideoRowState State = TVideoRowState::Waiting;
    // How far its converter is, 0 to 1; nothing while its input's duration is unknown.
    std::optional<double> Progress;
    QString FailureReason;
    QStringList LastLines; // the converter's last lines, once failed
};

// The rows of one direction's list, in the order they were added, which is the order of
// conversion. Inputs are unique under exact comparison; finding one is a hash look-up, so
// that adding many thousands of files stays linear. Three columns: the input path, its size
// text and the output path; the output cell shows nothing until the output is made.
class TVideoListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TColumn { VideoColumn = 0, SizeColumn = 1, OutputColumn = 2, ColumnCount = 3 };
    enum TRole {
        StateRole = Qt::UserRole, // TVideoRowState as int
        ProgressRole,             // double 0 to 1 while running with a known duration; else none
        InputFileRole,
    };

    explicit TVideoListModel(TDirection Direction, QObject* Parent = nullptr);

    TDirection Direction() const { return ListDirection; }
    int RowCount() const { return int(Rows.size()); }
    const TVideoRow& Row(int Row) const { return Rows.at(size_t(Row)); }
    QStringList InputFiles() const;
    // The row holding this input, or -1.
    int Find(const QString& InputFile) const;

    // Adds a waiting row at the end and returns it; -1 when the input is listed already.
    int Append(const QString& InputFile, const QString& SizeText);
    void Remove(int Row);
    // Its input's size text, measured again (a file that was still growing when listed).
    void SetSizeText(int Row, const QString& SizeText);

    // Every row back to waiting, its output and marks gone: a new batch begins.
    void ClearResults();
    void SetRunning(int Row);
    void SetProgress(int Row, std::optional<double> Progress);
    // Its output is whole: its path shows at once, whatever the rows above it are doing.
    void SetMade(int Row, const QString& OutputFile);
    void SetFailed(int Row, const QString& Reason, const QStringList& LastLines = {});
    void SetStopped(int Row);
    // Back to waiting, as before its batch began.
    void SetWaiting(int Row);
    // A row of a batch that has not started it yet (or put it back to start again).
    void SetQueued(int Row);
    // A watched folder's file seen, not yet complete: it shows before it is converted.
    void SetArriving(int Row);

    // The percentage a running row shows, "42 %"; empty when it has none.
    static QString PercentText(std::optional<double> Progress);
    // What a row's output cell tells assistive technology beside its text, by its state: a
    // made row "done", a queued one "waiting", an arriving one "waiting until it is
    // complete", a running one its percentage or "converting".
    static QString DoneText();
    static QString QueuedText();
    static QString ArrivingText();
    static QString ConvertingText();

    int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;

private:
    void RowChanged(int Row, TColumn First = VideoColumn, TColumn Last = OutputColumn);
    // Waiting, queued or arriving: nothing of a run shows.
    void SetNotStarted(int Row, TVideoRowState State);
    bool IsRow(int Row) const { return Row >= 0 && Row < RowCount(); }

    TDirection ListDirection;
    std::vector<TVideoRow> Rows;
    QHash<QString, int> RowOf; // input path to row
};
