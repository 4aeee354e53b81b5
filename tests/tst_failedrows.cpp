// A failed row says why, and the lists' context menu: what it offers for which row, how it is
// opened (right click, the Menu key, Shift+F10), and its actions, Convert Failed Again above
// all: only the failed rows, into the same folder, without asking for it.
#include "app/MOVUnit.h"
#include "app/VideoListRows.h"
#include "batch/VideoListModel.h"
#include "tests/support/WindowSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {
// Each test builds its own, so rows, queued answers and recorded dialogs don't leak from one test
// to the next. The usual order is Add, Convert, then Cell, OpenMenu or Choose, because a row has
// no outcome before a batch has run.
struct TFixture : TWindowFixture {
    TFixture()
    {
        // The fake converter goes by the input's name: exit1.mov, fail.mov and killed.mov each
        // fail in their own way, gate.mov waits for Open, and a.mov is made. Renaming an input in
        // a test therefore changes what the test exercises.
        WriteBehavingConverter(ConverterDir);
        Form->SetBatchOptions({1, 3600 * 1000});
        Form->show();
    }
    // Rows follow the order of Names, so the row numbers in the tests are indexes into the list
    // given here.
    void Add(const QStringList& Names)
    {
        for (const QString& Name : Names)
            Form->AddMOVFile(Input(Name), true);
    }
    bool Convert()
    {
        // The answer has to be in place before the click, because the click is what asks for the
        // folder. Assigning replaces answers left from an earlier run.
        Dialogs.FolderAnswers = {OutputDir};
        Parts(*Form).MOVConvertToolButton->click();
        return RunBatch(*Form);
    }
    QTableView* List() const { return Parts(*Form).MOVListView; }
    QString Cell(int Row, int Role) const
    {
        // Reads the role through the model, so a test sees the same text the view hands to its
        // tooltip or to a screen reader.
        return List()->model()->index(Row, TVideoListModel::OutputColumn).data(Role).toString();
    }
    // Opens the list's menu on Row as the user would (How: "right click", "Menu key",
    // "Shift+F10"); the menu shown, or null.
    QMenu* OpenMenu(int Row, const QString& How)
    {
        if (How == QLatin1String("right click")) {
            const QPoint At = List()->visualRect(List()->model()->index(Row, 0)).center();
            // visualRect gives viewport coordinates, so the event goes to the viewport and the
            // global point is mapped from there. Mapping from the table itself would be off by its
            // headers and frame. The row is deliberately not selected first: a right click has to
            // do that itself.
            QContextMenuEvent Click(QContextMenuEvent::Mouse, At, List()->viewport()->mapToGlobal(At));
            QApplication::sendEvent(List()->viewport(), &Click);
        } else {
            // A key press carries no row of its own, so the row has to be selected and the list
            // focused before the key is sent.
            SelectRow(List(), Row);
            List()->setFocus();
            if (How == QLatin1String("Menu key"))
                QTest::keyClick(List(), Qt::Key_Menu);
            else
                QTest::keyClick(List(), Qt::Key_F10, Qt::ShiftModifier);
        }
        // Works only with a menu that is shown without blocking; one that ran its own event loop
        // would keep the lines above from returning. The cast gives null both when no popup is
        // open and when the popup isn't a menu.
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }
    // Keeps the menu's order and marks what can't be chosen, as in "Delete (disabled)", so one
    // list comparison covers presence, order and state. An action missing from the menu differs
    // from a disabled one.
    static QStringList Offered(const QMenu* Menu)
    {
        QStringList Texts;
        for (const QAction* Action : Menu->actions())
            Texts << (Action->isEnabled() ? Action->text() : Action->text() + " (disabled)");
        return Texts;
    }
    // Chooses the action of that text in a menu opened by the keyboard on Row.
    bool Choose(int Row, const QString& Text)
    {
        // True means the action was found and triggered, not that it had any effect; the caller
        // checks that.
        QMenu* Menu = OpenMenu(Row, "Menu key");
        if (!Menu)
            return false;
        for (QAction* Action : Menu->actions())
            if (Action->text() == Text) {
                // Closed first, as when a user chooses, so that a dialog or a batch started by the
                // action doesn't run under an open popup. Action is used after this call, so
                // closing must not destroy the menu's actions at once.
                Menu->close();
                Action->trigger();
                return true;
            }
        // Without this the unmatched menu would stay the active popup and the next OpenMenu could
        // return it.
        Menu->close();
        return false;
    }
};

const QString CantDecode = QStringLiteral("Can't decode file.");

// A file that can't be opened reads as empty, so a log never written shows up as a failed
// comparison.
QByteArray ReadAll(const QString& Path)
{
    QFile File(Path);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}
}

class TFailedRowsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this after every data row, failed ones included. A failed check returns from
    // its test at once, which can leave a menu open for the next one.
    void cleanup()
    {
        if (QWidget* Popup = QApplication::activePopupWidget())
            Popup->close();
    }

    void AFailedRowSaysWhy_data()
    {
        QTest::addColumn<QString>("Input");
        QTest::addColumn<QString>("Why");
        QTest::newRow("disk full") << "exit1.mov" << "Input/output error";
        // The reason names clip.mov though the row is fail.mov: it is the converter's own line,
        // passed on unchanged.
        QTest::newRow("broken input") << "fail.mov" << "clip.mov: Invalid data found when processing input";
        QTest::newRow("killed") << "killed.mov" << "Ended by signal 9 (SIGKILL)";
    }
    // The tip and the description read the sentence and the reason; the box keeps its one
    // sentence, and its details hold the converter's last words.
    void AFailedRowSaysWhy()
    {
        QFETCH(QString, Input);
        QFETCH(QString, Why);
        TFixture Fixture;
        // Row 0 is made and row 1 fails, so the checks below can tell the two apart.
        Fixture.Add({"a.mov", Input});
        QVERIFY(Fixture.Convert());
        QCOMPARE(Fixture.Cell(1, Qt::ToolTipRole), CantDecode + "\n" + Why);
        QCOMPARE(Fixture.Cell(1, Qt::AccessibleDescriptionRole), CantDecode + "\n" + Why);
        QCOMPARE(Fixture.Dialogs.Messages.size(), size_t(1));
        const TShownMessage& Box = Fixture.Dialogs.Messages.front();
        QCOMPARE(Box.Text, CantDecode);
        QCOMPARE(Box.Caption, QStringLiteral("INFORMATION"));
        QVERIFY2(Box.Details.contains(Why), qPrintable(Box.Details));
        // The made row says nothing of failures.
        QCOMPARE(Fixture.Cell(0, Qt::AccessibleDescriptionRole), QStringLiteral("done"));
    }

    void TheMenuOffers_data()
    {
        QTest::addColumn<QStringList>("Inputs");
        QTest::addColumn<int>("Row");
        QTest::addColumn<QString>("How");
        QTest::addColumn<QStringList>("Actions");
        const QStringList Mixed{"a.mov", "fail.mov"};
        // Three ways of opening times two kinds of row give six cases. How serves both as part of
        // the case's name and as the value OpenMenu compares.
        for (const char* How : {"right click", "Menu key", "Shift+F10"}) {
            // Convert Failed Again is offered on a made row too: it depends on the list holding a
            // failed row, not on the row under the menu.
            QTest::addRow("a made row, %s", How)
                << Mixed << 0 << How << QStringList{"Show in Folder", "Convert Failed Again", "Delete"};
            QTest::addRow("a failed row, %s", How)
                << Mixed << 1 << How << QStringList{"Copy Error Message", "Convert Failed Again", "Delete"};
        }
        // With nothing failed the action is left out, not disabled.
        QTest::newRow("no failed row") << QStringList{"a.mov"} << 0 << "Menu key"
                                       << QStringList{"Show in Folder", "Delete"};
    }
    void TheMenuOffers()
    {
        QFETCH(QStringList, Inputs);
        QFETCH(int, Row);
        QFETCH(QString, How);
        QFETCH(QStringList, Actions);
        TFixture Fixture;
        Fixture.Add(Inputs);
        QVERIFY(Fixture.Convert());
        // Starts from the other row, or the selection check below could pass without the right
        // click having moved anything. For the keys OpenMenu selects the row itself.
        SelectRow(Fixture.List(), Row == 0 ? 1 : 0); // a right click moves the selection
        const QMenu* Menu = Fixture.OpenMenu(Row, How);
        QVERIFY(Menu);
        QCOMPARE(TFixture::Offered(Menu), Actions);
        QCOMPARE(SelectedRow(Fixture.List()), Row);
        QVERIFY(!Menu->accessibleName().isEmpty());
    }

    // While a batch works through the list nothing converts again and no row goes.
    void TheMenuWhileConverting()
    {
        TFixture Fixture;
        Fixture.Add({"fail.mov", "gate.mov"});
        // Opening the gate puts open-gate.mov in Root and lets the first run finish. Removing that
        // file below makes the second run stop at row 1.
        Fixture.Open("gate.mov");
        QVERIFY(Fixture.Convert());
        QVERIFY(QFile::remove(Fixture.Root.filePath("open-gate.mov")));
        Fixture.Dialogs.FolderAnswers = {Fixture.OutputDir};
        Parts(*Fixture.Form).MOVConvertToolButton->click();
        QVERIFY(Fixture.Form->IsBusy());
        // Waits until the batch has reached the gate, so row 0 has already failed again and the
        // menu is read at a known point of the run.
        QVERIFY(WaitUntil([&] { return Fixture.Form->Batch()->CurrentIndex() == 1; }));
        const QMenu* Menu = Fixture.OpenMenu(0, "Menu key");
        QVERIFY(Menu);
        QCOMPARE(TFixture::Offered(Menu), (QStringList{"Copy Error Message", "Delete (disabled)"}));
        // The held converter has to be let go, or the batch could not end before the fixture is
        // destroyed.
        Fixture.Open("gate.mov");
        QVERIFY(RunBatch(*Fixture.Form));
    }

    void TheActionsDoWhatTheySay()
    {
        TFixture Fixture;
        Fixture.Add({"a.mov", "exit1.mov", "c.mov"});
        QVERIFY(Fixture.Convert());
        QVERIFY(Fixture.Choose(1, "Copy Error Message"));
        // The reason appears twice: first under the sentence, as in the tip, then after a blank
        // line as the converter's own output, which here is that single line.
        QCOMPARE(QApplication::clipboard()->text(),
                 CantDecode + "\nInput/output error\n\nInput/output error");
        // No file manager on this suite's bus: the folder opens.
        QVERIFY(Fixture.Choose(0, "Show in Folder"));
        // The folder may open only after the attempt to reach a file manager has failed, so this
        // keeps the event loop running until the request arrives.
        QTRY_COMPARE(Fixture.Dialogs.Urls.size(), size_t(1));
        QCOMPARE(Fixture.Dialogs.Urls.front(), QUrl::fromLocalFile(Fixture.OutputDir));
        QVERIFY(Fixture.Choose(2, "Delete"));
        QCOMPARE(ListedVideos(Fixture.List()), InFolder(QStringList{"{in}/a.mov", "{in}/exit1.mov"}, Fixture.InputDir));
    }

    // Only the failed rows run again, into the same folder, without the folder dialog; the
    // made rows keep their outputs.
    void ConvertFailedAgain()
    {
        TFixture Fixture;
        Fixture.Add({"a.mov", "fail-b.mov", "c.mov", "exit1-d.mov"});
        QVERIFY(Fixture.Convert());
        QCOMPARE(Fixture.OutputColumn(), Fixture.Expected({"a.wmv", "", "c.wmv", ""}));
        const QString Log = Fixture.Root.filePath("converted");
        // The loop leaves the last argument, the output path, in Last. Each run adds its input,
        // the second argument, to the log and then writes the output. This converter succeeds for
        // any name, so the log shows exactly which rows ran.
        WriteFakeConverter(Fixture.ConverterDir,
                           "for Last; do :; done\nprintf '%s\\n' \"$2\" >> " + ShellQuoted(Log) +
                               "\nprintf video > \"$Last\"\n");
        Fixture.Dialogs.Messages.clear();
        // Chosen on a made row, to show that the action works on the list's failed rows and not on
        // the selected one.
        QVERIFY(Fixture.Choose(0, "Convert Failed Again"));
        QVERIFY(RunBatch(*Fixture.Form));
        QCOMPARE(QString::fromUtf8(ReadAll(Log)),
                 InFolder("{in}/fail-b.mov\n{in}/exit1-d.mov\n", Fixture.InputDir));
        QCOMPARE(Fixture.OutputColumn(), Fixture.Expected({"a.wmv", "fail-b.wmv", "c.wmv", "exit1-d.wmv"}));
        // The one request is from the first Convert; a second would mean that the retry had asked
        // for the folder.
        QCOMPARE(Fixture.Dialogs.FolderRequests.size(), size_t(1));
        QCOMPARE(Fixture.Cell(1, Qt::AccessibleDescriptionRole), QStringLiteral("done"));
    }

    void ConvertFailedAgainWhenThingsHaveGone_data()
    {
        QTest::addColumn<QString>("Gone");
        QTest::newRow("the output folder") << "folder";
        QTest::newRow("a failed input") << "input";
    }
    void ConvertFailedAgainWhenThingsHaveGone()
    {
        QFETCH(QString, Gone);
        TFixture Fixture;
        Fixture.Add({"a.mov", "fail-b.mov", "fail-c.mov"});
        QVERIFY(Fixture.Convert());
        Fixture.Dialogs.Messages.clear();
        if (Gone == QLatin1String("folder")) {
            // With the folder gone no batch starts: one error box appears and the failed row keeps
            // its earlier reason.
            QVERIFY(QDir(Fixture.OutputDir).removeRecursively());
            QVERIFY(Fixture.Choose(1, "Convert Failed Again"));
            QCOMPARE(Fixture.Dialogs.Messages,
                     (std::vector<TShownMessage>{{"Directory \"" + Fixture.OutputDir + "\" don't exists.", "ERROR",
                                                  TMessageIcon::Error}}));
            QVERIFY(!Fixture.Form->IsBusy());
            QCOMPARE(Fixture.Cell(1, Qt::AccessibleDescriptionRole),
                     CantDecode + "\nclip.mov: Invalid data found when processing input");
            return;
        }
        QVERIFY(QFile::remove(Fixture.InputDir + "/fail-b.mov"));
        // This converter never reads its input and would succeed even for the missing file, so the
        // reason expected below has to come from the program itself.
        WriteFakeConverter(Fixture.ConverterDir, "for Last; do :; done\nprintf video > \"$Last\"\n");
        QVERIFY(Fixture.Choose(1, "Convert Failed Again"));
        QVERIFY(RunBatch(*Fixture.Form));
        QCOMPARE(Fixture.Cell(1, Qt::ToolTipRole),
                 CantDecode + "\n" + Fixture.InputDir + "/fail-b.mov: No such file or directory");
        // The missing input fails only its own row; fail-c.mov after it is still converted.
        QCOMPARE(Fixture.OutputColumn(), Fixture.Expected({"a.wmv", "", "fail-c.wmv"}));
    }
};

int main(int argc, char* argv[])
{
    // No desktop bus for this suite: the file manager is not there, nothing reaches a real one.
    QTemporaryDir NoBus;
    // Set before QApplication exists, since a bus connection takes its address from the
    // environment when it is made. Nothing creates "none" in the fresh folder, so connecting
    // fails. NoBus has to live until the tests end.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(NoBus.filePath("none")));
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + QFile::encodeName(NoBus.filePath("none")));
    QApplication Application(argc, argv);
    TFailedRowsTest Test;
    return QTest::qExec(&Test, argc, argv);
}

#include "tst_failedrows.moc"
