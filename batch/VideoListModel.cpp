/*
 * Holds the rows in a vector, with a hash from input path to row number beside it, and serves them
 * to Qt views as a flat, read-only table. Append and Remove change vector and hash together
 * between Qt's begin and end calls, so that views keep right indexes. The setters ignore a row
 * number out of range, write a state with the fields that go with it, and signal the cells
 * touched. Views then come back through data(), which derives text, tooltip and spoken description
 * from the row.
 */
#include "batch/VideoListModel.h"

#include <cmath>

TVideoListModel::TVideoListModel(TDirection Direction, QObject* Parent)
    : QAbstractTableModel(Parent), ListDirection(Direction)
{
}

QStringList TVideoListModel::InputFiles() const
{
    QStringList Files;
    Files.reserve(RowCount());
    for (const TVideoRow& Item : Rows)
        Files << Item.InputFile;
    return Files;
}

int TVideoListModel::Find(const QString& InputFile) const
{
    return RowOf.value(InputFile, -1);
}

int TVideoListModel::Append(const QString& InputFile, const QString& SizeText)
{
    // Asked before beginInsertRows: once that is called, a row has to follow.
    if (RowOf.contains(InputFile))
        return -1;
    const int Row = RowCount();
    beginInsertRows(QModelIndex(), Row, Row);
    TVideoRow Item;
    Item.InputFile = InputFile;
    Item.SizeText = SizeText;
    Rows.push_back(std::move(Item));
    RowOf.insert(InputFile, Row);
    endInsertRows();
    return Row;
}

void TVideoListModel::Remove(int Row)
{
    if (!IsRow(Row))
        return;
    beginRemoveRows(QModelIndex(), Row, Row);
    // The key is read while the row still exists; after the erase this place holds the next row,
    // or none.
    RowOf.remove(Rows[size_t(Row)].InputFile);
    // With A, B, C and row 0 removed, the hash must then give 0 for B and 1 for C. Removing the
    // last row leaves nothing to renumber.
    Rows.erase(Rows.begin() + Row);
    // The rows below move up one.
    for (int Below = Row; Below < RowCount(); ++Below)
        RowOf[Rows[size_t(Below)].InputFile] = Below;
    endRemoveRows();
}

void TVideoListModel::SetSizeText(int Row, const QString& SizeText)
{
    if (!IsRow(Row) || Rows[size_t(Row)].SizeText == SizeText)
        return;
    Rows[size_t(Row)].SizeText = SizeText;
    RowChanged(Row, SizeColumn, SizeColumn);
}

void TVideoListModel::ClearResults()
{
    for (TVideoRow& Item : Rows) {
        Item.OutputFile.clear();
        Item.State = TVideoRowState::Waiting;
        Item.Progress.reset();
        Item.FailureReason.clear();
        Item.LastLines.clear();
    }
    // One signal spans all rows. An empty list has no last row to name in it. Input path and size
    // text are kept.
    if (!Rows.empty())
        emit dataChanged(index(0, VideoColumn), index(RowCount() - 1, OutputColumn));
}

void TVideoListModel::SetRunning(int Row)
{
    if (!IsRow(Row))
        return;
    TVideoRow& Item = Rows[size_t(Row)];
    Item.State = TVideoRowState::Running;
    Item.Progress.reset();
    RowChanged(Row, OutputColumn);
}

void TVideoListModel::SetProgress(int Row, std::optional<double> Progress)
{
    if (!IsRow(Row))
        return;
    TVideoRow& Item = Rows[size_t(Row)];
    // A NaN differs even from itself, so the comparison below would never find it unchanged; it
    // becomes 0. Otherwise 1.2 becomes 1 and -0.1 becomes 0, while no value stays none.
    if (Progress)
        Progress = std::isnan(*Progress) ? 0.0 : qBound(0.0, *Progress, 1.0);
    // A report that comes after the row was made, failed or stopped is dropped, and a repeated
    // value causes no repaint.
    if (Item.Progress == Progress || Item.State != TVideoRowState::Running)
        return;
    Item.Progress = Progress;
    RowChanged(Row, OutputColumn);
}

void TVideoListModel::SetMade(int Row, const QString& OutputFile)
{
    if (!IsRow(Row))
        return;
    TVideoRow& Item = Rows[size_t(Row)];
    if (Item.State == TVideoRowState::Made && Item.OutputFile == OutputFile)
        return; // shown at once, told again in its turn
    Item.State = TVideoRowState::Made;
    Item.OutputFile = OutputFile;
    Item.Progress.reset();
    Item.FailureReason.clear();
    RowChanged(Row, OutputColumn);
}

void TVideoListModel::SetFailed(int Row, const QString& Reason, const QStringList& LastLines)
{
    if (!IsRow(Row))
        return;
    TVideoRow& Item = Rows[size_t(Row)];
    Item.State = TVideoRowState::Failed;
    Item.OutputFile.clear();
    Item.Progress.reset();
    // The output cell's text is empty now: the reason is told by its tooltip and accessible
    // description. No role serves LastLines; Row() gives them.
    Item.FailureReason = Reason;
    Item.LastLines = LastLines;
    RowChanged(Row, OutputColumn);
}

void TVideoListModel::SetWaiting(int Row)
{
    SetNotStarted(Row, TVideoRowState::Waiting);
}

void TVideoListModel::SetQueued(int Row)
{
    SetNotStarted(Row, TVideoRowState::Queued);
}

void TVideoListModel::SetArriving(int Row)
{
    SetNotStarted(Row, TVideoRowState::Arriving);
}

// Shared by SetWaiting, SetQueued and SetArriving, which differ only in the state stored. An
// earlier run's FailureReason stays, but data() shows it for a Failed row only.
void TVideoListModel::SetNotStarted(int Row, TVideoRowState State)
{
    if (!IsRow(Row))
        return;
    TVideoRow& Item = Rows[size_t(Row)];
    Item.State = State;
    Item.OutputFile.clear();
    Item.Progress.reset();
    RowChanged(Row, OutputColumn);
}

void TVideoListModel::SetStopped(int Row)
{
    if (!IsRow(Row))
        return;
    TVideoRow& Item = Rows[size_t(Row)];
    Item.State = TVideoRowState::Stopped;
    Item.OutputFile.clear();
    Item.Progress.reset();
    RowChanged(Row, OutputColumn);
}

// Bounds its argument itself: 1.3 gives "100 %", while 0.999 is 99.9 and gives "99 %".
QString TVideoListModel::PercentText(std::optional<double> Progress)
{
    if (!Progress)
        return QString();
    // Rounded down: "100 %" only once the converter has reached the end.
    return QStringLiteral("%1 %").arg(int(std::floor(qBound(0.0, *Progress, 1.0) * 100)));
}

QString TVideoListModel::DoneText()
{
    return tr("done");
}

QString TVideoListModel::QueuedText()
{
    return tr("waiting");
}

QString TVideoListModel::ArrivingText()
{
    return tr("waiting until it is complete");
}

QString TVideoListModel::ConvertingText()
{
    return tr("converting");
}

// A state change signals the output cell only, though StateRole answers in every column: whoever
// follows the state must watch that column.
void TVideoListModel::RowChanged(int Row, TColumn First, TColumn Last)
{
    emit dataChanged(index(Row, First), index(Row, Last));
}

int TVideoListModel::rowCount(const QModelIndex& Parent) const
{
    // A valid parent is a cell, and the cells of a table have no children.
    return Parent.isValid() ? 0 : RowCount();
}

int TVideoListModel::columnCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : ColumnCount;
}

QVariant TVideoListModel::data(const QModelIndex& Index, int Role) const
{
    if (!Index.isValid() || !IsRow(Index.row()))
        return {};
    const TVideoRow& Item = Rows[size_t(Index.row())];
    const bool Running = Item.State == TVideoRowState::Running;
    const bool Failed = Item.State == TVideoRowState::Failed;
    switch (Role) {
    case StateRole:
        return int(Item.State);
    case ProgressRole:
        return Running && Item.Progress ? QVariant(*Item.Progress) : QVariant();
    case InputFileRole:
        return Item.InputFile;
    default:
        break;
    }
    QString Text;
    switch (Index.column()) {
    case VideoColumn: Text = Item.InputFile; break;
    case SizeColumn: Text = Item.SizeText; break;
    case OutputColumn: Text = Item.OutputFile; break;
    default: return {};
    }
    const bool Output = Index.column() == OutputColumn;
    switch (Role) {
    case Qt::DisplayRole:
        return Text;
    case Qt::ToolTipRole:
        // A long path is cut in its column: the tip shows it whole. A failed row's tells why.
        if (Output && Failed)
            return Item.FailureReason;
        return Text.isEmpty() ? QVariant() : QVariant(Text);
    case Qt::AccessibleDescriptionRole:
        if (Output && Failed)
            return Item.FailureReason;
        if (!Output)
            return {};
        // The cell's text is at best a path, so the state is told in words. Failed was answered
        // above; Waiting and Stopped tell nothing.
        switch (Item.State) {
        case TVideoRowState::Running: return Item.Progress ? PercentText(Item.Progress) : ConvertingText();
        case TVideoRowState::Made: return DoneText();
        case TVideoRowState::Queued: return QueuedText();
        case TVideoRowState::Arriving: return ArrivingText();
        default: return {};
        }
    default:
        return {};
    }
}

QVariant TVideoListModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    const QStringList& Titles = Traits(ListDirection).ColumnTitles;
    // Row headers, other roles and sections without a title go to Qt's default, which heads row 0
    // with 1.
    if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole || Section < 0 || Section >= Titles.size())
        return QAbstractTableModel::headerData(Section, Orientation, Role);
    return Titles.at(Section);
}

Qt::ItemFlags TVideoListModel::flags(const QModelIndex& Index) const
{
    return Index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}
