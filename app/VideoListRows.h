#pragma once
#include <QString>

class QTableWidget;

// A video list row: the input path, its size text, and the output path once there is one.
enum TVideoColumn { VideoColumn = 0, SizeColumn = 1, OutputColumn = 2 };

void AppendVideoRow(QTableWidget* List, const QString& FileName, const QString& SizeText);
QString RowText(const QTableWidget* List, int Row, TVideoColumn Column);
void SetRowText(QTableWidget* List, int Row, TVideoColumn Column, const QString& Text);
// A row whose run made no output: an error icon in its output cell, Reason as its tooltip and
// as what assistive technology reads; the cell's text stays empty.
void MarkRowFailed(QTableWidget* List, int Row, const QString& Reason);
// Empties a row's output cell, a failure mark included.
void ClearRowOutput(QTableWidget* List, int Row);
// The selected row, or -1.
int SelectedRow(const QTableWidget* List);
// Makes Row the current and only selected row, without scrolling to it.
void SelectRow(QTableWidget* List, int Row);
