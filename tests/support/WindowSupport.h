#pragma once
// Support for the tests of the window: scripted dialogs and a window with a converter folder.
#include "app/Dialogs.h"
#include "tests/support/TestSupport.h"

#include <QList>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QFrame;
class QTabWidget;
class QTableWidget;
class QToolButton;
class QWidget;
class TLinkPanel;
class TMOVForm;
class TStatusBar;

// A message the window showed.
struct TShownMessage {
    QString Text;
    QString Caption;
    TMessageIcon Icon;
    QString Details = QString();
    bool operator==(const TShownMessage&) const = default;
};

// Dialogs that answer from a script and record what was asked and shown.
class TScriptedDialogs : public TDialogs {
public:
    std::deque<QStringList> OpenAnswers;              // empty: cancelled
    std::deque<std::optional<QString>> FolderAnswers; // nullopt: cancelled
    std::vector<TShownMessage> Messages;
    std::vector<TOpenFileOptions> OpenRequests;
    struct TFolderRequest { QString Title, Folder; };
    std::vector<TFolderRequest> FolderRequests;
    std::vector<QUrl> Urls;
    // Runs while a message is "open", as a modal loop would let events through.
    std::function<void(const TShownMessage&)> WhileMessageShown;
    // The extra buttons offered beside OK, in turn, and the answers to them (true: chosen;
    // none left: OK).
    std::vector<QString> ActionsOffered;
    std::deque<bool> ActionAnswers;
    // Runs while the folder dialog is "open", before it answers.
    std::function<void()> WhileFolderAsked;

    void ShowMessage(QWidget* Owner, const QString& Text, const QString& Caption, TMessageIcon Icon,
                     const QString& Details = QString()) override;
    bool AskMessage(QWidget* Owner, const QString& Text, const QString& Caption, TMessageIcon Icon,
                    const QString& Action) override;
    QStringList OpenFiles(QWidget* Owner, const TOpenFileOptions& Options) override;
    bool BrowseFolder(QWidget* Owner, const QString& Title, const QString& Folder, QString& Chosen) override;
    void OpenUrl(const QUrl& Address) override;
};

// The window's components, found by their names as a user's tools find them.
struct TFormParts {
    explicit TFormParts(const TMOVForm& Form);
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
};
inline TFormParts Parts(const TMOVForm& Form) { return TFormParts(Form); }

// The controls a batch locks, in the order the window locks them.
QList<QWidget*> LockedControls(const TMOVForm& Form);

// Ticks the window's batch until it is over or the time runs out; returns whether it ended.
bool RunBatch(TMOVForm& Form, int TimeoutMs = 20000);

// A window with a converter folder ("app/", its AppDir), an input and an output folder of
// its own; the converter itself is the test's to write.
struct TWindowFixture : TBatchFolders {
    TScriptedDialogs Dialogs;
    std::unique_ptr<TMOVForm> Form;

    TWindowFixture();
    ~TWindowFixture();
    // The output column of a page's list, row by row.
    QStringList OutputColumn(int Page = 0) const;
    QString StatusText() const;
};
