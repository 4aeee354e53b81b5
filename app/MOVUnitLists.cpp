// The window's video lists: adding rows (by the Add buttons or from the command line) and
// deleting them on either page.
#include "app/MOVUnit.h"

#include "app/Messages.h"
#include "app/VideoListRows.h"
#include "batch/SizeText.h"
#include "platform/Files.h"

#include <QKeyEvent>
#include <QTabWidget>
#include <QTableWidget>

void TMOVForm::MOVAddToolButtonClick() { AddClick(MOVOpenDialog, &TMOVForm::AddMOVFile); }
void TMOVForm::WMVAddToolButtonClick() { AddClick(WMVOpenDialog, &TMOVForm::AddWMVFile); }
void TMOVForm::AddMOVFile(const QString& FileName, bool Select) { AddFile(MOVListView, FileName, Select); }
void TMOVForm::AddWMVFile(const QString& FileName, bool Select) { AddFile(WMVListView, FileName, Select); }
bool TMOVForm::FindMOVItem(const QString& FileName) { return FindItem(MOVListView, FileName); }
bool TMOVForm::FindWMVItem(const QString& FileName) { return FindItem(WMVListView, FileName); }

void TMOVForm::MOVDelToolButtonClick() { DeleteClick(TDirection::MovToWmv); }
void TMOVForm::WMVDelToolButtonClick() { DeleteClick(TDirection::WmvToMov); }

void TMOVForm::AddClick(const TOpenFileOptions& Dialog, void (TMOVForm::*Add)(const QString&, bool))
{
    // Each as one Add would add it, in the order the dialog gives them.
    for (const QString& FileName : Dialogs.OpenFiles(this, Dialog))
        (this->*Add)(FileName, true);
}

void TMOVForm::AddFile(QTableWidget* List, const QString& FileName, bool Select)
{
    if (FileName.isEmpty() || FindItem(List, FileName))
        return;
    // The folder dialog opens here next, even when the file itself is not found.
    OutputDir = ExtractFileFolder(FileName);
    const std::optional<qint64> Size = FindEntrySize(FileName);
    if (!Size)
        return;
    AppendVideoRow(List, FileName, FormatFileSize(*Size));
    if (Select)
        SelectRow(List, List->rowCount() - 1);
}

namespace {
// A message box stays within the screen: each group shows this many names, the details all.
constexpr qsizetype ShownNames = 10;

// One group of left-out files under its reason; Whole gives every name, otherwise the first
// few and how many more.
QString NotAddedGroup(const QString& Reason, const QStringList& Names, bool Whole)
{
    if (Names.isEmpty())
        return {};
    QString Text = Reason + u'\n';
    if (Whole || Names.size() <= ShownNames)
        return Text + Names.join(u'\n');
    return Text + Names.first(ShownNames).join(u'\n') + QStringLiteral("\nand %1 more").arg(Names.size() - ShownNames);
}

// Every file of the command line that was left out, by reason.
QString NotAddedList(const QStringList& Missing, const QStringList& OtherKind, bool Whole)
{
    QStringList Groups{NotAddedGroup(QStringLiteral("Not found:"), Missing, Whole),
                       NotAddedGroup(QStringLiteral("Not a MOV, WMV or ASF video:"), OtherKind, Whole)};
    Groups.removeAll(QString());
    return Groups.join(QStringLiteral("\n\n"));
}
}

void TMOVForm::AddFilesFromCommandLine(const QStringList& FileNames)
{
    QStringList Missing;
    QStringList OtherKind;
    std::optional<TDirection> FirstDirection;
    for (const QString& Name : FileNames) {
        // A relative name means the folder the program was started in, as the shell meant it;
        // the lists hold whole paths, as the Add dialog gives them.
        const QString FileName = AbsoluteFileName(Name);
        const std::optional<TDirection> Direction = DirectionOfFile(FileName);
        if (!FindEntrySize(FileName))
            Missing << Name;
        else if (!Direction || FolderExists(FileName))
            OtherKind << Name;
        else {
            AddFile(ListOf(*Direction), FileName, true);
            FirstDirection = FirstDirection.value_or(*Direction);
        }
    }
    if (FirstDirection)
        PageControl->setCurrentIndex(Traits(*FirstDirection).PageIndex);
    if (Missing.isEmpty() && OtherKind.isEmpty())
        return;
    const QString Text = QStringLiteral("Some files were not added.\n\n") + NotAddedList(Missing, OtherKind, false);
    const bool Cut = Missing.size() > ShownNames || OtherKind.size() > ShownNames;
    Dialogs.ShowMessage(this, Text, Messages::Information(), TMessageIcon::Information,
                        Cut ? NotAddedList(Missing, OtherKind, true) : QString());
}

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

void TMOVForm::DeleteClick(TDirection Direction)
{
    QTableWidget* List = ListOf(Direction);
    const int Row = SelectedRow(List);
    if (Row < 0) {
        ShowInformation(Traits(Direction).NoFileText, TMessageIcon::Information);
        return;
    }
    if (Row >= List->rowCount())
        return;
    List->removeRow(Row);
    // No other row takes the deleted one's place in the selection.
    List->clearSelection();
}

bool TMOVForm::MOVListViewKeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    return ListKeyDown(TDirection::MovToWmv, Key, Shift);
}

bool TMOVForm::WMVListViewKeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    return ListKeyDown(TDirection::WmvToMov, Key, Shift);
}

bool TMOVForm::ListKeyDown(TDirection Direction, int Key, Qt::KeyboardModifiers Shift)
{
    // Delete alone, from either key block.
    if (Key != Qt::Key_Delete || (Shift & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    // A batch works through the list's rows: none may go while it runs.
    if (!IsBusy())
        DeleteClick(Direction);
    return true;
}

bool TMOVForm::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::KeyPress && (Watched == MOVListView || Watched == WMVListView)) {
        const auto* Key = static_cast<QKeyEvent*>(Event);
        // A held key deletes one row, not one and then a message for the empty selection.
        if (Key->isAutoRepeat() && Key->key() == Qt::Key_Delete)
            return true;
        return Watched == MOVListView ? MOVListViewKeyDown(Key->key(), Key->modifiers())
                                      : WMVListViewKeyDown(Key->key(), Key->modifiers());
    }
    return QMainWindow::eventFilter(Watched, Event);
}
