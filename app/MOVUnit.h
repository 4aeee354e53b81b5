#pragma once
#include "app/DesktopBus.h"
#include "app/Dialogs.h"
#include "app/SleepInhibitor.h"
#include "app/StatusBar.h"
#include "batch/BatchRun.h"
#include "batch/Direction.h"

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
class QToolButton;

// The window's components, each as its type and name. The window names each component as
// itself, so that assistive tools and tests find it by that name.
#define TAVRELO_FORM_COMPONENTS(Component) \
    Component(TStatusBar, StatusBar) \
    Component(QTabWidget, PageControl) \
    Component(QWidget, TabSheet1) \
    Component(QFrame, CoolBar) \
    Component(QWidget, ToolBar) \
    Component(QToolButton, MOVAddToolButton) \
    Component(QWidget, ToolButton3) \
    Component(QToolButton, MOVDelToolButton) \
    Component(QWidget, ToolButton5) \
    Component(QToolButton, MOVConvertToolButton) \
    Component(QTableView, MOVListView) \
    Component(QWidget, TabSheet2) \
    Component(QFrame, CoolBar1) \
    Component(QWidget, ToolBar1) \
    Component(QToolButton, WMVAddToolButton) \
    Component(QWidget, ToolButton7) \
    Component(QToolButton, WMVDelToolButton) \
    Component(QWidget, ToolButton9) \
    Component(QToolButton, WMVtoMOVToolButton) \
    Component(QTableView, WMVListView) \
    Component(TLinkPanel, WebPanel) \
    Component(QToolButton, StopToolButton) \
    Component(QToolButton, PauseToolButton)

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
    bool ListMenuEvent(QTableView* List, QEvent* Event);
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

protected:
    void closeEvent(QCloseEvent* Event) override;
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dragMoveEvent(QDragMoveEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;

private:
    void CreateDesign();
    QWidget* CreatePage(TDirection Direction, QFrame*& Bar, QWidget*& Tools, QToolButton*& Add, QWidget*& Gap1,
                        QToolButton*& Del, QWidget*& Gap2, QToolButton*& Convert, QTableView*& List);
    QTableView* ListOf(TDirection Direction) const;
    void ShowPaused(bool Paused);
    void AddFile(TDirection Direction, const QString& FileName, bool Select);
    bool FindItem(TDirection Direction, const QString& FileName);
    // The add step of files from outside the dialogs: each to the list of its kind, the page
    // of the first shown, one message for those left out.
    void AddFilesByKind(const QStringList& FileNames);
    void AddClick(const TOpenFileOptions& Dialog, void (TMOVForm::*Add)(const QString&, bool));
    void DeleteClick(TDirection Direction);
    bool ListKeyDown(TDirection Direction, int Key, Qt::KeyboardModifiers Shift);
    void ConvertClick(TDirection Direction);
    // A batch over Rows of the list (all when empty) into OutputDir, the folder already checked.
    void StartBatch(TDirection Direction, const QList<int>& Rows);
    // What the batch tells, shown in the window.
    void BatchCurrentRowChanged(int Row);
    void BatchRowMade(int Row, const QString& OutputFile);
    void BatchRowFailed(int Row);
    void BatchCompleted();
    void BatchWorkDone(TBatchEnd End, const TBatchTally& Tally);
    void BatchEnded(TBatchEnd End);
    // The files made, selected in the file manager, or their folder.
    void ShowInFolder(const QString& Folder, const QStringList& Files);
    void ShowInformation(const QString& Text, TMessageIcon Icon);
    void ShowError(const QString& Text);

    // ---- components ----
#define TAVRELO_DECLARE_COMPONENT(Type, Name) Type* Name = nullptr;
    TAVRELO_FORM_COMPONENTS(TAVRELO_DECLARE_COMPONENT)
#undef TAVRELO_DECLARE_COMPONENT
    QList<QIcon> ImageList3; // tool-bar images
    QList<QIcon> ImageList5; // page tab images
    int ImageList6Height = 20; // the lists' row height
    TOpenFileOptions MOVOpenDialog;
    TOpenFileOptions WMVOpenDialog;
    TVideoListModel* MOVList = nullptr;
    TVideoListModel* WMVList = nullptr;

    // ---- own fields ----
    QString AppDir;
    QString OutputDir;
    QString FfmpegFile; // the FFmpeg behind the converter
    TBatchOptions BatchOptions;
    std::unique_ptr<TBatchRun> BatchRun;
    bool Closing = false; // the window is closing: no batch starts
    // The desktop's task bar, notifications, file manager and sleep, reached when the first
    // batch starts.
    std::unique_ptr<TLauncherEntry> LauncherEntry;
    std::unique_ptr<TDesktopNotifier> Notifier;
    std::unique_ptr<TFileManager> FileManager;
    std::unique_ptr<TSleepInhibitor> SleepInhibitor;
    // Each list's last batch folder: where its failed rows convert again.
    QString MOVBatchFolder;
    QString WMVBatchFolder;

    TDialogs& Dialogs;
    bool CursorSet = false;
};
