// The window: start-up state, busy state, status bar, link, and the two video lists.
#include "app/MOVUnit.h"
#include "platform/Files.h"
#include "batch/SizeText.h"
#include "app/VideoListRows.h"
#include "BuildSettings.h"
#include "tests/support/WindowSupport.h"

#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>

// Drives the real main window without a user: scripted dialogs stand in for the file, folder and
// message boxes, and the widgets inside are reached through Parts. A test queues the dialog
// answers it needs, clicks a button, sends a key or calls the form, then reads back the rows, the
// selection, the status bar and what the dialogs recorded. Tests share no state, since each one
// builds its own window and temporary folders. Where a slot has a twin ending in _data, Qt Test
// calls that first and then runs the slot once per row, with QFETCH reading the columns by name
// and type. Tests that need a running batch use a fake converter that just sleeps.
class TWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Reads a window that was built but not shown, so these values have to be set by construction
    // alone and may not wait for a show or layout event.
    void StartUpState()
    {
        // Declared before the form, here and in the tests below, so that it is destroyed after the
        // form that was handed it.
        TScriptedDialogs Dialogs;
        TMOVForm Form(Dialogs);
        QCOMPARE(Form.windowTitle(), QStringLiteral("Tavrelo 1.2"));
        QCOMPARE(Form.size(), QSize(522, 366));
        QCOMPARE(Parts(Form).PageControl->currentIndex(), 0);
        QCOMPARE(Parts(Form).PageControl->count(), 2);
        QCOMPARE(Parts(Form).PageControl->tabText(0), QStringLiteral(" MOV to WMV"));
        QCOMPARE(Parts(Form).PageControl->tabText(1), QStringLiteral("WMV to MOV"));
        QVERIFY(!Parts(Form).PageControl->tabIcon(0).isNull() && !Parts(Form).PageControl->tabIcon(1).isNull());
        QCOMPARE(Parts(Form).MOVListView->model()->rowCount(), 0);
        QCOMPARE(Parts(Form).WMVListView->model()->rowCount(), 0);
        QCOMPARE(Parts(Form).StatusBar->Panel(0).Text, QString());
        QVERIFY(Parts(Form).StatusBar->Panel(1).OwnerDraw);
        // No batch, so no poll timer, row or converter, until the first Convert.
        QCOMPARE(Form.Batch(), nullptr);
        QCOMPARE(Form.GetBatchOptions().PollInterval, 1000);
        // The expected limit comes from the machine the test runs on, so no fixed number can stand
        // here.
        QCOMPARE(Form.GetBatchOptions().MaxRuns, QThread::idealThreadCount());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QVERIFY(!Form.IsBusy());
        // The folder carries its closing slash, so a file name can be appended directly. Qt's
        // applicationDirPath() has none, which is why the next check adds one.
        QVERIFY(Form.ProgramFolder().endsWith(u'/'));
        QCOMPARE(Form.ProgramFolder(), QCoreApplication::applicationDirPath() + u'/');
        for (QWidget* Control : Parts(Form).LockedControls())
            QVERIFY(Control->isEnabled());
    }

    // Pins the sizes and texts of both pages. The window is shown first, because a layout gives
    // its widgets their final geometry only then.
    void Layout()
    {
        TScriptedDialogs Dialogs;
        TMOVForm Form(Dialogs);
        // Three buttons to a page, left to right, the MOV page first. The loops below rely on this
        // order: button n of a page is at Page * 3 + n, so index 4 is the WMV page's Delete
        // button. Texts follows the same order.
        const QList<QToolButton*> Buttons{Parts(Form).MOVAddToolButton, Parts(Form).MOVDelToolButton, Parts(Form).MOVConvertToolButton,
                                          Parts(Form).WMVAddToolButton, Parts(Form).WMVDelToolButton, Parts(Form).WMVtoMOVToolButton};
        const QStringList Texts{"Add MOV Video", "Delete MOV Video", "Convert MOV to WMV",
                                "Add WMV Video", "Delete WMV Video", "Convert WMV to MOV"};
        Form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Form));
        for (int Index = 0; Index < Buttons.size(); ++Index) {
            QToolButton* Button = Buttons.at(Index);
            QCOMPARE(Button->text(), Texts.at(Index));
            QCOMPARE(Button->size(), QSize(111, 44));
            QCOMPARE(Button->iconSize(), QSize(24, 24));
            QCOMPARE(Button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
            QVERIFY(!Button->icon().isNull());
            // Every caption fits its button in the window's font, with the room the style
            // keeps around it: what the button asks for is no more than it has.
            QVERIFY2(Button->sizeHint().width() <= Button->width(),
                     qPrintable(Button->text() + QStringLiteral(" needs ") + QString::number(Button->sizeHint().width())));
        }
        // Left edges within each tool bar, the second page's once it is shown.
        for (int Page : {0, 1}) {
            // A hidden page is laid out only once it is shown, so the first position is waited for
            // and the other two can then be compared at once.
            Parts(Form).PageControl->setCurrentIndex(Page);
            // Each button is 111 wide with a gap of 8 after it: the second starts at 111 + 8 =
            // 119, the third at 119 + 111 + 8 = 238.
            QTRY_COMPARE(Buttons.at(Page * 3 + 1)->x(), 119);
            QCOMPARE(Buttons.at(Page * 3)->x(), 0);
            QCOMPARE(Buttons.at(Page * 3 + 2)->x(), 238);
        }
        for (const TPageParts& Page : Parts(Form).Pages)
            for (QWidget* Gap : {Page.Gap1, Page.Gap2})
                QCOMPARE(Gap->width(), 8);
        const QStringList MovColumns{"MOV Video", "File Size", "Output WMV Video"};
        const QStringList WmvColumns{"WMV Video", "File Size", "Output MOV Video"};
        // Pairs each list with its own headings, so one set of checks covers both pages.
        for (auto [List, Columns] : {std::pair{Parts(Form).MOVListView, MovColumns}, std::pair{Parts(Form).WMVListView, WmvColumns}}) {
            QCOMPARE(List->model()->columnCount(), 3);
            for (int Column = 0; Column < 3; ++Column)
                QCOMPARE(List->model()->headerData(Column, Qt::Horizontal).toString(), Columns.at(Column));
            QCOMPARE(List->columnWidth(0), 200);
            // The 270 in the next check is the first two columns, 200 + 70. A viewport of 500
            // leaves 230 for the output column; one of 400 would leave 130, so the minimum of 210
            // holds.
            QCOMPARE(List->columnWidth(1), 70);
            // The output column fills the list's width.
            QCOMPARE(List->columnWidth(2), std::max(210, List->viewport()->width() - 270));
            QCOMPARE(List->selectionMode(), QAbstractItemView::SingleSelection);
            QCOMPARE(List->selectionBehavior(), QAbstractItemView::SelectRows);
            QCOMPARE(List->editTriggers(), QAbstractItemView::NoEditTriggers);
            QVERIFY(List->showGrid());
            QCOMPARE(List->verticalHeader()->defaultSectionSize(), 20);
        }
        QCOMPARE(Parts(Form).StatusBar->height(), 19);
        QCOMPARE(Parts(Form).StatusBar->Panel(1).Width, 150);
        QCOMPARE(Parts(Form).WebPanel->text(), QString::fromUtf8(BuildSettings::WebHost));
        QCOMPARE(Parts(Form).WebPanel->cursor().shape(), Qt::PointingHandCursor);
    }

    // Calls the lock directly, with no batch behind it, to show what the lock alone changes: the
    // buttons, the cursor and, on unlocking, the status text.
    void ControlsLockAndUnlock()
    {
        TScriptedDialogs Dialogs;
        TMOVForm Form(Dialogs);
        // Set before the lock, so the test can see that locking keeps the text and that unlocking
        // clears it.
        Form.SetStatusText("clip.mov: start to decode video ...");
        Form.SetControlsEnabled(false);
        for (QWidget* Control : Parts(Form).LockedControls())
            QVERIFY(!Control->isEnabled());
        QVERIFY(!Form.IsBusy()); // busy is a batch's own state, not the buttons'
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
        QCOMPARE(Parts(Form).StatusBar->Panel(0).Text, QStringLiteral("clip.mov: start to decode video ..."));
        QVERIFY(Parts(Form).WebPanel->isEnabled()); // the link stays usable

        Form.SetControlsEnabled(false); // a second lock does not stack the cursor
        Form.SetControlsEnabled(true);
        for (QWidget* Control : Parts(Form).LockedControls())
            QVERIFY(Control->isEnabled());
        QVERIFY(!Form.IsBusy());
        // Qt keeps override cursors on a stack. Had the second lock pushed another, the single
        // unlock would leave one behind and this would not be null.
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QCOMPARE(Parts(Form).StatusBar->Panel(0).Text, QString());
    }

    // Ctrl+O and Ctrl+Return do what the shown page's Add and Convert buttons do, as their
    // tooltips tell; the captions stay as they are.
    void KeysDoWhatTheShownPagesButtonsDo_data()
    {
        // In each row exactly one of Opened and Message is filled. Ctrl+O has to open a dialog and
        // show no message; Convert on an empty list has to show the page's message and open no
        // dialog.
        QTest::addColumn<int>("Page");
        QTest::addColumn<int>("Key");
        QTest::addColumn<QString>("Opened"); // the default suffix of the Add dialog opened, or none
        QTest::addColumn<QString>("Message"); // the message shown, or none
        QTest::newRow("Ctrl+O, MOV page") << 0 << int(Qt::Key_O) << "mov" << "";
        QTest::newRow("Ctrl+O, WMV page") << 1 << int(Qt::Key_O) << "wmv" << "";
        QTest::newRow("Ctrl+Return, MOV page") << 0 << int(Qt::Key_Return) << "" << Traits(TDirection::MovToWmv).NoFileText;
        QTest::newRow("Ctrl+Enter, WMV page") << 1 << int(Qt::Key_Enter) << "" << Traits(TDirection::WmvToMov).NoFileText;
    }
    void KeysDoWhatTheShownPagesButtonsDo()
    {
        QFETCH(int, Page);
        QFETCH(int, Key);
        QFETCH(QString, Opened);
        QFETCH(QString, Message);
        TScriptedDialogs Dialogs;
        TMOVForm Form(Dialogs);
        Parts(Form).PageControl->setCurrentIndex(Page);
        QVERIFY(ShowActive(Form)); // a key reaches the window the user works in
        // Key_Enter is the key on the number pad, and a real press of it carries the keypad
        // modifier too. Without it the test would send a combination that a keyboard does not
        // produce.
        QTest::keyClick(&Form, Qt::Key(Key), Qt::ControlModifier | (Key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier));
        // The count is compared in both cases, so a key that also set off the other button's
        // action, or acted twice, fails here.
        QCOMPARE(Dialogs.OpenRequests.size(), size_t(Opened.isEmpty() ? 0 : 1));
        if (!Opened.isEmpty())
            QCOMPARE(Dialogs.OpenRequests.front().DefaultSuffix, Opened);
        QCOMPARE(Dialogs.Messages.size(), size_t(Message.isEmpty() ? 0 : 1));
        if (!Message.isEmpty())
            QCOMPARE(Dialogs.Messages.front().Text, Message);

        const TFormParts Part(Form);
        // The tooltip is the caption with the key in brackets. The last check makes sure the key
        // did not get into the caption, which has to fit its button.
        QCOMPARE(Part.MOVAddToolButton->toolTip(), QStringLiteral("Add MOV Video (Ctrl+O)"));
        QCOMPARE(Part.WMVtoMOVToolButton->toolTip(), QStringLiteral("Convert WMV to MOV (Ctrl+Return)"));
        QCOMPARE(Part.MOVDelToolButton->toolTip(), QStringLiteral("Delete MOV Video (Del)"));
        QCOMPARE(Part.MOVAddToolButton->text(), QStringLiteral("Add MOV Video"));
    }

    // While a batch locks the buttons their keys do nothing; Ctrl+Q closes the window as its
    // close box does.
    void KeysFollowTheLockAndCtrlQCloses()
    {
        TWindowFixture Fixture;
        // The sleep keeps the batch at work for as long as the keys are tested. With exec the
        // sleep takes the shell's place, so ending the converter's process ends the sleep too and
        // leaves no child behind.
        WriteFakeConverter(Fixture.ConverterDir, "exec sleep 30");
        TMOVForm& Form = *Fixture.Form;
        Form.AddMOVFile(Fixture.Input("clip.mov"), true);
        // One answer for one question: the first Ctrl+Return asks for the output folder. The
        // second has to be ignored, which the count of one folder request below confirms.
        Fixture.Dialogs.FolderAnswers = {Fixture.OutputDir};
        QVERIFY(ShowActive(Form));
        QTest::keyClick(&Form, Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(Form.IsBusy());
        QTest::keyClick(&Form, Qt::Key_O, Qt::ControlModifier);
        QTest::keyClick(&Form, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(Fixture.Dialogs.OpenRequests.size(), size_t(0));
        QCOMPARE(Fixture.Dialogs.FolderRequests.size(), size_t(1));
        QTest::keyClick(&Form, Qt::Key_Q, Qt::ControlModifier);
        // Checked straight after the key, with no wait: closing has to end the running batch
        // itself and not leave it to the 30 seconds of sleep.
        QVERIFY(!Form.isVisible());
        QVERIFY(!Form.IsBusy());
    }

    // The batch is started from the MOV page, which stays the shown one, and the lock is read on
    // the WMV page's Convert button: one batch locks both pages.
    void BusyWhileTheOtherPageIsShown()
    {
        TWindowFixture Fixture;
        WriteFakeConverter(Fixture.ConverterDir, "exec sleep 30");
        TMOVForm& Form = *Fixture.Form;
        Form.AddMOVFile(Fixture.Input("clip.mov"), true);
        Fixture.Dialogs.FolderAnswers = {Fixture.OutputDir};
        QCOMPARE(Parts(Form).PageControl->currentIndex(), 0);
        Parts(Form).MOVConvertToolButton->click();
        QVERIFY(!Parts(Form).WMVtoMOVToolButton->isEnabled());
        QVERIFY(Form.IsBusy());
        // Nothing waits between this call and the checks, so Stop has to unlock the buttons and
        // end the busy state before it returns.
        Form.Batch()->Stop();
        QVERIFY(Parts(Form).WMVtoMOVToolButton->isEnabled());
        QVERIFY(!Form.IsBusy());
    }

    void StatusPanelsFollowTheWidth_data()
    {
        // Panel 1 keeps its 150 and panel 0 takes the rest: 372, 750 and 150 for these widths. The
        // last row also needs the window to accept a width well below the 522 it opens with.
        QTest::addColumn<int>("Width");
        QTest::newRow("designed") << 522;
        QTest::newRow("wider") << 900;
        QTest::newRow("narrow") << 300;
    }
    void StatusPanelsFollowTheWidth()
    {
        QFETCH(int, Width);
        TScriptedDialogs Dialogs;
        TMOVForm Form(Dialogs);
        Form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Form));
        Form.resize(Width, 366);
        // A resize may take effect only after further events, so the bar's width is waited for
        // before the panels are read.
        QTRY_COMPARE(Parts(Form).StatusBar->width(), Width);
        QCOMPARE(Parts(Form).StatusBar->Panel(0).Width, Width - 150);
        QCOMPARE(Parts(Form).StatusBar->Panel(1).Width, 150);
        // The link sits over panel 1, 15 narrower, laid out by the status bar itself.
        QTRY_COMPARE(Parts(Form).WebPanel->geometry(), QRect(Width - 150 + 2, 3, 150 - 4 - 15, 19 - 2 - 3));
        // The rectangle above is relative to the parent, so it means what it says only while the
        // link is a child of the status bar. At a width of 522 it is x 374, y 3, 131 wide and 14
        // high.
        QCOMPARE(Parts(Form).WebPanel->parentWidget(), Parts(Form).StatusBar);
    }

    // The address has to arrive at the scripted dialogs exactly once, and without any message box.
    void LinkClickOpensTheWebSite()
    {
        TScriptedDialogs Dialogs;
        TMOVForm Form(Dialogs);
        Form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Form));
        QTest::mouseClick(Parts(Form).WebPanel, Qt::LeftButton);
        QCOMPARE(Dialogs.Urls.size(), size_t(1));
        QCOMPARE(Dialogs.Urls.front(), QUrl(QString::fromUtf8(BuildSettings::WebAddress)));
        QVERIFY(Dialogs.Messages.empty());
    }

    // ---- lists ----

    void AddButtonsUseTheirPagesDialog()
    {
        TScriptedDialogs Dialogs;
        TMOVForm Form(Dialogs);
        QTemporaryDir Folder;
        // The size is chosen for its rounding: 1005 bytes are 1.005 KB at 1000 bytes to the KB,
        // shown as 1.01. With 1024 to the KB it would be 0.98, and a plain double holds 1.005
        // slightly too low to round up.
        const QString Mov = WriteFile(Folder.filePath("a.mov"), QByteArray(1005, 'x'));
        const QString Wmv = WriteFile(Folder.filePath("b.wmv"), "x");
        // One list of files per opening of the dialog, used in the order of the clicks below. The
        // empty list is a cancelled dialog, which has to leave the rows as they were.
        Dialogs.OpenAnswers = {{Mov}, {Wmv}, {}};
        Parts(Form).MOVAddToolButton->click();
        Parts(Form).WMVAddToolButton->click();
        Parts(Form).MOVAddToolButton->click(); // cancelled
        QCOMPARE(Dialogs.OpenRequests.size(), size_t(3));
        QCOMPARE(Dialogs.OpenRequests[0].Filters, (QStringList{"MOV Files (*.mov)", "All Files (*)"}));
        QCOMPARE(Dialogs.OpenRequests[0].DefaultSuffix, QStringLiteral("mov"));
        QCOMPARE(Dialogs.OpenRequests[1].Filters, (QStringList{"WMV Files (*.wmv)", "All Files (*)"}));
        QCOMPARE(Dialogs.OpenRequests[1].DefaultSuffix, QStringLiteral("wmv"));
        QCOMPARE(ListedVideos(Parts(Form).MOVListView), QStringList{Mov});
        QCOMPARE(ListedVideos(Parts(Form).WMVListView), QStringList{Wmv});
        QCOMPARE(RowText(Parts(Form).MOVListView, 0, SizeColumn), QStringLiteral("1.01 KB"));
        QCOMPARE(RowText(Parts(Form).WMVListView, 0, SizeColumn), QStringLiteral("1 Bytes"));
        // The output column stays empty until a conversion fills it.
        QCOMPARE(RowText(Parts(Form).MOVListView, 0, OutputColumn), QString());
        QVERIFY(Dialogs.Messages.empty());
    }

    // Several files from one use of the dialog: each added in turn as one Add adds it.
    void SeveralFilesFromOneAdd_data()
    {
        // Listed is there beforehand, Answer is what the dialog returns, Rows and Selected are the
        // outcome. New files are appended in the answer's order, unsorted, and the last file that
        // is present decides the selection.
        QTest::addColumn<QStringList>("Listed");
        QTest::addColumn<QStringList>("Answer");
        QTest::addColumn<QStringList>("Rows");
        QTest::addColumn<int>("Selected");
        QTest::newRow("three new") << QStringList{} << QStringList{"c.mov", "a.mov", "b.mov"}
                                   << QStringList{"c.mov", "a.mov", "b.mov"} << 2;
        // c and d are appended as rows 2 and 3, then a, already listed, is selected where it
        // stands, at row 0. In the next case a is selected in passing, and c, added after it,
        // takes the selection to row 2.
        QTest::newRow("a listed one last") << QStringList{"a.mov", "b.mov"} << QStringList{"c.mov", "d.mov", "a.mov"}
                                           << QStringList{"a.mov", "b.mov", "c.mov", "d.mov"} << 0;
        QTest::newRow("a listed one between") << QStringList{"a.mov"} << QStringList{"b.mov", "a.mov", "c.mov"}
                                              << QStringList{"a.mov", "b.mov", "c.mov"} << 2;
        QTest::newRow("one not there") << QStringList{} << QStringList{"a.mov", "gone.mov", "b.mov"}
                                       << QStringList{"a.mov", "b.mov"} << 1;
    }
    void SeveralFilesFromOneAdd()
    {
        QFETCH(QStringList, Listed);
        QFETCH(QStringList, Answer);
        QFETCH(QStringList, Rows);
        QFETCH(int, Selected);
        TScriptedDialogs Dialogs;
        TMOVForm Form(Dialogs);
        QTemporaryDir Folder;
        const auto Paths = [&Folder](const QStringList& Names) {
            QStringList Result;
            for (const QString& Name : Names)
                Result << Folder.filePath(Name);
            return Result;
        };
        // Only these four exist, so gone.mov in the last case names a missing file: it gets no
        // row, and b.mov after it is still added.
        for (const char* Name : {"a.mov", "b.mov", "c.mov", "d.mov"})
            WriteFile(Folder.filePath(QString::fromLatin1(Name)));
        // Added without selecting, so the selection checked below can come only from the dialog's
        // files.
        for (const QString& File : Paths(Listed))
            Form.AddMOVFile(File, false);
        Dialogs.OpenAnswers = {Paths(Answer)};
        Parts(Form).MOVAddToolButton->click();
        QCOMPARE(ListedVideos(Parts(Form).MOVListView), Paths(Rows));
        QCOMPARE(SelectedRow(Parts(Form).MOVListView), Selected);
        QCOMPARE(Parts(Form).WMVListView->model()->rowCount(), 0);
        QVERIFY(Dialogs.Messages.empty());
    }

    // With true a new file is selected and its folder becomes the output folder; with false the
    // row is appended and the selection stays where it was.
    void AddingSelectsTheNewRowAndSetsTheFolder()
    {
        TScriptedDialogs Dialogs;
        TMOVForm Form(Dialogs);
        QTemporaryDir Folder;
        QVERIFY(QDir(Folder.path()).mkdir("sub"));
        const QString First = WriteFile(Folder.filePath("a.mov"));
        // In a folder other than the first file's, so the check of the output folder can tell that
        // the second add moved it.
        const QString Second = WriteFile(Folder.filePath("sub/b.mov"));
        Form.AddMOVFile(First, true);
        Form.AddMOVFile(Second, true);
        QCOMPARE(ListedVideos(Parts(Form).MOVListView), (QStringList{First, Second}));
        QCOMPARE(SelectedRow(Parts(Form).MOVListView), 1);
        QCOMPARE(Form.OutputFolder(), Folder.filePath("sub"));
        Form.AddMOVFile(WriteFile(Folder.filePath("c.mov")), false);
        QCOMPARE(SelectedRow(Parts(Form).MOVListView), 1);
        QCOMPARE(Parts(Form).MOVListView->model()->rowCount(), 3);
    }

    // A path already in the list gets no second row; its existing row is selected instead.
    void AddingAListedFileSelectsIt()
    {
        TScriptedDialogs Dialogs;
        TMOVForm Form(Dialogs);
        QTemporaryDir Folder;
        QVERIFY(QDir(Folder.path()).mkdir("other"));
        const QString First = WriteFile(Folder.filePath("a.mov"));
        const QString Second = WriteFile(Folder.filePath("other/b.mov"));
        Form.AddMOVFile(First, true);
        Form.AddMOVFile(Second, true);
        Form.AddMOVFile(First, true);
        QCOMPARE(ListedVideos(Parts(Form).MOVListView), (QStringList{First, Second}));
        QCOMPARE(SelectedRow(Parts(Form).MOVListView), 0);
        QCOMPARE(Form.OutputFolder(), Folder.filePath("other")); // left alone
        // The find has an effect of its own: on success it selects the row and returns true, on
        // failure it returns false and leaves the selection alone.
        QVERIFY(Form.FindMOVItem(Second));
        QCOMPARE(SelectedRow(Parts(Form).MOVListView), 1);
        QVERIFY(!Form.FindMOVItem(Folder.filePath("none.mov")));
        QCOMPARE(SelectedRow(Parts(Form).MOVListView), 1);
    }

    // Two paths that differ only in case are two videos, so the second add must not be taken for a
    // listed file.
    void CaptionsCompareWithCase()
    {
        TScriptedDialogs Dialogs;
        TMOVForm Form(Dialogs);
        QTemporaryDir Folder;
        const QString Lower = WriteFile(Folder.filePath("a.mov"));
        const QString Upper = WriteFile(Folder.filePath("A.MOV"));
        Form.AddMOVFile(Lower, true);
        Form.AddMOVFile(Upper, true);
        QCOMPARE(ListedVideos(Parts(Form).MOVListView), (QStringList{Lower, Upper}));
    }

    // Each page looks for duplicates in its own list only. A .mov is accepted on the WMV page too,
    // so these add calls do not go by the suffix.
    void TheSameFileOnBothPages()
    {
        TScriptedDialogs Dialogs;
        TMOVForm Form(Dialogs);
        QTemporaryDir Folder;
        const QString File = WriteFile(Folder.filePath("a.mov"));
        Form.AddMOVFile(File, true);
        Form.AddWMVFile(File, true);
        QCOMPARE(ListedVideos(Parts(Form).MOVListView), QStringList{File});
        QCOMPARE(ListedVideos(Parts(Form).WMVListView), QStringList{File});
        // Without this the MOV list would still have its row selected from the first add, and a
        // selection made there by mistake could not be seen. SelectedRow gives -1 for none.
        Parts(Form).MOVListView->clearSelection();
        Form.AddWMVFile(File, true); // selects on its own page only
        QCOMPARE(SelectedRow(Parts(Form).MOVListView), -1);
        QCOMPARE(SelectedRow(Parts(Form).WMVListView), 0);
    }

    void EntriesOfEveryKindAreAdded_data()
    {
        QTest::addColumn<QString>("Name");
        QTest::addColumn<bool>("Folder");
        QTest::newRow("hidden file") << ".secret.mov" << false;
        QTest::newRow("folder") << "folder.mov" << true;
        // Quotes, spaces, something like an option, a percent sign and a newline: the path has to
        // come back from the list unchanged.
        QTest::newRow("odd name") << "a \"b\" -c:%d\n.mov" << false;
    }
    void EntriesOfEveryKindAreAdded()
    {
        QFETCH(QString, Name);
        QFETCH(bool, Folder);
        TScriptedDialogs Dialogs;
        TMOVForm Form(Dialogs);
        QTemporaryDir Parent;
        const QString Path = Parent.filePath(Name);
        if (Folder)
            QVERIFY(QDir(Parent.path()).mkdir(Name));
        else
            WriteFile(Path, "123");
        Form.AddMOVFile(Path, true);
        QCOMPARE(ListedVideos(Parts(Form).MOVListView), QStringList{Path});
        // The expected size is read from the entry itself, since a folder's own size differs
        // between file systems.
        QCOMPARE(RowText(Parts(Form).MOVListView, 0, SizeColumn), FormatFileSize(*FindEntrySize(Path)));
    }

    void AFileInTheRoot()
    {
        TScriptedDialogs Dialogs;
        TMOVForm Form(Dialogs);
        // The process number makes the name one that should not exist, so the test needs no right
        // to write to the root. The check of exists() below confirms it.
        const QString InRoot = QStringLiteral("/tavrelo-test-%1.mov").arg(QCoreApplication::applicationPid());
        Form.AddMOVFile(InRoot, true); // need not exist: the folder is set first
        // In the root the only slash is the folder itself. Cutting the path before its last slash
        // would give an empty folder here.
        QCOMPARE(Form.OutputFolder(), QStringLiteral("/"));
        QVERIFY(!QFileInfo::exists(InRoot));
        QCOMPARE(Parts(Form).MOVListView->model()->rowCount(), 0); // a name that is not there adds no row
    }

    void ATypedNameThatDoesNotExist()
    {
        TScriptedDialogs Dialogs;
        TMOVForm Form(Dialogs);
        QTemporaryDir Folder;
        Dialogs.OpenAnswers = {{Folder.filePath("typed.mov")}};
        Parts(Form).MOVAddToolButton->click();
        QCOMPARE(Parts(Form).MOVListView->model()->rowCount(), 0);
        // The output folder follows the typed path although no row was added, and no message is
        // shown for the missing file.
        QCOMPARE(Form.OutputFolder(), Folder.path());
        QVERIFY(Dialogs.Messages.empty());
        Form.AddMOVFile(QString(), true); // an empty name changes nothing
        QCOMPARE(Form.OutputFolder(), Folder.path());
    }

    // A file named on the command line shows its direction's page, and that page is the one
    // the window acts on: its list, visible, holds the file.
    void ThePageShownHoldsItsDirectionsList_data()
    {
        // The two cases differ in the file's name alone, so the suffix has to pick the page.
        QTest::addColumn<QString>("Name");
        QTest::addColumn<bool>("MOV");
        QTest::newRow("a MOV") << "clip.mov" << true;
        QTest::newRow("a WMV") << "clip.wmv" << false;
    }
    void ThePageShownHoldsItsDirectionsList()
    {
        QFETCH(QString, Name);
        QFETCH(bool, MOV);
        TScriptedDialogs Dialogs;
        TMOVForm Form(Dialogs);
        QTemporaryDir Folder;
        Form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Form));
        // Start on the other page, so that the page has to change.
        Parts(Form).PageControl->setCurrentIndex(MOV ? 1 : 0);
        const QString File = WriteFile(Folder.filePath(Name));

        Form.AddFilesFromCommandLine({File});

        QTableView* Holding = MOV ? Parts(Form).MOVListView : Parts(Form).WMVListView;
        QTableView* Other = MOV ? Parts(Form).WMVListView : Parts(Form).MOVListView;
        QCOMPARE(ListedVideos(Holding), QStringList{File});
        // The shown page has to contain the list that got the file. Checking the list's rows alone
        // would miss pages and lists that were paired the wrong way round.
        QVERIFY(Parts(Form).PageControl->currentWidget()->isAncestorOf(Holding));
        QVERIFY(Holding->isVisible());
        QVERIFY(!Other->isVisible());
        QCOMPARE(Form.ActiveDirection(), MOV ? TDirection::MovToWmv : TDirection::WmvToMov);
    }

    // A path too long for its column can be read whole from its tooltip, the output's too.
    void CellTooltipsFollowTheirText_data()
    {
        QTest::addColumn<int>("Column");
        QTest::newRow("video") << int(VideoColumn);
        QTest::newRow("size") << int(SizeColumn);
        QTest::newRow("output") << int(OutputColumn);
    }
    void CellTooltipsFollowTheirText()
    {
        QFETCH(int, Column);
        TScriptedDialogs Dialogs;
        TMOVForm Form(Dialogs);
        QTemporaryDir Folder;
        Form.AddMOVFile(WriteFile(Folder.filePath("clip.mov")), true);
        TVideoListModel& Rows = Form.ListModel(TDirection::MovToWmv);
        // A plain model index is good only while no rows come or go. Below, the row's results
        // change but the row stays, so the index can be used to the end.
        const QModelIndex Cell = Parts(Form).MOVListView->model()->index(0, Column);
        const auto Tip = [&] { return Cell.data(Qt::ToolTipRole).toString(); };
        const QString Long = QStringLiteral("/a/very/long/folder/name/that/does/not/fit/its/column/clip.wmv");

        // Sets the result straight in the model, so no converter has to run.
        Rows.SetMade(0, Long);
        // Rules out two empty strings, which would pass the comparison that follows.
        QVERIFY(!Tip().isEmpty());
        QCOMPARE(Tip(), Cell.data().toString());
        Rows.ClearResults(); // the output goes, and its tip with it
        QCOMPARE(Tip(), Cell.data().toString());
    }

    // Each add selects its row, so the first click deletes c. As no neighbour is then selected, a
    // second click cannot delete a video the user did not choose; row 0 has to be selected before
    // a can go.
    void DeletingRemovesTheSelectedRow()
    {
        TScriptedDialogs Dialogs;
        TMOVForm Form(Dialogs);
        QTemporaryDir Folder;
        const QString A = WriteFile(Folder.filePath("a.mov"));
        const QString B = WriteFile(Folder.filePath("b.mov"));
        const QString C = WriteFile(Folder.filePath("c.mov"));
        for (const QString& File : {A, B, C})
            Form.AddMOVFile(File, true);
        Parts(Form).MOVDelToolButton->click(); // the row just added
        QCOMPARE(ListedVideos(Parts(Form).MOVListView), (QStringList{A, B}));
        QCOMPARE(SelectedRow(Parts(Form).MOVListView), -1); // nothing takes its place
        SelectRow(Parts(Form).MOVListView, 0);
        Parts(Form).MOVDelToolButton->click();
        QCOMPARE(ListedVideos(Parts(Form).MOVListView), QStringList{B});
        QVERIFY(Dialogs.Messages.empty());
    }

    void DeletingWithoutSelection_data()
    {
        QTest::addColumn<int>("Page");
        QTest::addColumn<QString>("Text");
        QTest::newRow("MOV page") << 0 << "Please select one MOV file.";
        QTest::newRow("WMV page") << 1 << "Please select one WMV file.";
    }
    // Deletes the one row, then clicks twice more with nothing selected: on an empty list, and
    // with an unselected row. Both clicks show the same message, and the row stays.
    void DeletingWithoutSelection()
    {
        QFETCH(int, Page);
        QFETCH(QString, Text);
        TScriptedDialogs Dialogs;
        TMOVForm Form(Dialogs);
        QTemporaryDir Folder;
        const QString Only = WriteFile(Folder.filePath("only.mov"));
        Parts(Form).PageControl->setCurrentIndex(Page);
        QTableView* List = Page == 0 ? Parts(Form).MOVListView : Parts(Form).WMVListView;
        QToolButton* Delete = Page == 0 ? Parts(Form).MOVDelToolButton : Parts(Form).WMVDelToolButton;
        // The same .mov file serves both pages, as adding to a page does not look at the suffix.
        Page == 0 ? Form.AddMOVFile(Only, true) : Form.AddWMVFile(Only, true);
        Delete->click(); // the only row
        QCOMPARE(List->model()->rowCount(), 0);
        QVERIFY(Dialogs.Messages.empty());
        Delete->click(); // again, on the empty list
        // Compares the whole list of messages, so there is exactly one, with this text, title and
        // icon.
        QCOMPARE(Dialogs.Messages, (std::vector<TShownMessage>{{Text, "INFORMATION", TMessageIcon::Information}}));
        Page == 0 ? Form.AddMOVFile(Only, false) : Form.AddWMVFile(Only, false);
        Delete->click(); // a row, none selected
        QCOMPARE(List->model()->rowCount(), 1);
        QCOMPARE(Dialogs.Messages.size(), size_t(2));
        QCOMPARE(Dialogs.Messages.back().Text, Text);
    }
};

// Widgets need a QApplication, which this macro creates; the guiless variant would not do.
QTEST_MAIN(TWindowTest)
#include "tst_window.moc"
