/*
 * Reads cell texts and reads or sets the selection through the view's own model and selection
 * model, so a row number here means a row of that model.
 */
#include "app/VideoListRows.h"

#include <QItemSelectionModel>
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
