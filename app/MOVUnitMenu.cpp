// The lists' context menu: show a made file in its folder, copy why a row failed, convert the
// failed rows again, delete a row.
#include "app/MOVUnit.h"

#include "app/VideoListRows.h"
#include "platform/Files.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>

void TMOVForm::ListContextMenu(TDirection Direction, int Row, const QPoint& Position)
{
    TVideoListModel& List = ListModel(Direction);
    const bool IsRow = Row >= 0 && Row < List.RowCount();
    auto* Menu = new QMenu(this);
    Menu->setAttribute(Qt::WA_DeleteOnClose);
    Menu->setObjectName(QStringLiteral("ListMenu"));
    Menu->setAccessibleName(tr("Video list actions"));
    if (IsRow && List.Row(Row).State == TVideoRowState::Made) {
        const QString Output = List.Row(Row).OutputFile;
        Menu->addAction(tr("Show in Folder"), this,
                        [this, Output] { ShowInFolder(ExtractFileFolder(Output), {Output}); });
    }
    if (IsRow && List.Row(Row).State == TVideoRowState::Failed) {
        const TVideoRow& Item = List.Row(Row);
        QString Text = Item.FailureReason;
        if (!Item.LastLines.isEmpty())
            Text += QStringLiteral("\n\n") + Item.LastLines.join(u'\n');
        Menu->addAction(tr("Copy Error Message"), this,
                        [Text] { QApplication::clipboard()->setText(Text); });
    }
    bool AnyFailed = false;
    for (int Each = 0; Each < List.RowCount() && !AnyFailed; ++Each)
        AnyFailed = List.Row(Each).State == TVideoRowState::Failed;
    if (AnyFailed && !IsBusy())
        Menu->addAction(tr("Convert Failed Again"), this,
                        [this, Direction] { ConvertFailedAgain(Direction); });
    if (IsRow) {
        QAction* Delete = Menu->addAction(tr("Delete"), this, [this, Direction] { DeleteClick(Direction); });
        Delete->setShortcut(QKeySequence::Delete);
        // No row may go while a batch works through the list.
        Delete->setEnabled(!IsBusy());
    }
    if (Menu->isEmpty()) {
        delete Menu;
        return;
    }
    Menu->popup(Position);
}

bool TMOVForm::ListMenuEvent(TDirection Direction, QEvent* Event)
{
    QTableView* List = Page(Direction).ListView;
    bool FromKeyboard = false;
    QPoint Pointer;
    if (Event->type() == QEvent::KeyPress) {
        const auto* Key = static_cast<QKeyEvent*>(Event);
        const Qt::KeyboardModifiers Modifiers = Key->modifiers() & ~Qt::KeypadModifier;
        if (!(Key->key() == Qt::Key_Menu && Modifiers == Qt::NoModifier)
            && !(Key->key() == Qt::Key_F10 && Modifiers == Qt::ShiftModifier))
            return false;
        FromKeyboard = true;
    } else if (Event->type() == QEvent::ContextMenu) {
        const auto* Menu = static_cast<QContextMenuEvent*>(Event);
        // The Menu key handled above may come back from the platform as a menu request.
        if (Menu->reason() == QContextMenuEvent::Keyboard && QApplication::activePopupWidget())
            return true;
        FromKeyboard = Menu->reason() == QContextMenuEvent::Keyboard;
        Pointer = Menu->globalPos();
    } else {
        return false;
    }
    int Row = SelectedRow(List);
    QPoint Position;
    if (FromKeyboard) {
        // At the selected row, or at the list's top left without one.
        const QRect Place = Row >= 0 ? List->visualRect(List->model()->index(Row, 0)) : QRect();
        Position = List->viewport()->mapToGlobal(Place.isValid() ? Place.center() : QPoint(4, 4));
    } else {
        // The row under the pointer is the one acted on.
        Row = List->rowAt(List->viewport()->mapFromGlobal(Pointer).y());
        if (Row >= 0)
            SelectRow(List, Row);
        Position = Pointer;
    }
    ListContextMenu(Direction, Row, Position);
    return true;
}
