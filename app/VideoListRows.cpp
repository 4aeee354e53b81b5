#include "app/VideoListRows.h"

#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTableView>

QString RowText(const QTableView* List, int Row, TVideoColumn Column)
{
    return List->model()->index(Row, Column).data().toString();
}

int SelectedRow(const QTableView* List)
{
    const QModelIndexList Rows = List->selectionModel()->selectedRows();
    return Rows.isEmpty() ? -1 : Rows.constFirst().row();
}

void SelectRow(QTableView* List, int Row)
{
    // An index outside the model leaves the selection as it was.
    if (Row < 0 || Row >= List->model()->rowCount())
        return;
    const QModelIndex Cell = List->model()->index(Row, 0);
    List->selectionModel()->setCurrentIndex(Cell, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

TRunningRowFollower::TRunningRowFollower(QTableView* View) : QObject(View), List(View)
{
    // Any other scroll is the user's: the list stays where they put it.
    connect(List->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (!Moving)
            Following = false;
    });
    // Only rows from the first changed one down can have become the first running row.
    connect(List->model(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& First) { ShowRunningRow(First.row()); });
    connect(List->model(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int First) { ShowRunningRow(First); });
    connect(List->model(), &QAbstractItemModel::rowsRemoved, this, [this] { ShowRunningRow(0); });
}

void TRunningRowFollower::Follow()
{
    Following = true;
    FirstRunning = 0;
    ShowRunningRow(0);
}

void TRunningRowFollower::ShowRunningRow(int From)
{
    if (!Following)
        return;
    const QAbstractItemModel* Rows = List->model();
    // The rows above the first running row found last are done or waiting, unless changed.
    for (int Row = std::max(0, std::min(From, FirstRunning)); Row < Rows->rowCount(); ++Row) {
        if (TVideoRowState(Rows->index(Row, 0).data(TVideoListModel::StateRole).toInt()) != TVideoRowState::Running)
            continue;
        FirstRunning = Row;
        Moving = true;
        List->scrollTo(Rows->index(Row, 0), QAbstractItemView::EnsureVisible);
        Moving = false;
        return;
    }
    FirstRunning = Rows->rowCount();
}
