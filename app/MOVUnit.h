#pragma once
#include "app/Dialogs.h"
#include "app/StatusBar.h"
#include "batch/Direction.h"
#include "converter/ConverterRun.h"

#include <QIcon>
#include <QList>
#include <QMainWindow>
#include <array>
#include <cstdint>
#include <memory>

class QCloseEvent;
class QFrame;
class QSocketNotifier;
class QTabWidget;
class QTableWidget;
class QTimer;
class QToolButton;

// The one window of the program. It owns every piece of the program's state; the handlers
// bear the names of the components and events they serve. Members are open to the tests.
// Its methods are defined in app/ by concern: MOVUnit.cpp (design, resize, busy state,
// status and link), MOVUnitLists.cpp, MOVUnitBatchStart.cpp, MOVUnitConverterRun.cpp and
// MOVUnitBatchRun.cpp.
class TMOVForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMOVForm(TDialogs& Dialogs, QWidget* Parent = nullptr);
    ~TMOVForm() override;

    // ---- components ----
    TStatusBar* StatusBar;
    QTabWidget* PageControl;
    QWidget* TabSheet1;
    QFrame* CoolBar;
    QWidget* ToolBar;
    QToolButton* MOVAddToolButton;
    QWidget* ToolButton3;
    QToolButton* MOVDelToolButton;
    QWidget* ToolButton5;
    QToolButton* MOVConvertToolButton;
    QTableWidget* MOVListView;
    QWidget* TabSheet2;
    QFrame* CoolBar1;
    QWidget* ToolBar1;
    QToolButton* WMVAddToolButton;
    QWidget* ToolButton7;
    QToolButton* WMVDelToolButton;
    QWidget* ToolButton9;
    QToolButton* WMVtoMOVToolButton;
    QTableWidget* WMVListView;
    TLinkPanel* WebPanel;
    QList<QIcon> ImageList3; // tool-bar images
    QList<QIcon> ImageList5; // page tab images
    int ImageList6Height = 20; // the lists' row height
    TOpenFileOptions MOVOpenDialog;
    TOpenFileOptions WMVOpenDialog;
    QTimer* Timer;

    // ---- own fields ----
    QString AppDir;
    QString OutputDir;
    QString OutputFile;
    QString InputFile;
    QString InputName;
    std::unique_ptr<TOutputPipe> StdOutRead; // read end of the converter's output
    TUniqueFd StdInWrite;                    // the converter's standard input; never written
    quint32 ReadBufSize = 0;
    TConverterProcess ProcessInfo;           // the latest converter run, or none
    bool TimerBusy = false;
    int CurrentIndex = 0;
    QSocketNotifier* ConverterWatch = nullptr; // wakes the batch when the converter ends
    bool ExitPending = false;                // an end seen while a tick was at work
    bool Closing = false;                    // the window is closing: start nothing more
    QString FfmpegFile;                      // the FFmpeg behind the converter

    // ---- window and shell ----
    void FormCreate();
    void FormDestroy();
    void FormResize();
    void FormClose();
    void StatusBarDrawPanel(TStatusBar* Bar, int Panel, const TStatusBar::TPanelRect& Rect);
    void WebPanelClick();
    void SetStatusText(const QString& Text);
    void SetControlsEnabled(bool Enabled);
    // A batch is in progress: the controls are locked.
    bool IsBusy() const;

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
    void AddMOVFile(const QString& FileName, bool Select);
    void AddWMVFile(const QString& FileName, bool Select);
    bool FindMOVItem(const QString& FileName);
    bool FindWMVItem(const QString& FileName);
    // Files named when the program starts: each goes to the list of its kind as its Add
    // button would put it, the page of the first is shown, and one message names the files
    // that are missing or of another kind.
    void AddFilesFromCommandLine(const QStringList& FileNames);

    // ---- batch start ----
    void MOVConvertToolButtonClick();
    void WMVtoMOVToolButtonClick();
    bool CheckCodec();
    QString GetOutputFileName(const QString& FileName) const;

    // ---- converter run ----
    void StartConversion();
    QString ReadConverterOutput(TOutputPipe* Pipe);

    // ---- batch run ----
    void TimerTimer();
    void ConverterWatchActivated();

    // The direction of the active page, the one a batch works on, and its list.
    TDirection ActiveDirection() const;
    QTableWidget* ActiveList() const;
    QTableWidget* ListOf(TDirection Direction) const;

protected:
    void closeEvent(QCloseEvent* Event) override;

private:
    void CreateDesign();
    QWidget* CreatePage(TDirection Direction, QFrame*& Bar, QWidget*& Tools, QToolButton*& Add, QWidget*& Gap1,
                        QToolButton*& Del, QWidget*& Gap2, QToolButton*& Convert, QTableWidget*& List);
    void AddFile(QTableWidget* List, const QString& FileName, bool Select);
    bool FindItem(QTableWidget* List, const QString& FileName);
    void AddClick(const TOpenFileOptions& Dialog, void (TMOVForm::*Add)(const QString&, bool));
    void DeleteClick(TDirection Direction);
    bool ListKeyDown(TDirection Direction, int Key, Qt::KeyboardModifiers Shift);
    void ConvertClick(TDirection Direction);
    void WatchConverter();
    void FollowConverter(bool AtExit);
    void TickSteps(bool AtExit);
    void FinishRow();
    void StartNextRow();
    void ShowInformation(const QString& Text, TMessageIcon Icon);
    void ShowError(const QString& Text);

    TDialogs& Dialogs;
    bool CursorSet = false;
};

extern TMOVForm* MOVForm;
