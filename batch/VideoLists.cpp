/*
 * Fills and edits the window's two file tables, MOV and WMV, with one set of helpers; the paired
 * handlers only pick the table, dialog or message. An added path goes from the dialog through
 * AddFile, which looks for a duplicate and reads the size before a row is made. The text in the
 * first column is what later searches compare.
 */
#include "batch/VideoLists.h"

#include "app/MOVUnit.h"
#include "batch/Files.h"
#include "batch/SizeText.h"

#include <QItemSelectionModel>
#include <QTableWidget>

void AppendVideoRow(QTableWidget* List, const QString& FileName, const QString& SizeText)
{
    const int Row = List->rowCount();
    List->insertRow(Row);
    SetRowText(List, Row, VideoColumn, FileName);
    SetRowText(List, Row, SizeColumn, SizeText);
    SetRowText(List, Row, OutputColumn, QString());
}

// A cell that was never given an item reads as empty text.
QString RowText(const QTableWidget* List, int Row, TVideoColumn Column)
{
    const QTableWidgetItem* Cell = List->item(Row, Column);
    return Cell ? Cell->text() : QString();
}

// The first call for a cell creates its item, which the table then owns; later calls reuse it.
void SetRowText(QTableWidget* List, int Row, TVideoColumn Column, const QString& Text)
{
    if (QTableWidgetItem* Cell = List->item(Row, Column)) {
        Cell->setText(Text);
        return;
    }
    auto* Cell = new QTableWidgetItem(Text);
    // Leaving out the editable flag keeps the user from typing over a path.
    Cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    Cell->setToolTip(Text);
    List->setItem(Row, Column, Cell);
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
    // Setting the current index moves the keyboard position along with the selection, and the
    // flags widen it to the full row in place of any earlier one.
    const QModelIndex Cell = List->model()->index(Row, 0);
    List->selectionModel()->setCurrentIndex(
        Cell, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// ---- the window's list handlers ----

void TMOVForm::MOVAddToolButtonClick() { AddClick(MOVOpenDialog, &TMOVForm::AddMOVFile); }
void TMOVForm::WMVAddToolButtonClick() { AddClick(WMVOpenDialog, &TMOVForm::AddWMVFile); }
void TMOVForm::AddMOVFile(const QString& FileName, bool Select) { AddFile(MOVListView, FileName, Select); }
void TMOVForm::AddWMVFile(const QString& FileName, bool Select) { AddFile(WMVListView, FileName, Select); }
bool TMOVForm::FindMOVItem(const QString& FileName) { return FindItem(MOVListView, FileName); }
bool TMOVForm::FindWMVItem(const QString& FileName) { return FindItem(WMVListView, FileName); }

void TMOVForm::MOVDelToolButtonClick()
{
    DeleteClick(MOVListView, QStringLiteral("Please select one MOV file."));
}

void TMOVForm::WMVDelToolButtonClick()
{
    DeleteClick(WMVListView, QStringLiteral("Please select one WMV file."));
}

void TMOVForm::AddClick(const TOpenFileOptions& Dialog, void (TMOVForm::*Add)(const QString&, bool))
{
    QString FileName;
    // A cancelled dialog adds nothing. Add points to the member for the right table, and a file
    // picked by hand is selected.
    if (Dialogs.OpenFile(this, Dialog, FileName))
        (this->*Add)(FileName, true);
}

void TMOVForm::AddFile(QTableWidget* List, const QString& FileName, bool Select)
{
    // FindItem selects the row it finds, so adding a listed file again highlights it, even when
    // Select is false. OutputDir stays as it was in that case.
    if (FileName.isEmpty() || FindItem(List, FileName))
        return;
    // The folder dialog opens here next, even when the file itself is not found.
    OutputDir = ExtractFileFolder(FileName);
    const std::optional<qint64> Size = FindEntrySize(FileName);
    if (!Size)
        return;
    // A size of 1234567 bytes is listed as 1.23 MB, with the locale's decimal separator.
    AppendVideoRow(List, FileName, FormatFileSize(*Size));
    if (Select)
        SelectRow(List, List->rowCount() - 1);
}

// Scans from the top with an exact comparison, so the cost of each added file grows with the list.
bool TMOVForm::FindItem(QTableWidget* List, const QString& FileName)
{
    for (int Row = 0; Row < List->rowCount(); ++Row) {
        if (RowText(List, Row, VideoColumn) == FileName) {
            SelectRow(List, Row);
            return true;
        }
    }
    return false;
}

void TMOVForm::DeleteClick(QTableWidget* List, const QString& NoSelectionText)
{
    const int Row = SelectedRow(List);
    if (Row < 0) {
        ShowInformation(NoSelectionText, TMessageIcon::Information);
        return;
    }
    if (Row >= List->rowCount())
        return;
    // The table deletes the row's items along with it.
    List->removeRow(Row);
    // No other row takes the deleted one's place in the selection.
    List->clearSelection();
}
