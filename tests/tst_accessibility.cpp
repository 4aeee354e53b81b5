// What assistive technology finds in the window (status bar, lists, link), the status line's
// shortened drawing, and the Delete key in the lists.
#include "app/MOVUnit.h"
#include "app/VideoListRows.h"
#include "BuildSettings.h"
#include "tests/support/WindowSupport.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#ifdef TAVRELO_TEST_QPA_ACCESSIBILITY
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#endif

namespace {
// Qt hands update events on only while an assistive technology listens; here it is switched on
// through Qt's platform layer, as Qt's own tests do.
bool SwitchAccessibilityOn()
{
#ifdef TAVRELO_TEST_QPA_ACCESSIBILITY
    // A platform may have no accessibility object, so the result is asked of Qt afterwards and not
    // taken for granted.
    if (QPlatformAccessibility* Platform = QGuiApplicationPrivate::platformIntegration()->accessibility())
        Platform->setActive(true);
#endif
    return QAccessible::isActive();
}

// The names, and the descriptions, the status bar had whenever it announced a change of
// them, in order.
QStringList Announced;
// The update handler is a plain function without state of its own, so what it hears goes into
// these two lists, which init() empties before each test.
QStringList AnnouncedDescriptions;

// The text is read through the interface while the event is being delivered. The lists therefore
// hold what a listener would read at that moment, and an event sent before the text had changed
// would show up as the old text. Events from other widgets are ignored.
void RecordAnnouncement(QAccessibleEvent* Event)
{
    if (!qobject_cast<TStatusBar*>(Event->object()))
        return;
    if (Event->type() == QAccessible::NameChanged)
        Announced << Event->accessibleInterface()->text(QAccessible::Name);
    if (Event->type() == QAccessible::DescriptionChanged)
        AnnouncedDescriptions << Event->accessibleInterface()->text(QAccessible::Description);
}

// Qt's cache owns the interface returned, so the tests do not delete it.
QAccessibleInterface* Accessible(QObject* Object)
{
    return QAccessible::queryAccessibleInterface(Object);
}


// A window whose converter writes one progress line, then waits for the file "end" before
// it writes its output.
struct TFixture : TWindowFixture {
    TFixture()
    {
        Form->SetBatchOptions({1, 3600 * 1000}); // ticked by hand
        // The shell loop leaves the last argument, the output file, in Last. The one progress line
        // gives the status "1234KB". The converter then stays at work until End() creates the file
        // it looks for, so a test can examine a running batch without racing it.
        WriteFakeConverter(ConverterDir,
                           "for Last; do :; done\n"
                           "echo 'frame=  9 fps=0.0 q=2.0 size=    1234kB time=00:00:00.36 bitrate=1.0kbits/s'\n"
                           "while [ ! -e " + ShellQuoted(Root.filePath("end")) + " ]; do sleep 0.01; done\n"
                           "printf 'video' > \"$Last\"\n");
    }
    void Convert(const QStringList& Names)
    {
        for (const QString& Name : Names)
            Form->AddMOVFile(Input(Name), true);
        // The click asks for the output folder at once, so the answer must be queued before it;
        // with an empty queue the request would be cancelled and no batch would start.
        Dialogs.FolderAnswers = {OutputDir};
        Parts(*Form).MOVConvertToolButton->click();
    }
    // Ticks until the status line says Text.
    bool TickUntilStatus(const QString& Text)
    {
        QElapsedTimer Clock;
        Clock.start();
        // The wait lets the converter's output arrive, and the tick then makes the batch look at
        // it, as its own timer is set to an hour. The batch is asked for on each round because it
        // may have ended.
        while (Clock.elapsed() < 10000 && StatusText() != Text) {
            QTest::qWait(10);
            if (Form->Batch())
                Form->Batch()->TimerTimer();
        }
        return StatusText() == Text;
    }
    // The file stays, so converters started later in the same batch run through without waiting.
    void End() { WriteFile(Root.filePath("end")); }
};

// A window shown at its designed size, so that the status bar has its panels' widths.
struct TShownWindow {
    // The form holds on to these dialogs, so they are declared first and destroyed last.
    TScriptedDialogs Dialogs;
    TMOVForm Form{Dialogs};
    explicit TShownWindow(int Width = 522)
    {
        Form.resize(Width, 366);
        Form.show();
    }
    bool Ready()
    {
        // Being exposed is not enough, because the panel gets its width on a resize. The first
        // panel takes the window's width less 150: 372 at the designed 522, and 90 at a width of
        // 240.
        return QTest::qWaitForWindowExposed(&Form)
            && QTest::qWaitFor([&] { return Parts(Form).StatusBar->Panel(0).Width == Form.width() - 150; });
    }
};
}

// Each test runs with RecordAnnouncement as Qt's update handler and starts with empty records.
// Where accessibility cannot be switched on, the names, roles and descriptions are still checked
// and just the announcements are skipped.
class TAccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AccessibilityOn = SwitchAccessibilityOn(); }
    void init()
    {
        Announced.clear();
        AnnouncedDescriptions.clear();
        // Installed after the lists are emptied, so a record holds events of the current test
        // alone.
        PreviousHandler = QAccessible::installUpdateHandler(RecordAnnouncement);
    }
    // Qt gets its former handler back, so events sent between tests are not recorded.
    void cleanup() { QAccessible::installUpdateHandler(PreviousHandler); }

    // ---- status bar ----

    void StatusBarReadsTheStatusLineThroughABatch()
    {
        TFixture Fixture;
        QAccessibleInterface* Bar = Accessible(Parts(*Fixture.Form).StatusBar);
        QVERIFY(Bar);
        QCOMPARE(Bar->role(), QAccessible::StatusBar);
        QCOMPARE(Bar->text(QAccessible::Name), QString());

        // The batch has started when this returns, and its first status is there before any tick.
        Fixture.Convert({"clip.mov"});
        QCOMPARE(Bar->text(QAccessible::Name), QStringLiteral("clip.mov: start to decode video ..."));
        QVERIFY(Fixture.TickUntilStatus("clip.mov: decoding video 1234KB"));
        QCOMPARE(Bar->text(QAccessible::Name), QStringLiteral("clip.mov: decoding video 1234KB"));
        // A later progress line with the same size is no news.
        Fixture.Form->SetStatusText("clip.mov: decoding video 1234KB");
        // Until now the converter has been waiting; from here it writes its output, the batch ends
        // and the status line empties.
        Fixture.End();
        QVERIFY(RunBatch(*Fixture.Form));
        QCOMPARE(Bar->text(QAccessible::Name), QString());
        QCOMPARE(Bar->role(), QAccessible::StatusBar);
        // QSKIP leaves the test at once, so it stands after the checks that hold without an active
        // accessibility.
        if (!AccessibilityOn)
            QSKIP("Qt's accessibility cannot be switched on here (Qt's private headers, qt6-base-private-dev, are "
                  "missing): the announcements go unchecked");
        // Each change was announced once, with the new text already readable.
        QCOMPARE(Announced, (QStringList{"clip.mov: start to decode video ...", "clip.mov: decoding video 1234KB", ""}));
    }

    void StatusBarDescribesTheProgressWhenItsWordsChange()
    {
        // The bar is used alone, without a form, so nothing else changes its texts. The panel has
        // the width it has in a window of the designed size.
        TStatusBar Bar;
        Bar.AddPanel(372, Qt::AlignLeft);
        QAccessibleInterface* Interface = Accessible(&Bar);
        QCOMPARE(Interface->text(QAccessible::Description), QString());
        const QString First = QStringLiteral("1 of 2");
        const QString Second = QStringLiteral("1 of 2 \u00B7 about 5 s left");
        Bar.SetProgressText(First);
        QCOMPARE(Interface->text(QAccessible::Description), First);
        // Ticks that move the fill, or repeat the words, are no news.
        Bar.SetProgress(0.1);
        Bar.SetProgressText(First);
        Bar.SetProgress(0.2);
        Bar.SetProgressText(Second);
        QCOMPARE(Interface->text(QAccessible::Description), Second);
        // Taking away the fill and emptying the words is expected to bring one announcement, that
        // of the empty description.
        Bar.ClearProgress();
        Bar.SetProgressText(QString());
        QCOMPARE(Interface->text(QAccessible::Name), QString());
        if (!AccessibilityOn)
            QSKIP("Qt's accessibility cannot be switched on here (Qt's private headers, qt6-base-private-dev, are "
                  "missing): the announcements go unchecked");
        // The words are set four times, but the repeated first text adds nothing, which leaves
        // three entries.
        QCOMPARE(AnnouncedDescriptions, (QStringList{First, Second, QString()}));
        QVERIFY(Announced.isEmpty()); // the status line did not change
    }

    void StatusBarKeepsItsPartsVisibleToAssistiveTechnology()
    {
        TScriptedDialogs Dialogs;
        TMOVForm Form(Dialogs);
        QAccessibleInterface* Bar = Accessible(Parts(Form).StatusBar);
        // The bar hangs below the central widget in the accessible tree, as it does in the window.
        QCOMPARE(Bar->parent()->object(), Form.centralWidget());
        // Its size grip is still there for the window's size; the buttons and the link it lays
        // out are its children, the buttons hidden while no batch runs.
        QList<QAccessible::Role> Roles;
        // The order is checked along with the roles: the grip is child 0, so the two buttons
        // examined below are children 1 and 2.
        for (int Index = 0; Index < Bar->childCount(); ++Index)
            Roles << Bar->child(Index)->role();
        QCOMPARE(Roles, (QList<QAccessible::Role>{QAccessible::Grip, QAccessible::Button, QAccessible::Button,
                                                  QAccessible::Link}));
        QVERIFY(Bar->child(1)->state().invisible && Bar->child(2)->state().invisible);
    }

    // ---- lists ----

    void ListsAreNamedAndKeepTheirHeaders_data()
    {
        QTest::addColumn<int>("Page");
        QTest::addColumn<QString>("Name");
        QTest::addColumn<QStringList>("Headers");
        QTest::newRow("MOV page") << 0 << "MOV videos" << QStringList{"MOV Video", "File Size", "Output WMV Video"};
        QTest::newRow("WMV page") << 1 << "WMV videos" << QStringList{"WMV Video", "File Size", "Output MOV Video"};
    }
    void ListsAreNamedAndKeepTheirHeaders()
    {
        QFETCH(int, Page);
        QFETCH(QString, Name);
        QFETCH(QStringList, Headers);
        TWindowFixture Fixture;
        const QString File = Fixture.Input("clip.mov");
        // The same .mov file is added to either page, as this test looks at the table and not at
        // the kind of file.
        Page == 0 ? Fixture.Form->AddMOVFile(File, true) : Fixture.Form->AddWMVFile(File, true);
        QAccessibleInterface* List = Accessible(Page == 0 ? Parts(*Fixture.Form).MOVListView : Parts(*Fixture.Form).WMVListView);
        QCOMPARE(List->role(), QAccessible::Table);
        QCOMPARE(List->text(QAccessible::Name), Name);
        QStringList Found;
        // The table's children include data cells as well as headers, so they are picked by role.
        // Their order has to match the columns.
        for (int Index = 0; Index < List->childCount(); ++Index)
            if (List->child(Index)->role() == QAccessible::ColumnHeader)
                Found << List->child(Index)->text(QAccessible::Name);
        QCOMPARE(Found, Headers);
        // A cell reads with its column's header.
        QAccessibleTableInterface* Table = List->tableInterface();
        // Checked before use, since an interface without table support gives null here.
        QVERIFY(Table);
        QAccessibleInterface* Cell = Table->cellAt(0, 0);
        // A cell's name is the whole path, not the bare file name.
        QCOMPARE(Cell->text(QAccessible::Name), File);
        const QList<QAccessibleInterface*> CellHeaders = Cell->tableCellInterface()->columnHeaderCells();
        QCOMPARE(CellHeaders.size(), 1);
        QCOMPARE(CellHeaders.first()->text(QAccessible::Name), Headers.first());
        // Qt makes the header cells anew for each call and keeps none of them (a "FIXME" of
        // its own): the caller, here in a screen reader's place, lets them go through Qt's cache.
        for (QAccessibleInterface* Header : CellHeaders)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(Header));
    }

    // ---- link ----

    void LinkIsALinkThatPressOpens()
    {
        // The scripted dialogs record the address, so pressing the link opens no browser.
        TScriptedDialogs Dialogs;
        TMOVForm Form(Dialogs);
        QAccessibleInterface* Link = Accessible(Parts(Form).WebPanel);
        QCOMPARE(Link->role(), QAccessible::Link);
        QCOMPARE(Link->text(QAccessible::Name), QString::fromUtf8(BuildSettings::WebHost));
        QAccessibleActionInterface* Actions = Link->actionInterface();
        QVERIFY(Actions);
        // Pressing is its one action; it takes no focus and stays out of the Tab order.
        QCOMPARE(Actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
        QVERIFY(!Link->state().focusable);
        QCOMPARE(Parts(Form).WebPanel->focusPolicy(), Qt::NoFocus);
        QVERIFY(Dialogs.Urls.empty());
        // The action reaches OpenUrl before it returns, so the address can be checked on the next
        // line without a wait.
        Actions->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(Dialogs.Urls, std::vector<QUrl>{QUrl(QString::fromUtf8(BuildSettings::WebAddress))});
        Actions->doAction(QAccessibleActionInterface::setFocusAction()); // not one of its actions
        QCOMPARE(Dialogs.Urls.size(), size_t(1));
        QVERIFY(Dialogs.Messages.empty());
    }

    // ---- the status line's drawing ----

    void LongStatusKeepsItsEnd_data()
    {
        QTest::addColumn<int>("Width");
        QTest::addColumn<QString>("Name");
        QTest::addColumn<QString>("Tail");
        // 196 letters and ".mov" make 200 characters.
        const QString Long = QString(196, u'v') + ".mov";
        QTest::newRow("200 characters, designed width") << 522 << Long << ": decoding video 1234567KB";
        QTest::newRow("200 characters, starting") << 522 << Long << ": start to decode video ...";
        // Also 200 characters: 100 + 2 + 94 + 4. A split at the first ": " would take half the
        // name for the status, and the drawn text would then not end as expected.
        QTest::newRow("a name with \": \" in it") << 522 << QString(100, u'a') + ": " + QString(94, u'b') + ".mov"
                                                  << ": decoding video 1234KB";
        QTest::newRow("a short name fits whole") << 522 << "clip.mov" << ": decoding video 1234KB";
    }
    void LongStatusKeepsItsEnd()
    {
        QFETCH(int, Width);
        QFETCH(QString, Name);
        QFETCH(QString, Tail);
        TShownWindow Window(Width);
        QVERIFY(Window.Ready());
        const QString Full = Name + Tail;
        Window.Form.SetStatusText(Full);
        const QString Drawn = Parts(Window.Form).StatusBar->DrawnText(0);
        const TStatusBar::TPanelRect Panel = Parts(Window.Form).StatusBar->PanelRect(0);
        // The drawn text has to leave four of the panel's pixels free, so the limit is the panel's
        // width less 4.
        QVERIFY2(Parts(Window.Form).StatusBar->fontMetrics().horizontalAdvance(Drawn) <= Panel.Right - Panel.Left - 4,
                 qPrintable(Drawn));
        QVERIFY2(Drawn.endsWith(Tail), qPrintable(Drawn));
        // The short name fits, so it must come out unchanged, without an ellipsis. The checks
        // below are for shortened names.
        if (Name.size() < 20) {
            QCOMPARE(Drawn, Full);
            return;
        }
        // The name lost its middle: its start and its extension show on either side.
        const QString DrawnName = Drawn.chopped(Tail.size());
        const qsizetype Cut = DrawnName.indexOf(QChar(0x2026));
        QVERIFY2(Cut > 0, qPrintable(Drawn));
        QVERIFY(Name.startsWith(DrawnName.left(Cut)));
        QVERIFY(DrawnName.endsWith(".mov"));
        QVERIFY(Name.endsWith(DrawnName.mid(Cut + 1)));
        // Assistive technology still reads it whole.
        QCOMPARE(Accessible(Parts(Window.Form).StatusBar)->text(QAccessible::Name), Full);
    }

    // Too narrow for the part after the name beside ten of its characters: the name keeps
    // what room there is, its start and extension, and the rest is an ellipsis.
    void NoRoomForTheNameKeepsTheName()
    {
        // At this width the first panel is 90 pixels wide.
        TShownWindow Window(240);
        QVERIFY(Window.Ready());
        Window.Form.SetStatusText(QString(196, u'v') + ".mov: decoding video 1234KB");
        const QString Drawn = Parts(Window.Form).StatusBar->DrawnText(0);
        const TStatusBar::TPanelRect Panel = Parts(Window.Form).StatusBar->PanelRect(0);
        QVERIFY(Parts(Window.Form).StatusBar->fontMetrics().horizontalAdvance(Drawn) <= Panel.Right - Panel.Left - 4);
        // One ellipsis stands inside the name and one in place of the part after it, so exactly
        // two are expected.
        QVERIFY2(Drawn.startsWith("vvv") && Drawn.endsWith(QStringLiteral(".mov: \u2026")) && Drawn.count(QChar(0x2026)) == 2,
                 qPrintable(Drawn));
    }

    void ShortenedTextShowsWholeInATip_data()
    {
        QTest::addColumn<QString>("Text");
        QTest::addColumn<QString>("Tip");
        const QString Long = QString(196, u'v') + ".mov: decoding video 1234KB";
        // The second column is the tip expected; an empty one means that text drawn whole brings
        // up no tip.
        QTest::newRow("shortened") << Long << Long;
        QTest::newRow("whole") << "clip.mov: decoding video 1234KB" << "";
    }
    void ShortenedTextShowsWholeInATip()
    {
        QFETCH(QString, Text);
        QFETCH(QString, Tip);
        TShownWindow Window;
        QVERIFY(Window.Ready());
        Window.Form.SetStatusText(Text);
        TStatusBar* Bar = Parts(Window.Form).StatusBar;
        const QPoint Inside(20, Bar->height() / 2);
        // Sending the help event directly stands in for resting the mouse there, without its
        // delay. The point lies 20 pixels in and halfway down, inside the first panel.
        QHelpEvent Help(QEvent::ToolTip, Inside, Bar->mapToGlobal(Inside));
        QApplication::sendEvent(Bar, &Help);
        QCOMPARE(QToolTip::text(), Tip);
        // The tip is shared by the whole application and may take a moment to go, so the test
        // waits for that and leaves none behind for the next row.
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    void AnOpenTipFollowsTheProgress()
    {
        TShownWindow Window;
        QVERIFY(Window.Ready());
        const QString Name = QString(196, u'v') + ".mov";
        Window.Form.SetStatusText(Name + ": decoding video 1234KB");
        TStatusBar* Bar = Parts(Window.Form).StatusBar;
        const QPoint Inside(20, Bar->height() / 2);
        QHelpEvent Help(QEvent::ToolTip, Inside, Bar->mapToGlobal(Inside));
        QApplication::sendEvent(Bar, &Help);
        // No second help event is sent: the tip already open has to take the new text by itself.
        Window.Form.SetStatusText(Name + ": decoding video 2345KB");
        QCOMPARE(QToolTip::text(), Name + ": decoding video 2345KB");
        Window.Form.SetStatusText(QString()); // the batch is over
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    // ---- the Delete key ----

    void DeleteKeyInAList_data()
    {
        QTest::addColumn<int>("Page");
        QTest::addColumn<bool>("Selected");
        QTest::addColumn<Qt::KeyboardModifiers>("Modifiers");
        QTest::newRow("MOV page, a row selected") << 0 << true << Qt::KeyboardModifiers();
        QTest::newRow("WMV page, a row selected") << 1 << true << Qt::KeyboardModifiers();
        QTest::newRow("keypad Delete") << 0 << true << Qt::KeyboardModifiers(Qt::KeypadModifier);
        QTest::newRow("MOV page, none selected") << 0 << false << Qt::KeyboardModifiers();
        QTest::newRow("WMV page, none selected") << 1 << false << Qt::KeyboardModifiers();
    }
    void DeleteKeyInAList()
    {
        QFETCH(int, Page);
        QFETCH(bool, Selected);
        QFETCH(Qt::KeyboardModifiers, Modifiers);
        TWindowFixture Fixture;
        TMOVForm& Form = *Fixture.Form;
        Parts(Form).PageControl->setCurrentIndex(Page);
        QTableView* List = Page == 0 ? Parts(Form).MOVListView : Parts(Form).WMVListView;
        QStringList Files;
        // The files are added without being selected, so the rows that expect no selection start
        // with none.
        for (const QString Name : {"a", "b", "c"}) {
            Files << Fixture.Input(Name + QStringLiteral(".mov"));
            Page == 0 ? Form.AddMOVFile(Files.last(), false) : Form.AddWMVFile(Files.last(), false);
        }
        if (Selected)
            SelectRow(List, 1);
        QTest::keyClick(List, Qt::Key_Delete, Modifiers);
        // With a selection the row goes without a message and no neighbour is selected in its
        // place. Without one the list stays as it was and the page's own message is shown.
        if (Selected) {
            QCOMPARE(ListedVideos(List), (QStringList{Files.at(0), Files.at(2)}));
            QVERIFY(Fixture.Dialogs.Messages.empty());
            QCOMPARE(SelectedRow(List), -1);
        } else {
            QCOMPARE(ListedVideos(List), Files);
            const QString Text = Page == 0 ? "Please select one MOV file." : "Please select one WMV file.";
            QCOMPARE(Fixture.Dialogs.Messages,
                     (std::vector<TShownMessage>{{Text, "INFORMATION", TMessageIcon::Information}}));
        }
    }

    void OtherKeysDeleteNothing()
    {
        TWindowFixture Fixture;
        // The row is selected, so a key wrongly taken for Delete would remove it.
        Fixture.Form->AddMOVFile(Fixture.Input("a.mov"), true);
        QTest::keyClick(Parts(*Fixture.Form).MOVListView, Qt::Key_Delete, Qt::ShiftModifier);
        QTest::keyClick(Parts(*Fixture.Form).MOVListView, Qt::Key_Backspace);
        QCOMPARE(Parts(*Fixture.Form).MOVListView->model()->rowCount(), 1);
        QVERIFY(Fixture.Dialogs.Messages.empty());
    }

    void AHeldDeleteKeyDeletesOneRow()
    {
        TWindowFixture Fixture;
        QTableView* List = Parts(*Fixture.Form).MOVListView;
        Fixture.Form->AddMOVFile(Fixture.Input("a.mov"), false);
        Fixture.Form->AddMOVFile(Fixture.Input("b.mov"), true);
        QKeyEvent First(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        // The last argument marks the event as an automatic repeat, which is what a key held down
        // sends.
        QKeyEvent Repeat(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(List, &First);
        QApplication::sendEvent(List, &Repeat);
        QApplication::sendEvent(List, &Repeat);
        // The first press removes b.mov, the selected row, and leaves no selection. A fresh press
        // would now bring the message asking for one, so the repeats have to be ignored
        // altogether.
        QCOMPARE(ListedVideos(List), QStringList{Fixture.InputDir + "/a.mov"});
        QVERIFY(Fixture.Dialogs.Messages.empty()); // no word about the selection that is gone
    }

    void DeleteKeyDuringABatchDoesNothing()
    {
        // The first converter waits for its "end" file, so the batch is still at work through both
        // key presses.
        TFixture Fixture;
        Fixture.Convert({"a.mov", "b.mov"});
        QVERIFY(Fixture.Form->IsBusy());
        QTableView* List = Parts(*Fixture.Form).MOVListView;
        QCOMPARE(SelectedRow(List), 0); // the row at work
        QKeyEvent Delete(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(List, &Delete);
        // The second press covers the other branch: without a selection the key would bring a
        // message if no batch were running.
        List->clearSelection();
        QApplication::sendEvent(List, &Delete); // nor a word about the selection
        QCOMPARE(List->model()->rowCount(), 2);
        QVERIFY(Fixture.Dialogs.Messages.empty());
        // This releases both converters. Two outputs in the list at the end show that neither row
        // was lost and that the batch was not disturbed.
        Fixture.End();
        QVERIFY(RunBatch(*Fixture.Form));
        QCOMPARE(Fixture.OutputColumn(), (QStringList{Fixture.Output("a.wmv"), Fixture.Output("b.wmv")}));
    }

private:
    // Holds what init() replaced, for cleanup() to put back.
    QAccessible::UpdateHandler PreviousHandler = nullptr;
    // Set once before the first test; the tests read it to decide whether announcements can be
    // expected.
    bool AccessibilityOn = false;
};

// QTEST_MAIN supplies main() with an application object, which widgets need. The .moc file is
// included below because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TAccessibilityTest)
#include "tst_accessibility.moc"
