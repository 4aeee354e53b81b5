#pragma once
// Support for the tests of the window: scripted dialogs and a window with a converter folder.
#include "app/Dialogs.h"
#include "app/MOVUnit.h"
#include "tests/support/BatchSupport.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QList>
#include <QProcess>
#include <QTimer>
#include <array>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QToolButton;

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
    // Recorded as a message with its Yes button offered as an action; answered as one.
    bool AskChoice(QWidget* Owner, const QString& Text, const QString& Caption, const QString& Yes,
                   const QString& No) override;
    QStringList OpenFiles(QWidget* Owner, const TOpenFileOptions& Options) override;
    bool BrowseFolder(QWidget* Owner, const QString& Title, const QString& Folder, QString& Chosen) override;
    void OpenUrl(const QUrl& Address) override;
};

// The window's components, found by their names as a user's tools find them: those outside
// the pages, and each page's by the names of the page table.
struct TFormParts {
    explicit TFormParts(const TMOVForm& Form);
#define TAVRELO_DECLARE_PART(Type, Name) Type* Name = nullptr;
    TAVRELO_FORM_COMPONENTS(TAVRELO_DECLARE_PART)
#undef TAVRELO_DECLARE_PART
    std::array<TPageParts, DirectionCount> Pages;
    const TPageParts& Page(TDirection Direction) const { return Pages[std::size_t(Direction)]; }
    // The controls a batch locks: the page control and every page's buttons.
    QList<QWidget*> LockedControls() const;

    // The two pages' buttons and lists by their own names, as the tests speak of them.
    QToolButton* MOVAddToolButton = nullptr;
    QToolButton* MOVDelToolButton = nullptr;
    QToolButton* MOVConvertToolButton = nullptr;
    QTableView* MOVListView = nullptr;
    QToolButton* WMVAddToolButton = nullptr;
    QToolButton* WMVDelToolButton = nullptr;
    QToolButton* WMVtoMOVToolButton = nullptr;
    QTableView* WMVListView = nullptr;
};
inline TFormParts Parts(const TMOVForm& Form) { return TFormParts(Form); }

// The file names in a list, row by row.
QStringList ListedVideos(const QTableView* List);

// "{in}" in a text stands for Folder.
QString InFolder(QString Text, const QString& Folder);
QStringList InFolder(QStringList Texts, const QString& Folder);

// Why Button's caption is not drawn whole at its font (shortened, or cut by the button's
// edges), or nothing when it is.
QString CaptionCut(QToolButton* Button);

// Ticks the window's batch until it is over or the time runs out; returns whether it ended.
bool RunBatch(TMOVForm& Form, int TimeoutMs = 20000);

// Shows Window and waits until it is the window the user works in, as keys and the "user is
// here" check need: at once offscreen; on Wayland once the compositor gave it the keyboard
// (Qt's Wayland plugin claims no window activation, so QTest's own wait only waits for it to
// be shown there).
bool ShowActive(QWidget& Window, int TimeoutMs = 10000);

// Another program's window over the window's, on a Wayland compositor (tavrelo-covering-window):
// it takes the keyboard as a program the user turns to does, and is granted an activation token,
// which a launcher hands to a program it starts. It tells when it gains and loses the keyboard.
class TCoveringWindow {
public:
    TCoveringWindow();
    ~TCoveringWindow();
    TCoveringWindow(const TCoveringWindow&) = delete;
    TCoveringWindow& operator=(const TCoveringWindow&) = delete;
    // Opens the window; true once it is up, with the keyboard and a token.
    bool Open();
    QString Token() const;
    bool HasKeyboard() const;

private:
    QProcess Process;
    QStringList Lines;
};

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
    // The file its converter writes now for the output Name (hidden until it is whole).
    QString Written(const QString& Name) const
    {
        return Form && Form->Batch() ? WrittenFile(*Form->Batch(), Name) : Output(Name);
    }
};

// What files added to the window should leave: the names in each list ("{in}" standing for the
// fixture's input folder), the page shown, the last WMV row selected when there is one, and
// the one message shown (empty: none).
void CompareAddedFiles(const TWindowFixture& Fixture, const QStringList& MOVRows, const QStringList& WMVRows,
                       int Page, const QString& Message);

// Runs Act on the modal dialog of type T as soon as it is up, as a user answering it. Should
// none come, every open dialog is rejected after TimeoutMs, so that a test fails instead of
// hanging in a modal loop. The answer tells whether Act ran. The poll's timer is named
// "DialogPoll", so that a test can end the ones left over.
template <class T>
std::shared_ptr<bool> WhenShown(std::function<void(T*)> Act, int TimeoutMs = 10000)
{
    auto Acted = std::make_shared<bool>(false);
    auto* Poll = new QTimer(qApp);
    Poll->setObjectName(QStringLiteral("DialogPoll"));
    auto Clock = std::make_shared<QElapsedTimer>();
    Clock->start();
    QObject::connect(Poll, &QTimer::timeout, Poll, [=] {
        T* Dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (Dialog && Dialog->isVisible()) {
            Poll->stop();
            Poll->deleteLater();
            *Acted = true;
            Act(Dialog);
        } else if (Clock->elapsed() > TimeoutMs) {
            Poll->stop();
            Poll->deleteLater();
            for (QWidget* Window : QApplication::topLevelWidgets())
                if (auto* Open = qobject_cast<QDialog*>(Window); Open && Open->isVisible())
                    Open->reject();
        }
    });
    Poll->start(20);
    return Acted;
}

// A journal in JournalDir of a batch of two rows (a.mov, b.mov) into the folders' output folder,
// the first at work when the program ended: the start's recovery box asks for it.
bool WriteCutOffJournal(TBatchFolders& Folders, const QString& JournalDir);
