#pragma once
#include "desktop/DesktopBus.h"
#include "app/Dialogs.h"
#include "desktop/SleepInhibitor.h"
#include "app/StatusBar.h"
#include "batch/JournalRows.h"
#include "batch/BatchRun.h"
#include "converter/Direction.h"
#include "watch/WatchBatch.h"

#include <QIcon>
#include <QList>
#include <QMainWindow>
#include <array>
#include <cstdint>
#include <memory>

class QCloseEvent;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;
class QFrame;
class QTabWidget;
class QTableView;
class TVideoListModel;
class TRunningRowFollower;
class QToolButton;

// The window's components outside its pages, each as its type and name. The window names each
// component as itself, so that assistive tools and tests find it by that name.
#define TAVRELO_FORM_COMPONENTS(Component) \
    Component(TStatusBar, StatusBar) \
    Component(QTabWidget, PageControl) \
    Component(TLinkPanel, WebPanel) \
    Component(QToolButton, StopToolButton) \
    Component(QToolButton, PauseToolButton)

// The components of each page, each as its type and its role in the page; the page table
// names them.
#define TAVRELO_PAGE_PARTS(Part) \
    Part(QWidget, TabSheet) \
    Part(QFrame, CoolBar) \
    Part(QWidget, ToolBar) \
    Part(QToolButton, AddToolButton) \
    Part(QWidget, Gap1) \
    Part(QToolButton, DelToolButton) \
    Part(QWidget, Gap2) \
    Part(QToolButton, ConvertToolButton) \
    Part(QWidget, Gap3) \
    Part(QToolButton, WatchToolButton) \
    Part(QTableView, ListView)

// A page's components.
struct TPageParts {
#define TAVRELO_DECLARE_PAGE_PART(Type, Role) Type* Role = nullptr;
    TAVRELO_PAGE_PARTS(TAVRELO_DECLARE_PAGE_PART)
#undef TAVRELO_DECLARE_PAGE_PART
};

// A row of the page table: what the window's page of a direction shows beyond its traits, the
// names of its components and its tab's image.
struct TPageDesign {
#define TAVRELO_DECLARE_PAGE_NAME(Type, Role) const char* Role;
    TAVRELO_PAGE_PARTS(TAVRELO_DECLARE_PAGE_NAME)
#undef TAVRELO_DECLARE_PAGE_NAME
    const char* TabImage;
};
const TPageDesign& PageDesign(TDirection Direction);

// The one window of the program: it shows and asks; the batch it starts decides. The
// handlers bear the names of the components and events they serve. Its methods are defined
// in app/ by concern: MOVUnit.cpp (design, resize, busy state, status and link),
// MOVUnitLists.cpp and MOVUnitBatch.cpp.
class TMOVForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMOVForm(TDialogs& Dialogs, QWidget* Parent = nullptr);

    // The rows of a direction's list.
    TVideoListModel& ListModel(TDirection Direction) const;
    ~TMOVForm() override;

    // ---- window and shell ----
    void FormCreate();
    void FormDestroy();
    void FormResize();
    void FormClose();
    void WebPanelClick();
    void SetStatusText(const QString& Text);
    void SetControlsEnabled(bool Enabled);
    // A batch is in progress: the controls are locked.
    bool IsBusy() const;
    // Stop in the status bar, or Esc, while a batch runs: the converters at work are ended and
    // their partial outputs deleted; the rows done keep their outputs; nothing more is said.
    void StopToolButtonClick();
    // Pause beside Stop while a batch runs: holds its converters, or lets them go on.
    void PauseToolButtonClick();

    // ---- video lists ----
    // The handlers and steps named after the two pages' components forward to their
    // direction's own; the pages' buttons and lists reach those directly.
    void MOVAddToolButtonClick();
    void WMVAddToolButtonClick();
    void MOVDelToolButtonClick();
    void WMVDelToolButtonClick();
    // The Delete key in a list does what its page's Delete button does; true when the key is
    // taken.
    bool MOVListViewKeyDown(int Key, Qt::KeyboardModifiers Shift);
    bool WMVListViewKeyDown(int Key, Qt::KeyboardModifiers Shift);
    bool eventFilter(QObject* Watched, QEvent* Event) override; // hands the lists' keys on
    // The list's menu for its row Row (-1: none), at Position on the screen: "Show in Folder"
    // for a made row, "Copy Error Message" for a failed one, "Convert Failed Again" while the
    // list has failed rows and no batch runs, and "Delete". Opened by a right click, the Menu
    // key or Shift+F10; it deletes itself when closed.
    void ListContextMenu(TDirection Direction, int Row, const QPoint& Position);
    // Converts the list's failed rows again, into the folder of the batch that failed them,
    // without asking for it; the other rows keep what they show.
    void ConvertFailedAgain(TDirection Direction);
    // The Menu key, Shift+F10 or a right click on a list; true when taken.
    bool ListMenuEvent(TDirection Direction, QEvent* Event);
    void AddMOVFile(const QString& FileName, bool Select);
    void AddWMVFile(const QString& FileName, bool Select);
    bool FindMOVItem(const QString& FileName);
    bool FindWMVItem(const QString& FileName);
    // Files named when the program starts: each goes to the list of its kind as its Add
    // button would put it, the page of the first is shown, and one message names the files
    // that are missing or of another kind.
    void AddFilesFromCommandLine(const QStringList& FileNames);
    // Files and folders dragged over the window: whether a drop would be taken (local files,
    // and no batch at work), and the drop itself, which adds them as the command line does; a
    // folder gives the videos directly inside it, by name.
    bool FormDragOver(const QMimeData* Data) const;
    void FormDragDrop(const QMimeData* Data);

    // ---- batch start ----
    void MOVConvertToolButtonClick();
    void WMVtoMOVToolButtonClick();
    bool CheckCodec();
    // Watch Folder: asks for the folder to watch and the output folder, then converts each
    // file of the page's kind that is there or arrives, once complete, until Stop.
    void WatchClick(TDirection Direction);
    // The watch at work, or none.
    TWatchBatch* Watch() const { return Watching.get(); }
    // How a watch decides that a file is complete, and where it keeps its records (the
    // program's state folder by default); given by tests.
    void SetWatchOptions(const TWatchOptions& Options) { WatchOptions = Options; }
    void SetStateFolder(const QString& Folder) { StateFolder = Folder; }

    // The program's folder, where the converter lies ("/" at its end), and the FFmpeg the
    // converter hands over to; set from the running program, given by tests.
    QString ProgramFolder() const { return AppDir; }
    void SetProgramFolder(const QString& Folder) { AppDir = Folder; }
    void SetFfmpegFile(const QString& File) { FfmpegFile = File; }
    // The folder the next output folder dialog opens at: the last batch's, or the folder of
    // the file added last.
    QString OutputFolder() const { return OutputDir; }
    // How batches run: converters at once (one per core available by default) and the poll
    // interval.
    void SetBatchOptions(const TBatchOptions& Options) { BatchOptions = Options; }
    TBatchOptions GetBatchOptions() const { return BatchOptions; }
    // The batch now at work, or the last one until the next starts; none before the first.
    TBatchRun* Batch() const { return BatchRun.get(); }

    // The direction of the active page, the one a batch works on, and its list.
    TDirection ActiveDirection() const;

    // At the start: a batch of an earlier start that did not reach its end (a crash, a power
    // cut) is shown in its list, and one box asks whether to continue it into its folder or
    // to discard it; either way the outputs its converters had cut off go.
    void OfferCutOffBatch();
    // The program ends before its batch (a logout, a quit signal): the batch is left to the
    // next start to take up.
    void LeaveBatchForNextStart();

protected:
    void closeEvent(QCloseEvent* Event) override;
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dragMoveEvent(QDragMoveEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;

private:
    // Takes up the cut-off batch Found with Rows to convert, of its Total.
    void GoOnWithCutOffBatch(TFoundJournal& Found, TDirection Direction, const QList<int>& Rows, int Total);
    void CreateDesign();
    // One page of the window, one per direction: its components, its rows and what its Add
    // and failed rows' Convert take.
    struct TPage : TPageParts {
        TVideoListModel* List = nullptr;
        TRunningRowFollower* Follower = nullptr; // keeps its running row in view
        TOpenFileOptions OpenDialog;
        QString BatchFolder; // of its last batch: where its failed rows convert again
    };
    TPage& Page(TDirection Direction) { return Pages[std::size_t(Direction)]; }
    const TPage& Page(TDirection Direction) const { return Pages[std::size_t(Direction)]; }
    // The page of a direction: its components made and named, its handlers connected.
    void CreatePage(TDirection Direction, const QFont& Font);
    void ShowPaused(bool Paused);
    // The busy cursor while converters work; none while a watch only waits.
    void ShowBusyCursor(bool Busy);
    // The status panel emptied: no status line, fill, figures, Pause or Stop (the work of a
    // batch is over, its boxes still to come).
    void ClearBatchStatus();
    void AddFile(TDirection Direction, const QString& FileName, bool Select);
    bool FindItem(TDirection Direction, const QString& FileName);
    // The add step of files from outside the dialogs: each to the list of its kind, the page
    // of the first shown, one message for those left out.
    void AddFilesByKind(const QStringList& FileNames);
    void AddClick(TDirection Direction);
    void DeleteClick(TDirection Direction);
    bool ListKeyDown(TDirection Direction, int Key, Qt::KeyboardModifiers Shift);
    void ConvertClick(TDirection Direction);
    // A batch over Rows of the list (all when empty) into OutputDir, the folder already checked;
    // a watch's, open for the files that arrive in WatchFolder, when that is given. DoneBefore:
    // files of the same batch finished before a crash, which its count counts as done.
    void StartBatch(TDirection Direction, const QList<int>& Rows, const QString& WatchFolder = QString(),
                    int DoneBefore = 0);
    // A folder chosen in the folder dialog, into Folder; false, with a box when it does not
    // exist, or when cancelled.
    bool AskFolder(const QString& Title, QString& Folder);
    // The watch of Folder feeding the batch just made.
    void StartWatch(const QString& Folder);
    // What the batch tells, shown in the window.
    void BatchCurrentRowChanged(int Row);
    void BatchRowMade(int Row, const QString& OutputFile);
    void BatchRowFailed(int Row);
    void BatchCompleted();
    void BatchWorkDone(TBatchEnd End, const TBatchTally& Tally);
    void BatchEnded(TBatchEnd End);
    void BatchDiskFull();
    // The files made, selected in the file manager, or their folder.
    void ShowInFolder(const QString& Folder, const QStringList& Files);
    void ShowInformation(const QString& Text, TMessageIcon Icon);
    void ShowError(const QString& Text);

    // ---- components ----
#define TAVRELO_DECLARE_COMPONENT(Type, Name) Type* Name = nullptr;
    TAVRELO_FORM_COMPONENTS(TAVRELO_DECLARE_COMPONENT)
#undef TAVRELO_DECLARE_COMPONENT
    QList<QIcon> ImageList3; // tool-bar images
    int ImageList6Height = 20; // the lists' row height
    std::array<TPage, DirectionCount> Pages;

    // ---- own fields ----
    QString AppDir;
    QString OutputDir;
    QString FfmpegFile; // the FFmpeg behind the converter
    TBatchOptions BatchOptions;
    std::unique_ptr<TBatchRun> BatchRun;
    // The check of a taken-up batch's made outputs, before it goes on.
    std::unique_ptr<TMadeRowsCheck> MadeCheck;
    // A watch feeding the batch, and the outputs of every watch of the program.
    std::unique_ptr<TWatchBatch> Watching;
    std::unique_ptr<TWatchOutputs> WatchOutputs;
    TWatchOptions WatchOptions = ProgramWatchOptions();
    QString StateFolder;
    QString WatchDir; // the folder the watch dialog opens at
    bool Closing = false; // the window is closing: no batch starts
    // The desktop's task bar, notifications, file manager and sleep, reached when the first
    // batch starts.
    std::unique_ptr<TLauncherEntry> LauncherEntry;
    std::unique_ptr<TDesktopNotifier> Notifier;
    std::unique_ptr<TFileManager> FileManager;
    std::unique_ptr<TSleepInhibitor> SleepInhibitor;
    TDialogs& Dialogs;
    bool CursorSet = false;
};
