#pragma once
#include "batch/VideoListModel.h"

#include <QObject>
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

// Keeps a list's first running row in view while a batch works through it, as a queue view
// does, until the user scrolls the list; Follow starts it again (a new batch).
class TRunningRowFollower : public QObject {
    Q_OBJECT
public:
    explicit TRunningRowFollower(QTableView* List);
    void Follow();
    void StopFollowing() { Following = false; }
    bool IsFollowing() const { return Following; }
    // Brings the first running row into view, when following; From: the first row that changed.
    void ShowRunningRow(int From = 0);

private:
    QTableView* List;
    int FirstRunning = 0; // the first running row found last
    bool Following = false;
    bool Moving = false; // the list scrolls for this, not for the user
};
