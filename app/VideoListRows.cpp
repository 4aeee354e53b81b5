#include "app/VideoListRows.h"
#include <QItemSelectionModel>
#include <QStyle>
#include <QTableWidget>

void AppendVideoRow(QTableWidget* List, const QString& FileName, const QString& SizeText)
{
    const int Row = List->rowCount();
    List->insertRow(Row);
    SetRowText(List, Row, VideoColumn, FileName);
    SetRowText(List, Row, SizeColumn, SizeText);
    SetRowText(List, Row, OutputColumn, QString());
}

QString RowText(const QTableWidget* List, int Row, TVideoColumn Column)
{
    const QTableWidgetItem* Cell = List->item(Row, Column);
    return Cell ? Cell->text() : QString();
}

void SetRowText(QTableWidget* List, int Row, TVideoColumn Column, const QString& Text)
{
    QTableWidgetItem* Cell = List->item(Row, Column);
    if (!Cell) {
        Cell = new QTableWidgetItem;
        Cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        List->setItem(Row, Column, Cell);
    }
    // A long path is cut in its column: the tooltip shows it whole, and never an old one.
    Cell->setText(Text);
    Cell->setToolTip(Text);
}

void MarkRowFailed(QTableWidget* List, int Row, const QString& Reason)
{
    SetRowText(List, Row, OutputColumn, QString());
    QTableWidgetItem* Cell = List->item(Row, OutputColumn);
    Cell->setIcon(List->style()->standardIcon(QStyle::SP_MessageBoxCritical));
    Cell->setToolTip(Reason);
    Cell->setData(Qt::AccessibleDescriptionRole, Reason);
}

void ClearRowOutput(QTableWidget* List, int Row)
{
    SetRowText(List, Row, OutputColumn, QString());
    QTableWidgetItem* Cell = List->item(Row, OutputColumn);
    Cell->setIcon(QIcon());
    Cell->setData(Qt::AccessibleDescriptionRole, QVariant());
}

int SelectedRow(const QTableWidget* List)
{
    const QModelIndexList Rows = List->selectionModel()->selectedRows();
    return Rows.isEmpty() ? -1 : Rows.constFirst().row();
}

void SelectRow(QTableWidget* List, int Row)
{
    if (Row < 0 || Row >= List->rowCount())
        return;
    const QModelIndex Cell = List->model()->index(Row, 0);
    List->selectionModel()->setCurrentIndex(
        Cell, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}
