#pragma once
#include "batch/VideoListModel.h"

#include <QString>

class QTableView;

// A video list's columns: the input path, its size text, and the output path once there is one.
enum TVideoColumn {
    VideoColumn = TVideoListModel::VideoColumn,
    SizeColumn = TVideoListModel::SizeColumn,
    OutputColumn = TVideoListModel::OutputColumn,
};

// The text a list shows in a cell.
QString RowText(const QTableView* List, int Row, TVideoColumn Column);
// The selected row, or -1.
int SelectedRow(const QTableView* List);
// Makes Row the current and only selected row, without scrolling to it.
void SelectRow(QTableView* List, int Row);
