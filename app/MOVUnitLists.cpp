// The window's video lists: adding rows (by the Add buttons, from the command line or dropped
// on the window) and deleting them on either page.
#include "app/MOVUnit.h"

#include "batch/Messages.h"
#include "app/VideoListRows.h"
#include "batch/SizeText.h"
#include "platform/Files.h"

#include <QDir>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTabWidget>
#include <QTableView>

void TMOVForm::MOVAddToolButtonClick() { AddClick(TDirection::MovToWmv); }
void TMOVForm::WMVAddToolButtonClick() { AddClick(TDirection::WmvToMov); }
void TMOVForm::AddMOVFile(const QString& FileName, bool Select) { AddFile(TDirection::MovToWmv, FileName, Select); }
void TMOVForm::AddWMVFile(const QString& FileName, bool Select) { AddFile(TDirection::WmvToMov, FileName, Select); }
bool TMOVForm::FindMOVItem(const QString& FileName) { return FindItem(TDirection::MovToWmv, FileName); }
bool TMOVForm::FindWMVItem(const QString& FileName) { return FindItem(TDirection::WmvToMov, FileName); }

void TMOVForm::MOVDelToolButtonClick() { DeleteClick(TDirection::MovToWmv); }
void TMOVForm::WMVDelToolButtonClick() { DeleteClick(TDirection::WmvToMov); }

void TMOVForm::AddClick(TDirection Direction)
{
    // Each as one Add would add it, in the order the dialog gives them.
    for (const QString& FileName : Dialogs.OpenFiles(this, Page(Direction).OpenDialog))
        AddFile(Direction, FileName, true);
}

void TMOVForm::AddFile(TDirection Direction, const QString& FileName, bool Select)
{
    if (FileName.isEmpty() || FindItem(Direction, FileName))
        return;
    // The folder dialog opens here next, even when the file itself is not found.
    OutputDir = ExtractFileFolder(FileName);
    const std::optional<qint64> Size = FindEntrySize(FileName);
    if (!Size)
        return;
    const int Row = ListModel(Direction).Append(FileName, FormatFileSize(*Size));
    if (Select)
        SelectRow(Page(Direction).ListView, Row);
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
    return Text + Names.first(ShownNames).join(u'\n') + u'\n' +
           TMOVForm::tr("and %n more", nullptr, int(Names.size() - ShownNames));
}

// Every file of the command line that was left out, by reason.
QString NotAddedList(const QStringList& Missing, const QStringList& OtherKind, bool Whole)
{
    QStringList Groups{NotAddedGroup(TMOVForm::tr("Not found:"), Missing, Whole),
                       NotAddedGroup(TMOVForm::tr("Not a MOV, WMV or ASF video:"), OtherKind, Whole)};
    Groups.removeAll(QString());
    return Groups.join(QStringLiteral("\n\n"));
}
}

void TMOVForm::AddFilesFromCommandLine(const QStringList& FileNames)
{
    AddFilesByKind(FileNames);
}

void TMOVForm::AddFilesByKind(const QStringList& FileNames)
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
            AddFile(*Direction, FileName, true);
            FirstDirection = FirstDirection.value_or(*Direction);
        }
    }
    if (FirstDirection)
        PageControl->setCurrentIndex(Traits(*FirstDirection).PageIndex);
    if (Missing.isEmpty() && OtherKind.isEmpty())
        return;
    const QString Text = tr("Some files were not added.") + QStringLiteral("\n\n") + NotAddedList(Missing, OtherKind, false);
    const bool Cut = Missing.size() > ShownNames || OtherKind.size() > ShownNames;
    Dialogs.ShowMessage(this, Text, Messages::Information(), TMessageIcon::Information,
                        Cut ? NotAddedList(Missing, OtherKind, true) : QString());
}

namespace {
// The local files and folders among what is dragged, in their order; addresses of other
// places are no files to convert.
QStringList LocalPaths(const QMimeData* Data)
{
    QStringList Paths;
    if (!Data || !Data->hasUrls())
        return Paths;
    for (const QUrl& Url : Data->urls())
        if (Url.isLocalFile() && !Url.toLocalFile().isEmpty())
            Paths << QDir::cleanPath(Url.toLocalFile());
    return Paths;
}

// The MOV, WMV and ASF files directly inside a folder, by name as a file manager lists them;
// subfolders are not entered.
QStringList VideosInFolder(const QString& Folder)
{
    QStringList Videos;
    for (const QString& Name : QDir(Folder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        const QString Path = JoinPath(Folder, Name);
        if (DirectionOfFile(Path))
            Videos << Path;
    }
    return Videos;
}

// A dropped file is copied into a list, never moved: the file manager must not delete it.
void AcceptCopy(QDropEvent* Event, bool Take)
{
    if (!Take || !(Event->possibleActions() & Qt::CopyAction)) {
        Event->ignore(); // Qt shows the drop as refused
        return;
    }
    Event->setDropAction(Qt::CopyAction);
    Event->accept();
}
}

bool TMOVForm::FormDragOver(const QMimeData* Data) const
{
    // A batch works through the lists' rows: none may join while it runs.
    return !IsBusy() && !LocalPaths(Data).isEmpty();
}

void TMOVForm::FormDragDrop(const QMimeData* Data)
{
    if (!FormDragOver(Data))
        return;
    QStringList FileNames;
    for (const QString& Path : LocalPaths(Data)) {
        // A folder without any video is named itself, so the message says it was left out.
        const QStringList Videos = FolderExists(Path) ? VideosInFolder(Path) : QStringList();
        FileNames << (Videos.isEmpty() ? QStringList{Path} : Videos);
    }
    AddFilesByKind(FileNames);
}

void TMOVForm::dragEnterEvent(QDragEnterEvent* Event)
{
    AcceptCopy(Event, FormDragOver(Event->mimeData()));
}

void TMOVForm::dragMoveEvent(QDragMoveEvent* Event)
{
    AcceptCopy(Event, FormDragOver(Event->mimeData()));
}

void TMOVForm::dropEvent(QDropEvent* Event)
{
    AcceptCopy(Event, FormDragOver(Event->mimeData()));
    if (!Event->isAccepted())
        return;
    // The file manager waits until the drop returns: the message about left-out files is
    // shown after it.
    QMetaObject::invokeMethod(
        this,
        [this, Urls = Event->mimeData()->urls()] {
            QMimeData Dropped;
            Dropped.setUrls(Urls);
            FormDragDrop(&Dropped);
        },
        Qt::QueuedConnection);
}

bool TMOVForm::FindItem(TDirection Direction, const QString& FileName)
{
    const int Row = ListModel(Direction).Find(FileName);
    if (Row < 0)
        return false;
    SelectRow(Page(Direction).ListView, Row);
    return true;
}

void TMOVForm::DeleteClick(TDirection Direction)
{
    QTableView* List = Page(Direction).ListView;
    const int Row = SelectedRow(List);
    if (Row < 0) {
        ShowInformation(Traits(Direction).NoFileText, TMessageIcon::Information);
        return;
    }
    if (Row >= ListModel(Direction).RowCount())
        return;
    ListModel(Direction).Remove(Row);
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
    if (Event->type() != QEvent::KeyPress && Event->type() != QEvent::ContextMenu)
        return QMainWindow::eventFilter(Watched, Event);
    for (TDirection Direction : AllDirections) {
        QTableView* List = Page(Direction).ListView;
        if (!List || (Watched != List && Watched != List->viewport()))
            continue;
        if (ListMenuEvent(Direction, Event))
            return true;
        if (Event->type() != QEvent::KeyPress || Watched != List)
            break;
        const auto* Key = static_cast<QKeyEvent*>(Event);
        // A held key deletes one row, not one and then a message for the empty selection.
        if (Key->isAutoRepeat() && Key->key() == Qt::Key_Delete)
            return true;
        return ListKeyDown(Direction, Key->key(), Key->modifiers());
    }
    return QMainWindow::eventFilter(Watched, Event);
}
