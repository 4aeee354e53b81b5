// The real dialogs, shown by Qt and answered here as a user would: typing into the file
// dialog's name field and pressing Enter, or Escape to cancel.
#include "tests/support/WindowSupport.h"

#include "app/Dialogs.h"
#include "app/MOVUnit.h"
#include "app/VideoListRows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QScreen>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <optional>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {
constexpr int DialogTimeoutMs = 10000;

QLineEdit* NameField(QFileDialog* Dialog)
{
    return Dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

// Types Text into the name field and presses Enter, as a user does.
void TypeAndEnter(QFileDialog* Dialog, const QString& Text)
{
    QLineEdit* Field = NameField(Dialog);
    if (!Field) {
        Dialog->reject();
        return;
    }
    Field->setFocus();
    Field->setText(Text);
    QTest::keyClick(Field, Qt::Key_Return);
}

// What a file dialog was set up with, noted while it was open.
struct TFileDialogState {
    QString Title;
    QString Directory;
    QWidget* Parent = nullptr;
    bool Modal = false;
    bool NonNative = false;
    bool DirectoriesOnly = false;
    QFileDialog::FileMode Mode = QFileDialog::AnyFile;
    QFileDialog::AcceptMode Accept = QFileDialog::AcceptSave;
    QStringList Filters;
    QString DefaultSuffix;
};

TFileDialogState StateOf(QFileDialog* Dialog)
{
    TFileDialogState State;
    State.Title = Dialog->windowTitle();
    State.Directory = Dialog->directory().absolutePath();
    State.Parent = Dialog->parentWidget();
    State.Modal = Dialog->isModal();
    State.NonNative = Dialog->testOption(QFileDialog::DontUseNativeDialog);
    State.DirectoriesOnly = Dialog->testOption(QFileDialog::ShowDirsOnly);
    State.Mode = Dialog->fileMode();
    State.Accept = Dialog->acceptMode();
    State.Filters = Dialog->nameFilters();
    State.DefaultSuffix = Dialog->defaultSuffix();
    return State;
}

struct TMessageBoxState {
    QString Title;
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QWidget* Parent = nullptr;
    bool Modal = false;
    QList<QMessageBox::StandardButton> Buttons;
};

// Notes the message box and presses its OK button.
std::shared_ptr<bool> WhenMessageShown(TMessageBoxState& State)
{
    return WhenShown<QMessageBox>([&State](QMessageBox* Box) {
        State.Title = Box->windowTitle();
        State.Text = Box->text();
        State.Icon = Box->icon();
        State.Parent = Box->parentWidget();
        State.Modal = Box->isModal();
        for (QAbstractButton* Button : Box->buttons())
            State.Buttons << Box->standardButton(Button);
        if (QAbstractButton* Ok = Box->button(QMessageBox::Ok))
            QTest::mouseClick(Ok, Qt::LeftButton);
        else
            Box->reject();
    });
}

const TOpenFileOptions MovOptions{{QStringLiteral("MOV Files (*.mov)"), QStringLiteral("All Files (*)")},
                                  QStringLiteral("mov")};
const TOpenFileOptions WmvOptions{{QStringLiteral("WMV Files (*.wmv)"), QStringLiteral("All Files (*)")},
                                  QStringLiteral("wmv")};
}

class TRealDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void BrowseFolderOpensAtFolder();
    void BrowseFolderAtAGoneFolderOpensAtItsParent();
    void BrowseFolderReturnsChosenFolder_data();
    void BrowseFolderReturnsChosenFolder();
    void BrowseFolderCancelled();
    void OpenFilesReturnsTypedName_data();
    void OpenFilesReturnsTypedName();
    void OpenFilesPicksSeveral_data();
    void OpenFilesPicksSeveral();
    void OpenFilesCancelled();
    void ShowMessageShowsOneOkButton_data();
    void ShowMessageShowsOneOkButton();
    void AskMessageOffersItsAction_data();
    void AskMessageOffersItsAction();
    void ConvertAsksForFolderInRealDialog_data();
    void ConvertAsksForFolderInRealDialog();
    void ALongListOfLeftOutFilesStaysOnScreen();
    void PauseWhileAFailureBoxIsOpen_data();
    void PauseWhileAFailureBoxIsOpen();
    void TheEndIsClearBehindItsBoxes_data();
    void TheEndIsClearBehindItsBoxes();

private:
    std::unique_ptr<QTemporaryDir> Work;
    std::unique_ptr<QWidget> Owner;
    QString Path(const QString& Name) const { return Work->filePath(Name); }
    std::optional<TFileDialogState> BrowseFolderAndCancel(const QString& Title, const QString& Folder);
};

// Opens the real folder dialog, notes how it was set up, and cancels it; nothing when it never showed.
std::optional<TFileDialogState> TRealDialogsTest::BrowseFolderAndCancel(const QString& Title, const QString& Folder)
{
    TQtDialogs Dialogs;
    TFileDialogState State;
    const auto Acted = WhenShown<QFileDialog>([&State](QFileDialog* Dialog) {
        State = StateOf(Dialog);
        Dialog->reject();
    });
    QString Chosen;
    Dialogs.BrowseFolder(Owner.get(), Title, Folder, Chosen);
    if (!*Acted)
        return std::nullopt;
    return State;
}

void TRealDialogsTest::init()
{
    Work = std::make_unique<QTemporaryDir>();
    QVERIFY(Work->isValid());
    for (const char* Folder : {"start", "start/sub folder", "other place"})
        QVERIFY(QDir().mkpath(Path(QString::fromLatin1(Folder))));
    WriteFile(Path(QStringLiteral("start/existing.mov")), "x");
    WriteFile(Path(QStringLiteral("start/noextension")), "x");
    Owner = std::make_unique<QWidget>();
    Owner->show();
    QVERIFY(QTest::qWaitForWindowExposed(Owner.get()));
}

void TRealDialogsTest::cleanup()
{
    // A watch left by a failed test must not act on the next test's dialogs.
    qDeleteAll(qApp->findChildren<QTimer*>(QStringLiteral("DialogPoll")));
    Owner.reset();
    Work.reset();
}

void TRealDialogsTest::BrowseFolderOpensAtFolder()
{
    const std::optional<TFileDialogState> Shown =
        BrowseFolderAndCancel(QStringLiteral("Select folder to save WMV files."), Path("start"));
    QVERIFY(Shown);
    const TFileDialogState& State = *Shown;
    QCOMPARE(State.Title, QStringLiteral("Select folder to save WMV files."));
    QCOMPARE(State.Directory, Path("start"));
    QCOMPARE(State.Parent, Owner.get());
    QVERIFY(State.Modal);
    QVERIFY(State.NonNative);
    QCOMPARE(State.Mode, QFileDialog::Directory);
    QVERIFY(State.DirectoriesOnly);
}

void TRealDialogsTest::BrowseFolderAtAGoneFolderOpensAtItsParent()
{
    // The folder of a typed name that does not exist, or a folder deleted since.
    const std::optional<TFileDialogState> Shown =
        BrowseFolderAndCancel(QStringLiteral("Select folder to save MOV files."), Path("start/gone/deeper"));
    QVERIFY(Shown);
    QCOMPARE(Shown->Directory, Path("start"));
}

void TRealDialogsTest::BrowseFolderReturnsChosenFolder_data()
{
    QTest::addColumn<QString>("Typed"); // relative to the work folder when not absolute
    QTest::addColumn<QString>("Expected");
    // Accepted at once: the folder it opened at is the answer.
    QTest::newRow("nothing typed") << QString() << QStringLiteral("start");
    QTest::newRow("another folder") << QStringLiteral("@other place") << QStringLiteral("other place");
    QTest::newRow("subfolder by its name") << QStringLiteral("sub folder") << QStringLiteral("start/sub folder");
    QTest::newRow("subfolder by its path") << QStringLiteral("@start/sub folder")
                                           << QStringLiteral("start/sub folder");
    QTest::newRow("root") << QStringLiteral("/") << QStringLiteral("/");
}

void TRealDialogsTest::BrowseFolderReturnsChosenFolder()
{
    QFETCH(QString, Typed);
    QFETCH(QString, Expected);
    // "@" stands for the work folder, which is known only now.
    if (Typed.startsWith(u'@'))
        Typed = Path(Typed.mid(1));
    if (Expected != QStringLiteral("/"))
        Expected = Path(Expected);

    TQtDialogs Dialogs;
    const auto Acted = WhenShown<QFileDialog>([&Typed](QFileDialog* Dialog) { TypeAndEnter(Dialog, Typed); });
    QString Chosen = QStringLiteral("unchanged");
    const bool Answer = Dialogs.BrowseFolder(Owner.get(), QStringLiteral("Choose"), Path("start"), Chosen);
    QVERIFY(*Acted);
    QVERIFY(Answer);
    QCOMPARE(Chosen, Expected);
}

void TRealDialogsTest::BrowseFolderCancelled()
{
    TQtDialogs Dialogs;
    const auto Acted = WhenShown<QFileDialog>([this](QFileDialog* Dialog) {
        // Something typed, then Escape: nothing is taken.
        NameField(Dialog)->setText(Path("other place"));
        QTest::keyClick(Dialog, Qt::Key_Escape);
    });
    QString Chosen = QStringLiteral("unchanged");
    QVERIFY(!Dialogs.BrowseFolder(Owner.get(), QStringLiteral("Choose"), Path("start"), Chosen));
    QVERIFY(*Acted);
    QCOMPARE(Chosen, QStringLiteral("unchanged"));
}

void TRealDialogsTest::OpenFilesReturnsTypedName_data()
{
    QTest::addColumn<bool>("Wmv");
    QTest::addColumn<QString>("Typed"); // in the work folder's "start"
    QTest::addColumn<QString>("Expected");
    QTest::newRow("new name gets the suffix") << false << "new clip" << "new clip.mov";
    QTest::newRow("new name gets its page's suffix") << true << "new clip" << "new clip.wmv";
    QTest::newRow("new name with the suffix") << false << "new.mov" << "new.mov";
    QTest::newRow("new name with another suffix") << false << "new.avi" << "new.avi";
    QTest::newRow("dot inside the name") << false << "holiday.2024" << "holiday.2024";
    QTest::newRow("existing file") << false << "existing.mov" << "existing.mov";
    // Qt adds the suffix to any name without a dot, even one that exists as typed.
    QTest::newRow("existing file without a dot") << false << "noextension" << "noextension.mov";
}

void TRealDialogsTest::OpenFilesReturnsTypedName()
{
    QFETCH(bool, Wmv);
    QFETCH(QString, Typed);
    QFETCH(QString, Expected);
    const TOpenFileOptions& Options = Wmv ? WmvOptions : MovOptions;

    TQtDialogs Dialogs;
    TFileDialogState State;
    const QString Full = Path(QStringLiteral("start/") + Typed);
    const auto Acted = WhenShown<QFileDialog>([&State, &Full](QFileDialog* Dialog) {
        State = StateOf(Dialog);
        TypeAndEnter(Dialog, Full);
    });
    const QStringList Files = Dialogs.OpenFiles(Owner.get(), Options);
    QVERIFY(*Acted);
    QCOMPARE(Files, QStringList{Path(QStringLiteral("start/") + Expected)});
    QCOMPARE(State.Filters, Options.Filters);
    QCOMPARE(State.DefaultSuffix, Options.DefaultSuffix);
    QCOMPARE(State.Mode, QFileDialog::AnyFile);
    QCOMPARE(State.Accept, QFileDialog::AcceptOpen);
    QCOMPARE(State.Parent, Owner.get());
    QVERIFY(State.Modal);
    QVERIFY(State.NonNative);
}

// Several files picked at once come back in the order they were picked, whether typed in
// quotes or chosen in the list with Ctrl held.
void TRealDialogsTest::OpenFilesPicksSeveral_data()
{
    QTest::addColumn<bool>("Click");
    QTest::newRow("typed in quotes") << false;
    QTest::newRow("clicked with Ctrl") << true;
}

void TRealDialogsTest::OpenFilesPicksSeveral()
{
    QFETCH(bool, Click);
    const QStringList Names{"c.mov", "a.mov", "b.mov"};
    QStringList Expected;
    for (const QString& Name : Names)
        Expected << WriteFile(Path(QStringLiteral("start/") + Name), "x");
    TQtDialogs Dialogs;
    const QString Start = Path("start");
    const auto Acted = WhenShown<QFileDialog>([&](QFileDialog* Dialog) {
        Dialog->setDirectory(Start);
        if (!Click) {
            TypeAndEnter(Dialog, QStringLiteral("\"c.mov\" \"a.mov\" \"b.mov\""));
            return;
        }
        auto* View = Dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
        auto* Model = View ? qobject_cast<QFileSystemModel*>(View->model()) : nullptr;
        if (!Model) {
            Dialog->reject();
            return;
        }
        // The folder is read in the background: wait until its files are listed.
        QElapsedTimer Clock;
        Clock.start();
        while (Model->rowCount(Model->index(Start)) < 5 && Clock.elapsed() < DialogTimeoutMs)
            QTest::qWait(10);
        QTest::qWait(50);
        for (int Index = 0; Index < Names.size(); ++Index) {
            const QRect Cell = View->visualRect(Model->index(Start + u'/' + Names.at(Index)));
            QTest::mouseClick(View->viewport(), Qt::LeftButton, Index == 0 ? Qt::NoModifier : Qt::ControlModifier,
                              Cell.center());
        }
        QTest::keyClick(View, Qt::Key_Return);
    });
    const QStringList Files = Dialogs.OpenFiles(Owner.get(), MovOptions);
    QVERIFY(*Acted);
    QCOMPARE(Files, Expected);
}

void TRealDialogsTest::OpenFilesCancelled()
{
    TQtDialogs Dialogs;
    const auto Acted = WhenShown<QFileDialog>([this](QFileDialog* Dialog) {
        NameField(Dialog)->setText(Path("start/existing.mov"));
        QTest::keyClick(Dialog, Qt::Key_Escape);
    });
    QVERIFY(Dialogs.OpenFiles(Owner.get(), MovOptions).isEmpty());
    QVERIFY(*Acted);
}

void TRealDialogsTest::ShowMessageShowsOneOkButton_data()
{
    QTest::addColumn<TMessageIcon>("Icon");
    QTest::addColumn<QMessageBox::Icon>("Shown");
    QTest::newRow("error") << TMessageIcon::Error << QMessageBox::Critical;
    QTest::newRow("information") << TMessageIcon::Information << QMessageBox::Information;
}

void TRealDialogsTest::ShowMessageShowsOneOkButton()
{
    QFETCH(TMessageIcon, Icon);
    QFETCH(QMessageBox::Icon, Shown);
    TQtDialogs Dialogs;
    TMessageBoxState State;
    const auto Acted = WhenMessageShown(State);
    Dialogs.ShowMessage(Owner.get(), QStringLiteral("Directory \"/a b\" don't exists."), QStringLiteral("ERROR"), Icon);
    QVERIFY(*Acted);
    QCOMPARE(State.Title, QStringLiteral("ERROR"));
    QCOMPARE(State.Text, QStringLiteral("Directory \"/a b\" don't exists."));
    QCOMPARE(State.Icon, Shown);
    QCOMPARE(State.Parent, Owner.get());
    QVERIFY(State.Modal);
    QCOMPARE(State.Buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
}

void TRealDialogsTest::AskMessageOffersItsAction_data()
{
    QTest::addColumn<QString>("Answer");
    QTest::addColumn<bool>("Chosen");
    QTest::newRow("Open Folder") << "Open Folder" << true;
    QTest::newRow("OK") << "OK" << false;
    // Esc and the close button act as OK.
    QTest::newRow("Esc") << "Esc" << false;
    QTest::newRow("close button") << "close" << false;
}

// The completion box: OK, the default, beside one more button that answers true.
void TRealDialogsTest::AskMessageOffersItsAction()
{
    QFETCH(QString, Answer);
    QFETCH(bool, Chosen);
    TQtDialogs Dialogs;
    QStringList Buttons;
    bool OkIsDefault = false;
    bool StillOpen = false;
    const auto Acted = WhenShown<QMessageBox>([&](QMessageBox* Box) {
        for (QAbstractButton* Button : Box->buttons())
            Buttons << Button->text().remove(u'&');
        OkIsDefault = static_cast<QAbstractButton*>(Box->defaultButton()) == Box->button(QMessageBox::Ok);
        // A box that stays open is closed after a while, so that the test fails instead of hanging.
        QTimer::singleShot(2000, Box, [&StillOpen, Box] {
            StillOpen = true;
            Box->button(QMessageBox::Ok)->click();
        });
        if (Answer == QStringLiteral("Esc")) {
            QTest::keyClick(Box, Qt::Key_Escape);
            return;
        }
        if (Answer == QStringLiteral("close")) {
            Box->close();
            return;
        }
        for (QAbstractButton* Button : Box->buttons())
            if (Button->text().remove(u'&') == Answer)
                QTest::mouseClick(Button, Qt::LeftButton);
    });
    const bool Answered = Dialogs.AskMessage(Owner.get(), QStringLiteral("Done."), QStringLiteral("INFORMATION"),
                                             TMessageIcon::Information, QStringLiteral("Open Folder"));
    QVERIFY(*Acted);
    QVERIFY(!StillOpen);
    Buttons.sort();
    QCOMPARE(Buttons, (QStringList{"OK", "Open Folder"}));
    QVERIFY(OkIsDefault);
    QCOMPARE(Answered, Chosen);
}

// 300 names that are not there: the message box and its OK button stay on the screen, and its
// details name every file.
void TRealDialogsTest::ALongListOfLeftOutFilesStaysOnScreen()
{
    QStringList Names;
    for (int Number = 1; Number <= 300; ++Number)
        Names << Path(QStringLiteral("start/gone-%1.mov").arg(Number));
    TQtDialogs Dialogs;
    TMOVForm Form(Dialogs);
    Form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Form));
    QRect Box;
    QRect Ok;
    QString Details;
    const auto Acted = WhenShown<QMessageBox>([&](QMessageBox* Shown) {
        Box = Shown->frameGeometry();
        QAbstractButton* Button = Shown->button(QMessageBox::Ok);
        Ok = Button ? QRect(Button->mapToGlobal(QPoint(0, 0)), Button->size()) : QRect();
        Details = Shown->detailedText();
        Shown->accept();
    });

    Form.AddFilesFromCommandLine(Names);

    QVERIFY(*Acted);
    const QRect Screen = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(Box.height() <= Screen.height(),
             qPrintable(QStringLiteral("%1 high on a screen %2 high").arg(Box.height()).arg(Screen.height())));
    QVERIFY(!Ok.isEmpty());
    QVERIFY(Screen.contains(Ok));
    for (const QString& Name : Names)
        QVERIFY2(Details.contains(Name + u'\n') || Details.endsWith(Name), qPrintable(Name));
}

void TRealDialogsTest::ConvertAsksForFolderInRealDialog_data()
{
    QTest::addColumn<bool>("Cancel");
    QTest::newRow("folder typed") << false;
    QTest::newRow("cancelled") << true;
}

// The window with the real dialogs: a file added through the open dialog, then Convert asks
// for the folder in the folder dialog, which opens where the file is.
void TRealDialogsTest::ConvertAsksForFolderInRealDialog()
{
    QFETCH(bool, Cancel);
    const QString AppDir = Path(QStringLiteral("program/"));
    QVERIFY(QDir().mkpath(AppDir));
    // Writes its output, the last argument (a look at the input first has one of its own), and ends.
    // A whole video, as the program checks its outputs.
    WriteFakeConverter(AppDir, "printf 'size=       1kB time=00:00:00.30\\n'\nfor Last; do :; done\n"
                               "cat " + ShellQuoted(CheckableClip(QStringLiteral(".wmv"))) + " > \"$Last\"\n");
    const QString Clip = WriteFile(Path(QStringLiteral("start/clip.mov")), "not really a clip");
    const QString Outputs = Path(QStringLiteral("other place"));

    TQtDialogs Dialogs;
    TMOVForm Form(Dialogs);
    Form.SetProgramFolder(AppDir);
    Form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Form));

    const auto Opened = WhenShown<QFileDialog>([&Clip](QFileDialog* Dialog) { TypeAndEnter(Dialog, Clip); });
    QTest::mouseClick(Parts(Form).MOVAddToolButton, Qt::LeftButton);
    QVERIFY(*Opened);
    QCOMPARE(Parts(Form).MOVListView->model()->rowCount(), 1);
    QCOMPARE(RowText(Parts(Form).MOVListView, 0, VideoColumn), Clip);

    TFileDialogState State;
    const auto Asked = WhenShown<QFileDialog>([&](QFileDialog* Dialog) {
        State = StateOf(Dialog);
        if (Cancel)
            QTest::keyClick(Dialog, Qt::Key_Escape);
        else
            TypeAndEnter(Dialog, Outputs);
    });
    QTest::mouseClick(Parts(Form).MOVConvertToolButton, Qt::LeftButton);
    QVERIFY(*Asked);
    QCOMPARE(State.Title, QStringLiteral("Select folder to save WMV files."));
    QCOMPARE(State.Directory, Path(QStringLiteral("start")));
    QCOMPARE(State.Parent, &Form);

    if (Cancel) {
        QVERIFY(!Form.IsBusy());
        QCOMPARE(Form.Batch(), nullptr); // no output named, no converter started
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        return;
    }
    QCOMPARE(Form.OutputFolder(), Outputs);
    QVERIFY(Form.IsBusy());
    QVERIFY(Form.Batch() && Form.Batch()->IsBusy());
    QCOMPARE(Form.Batch()->OutputFile(0), Outputs + QStringLiteral("/clip.wmv"));
    QVERIFY(!Form.Batch()->RunningProcessIds().isEmpty());

    // The batch ends with its message in a real message box, answered with OK.
    TMessageBoxState Message;
    const auto Told = WhenMessageShown(Message);
    QTRY_VERIFY_WITH_TIMEOUT(*Told && !Form.IsBusy(), 20000);
    QCOMPARE(Message.Text, QStringLiteral("Success conversion, Output files save in the output folder."));
    QCOMPARE(Message.Title, QStringLiteral("INFORMATION"));
    QCOMPARE(Message.Icon, QMessageBox::Information);
    QCOMPARE(Message.Parent, &Form);
    QCOMPARE(RowText(Parts(Form).MOVListView, 0, OutputColumn), Outputs + QStringLiteral("/clip.wmv"));
}

void TRealDialogsTest::PauseWhileAFailureBoxIsOpen_data()
{
    QTest::addColumn<bool>("Stop");
    QTest::newRow("resumed after the box") << false;
    QTest::newRow("stopped while the box is open") << true;
}

// The user presses Pause while the first row's failure box is open in Qt's own box, just after
// the second row's converter has ended: the converter still at work is held, the ended one is
// finished and no other starts in its place, and answering the box leaves the batch paused.
// Resume goes on to the end; Stop, with the box still open, leaves no converter and no cut-off
// output.
void TRealDialogsTest::PauseWhileAFailureBoxIsOpen()
{
    QFETCH(bool, Stop);
    TBatchFolders Folders;
    WriteBehavingConverter(Folders.ConverterDir);
    TQtDialogs Dialogs;
    TMOVForm Form(Dialogs);
    Form.SetProgramFolder(Folders.ConverterDir);
    Form.SetBatchOptions({2, 100});
    for (const char* Name : {"fail-a.mov", "gate-b.mov", "ticking-c.mov", "ticking-d.mov"})
        Form.AddMOVFile(Folders.Input(QLatin1String(Name)), true);
    Form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Form));
    const TFormParts Part(Form);
    const auto Held = [](pid_t Leader) {
        const QList<pid_t> Members = ProcessGroup(Leader);
        return !Members.isEmpty() && std::all_of(Members.begin(), Members.end(), IsHeld);
    };
    const auto OutputColumn = [&] {
        QStringList Outputs;
        for (int Row = 0; Row < Part.MOVListView->model()->rowCount(); ++Row)
            Outputs << RowText(Part.MOVListView, Row, ::OutputColumn);
        return Outputs;
    };
    // How the batch stands, as the user sees it and as the system tells of its converters.
    pid_t C = 0;
    const auto Standing = [&] {
        TBatchRun* Batch = Form.Batch();
        return QStringList{Batch->IsPaused() ? "paused" : "going", Part.PauseToolButton->text(),
                           Part.StatusBar->ProgressText().endsWith(QStringLiteral("paused")) ? "says paused" : "says nothing",
                           QStringLiteral("%1 at work").arg(Batch->RunningCount()),
                           Held(C) ? "c held" : "c not held"};
    };
    const QStringList PausedWithC{"paused", "Resume", "says paused", "1 at work", "c held"};

    QStringList Boxes;
    QStringList InTheBox;
    const auto Answered = WhenShown<QMessageBox>([&](QMessageBox* Box) {
        Boxes << Box->text();
        const QList<qint64> Running = Form.Batch()->RunningProcessIds();
        if (Running.size() != 2)
            return Box->button(QMessageBox::Ok)->click();
        const auto B = pid_t(Running.at(0));
        C = pid_t(Running.at(1));
        // The second row's converter ends; the batch has not looked yet when Pause is pressed.
        Folders.Open(QStringLiteral("gate-b.mov"));
        QElapsedTimer Clock;
        Clock.start();
        while (ProcessState(B) != 'Z' && ProcessState(B) != 0 && Clock.elapsed() < 10000)
            ::usleep(1000);
        QTest::mouseClick(Part.PauseToolButton, Qt::LeftButton);
        // The ended converter is noticed meanwhile.
        if (!QTest::qWaitFor([&] { return !Form.Batch()->RunningProcessIds().contains(B); }, 10000))
            qWarning("the ended converter was not noticed"); // "1 at work" below fails then
        QTest::qWait(200);
        InTheBox = Standing();
        InTheBox << OutputColumn().join(u'|');
        if (Stop)
            QTest::mouseClick(Part.StopToolButton, Qt::LeftButton);
        QTest::mouseClick(Box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    const auto Asked = WhenShown<QFileDialog>([&](QFileDialog* Dialog) { TypeAndEnter(Dialog, Folders.OutputDir); });
    QTest::mouseClick(Part.MOVConvertToolButton, Qt::LeftButton);
    QVERIFY(*Asked);
    QTRY_VERIFY_WITH_TIMEOUT(*Answered && !QApplication::activeModalWidget(), 20000);
    QCOMPARE(Boxes, QStringList{"Can't decode file."});
    const QString MadeB = Folders.Output(QStringLiteral("gate-b.wmv"));
    if (Stop) {
        QCOMPARE(InTheBox, PausedWithC + QStringList{"|" + MadeB + "||"}); // made: shown at once
        QVERIFY(!Form.IsBusy());
        QVERIFY(WaitUntil([&] { return ChildProcesses().isEmpty() && ProcessGroup(C).isEmpty(); }));
        QCOMPARE(QDir(Folders.OutputDir).entryList(QDir::Files), QStringList{"gate-b.wmv"});
        QCOMPARE(OutputColumn(), (QStringList{"", MadeB, "", ""}));
        QTest::qWait(300);
        QCOMPARE(Boxes.size(), 1); // nothing more is said
        QCOMPARE(Part.StatusBar->Panel(0).Text, QString());
        return;
    }
    QCOMPARE(InTheBox, PausedWithC + QStringList{"|" + MadeB + "||"}); // made: shown at once
    // The box answered, the second row's result is shown and the batch stays paused.
    const QString PartOfC = Folders.Output(QStringLiteral("ticking-c.wmv"));
    // What a converter writes now: under a hidden name until it is whole.
    const auto Written = [&](const char* Name) { return QFileInfo(WrittenFile(*Form.Batch(), Name)).size(); };
    const qint64 SizeOfC = Written("ticking-c.wmv");
    QTest::qWait(400);
    QCOMPARE(Standing(), PausedWithC);
    QCOMPARE(Written("ticking-c.wmv"), SizeOfC);
    QCOMPARE(OutputColumn(), (QStringList{"", MadeB, "", ""}));

    TMessageBoxState Done;
    const auto Told = WhenMessageShown(Done);
    QTest::mouseClick(Part.PauseToolButton, Qt::LeftButton);
    QCOMPARE(Part.PauseToolButton->text(), QStringLiteral("Pause"));
    const QString MadeD = Folders.Output(QStringLiteral("ticking-d.wmv"));
    QVERIFY(WaitUntil([&] { return Written("ticking-c.wmv") > SizeOfC && Written("ticking-d.wmv") > 0; }));
    WriteFile(Folders.Root.filePath(QStringLiteral("end")));
    QTRY_VERIFY_WITH_TIMEOUT(*Told && !Form.IsBusy(), 20000);
    QCOMPARE(Done.Text, QStringLiteral("Success conversion, Output files save in the output folder."));
    QCOMPARE(OutputColumn(), (QStringList{"", MadeB, PartOfC, MadeD}));
    QCOMPARE(ChildProcesses(), QList<pid_t>());
}

QTEST_MAIN(TRealDialogsTest)
#include "tst_realdialogs.moc"

void TRealDialogsTest::TheEndIsClearBehindItsBoxes_data()
{
    QTest::addColumn<QStringList>("Names");
    QTest::addColumn<QStringList>("Boxes");
    const QString Done = QStringLiteral("Success conversion, Output files save in the output folder.");
    const QString Failed = QStringLiteral("Can't decode file.");
    QTest::newRow("the success box") << QStringList{"a.mov", "slow-b.mov"} << QStringList{Done};
    QTest::newRow("the last row's failure box") << QStringList{"slow-a.mov", "fail-b.mov"} << QStringList{Failed};
    // Row 0 fails last: its box and the success box come once the work is over.
    QTest::newRow("the boxes of rows done behind a slow one")
        << QStringList{"slow-a.mov", "fail-b.mov", "c.mov"} << QStringList{Failed, Done};
}

// When the work of a batch ends, the status panel is cleared before any box of it opens, in
// Qt's own boxes: no status line, fill, count, Pause or Stop stands behind them.
void TRealDialogsTest::TheEndIsClearBehindItsBoxes()
{
    QFETCH(QStringList, Names);
    QFETCH(QStringList, Boxes);
    TBatchFolders Folders;
    WriteBehavingConverter(Folders.ConverterDir);
    TQtDialogs Dialogs;
    TMOVForm Form(Dialogs);
    Form.SetProgramFolder(Folders.ConverterDir);
    Form.SetBatchOptions({3, 100});
    for (const QString& Name : Names)
        Form.AddMOVFile(Folders.Input(Name), true);
    Form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Form));
    const TFormParts Part(Form);
    QStringList Shown;
    QStringList Behind;
    std::function<void(QMessageBox*)> Answer = [&](QMessageBox* Box) {
        Shown << Box->text();
        Behind << QStringList{Part.StatusBar->Panel(0).Text, Part.StatusBar->ProgressText(),
                              Part.StatusBar->Progress() ? "filled" : "",
                              Part.PauseToolButton->isVisible() || Part.StopToolButton->isVisible() ? "buttons" : ""}
                      .join(u'|');
        QTest::mouseClick(Box->buttons().constFirst(), Qt::LeftButton);
        if (Shown.size() < Boxes.size())
            WhenShown<QMessageBox>(Answer);
    };
    const auto First = WhenShown<QMessageBox>(Answer);
    const auto Asked = WhenShown<QFileDialog>([&](QFileDialog* Dialog) { TypeAndEnter(Dialog, Folders.OutputDir); });
    QTest::mouseClick(Part.MOVConvertToolButton, Qt::LeftButton);
    QVERIFY(*Asked);
    QTRY_VERIFY_WITH_TIMEOUT(*First && !Form.IsBusy() && !QApplication::activeModalWidget(), 20000);
    QCOMPARE(Shown, Boxes);
    QCOMPARE(Behind, QStringList(Boxes.size(), QStringLiteral("|||")));
}
