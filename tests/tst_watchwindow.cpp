// Watch Folder in the window, with scripted folder dialogs and the behaving fake converter:
// the button on each page, what it asks, files converted as they arrive while the status line
// says what is watched, Stop, a second watch that converts nothing twice, and files that
// arrive while a box waits for its answer.
#include "tests/support/WindowSupport.h"

#include "batch/BatchJournal.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include "app/StatusBar.h"
#include <QMessageBox>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {
constexpr int QuietMs = 200;

struct TWatchWindow : TWindowFixture {
    QString State = Root.filePath("state");
    TWatchWindow()
    {
        WriteBehavingConverter(ConverterDir);
        Form->SetFfmpegFile(FfmpegPath());
        Form->SetStateFolder(State);
        TWatchOptions Options;
        Options.QuietMs = QuietMs;
        Form->SetWatchOptions(Options);
        QDir().mkpath(State);
    }
    // Watch Folder on a page, answered with the input and output folders.
    void Watch(TDirection Direction)
    {
        Dialogs.FolderAnswers = {InputDir, OutputDir};
        Parts(*Form).Page(Direction).WatchToolButton->click();
    }
    TVideoListModel& List(TDirection Direction) const { return Form->ListModel(Direction); }
};
}

class TWatchWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Each page's fourth button: its caption, image, size and place, its accessible name and
    // key; locked with the others while a batch runs.
    void TheButtonOnEachPage()
    {
        TWatchWindow Window;
        QVERIFY(ShowActive(*Window.Form)); // the key at the end reaches the window the user works in
        for (TDirection Direction : AllDirections) {
            Parts(*Window.Form).PageControl->setCurrentIndex(int(Direction));
            QToolButton* Button = Parts(*Window.Form).Page(Direction).WatchToolButton;
            QCOMPARE(Button->text(), QStringLiteral("Watch Folder"));
            QTRY_COMPARE(Button->x(), 357);
            QCOMPARE(Button->size(), QSize(111, 44));
            QCOMPARE(Button->iconSize(), QSize(24, 24));
            QVERIFY(!Button->icon().isNull());
            QVERIFY(Button->sizeHint().width() <= Button->width());
            const QString Name = QStringLiteral("Watch a folder for %1 files").arg(Traits(Direction).InputKind);
            QCOMPARE(QAccessible::queryAccessibleInterface(Button)->text(QAccessible::Name), Name);
            QCOMPARE(Button->toolTip(), Name + QStringLiteral(" (Ctrl+Shift+O)"));
            QVERIFY(Button->isEnabled());
        }
        // The key acts on the page shown.
        Window.Dialogs.FolderAnswers = {std::nullopt};
        QTest::keyClick(Window.Form.get(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(Window.Dialogs.FolderRequests.size(), size_t(1));
        QCOMPARE(Window.Dialogs.FolderRequests.at(0).Title, QStringLiteral("Select folder to watch for WMV files."));
        Window.Form->SetControlsEnabled(false);
        for (TDirection Direction : AllDirections)
            QVERIFY(!Parts(*Window.Form).Page(Direction).WatchToolButton->isEnabled());
    }

    // It asks for the folder to watch, then the output folder; what is there and what arrives
    // is converted, in turn, and the status line tells the folder watched while nothing
    // converts. Stop ends the watch; a second watch converts nothing twice.
    void WatchesUntilStopped()
    {
        TWatchWindow Window;
        Window.Input("a.mov");
        Window.Input("skip.wmv");
        Window.Watch(TDirection::MovToWmv);
        QCOMPARE(Window.Dialogs.FolderRequests.size(), size_t(2));
        QCOMPARE(Window.Dialogs.FolderRequests.at(0).Title, QStringLiteral("Select folder to watch for MOV files."));
        QCOMPARE(Window.Dialogs.FolderRequests.at(1).Title, QStringLiteral("Select folder to save WMV files."));
        QVERIFY(Window.Form->IsBusy());
        QTRY_COMPARE_WITH_TIMEOUT(Window.OutputColumn(0), QStringList{Window.Output("a.wmv")}, 10000);
        QTRY_COMPARE(Window.StatusText(), QStringLiteral("Watching ") + Window.InputDir);
        Window.Input("b.mov");
        QTRY_COMPARE_WITH_TIMEOUT(Window.OutputColumn(0), (QStringList{Window.Output("a.wmv"), Window.Output("b.wmv")}), 10000);
        QTRY_COMPARE(Window.StatusText(), QStringLiteral("Watching ") + Window.InputDir);
        QCOMPARE(Window.List(TDirection::WmvToMov).RowCount(), 0);
        QVERIFY(!Parts(*Window.Form).Page(TDirection::MovToWmv).AddToolButton->isEnabled());
        Parts(*Window.Form).StopToolButton->click();
        QVERIFY(!Window.Form->IsBusy());
        QVERIFY(Parts(*Window.Form).Page(TDirection::MovToWmv).WatchToolButton->isEnabled());
        Window.Input("c.mov");
        QTest::qWait(3 * QuietMs);
        QCOMPARE(Window.List(TDirection::MovToWmv).RowCount(), 2); // no watch: nothing joins
        Window.Watch(TDirection::MovToWmv);
        QTRY_COMPARE_WITH_TIMEOUT(Window.List(TDirection::MovToWmv).RowCount(), 3, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(Window.OutputColumn(0).last(), Window.Output("c.wmv"), 10000);
        QTest::qWait(3 * QuietMs);
        QCOMPARE(Window.List(TDirection::MovToWmv).RowCount(), 3);
        QCOMPARE(QDir(Window.OutputDir).entryList(QDir::Files, QDir::Name), (QStringList{"a.wmv", "b.wmv", "c.wmv"}));
        Window.Form->close();
    }

    // A window that only watches looks awake: no busy cursor, the lists, Pause and Stop usable,
    // "Watching FOLDER" with no fill or figures beside it. A file that arrives shows at once as
    // a row waiting until it is complete, becomes a running row once it has stood still, and a
    // file gone before then takes its row with it.
    void AWatchingWindowLooksAwake()
    {
        TWatchWindow Window;
        Window.Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(Window.Form.get()));
        Window.Watch(TDirection::MovToWmv);
        const TFormParts Part(*Window.Form);
        TStatusBar* Bar = Part.StatusBar;
        const auto Awake = [&] {
            QStringList Seen;
            if (QApplication::overrideCursor())
                Seen << "busy cursor";
            if (Bar->Progress() || !Bar->ProgressText().isEmpty())
                Seen << "figures";
            if (!Part.MOVListView->isEnabled())
                Seen << "list locked";
            for (QToolButton* Button : {Part.PauseToolButton, Part.StopToolButton})
                if (!Button->isVisible() || !Button->isEnabled())
                    Seen << Button->text() + " not usable";
            return Seen;
        };
        QTRY_COMPARE(Window.StatusText(), QStringLiteral("Watching ") + Window.InputDir);
        QCOMPARE(Awake(), QStringList());
        // Copied in slowly: listed at once, and waiting while it grows.
        const QString Growing = Window.InputDir + QStringLiteral("/gate-w.mov");
        WriteFile(Growing, "v");
        TVideoListModel& List = Window.List(TDirection::MovToWmv);
        QTRY_COMPARE_WITH_TIMEOUT(List.RowCount(), 1, 5000);
        QCOMPARE(List.Row(0).InputFile, Growing);
        QCOMPARE(List.Row(0).State, TVideoRowState::Arriving);
        QCOMPARE(List.index(0, TVideoListModel::OutputColumn).data(Qt::AccessibleDescriptionRole).toString(),
                 QStringLiteral("waiting until it is complete"));
        QCOMPARE(Awake(), QStringList());
        for (int Step = 0; Step < 8; ++Step) {
            QTest::qWait(QuietMs / 2);
            QFile File(Growing);
            QVERIFY(File.open(QIODevice::Append));
            File.write("v");
        }
        QCOMPARE(List.Row(0).State, TVideoRowState::Arriving);
        // Still: it runs, the busy cursor with it.
        QTRY_COMPARE_WITH_TIMEOUT(List.Row(0).State, TVideoRowState::Running, 5000);
        QVERIFY(QApplication::overrideCursor());
        Window.Open("gate-w.mov");
        QTRY_COMPARE_WITH_TIMEOUT(Window.OutputColumn(0), QStringList{Window.Output("gate-w.wmv")}, 10000);
        QTRY_COMPARE(Awake(), QStringList());
        QCOMPARE(Window.StatusText(), QStringLiteral("Watching ") + Window.InputDir);
        // Gone before it is complete: its row goes.
        const QString Left = Window.InputDir + QStringLiteral("/left.mov");
        WriteFile(Left, "v");
        QTRY_COMPARE_WITH_TIMEOUT(List.RowCount(), 2, 5000);
        QVERIFY(QFile::remove(Left));
        QTRY_COMPARE_WITH_TIMEOUT(List.RowCount(), 1, 5000);
        QCOMPARE(List.Row(0).State, TVideoRowState::Made);
        Window.Form->close();
    }

    // A watch keeps its own record, never a batch journal: after a crash the next start offers
    // no batch of watched files, and the next watch finds them again itself.
    void AWatchKeepsNoBatchJournal()
    {
        TWatchWindow Window;
        TBatchOptions Options{1, 50};
        Options.JournalFolder = Window.Root.filePath("journals");
        Window.Form->SetBatchOptions(Options);
        Window.Input("gate-a.mov");
        Window.Watch(TDirection::MovToWmv);
        QVERIFY(Window.Form->IsBusy());
        QTRY_COMPARE_WITH_TIMEOUT(Window.List(TDirection::MovToWmv).RowCount(), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(Window.Form->Batch()->RunningCount(), 1, 10000);
        QCOMPARE(QDir(Options.JournalFolder).entryList({"*.journal"}, QDir::Files | QDir::System), QStringList());
        Window.Form->LeaveBatchForNextStart(); // as a logout would
        Window.Form->close();
        QVERIFY(!FindRecoverableJournal(Options.JournalFolder));
    }

    // The watched folder deleted: the status line and one box say so; back again, the watch
    // goes on with what it holds.
    void TheFolderGoesAndComesBack()
    {
        TWatchWindow Window;
        Window.Watch(TDirection::MovToWmv);
        QTRY_COMPARE(Window.StatusText(), QStringLiteral("Watching ") + Window.InputDir);
        QVERIFY(QDir(Window.InputDir).removeRecursively());
        const QString Reason = Window.InputDir + QStringLiteral(" is not there");
        QTRY_COMPARE_WITH_TIMEOUT(Window.StatusText(), Reason, 5000);
        QTRY_COMPARE(Window.Dialogs.Messages.size(), size_t(1));
        QCOMPARE(Window.Dialogs.Messages.front().Text, Reason);
        QVERIFY(QDir().mkpath(Window.InputDir));
        Window.Input("back.mov");
        QTRY_COMPARE_WITH_TIMEOUT(Window.OutputColumn(0), QStringList{Window.Output("back.wmv")}, 10000);
        QTRY_COMPARE(Window.StatusText(), QStringLiteral("Watching ") + Window.InputDir);
        QCOMPARE(Window.Dialogs.Messages.size(), size_t(1));
        Window.Form->close();
    }

    // The window closed and destroyed while it watches, a converter at work: the made file
    // stays recorded, the cut-off output goes, and the next window's watch takes only the file
    // cut off.
    void ClosedWhileWatching()
    {
        TWatchWindow Window;
        Window.Input("a.mov");
        Window.Watch(TDirection::MovToWmv);
        QTRY_COMPARE_WITH_TIMEOUT(Window.OutputColumn(0), QStringList{Window.Output("a.wmv")}, 10000);
        Window.Input("halfgate.mov");
        QTRY_COMPARE_WITH_TIMEOUT(Window.List(TDirection::MovToWmv).RowCount(), 2, 10000);
        // Its converter has begun writing, under a name of its own.
        const auto Outputs = [&] { return QDir(Window.OutputDir).entryList(QDir::Files | QDir::Hidden, QDir::Name); };
        QTRY_COMPARE_WITH_TIMEOUT(Outputs().size(), 2, 10000);
        Window.Form->close();
        Window.Form.reset();
        QCOMPARE(Outputs(), QStringList{"a.wmv"});
        Window.Form = std::make_unique<TMOVForm>(Window.Dialogs);
        Window.Form->SetProgramFolder(Window.ConverterDir);
        Window.Form->SetBatchOptions({1, 1000});
        Window.Form->SetFfmpegFile(FfmpegPath());
        Window.Form->SetStateFolder(Window.State);
        TWatchOptions Options;
        Options.QuietMs = QuietMs;
        Window.Form->SetWatchOptions(Options);
        Window.Open("halfgate.mov");
        Window.Watch(TDirection::MovToWmv);
        QTRY_COMPARE_WITH_TIMEOUT(Window.OutputColumn(0), QStringList{Window.Output("halfgate.wmv")}, 10000);
        QTest::qWait(3 * QuietMs);
        QCOMPARE(QDir(Window.OutputDir).entryList(QDir::Files, QDir::Name), (QStringList{"a.wmv", "halfgate.wmv"}));
        Window.Form->close();
    }

    // Cancelling either folder starts nothing.
    void CancelledStartsNothing_data()
    {
        QTest::addColumn<bool>("AtTheFirst");
        QTest::newRow("the watched folder") << true;
        QTest::newRow("the output folder") << false;
    }
    void CancelledStartsNothing()
    {
        QFETCH(bool, AtTheFirst);
        TWatchWindow Window;
        Window.Dialogs.FolderAnswers = {AtTheFirst ? std::nullopt : std::optional<QString>(Window.InputDir), std::nullopt};
        Parts(*Window.Form).Page(TDirection::MovToWmv).WatchToolButton->click();
        QCOMPARE(Window.Dialogs.FolderRequests.size(), size_t(AtTheFirst ? 1 : 2));
        QVERIFY(!Window.Form->IsBusy());
    }

    // A file complete while a box waits for its answer joins the list once it is closed.
    void FilesWaitForAnOpenBox()
    {
        TWatchWindow Window;
        Window.Form->show();
        Window.Watch(TDirection::MovToWmv);
        QVERIFY(Window.Form->IsBusy());
        int RowsWhileOpen = -1;
        WhenShown<QMessageBox>([&](QMessageBox* Box) {
            Window.Input("a.mov");
            QTimer::singleShot(5 * QuietMs, Box, [&, Box] {
                RowsWhileOpen = Window.List(TDirection::MovToWmv).RowCount();
                Box->accept();
            });
        });
        QMessageBox Box(QMessageBox::Information, "Box", "Box", QMessageBox::Ok, Window.Form.get());
        Box.exec();
        QCOMPARE(RowsWhileOpen, 0);
        QTRY_COMPARE_WITH_TIMEOUT(Window.OutputColumn(0), QStringList{Window.Output("a.wmv")}, 10000);
        Window.Form->close();
    }
};

QTEST_MAIN(TWatchWindowTest)
#include "tst_watchwindow.moc"
