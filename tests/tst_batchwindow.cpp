// A batch as the window shows it: results in list order while several converters work, the
// selection and the status line on the first row not yet shown, boxes that hold up no
// converter, clicks and closes around the start, and as many converters as cores.
#include "app/MOVUnit.h"
#include "app/StatusBar.h"
#include "app/VideoListRows.h"
#include "tests/support/WindowSupport.h"

#include <algorithm>
#include <QDir>
#include <QAccessible>
#include <QFileInfo>
#include <QRegularExpression>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QPainter>
#include <QTableView>
#include "app/VideoRowDelegate.h"
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <sched.h>

namespace {
// The failure box of a "fail*" converter: its one sentence, the converter's words in its details.
const TShownMessage CantDecode{"Can't decode file.", "INFORMATION", TMessageIcon::Error,
                               "clip.mov: Invalid data found when processing input"};
const TShownMessage Success{"Success conversion, Output files save in the output folder.", "INFORMATION",
                            TMessageIcon::Information};

struct TFixture : TWindowFixture {
    explicit TFixture(int MaxRuns = 1)
    {
        WriteBehavingConverter(ConverterDir);
        Form->SetBatchOptions({MaxRuns, 3600 * 1000});
    }
    void Add(const QStringList& Names)
    {
        for (const QString& Name : Names)
            Form->AddMOVFile(Input(Name), true);
    }
    void Convert()
    {
        Dialogs.FolderAnswers = {OutputDir};
        Parts(*Form).MOVConvertToolButton->click();
    }
    int Selected() const { return SelectedRow(Parts(*Form).MOVListView); }
};
}

class TBatchWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Every running row's output cell reads its own converter's percentage, rising, in
    // parallel rows at once, its text empty until the output is made. Pause beside Stop holds
    // them, reads "Resume" then, and lets them go on.
    void RunningRowsReadTheirPercentagesAndPause()
    {
        TFixture Fixture(2);
        Fixture.Form->SetBatchOptions({2, 100});
        Fixture.Add({"ticking-a.mov", "ticking-b.mov", "c.mov"});
        Fixture.Convert();
        QAccessibleTableInterface* Table =
            QAccessible::queryAccessibleInterface(Parts(*Fixture.Form).MOVListView)->tableInterface();
        QVERIFY(Table);
        const auto Percent = [&](int Row) {
            static const QRegularExpression Shape(QStringLiteral("^(\\d+) %$"));
            const QRegularExpressionMatch Found =
                Shape.match(Table->cellAt(Row, OutputColumn)->text(QAccessible::Description));
            return Found.hasMatch() ? Found.captured(1).toInt() : -1;
        };
        QVERIFY(WaitUntil([&] { return Percent(0) > 0 && Percent(1) > 0; }));
        const int A = Percent(0), B = Percent(1);
        QVERIFY(WaitUntil([&] { return Percent(0) > A && Percent(1) > B; }));
        QCOMPARE(Table->cellAt(0, OutputColumn)->text(QAccessible::Name), QString());
        QCOMPARE(Percent(2), -1); // not started

        QToolButton* Pause = Parts(*Fixture.Form).PauseToolButton;
        QVERIFY(!Pause->isHidden());
        QCOMPARE(QAccessible::queryAccessibleInterface(Pause)->text(QAccessible::Name), QStringLiteral("Pause"));
        Pause->click();
        QVERIFY(Fixture.Form->Batch()->IsPaused());
        QCOMPARE(QAccessible::queryAccessibleInterface(Pause)->text(QAccessible::Name), QStringLiteral("Resume"));
        QTest::qWait(300); // what was written before the pause is read
        const int Held = Percent(0);
        QTest::qWait(500);
        QCOMPARE(Percent(0), Held);
        QVERIFY(Parts(*Fixture.Form).StatusBar->ProgressText().endsWith(QStringLiteral("paused")));
        Pause->click();
        QCOMPARE(QAccessible::queryAccessibleInterface(Pause)->text(QAccessible::Name), QStringLiteral("Pause"));
        QVERIFY(WaitUntil([&] { return Percent(0) > Held; }));
        WriteFile(Fixture.Root.filePath("end"));
        QVERIFY(WaitUntil([&] { return !Fixture.Form->IsBusy(); }));
        QCOMPARE(Fixture.OutputColumn(), Fixture.Expected({"ticking-a.wmv", "ticking-b.wmv", "c.wmv"}));
        QVERIFY(Pause->isHidden());
    }

    // Stop, or closing the window, while paused: no converter is left, stopped or not, and
    // no cut-off output stays.
    void StopOrCloseWhilePaused_data()
    {
        QTest::addColumn<bool>("Close");
        QTest::newRow("stop") << false;
        QTest::newRow("close") << true;
    }
    void StopOrCloseWhilePaused()
    {
        QFETCH(bool, Close);
        TFixture Fixture(2);
        Fixture.Add({"ticking-a.mov", "ticking-b.mov"});
        Fixture.Convert();
        QVERIFY(WaitUntil([&] {
            return QFileInfo(Fixture.Written("ticking-a.wmv")).size() > 0 && QFileInfo(Fixture.Written("ticking-b.wmv")).size() > 0;
        }));
        Parts(*Fixture.Form).PauseToolButton->click();
        QList<pid_t> Members;
        for (qint64 Leader : Fixture.Form->Batch()->RunningProcessIds())
            Members << ProcessGroup(pid_t(Leader));
        QVERIFY(WaitUntil([&] {
            return std::all_of(Members.begin(), Members.end(), IsHeld);
        }));
        if (Close)
            Fixture.Form->close();
        else
            Parts(*Fixture.Form).StopToolButton->click();
        QVERIFY(!Fixture.Form->IsBusy());
        QVERIFY(ChildProcesses().isEmpty());
        QVERIFY(WaitUntil([&] {
            return std::all_of(Members.begin(), Members.end(), [](pid_t Pid) { return ProcessState(Pid) == 0 || ProcessState(Pid) == 'Z'; });
        }));
        QCOMPARE(QDir(Fixture.OutputDir).entryList(QDir::Files), QStringList{});
        QVERIFY(Fixture.Dialogs.Messages.empty());
    }

    // Each state of a row has a look of its own in its output cell, at 1x and 2x: waiting
    // its turn (said in words), running (its bar), made (a check mark and its path), failed (a
    // mark and why); a row outside any batch shows nothing. A selected running row's bar is
    // drawn as on the others, its fill in the selection's colour on the bar's own background.
    void EachRowStateLooksItsOwn_data()
    {
        QTest::addColumn<qreal>("Scale");
        QTest::newRow("1x") << qreal(1);
        QTest::newRow("2x") << qreal(2);
    }
    void EachRowStateLooksItsOwn()
    {
        QFETCH(qreal, Scale);
        // The window's own list, its font and its delegate.
        TScriptedDialogs Dialogs;
        TMOVForm Form(Dialogs);
        TVideoListModel& Rows = Form.ListModel(TDirection::MovToWmv);
        QTableView& View = *Parts(Form).MOVListView;
        const auto& Drawer = *static_cast<TVideoRowDelegate*>(View.itemDelegate());
        for (const char* Name : {"idle", "queued", "running", "made", "failed"})
            Rows.Append(QStringLiteral("/v/%1.mov").arg(QLatin1String(Name)), "1 KB");
        Rows.SetQueued(1);
        Rows.SetRunning(2);
        Rows.SetProgress(2, 0.5);
        Rows.SetMade(3, "/out/made.wmv");
        Rows.SetFailed(4, "Can't decode file.\nclip.mov: Invalid data found when processing input");
        const QRect Cell(0, 0, 210, 20);
        const auto Drawn = [&](int Row, bool Selected) {
            const QModelIndex Index = Rows.index(Row, TVideoListModel::OutputColumn);
            QStyleOptionViewItem Option = Drawer.CellOption(Index, &View);
            Option.rect = Cell;
            Option.state |= QStyle::State_Enabled | QStyle::State_Active;
            if (Selected)
                Option.state |= QStyle::State_Selected;
            QImage Image(Cell.size() * Scale, QImage::Format_ARGB32);
            Image.setDevicePixelRatio(Scale);
            Image.fill(View.palette().color(QPalette::Base));
            QPainter Painter(&Image);
            Drawer.paint(&Painter, Option, Index);
            return Image;
        };
        QList<QImage> Looks;
        for (int Row = 0; Row < Rows.RowCount(); ++Row)
            Looks << Drawn(Row, false);
        const QImage Blank = Looks.at(0);
        for (int Row = 1; Row < Looks.size(); ++Row) {
            QVERIFY2(Looks.at(Row) != Blank, qPrintable(QString::number(Row)));
            for (int Other = 1; Other < Row; ++Other)
                QVERIFY2(Looks.at(Row) != Looks.at(Other), qPrintable(QStringLiteral("%1 and %2").arg(Other).arg(Row)));
        }
        // The made row's mark is green, at its left end.
        const auto Greenish = [](const QColor& Colour) { return Colour.green() > Colour.red() + 40 && Colour.green() > Colour.blue() + 40; };
        bool Green = false;
        for (int X = 0; X < 20 * Scale && !Green; ++X)
            for (int Y = 0; Y < 20 * Scale && !Green; ++Y)
                Green = Greenish(Looks.at(3).pixelColor(X, Y));
        QVERIFY(Green);
        // Selected: the fill in the highlight on the bar's background, not the other way round.
        const QImage Selected = Drawn(2, true);
        const QRect Bar = TVideoRowDelegate::BarRect(Cell, View.fontMetrics().horizontalAdvance(QStringLiteral("100 %")));
        const QPoint Filled(int((Bar.left() + 3) * Scale), int(Bar.center().y() * Scale));
        const QPoint Empty(int((Bar.right() - 3) * Scale), int(Bar.center().y() * Scale));
        QCOMPARE(Selected.pixelColor(Filled), View.palette().color(QPalette::Highlight));
        QCOMPARE(Selected.pixelColor(Empty), View.palette().color(QPalette::Base));
    }

    // A batch longer than the list: the list stays usable (enabled, read in its normal
    // colours, its menu), keeps the first running row in view as rows end, and stays where the
    // user scrolls it from then on.
    void TheListFollowsTheRunningRow()
    {
        TFixture Fixture;
        Fixture.Form->SetBatchOptions({1, 50});
        Fixture.Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(Fixture.Form.get()));
        QStringList Names;
        for (int Row = 0; Row < 20; ++Row)
            Names << QString::asprintf("%s%02d.mov", Row == 14 || Row == 17 ? "gate-" : "", Row);
        Fixture.Add(Names);
        QTableView* List = Parts(*Fixture.Form).MOVListView;
        const auto Shown = [List](int Row) {
            return List->viewport()->rect().contains(List->visualRect(List->model()->index(Row, 0)));
        };
        QVERIFY(!Shown(14));
        Fixture.Convert();
        QVERIFY(WaitUntil([&] { return Fixture.Form->ListModel(TDirection::MovToWmv).Row(14).State == TVideoRowState::Running; }));
        QVERIFY(Shown(14));
        QVERIFY(List->isEnabled() && List->viewport()->isEnabled());
        QCOMPARE(List->palette().currentColorGroup(), QPalette::Active);
        // Its menu, as without a batch, Delete locked.
        QContextMenuEvent MenuKey(QContextMenuEvent::Keyboard, QPoint());
        QVERIFY(Fixture.Form->ListMenuEvent(TDirection::MovToWmv, &MenuKey));
        auto* Menu = Fixture.Form->findChild<QMenu*>(QStringLiteral("ListMenu"));
        QVERIFY(Menu);
        QVERIFY(!Menu->actions().isEmpty() && !Menu->actions().constLast()->isEnabled());
        Menu->close();
        // The user scrolls to the top: the list stays there as the next row runs.
        List->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
        QVERIFY(Shown(0) && !Shown(14));
        Fixture.Open("gate-14.mov");
        QVERIFY(WaitUntil([&] { return Fixture.Form->ListModel(TDirection::MovToWmv).Row(17).State == TVideoRowState::Running; }));
        QVERIFY(Shown(0) && !Shown(17));
        Fixture.Open("gate-17.mov");
        QVERIFY(WaitUntil([&] { return !Fixture.Form->IsBusy(); }));
        // A new batch follows again.
        QCOMPARE(Fixture.Dialogs.Messages, std::vector<TShownMessage>{Success});
        Fixture.Convert();
        QVERIFY(WaitUntil([&] { return Fixture.Form->ListModel(TDirection::MovToWmv).Row(14).State == TVideoRowState::Running; }));
        QVERIFY(Shown(14));
        Parts(*Fixture.Form).StopToolButton->click();
    }

    // Three converters at once finish out of order; each made row shows its path at once,
    // while the selection and the status line stay on the first row not yet told.
    void ResultsShownInListOrder()
    {
        TFixture Fixture(3);
        Fixture.Add({"gate-a.mov", "gate-b.mov", "gate-c.mov"});
        Fixture.Convert();
        QCOMPARE(Fixture.Form->Batch()->RunningCount(), 3);
        QCOMPARE(Fixture.Selected(), 0);
        QCOMPARE(Fixture.StatusText(), QStringLiteral("gate-a.mov: start to decode video ..."));
        Fixture.Open("gate-c.mov");
        Fixture.Open("gate-b.mov");
        QVERIFY(WaitUntil([&] { return Fixture.Form->Batch()->RunningCount() == 1; }));
        Fixture.Form->Batch()->TimerTimer();
        QCOMPARE(Fixture.OutputColumn(), Fixture.Expected({"", "gate-b.wmv", "gate-c.wmv"}));
        QCOMPARE(Fixture.Selected(), 0);
        QCOMPARE(Fixture.StatusText(), QStringLiteral("gate-a.mov: start to decode video ..."));
        QVERIFY(Fixture.Form->IsBusy());
        QStringList SelectedAtTheEnd;
        Fixture.Dialogs.WhileMessageShown = [&](const TShownMessage&) {
            SelectedAtTheEnd = {QString::number(Fixture.Selected()), Fixture.StatusText()};
        };
        Fixture.Open("gate-a.mov");
        QVERIFY(WaitUntil([&] { return !Fixture.Form->IsBusy(); }));
        QCOMPARE(Fixture.OutputColumn(), Fixture.Expected({"gate-a.wmv", "gate-b.wmv", "gate-c.wmv"}));
        QCOMPARE(Fixture.Dialogs.Messages, std::vector<TShownMessage>{Success});
        // The last row was current when the completion came, the status line already cleared.
        QCOMPARE(SelectedAtTheEnd, (QStringList{"2", ""}));
    }

    // A failed row carries an error mark in its output cell, seen and read before its box
    // comes; the next Convert takes the marks away with the paths.
    void AFailedRowIsMarked()
    {
        TFixture Fixture;
        Fixture.Add({"a.mov", "fail-b.mov"});
        QTableView* List = Parts(*Fixture.Form).MOVListView;
        const auto Mark = [List](int Row) {
            const QModelIndex Cell = List->model()->index(Row, OutputColumn);
            const auto* Drawer = static_cast<TVideoRowDelegate*>(List->itemDelegate());
            const QStyleOptionViewItem Drawn = Drawer->CellOption(Cell, List);
            return QStringList{Drawn.text, Drawn.icon.isNull() ? "no icon" : "icon",
                               Cell.data(Qt::ToolTipRole).toString(),
                               Cell.data(Qt::AccessibleDescriptionRole).toString()};
        };
        const QString Why = "Can't decode file.\nclip.mov: Invalid data found when processing input";
        // Its mark and why, on one line; the tip and the description hold the reason whole.
        const QStringList Failed{Why.simplified(), "icon", Why, Why};
        QStringList MarkInTheBox;
        Fixture.Dialogs.WhileMessageShown = [&](const TShownMessage& Message) {
            if (Message == CantDecode)
                MarkInTheBox = Mark(1);
        };
        Fixture.Convert();
        QVERIFY(RunBatch(*Fixture.Form));
        QCOMPARE(MarkInTheBox, Failed);
        QCOMPARE(Mark(1), Failed);
        // The made row: a check mark before its path, read as done.
        QCOMPARE(Mark(0), (QStringList{Fixture.Output("a.wmv"), "icon", Fixture.Output("a.wmv"), "done"}));

        Fixture.Convert();
        QCOMPARE(Mark(0).mid(0, 3), (QStringList{"", "no icon", ""}));
        // The row still to come says that it waits its turn.
        QCOMPARE(Mark(1), (QStringList{"waiting", "no icon", "", "waiting"}));
        QVERIFY(RunBatch(*Fixture.Form));
        QCOMPARE(Mark(1), Failed);
    }

    // While the failure box of row 1 waits for its OK, rows 2 and 3 end; their paths appear as
    // they are made, the box open; the success box comes after it.
    void AFailureBoxHoldsUpNoConverter()
    {
        TFixture Fixture(3);
        Fixture.Add({"a.mov", "fail.mov", "c.mov", "d.mov"});
        QStringList ColumnInTheBox;
        bool EndedInTheBox = false;
        Fixture.Dialogs.WhileMessageShown = [&](const TShownMessage& Message) {
            if (Message != CantDecode)
                return;
            // Row 3 started when row 0 or 1 ended, before this box; now every converter ends.
            EndedInTheBox = WaitUntil([&] { return Fixture.Form->Batch()->RunningCount() == 0; });
            ColumnInTheBox = Fixture.OutputColumn();
            QCOMPARE(Fixture.Selected(), 1);
        };
        Fixture.Convert();
        QVERIFY(WaitUntil([&] { return !Fixture.Form->IsBusy(); }));
        QVERIFY(EndedInTheBox);
        QCOMPARE(ColumnInTheBox, Fixture.Expected({"a.wmv", "", "c.wmv", "d.wmv"}));
        QCOMPARE(Fixture.OutputColumn(), Fixture.Expected({"a.wmv", "", "c.wmv", "d.wmv"}));
        QCOMPARE(Fixture.Dialogs.Messages, (std::vector<TShownMessage>{CantDecode, Success}));
    }

    // Closing the window in the middle of a batch of several runs leaves no converter and no
    // cut-off output; the outputs already shown stay.
    void ClosingMidBatch()
    {
        TFixture Fixture(2);
        Fixture.Form->show();
        Fixture.Add({"a.mov", "long-b.mov", "long-c.mov", "d.mov"});
        Fixture.Convert();
        QVERIFY(WaitUntil([&] {
            return QFileInfo::exists(Fixture.Written("long-b.wmv")) && QFileInfo::exists(Fixture.Written("long-c.wmv"));
        }));
        QCOMPARE(Fixture.Form->Batch()->RunningCount(), 2);
        QCOMPARE(Fixture.OutputColumn(), Fixture.Expected({"a.wmv", "", "", ""}));
        Fixture.Form->close();
        QVERIFY(ChildProcesses().isEmpty());
        QTest::qWait(50);
        QVERIFY(ChildProcesses().isEmpty());
        QCOMPARE(QDir(Fixture.OutputDir).entryList(QDir::Files), QStringList{"a.wmv"});
        QCOMPARE(Fixture.Dialogs.Messages, std::vector<TShownMessage>{});
        QVERIFY(!Fixture.Form->IsBusy());
    }

    // A click queued before Convert acts only once the list is locked: the rows converted are
    // the rows the batch started with, and each output lands in its own row.
    void AClickQueuedBeforeTheFirstRow()
    {
        TFixture Fixture;
        Fixture.Add({"a.mov", "b.mov"});
        SelectRow(Parts(*Fixture.Form).MOVListView, 0);
        QMetaObject::invokeMethod(Parts(*Fixture.Form).MOVDelToolButton, "click", Qt::QueuedConnection);
        Fixture.Convert();
        QVERIFY(RunBatch(*Fixture.Form));
        QCOMPARE(Parts(*Fixture.Form).MOVListView->model()->rowCount(), 2);
        QCOMPARE(Fixture.OutputColumn(), Fixture.Expected({"a.wmv", "b.wmv"}));
        QCOMPARE(Fixture.Dialogs.Messages, std::vector<TShownMessage>{Success});
    }

    // A close queued before Convert: no converter outlives it and nothing is left.
    void ACloseQueuedBeforeTheFirstRow()
    {
        TFixture Fixture;
        Fixture.Form->show();
        Fixture.Add({"long-a.mov", "b.mov"});
        QMetaObject::invokeMethod(Fixture.Form.get(), "close", Qt::QueuedConnection);
        Fixture.Convert();
        QTest::qWait(100);
        QVERIFY(ChildProcesses().isEmpty());
        QVERIFY(!Fixture.Form->IsBusy());
        QCOMPARE(QDir(Fixture.OutputDir).entryList(QDir::Files), QStringList{});
        QCOMPARE(Fixture.Dialogs.Messages, std::vector<TShownMessage>{});
        // And a Convert after the close starts nothing.
        Fixture.Convert();
        QVERIFY(!Fixture.Form->IsBusy());
        QVERIFY(ChildProcesses().isEmpty());
    }

    // Stop, by its button or by Esc, with three converters at work: none is left, nothing
    // cut off stays, the rows done keep their paths, nothing more is said, all is unlocked.
    void Stop_data()
    {
        QTest::addColumn<bool>("ByKey");
        QTest::newRow("Stop") << false;
        QTest::newRow("Esc") << true;
    }
    void Stop()
    {
        QFETCH(bool, ByKey);
        TFixture Fixture(3);
        Fixture.Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(Fixture.Form.get()));
        QToolButton* Stop = Fixture.Form->findChild<QToolButton*>("StopToolButton");
        QVERIFY(Stop);
        QVERIFY(!Stop->isVisible()); // not there when no batch runs
        Fixture.Add({"a.mov", "long-b.mov", "gate-c.mov", "long-d.mov", "e.mov"});
        Fixture.Convert();
        QVERIFY(Stop->isVisible());
        // Row 0 is done and shown; rows 1 to 3 are at work, two of them with half an output.
        QVERIFY(WaitUntil([&] {
            return QFileInfo::exists(Fixture.Written("long-b.wmv")) && QFileInfo::exists(Fixture.Written("long-d.wmv"));
        }));
        QCOMPARE(Fixture.Form->Batch()->RunningCount(), 3);
        QCOMPARE(Fixture.OutputColumn(0).constFirst(), Fixture.Output("a.wmv"));
        // The status line's text keeps clear of the button.
        QVERIFY(Stop->geometry().left() >= Parts(*Fixture.Form).StatusBar->mapTo(Fixture.Form->centralWidget(), QPoint(0, 0)).x() +
                                              Parts(*Fixture.Form).StatusBar->PanelRect(0).Left);
        if (ByKey)
            QTest::keyClick(Fixture.Form.get(), Qt::Key_Escape);
        else
            QTest::mouseClick(Stop, Qt::LeftButton);
        QVERIFY(!Fixture.Form->IsBusy());
        QVERIFY(ChildProcesses().isEmpty());
        QCOMPARE(QDir(Fixture.OutputDir).entryList(QDir::Files), QStringList{"a.wmv"});
        QCOMPARE(Fixture.OutputColumn(), Fixture.Expected({"a.wmv", "", "", "", ""}));
        QCOMPARE(Fixture.Dialogs.Messages, std::vector<TShownMessage>{});
        for (QWidget* Control : Parts(*Fixture.Form).LockedControls())
            QVERIFY(Control->isEnabled());
        QCOMPARE(Fixture.StatusText(), QString());
        QVERIFY(!Stop->isVisible());
        // Esc with no batch does nothing.
        QTest::keyClick(Fixture.Form.get(), Qt::Key_Escape);
        QCOMPARE(Fixture.Dialogs.Messages, std::vector<TShownMessage>{});
    }

    // Rows done behind a row still at work keep their outputs when the batch is stopped.
    void StopKeepsRowsDoneOutOfOrder()
    {
        TFixture Fixture(3);
        Fixture.Add({"gate-a.mov", "b.mov", "c.mov"});
        Fixture.Convert();
        QVERIFY(WaitUntil([&] { return Fixture.Form->Batch()->RunningCount() == 1; }));
        Fixture.Form->StopToolButtonClick();
        QVERIFY(ChildProcesses().isEmpty());
        QCOMPARE(Fixture.OutputColumn(), Fixture.Expected({"", "b.wmv", "c.wmv"}));
        QCOMPARE(QDir(Fixture.OutputDir).entryList(QDir::Files), (QStringList{"b.wmv", "c.wmv"}));
        QCOMPARE(Fixture.Dialogs.Messages, std::vector<TShownMessage>{});
    }

    // The completion box offers to open the output folder; OK opens nothing.
    void CompletionOpensTheFolder_data()
    {
        QTest::addColumn<bool>("Choose");
        QTest::newRow("Open Folder") << true;
        QTest::newRow("OK") << false;
    }
    void CompletionOpensTheFolder()
    {
        QFETCH(bool, Choose);
        TFixture Fixture;
        Fixture.Add({"a.mov"});
        Fixture.Dialogs.ActionAnswers = {Choose};
        Fixture.Convert();
        QVERIFY(RunBatch(*Fixture.Form));
        QCOMPARE(Fixture.Dialogs.Messages, std::vector<TShownMessage>{Success});
        QCOMPARE(Fixture.Dialogs.ActionsOffered, std::vector<QString>{"Open Folder"});
        QCOMPARE(Fixture.Dialogs.Urls,
                 Choose ? std::vector<QUrl>{QUrl::fromLocalFile(Fixture.OutputDir)} : std::vector<QUrl>{});
    }

    // The status line fills with the batch's progress and tells which file of how many and,
    // once it can be estimated, the time left; all goes when the batch ends.
    void ProgressFollowsTheConverters()
    {
        TFixture Fixture;
        Fixture.Add({"steered.mov", "b.mov"});
        QElapsedTimer Clock;
        Clock.start();
        Fixture.Convert();
        TStatusBar* Bar = Parts(*Fixture.Form).StatusBar;
        QCOMPARE(Bar->Progress().value_or(-1), 0.0);
        QCOMPARE(Bar->ProgressText(), QStringLiteral("1 of 2"));
        // FFmpeg's opening words fill several reads; the duration is in the first of them.
        QVERIFY(SayToConverter(Fixture.Root.path(), "Input #0, mov,mp4,m4a,3gp,3g2,mj2, from 'steered.mov':\n"
                                                    "  Duration: 00:00:10.00, start: 0.000000, bitrate: 1 kb/s\n" +
                                                        QByteArray("  Stream #0:0: Video: h264, 640x360\n").repeated(100)));
        QVERIFY(SayToConverter(Fixture.Root.path(), "frame= 1 q=2.0 size=   10kB time=00:00:05.00 bitrate=1\r"));
        Fixture.Form->Batch()->TimerTimer();
        // Half of the first of two files.
        QCOMPARE(Bar->Progress().value_or(-1), 0.25);
        QCOMPARE(Fixture.StatusText(), QStringLiteral("steered.mov: decoding video 10KB"));
        QCOMPARE(Bar->ProgressText(), QStringLiteral("1 of 2"));
        QTest::qWait(int(qMax<qint64>(0, 3200 - Clock.elapsed())));
        Fixture.Form->Batch()->TimerTimer();
        QVERIFY2(QRegularExpression("^1 of 2 · about \\d+ s left$").match(Bar->ProgressText()).hasMatch(),
                 qPrintable(Bar->ProgressText()));
        // The bar's accessible description says the same.
        QCOMPARE(QAccessible::queryAccessibleInterface(Bar)->text(QAccessible::Description), Bar->ProgressText());
        double AtTheEnd = -1;
        Fixture.Dialogs.WhileMessageShown = [&](const TShownMessage&) { AtTheEnd = Bar->Progress().value_or(-1); };
        WriteFile(Fixture.Root.filePath("end"));
        QVERIFY(RunBatch(*Fixture.Form));
        // Cleared before the box: nothing stale stands behind it.
        QCOMPARE(AtTheEnd, -1.0);
        QVERIFY(!Bar->Progress().has_value());
        QCOMPARE(Bar->ProgressText(), QString());
    }

    // An input whose duration is unknown counts by files alone.
    void WithoutADurationByFilesAlone()
    {
        TFixture Fixture;
        Fixture.Add({"steered.mov", "gate-b.mov"});
        Fixture.Convert();
        TStatusBar* Bar = Parts(*Fixture.Form).StatusBar;
        QVERIFY(SayToConverter(Fixture.Root.path(), "frame= 1 q=2.0 size=   10kB time=00:00:05.00 bitrate=1\r"));
        Fixture.Form->Batch()->TimerTimer();
        QCOMPARE(Bar->Progress().value_or(-1), 0.0);
        WriteFile(Fixture.Root.filePath("end"));
        QVERIFY(WaitUntil([&] { return Fixture.Form->Batch()->CurrentIndex() == 1; }));
        QCOMPARE(Bar->Progress().value_or(-1), 0.5);
        QCOMPARE(Bar->ProgressText(), QStringLiteral("2 of 2"));
        Fixture.Open("gate-b.mov");
        QVERIFY(RunBatch(*Fixture.Form));
    }

    // With one core available the window runs one converter at a time; with more, as many as
    // there are cores (never more than the rows).
    void OneConverterPerCore_data()
    {
        QTest::addColumn<int>("Cores");
        QTest::newRow("one core") << 1;
        QTest::newRow("every core") << 0;
    }
    void OneConverterPerCore()
    {
        QFETCH(int, Cores);
        cpu_set_t Old;
        QCOMPARE(sched_getaffinity(0, sizeof Old, &Old), 0);
        if (Cores == 1) {
            cpu_set_t One;
            CPU_ZERO(&One);
            for (int Cpu = 0; Cpu < CPU_SETSIZE; ++Cpu)
                if (CPU_ISSET(Cpu, &Old)) {
                    CPU_SET(Cpu, &One);
                    break;
                }
            QCOMPARE(sched_setaffinity(0, sizeof One, &One), 0);
        }
        const int Expected = QThread::idealThreadCount();
        int Most = 0;
        {
            TWindowFixture Fixture; // with the window's own batch options
            WriteBehavingConverter(Fixture.ConverterDir);
            PutCheckableClips(Fixture.Root.path());
            Fixture.Form->FormCreate();
            Fixture.Form->SetProgramFolder(Fixture.ConverterDir);
            QStringList Names;
            for (int Row = 0; Row < Expected + 2; ++Row)
                Names << QString("gate-%1.mov").arg(Row);
            for (const QString& Name : Names)
                Fixture.Form->AddMOVFile(Fixture.Input(Name), true);
            Fixture.Dialogs.FolderAnswers = {Fixture.OutputDir};
            Parts(*Fixture.Form).MOVConvertToolButton->click();
            for (const QString& Name : Names) {
                Most = std::max(Most, Fixture.Form->Batch()->RunningCount());
                Fixture.Open(Name);
                QTest::qWait(50);
            }
            QVERIFY(RunBatch(*Fixture.Form));
        }
        sched_setaffinity(0, sizeof Old, &Old);
        if (Cores == 1)
            QCOMPARE(Expected, 1);
        QCOMPARE(Most, Expected);
    }
};

QTEST_MAIN(TBatchWindowTest)
#include "tst_batchwindow.moc"
