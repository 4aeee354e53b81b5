// Files and folders dropped on the window from a file manager: each file to the list of its
// kind as the command line adds it, a folder's videos by name, and no drop during a batch.
#include "app/MOVUnit.h"
#include "app/VideoListRows.h"
#include "tests/support/WindowSupport.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {
// What became of a drag over the window and its drop.
struct TDropResult {
    bool Entered = false; // the window took the drag as it came in
    bool Dropped = false; // and took the drop, as a copy
};

// Drags Urls in over the window and drops them, as a file manager does; a file manager offers
// to copy or to move. The window adds once the drop has returned, as the events then run.
TDropResult Drop(TMOVForm& Form, const QList<QUrl>& Urls)
{
    QMimeData Data;
    Data.setUrls(Urls);
    const QPoint Where = Form.rect().center();
    const Qt::DropActions Offered = Qt::CopyAction | Qt::MoveAction;
    TDropResult Result;
    QDragEnterEvent Enter(Where, Offered, &Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Form, &Enter);
    Result.Entered = Enter.isAccepted() && Enter.dropAction() == Qt::CopyAction;
    QDropEvent Dropped(Where, Offered, &Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Form, &Dropped);
    Result.Dropped = Dropped.isAccepted() && Dropped.dropAction() == Qt::CopyAction;
    QCoreApplication::processEvents();
    return Result;
}
}

class TDropsTest : public QObject {
    Q_OBJECT
private slots:
    // The input folder holds a.mov, b.mov, c.wmv, D.ASF, notes.txt and the folders "clips"
    // (B.mov, a.wmv, c.MOV, e.asf, notes.txt, .hidden.mov, the folder "sub" with d.mov and the
    // folder "folder.mov"), "empty" and "folder.mov", both empty.
    void DroppedFilesGoToTheListOfTheirKind_data()
    {
        QTest::addColumn<QStringList>("Listed");  // in the MOV list before, the last one selected
        QTest::addColumn<QStringList>("Dropped"); // file names, or whole addresses with "://"
        QTest::addColumn<bool>("Entered");
        QTest::addColumn<QStringList>("MOVRows");
        QTest::addColumn<QStringList>("WMVRows");
        QTest::addColumn<int>("Page");
        QTest::addColumn<int>("SelectedMOV");
        QTest::addColumn<QString>("Message"); // empty: none shown

        const QStringList None;
        QTest::newRow("both kinds") << None << QStringList{"{in}/c.wmv", "{in}/a.mov", "{in}/D.ASF"} << true
                                    << QStringList{"{in}/a.mov"} << QStringList{"{in}/c.wmv", "{in}/D.ASF"} << 1 << 0
                                    << "";
        QTest::newRow("a folder") << None << QStringList{"{in}/clips"} << true
                                  << QStringList{"{in}/clips/B.mov", "{in}/clips/c.MOV"}
                                  << QStringList{"{in}/clips/a.wmv", "{in}/clips/e.asf"} << 1 << 1 << "";
        QTest::newRow("a folder and a file") << None << QStringList{"{in}/b.mov", "{in}/clips"} << true
                                             << QStringList{"{in}/b.mov", "{in}/clips/B.mov", "{in}/clips/c.MOV"}
                                             << QStringList{"{in}/clips/a.wmv", "{in}/clips/e.asf"} << 0 << 2 << "";
        QTest::newRow("a duplicate") << QStringList{"{in}/a.mov", "{in}/b.mov"} << QStringList{"{in}/a.mov"} << true
                                     << QStringList{"{in}/a.mov", "{in}/b.mov"} << None << 0 << 0 << "";
        QTest::newRow("a text file") << None << QStringList{"{in}/notes.txt", "{in}/b.mov"} << true
                                     << QStringList{"{in}/b.mov"} << None << 0 << 0
                                     << "Some files were not added.\n\nNot a MOV, WMV or ASF video:\n{in}/notes.txt";
        QTest::newRow("folders without videos")
            << None << QStringList{"{in}/empty", "{in}/folder.mov"} << true << None << None << 0 << -1
            << "Some files were not added.\n\nNot a MOV, WMV or ASF video:\n{in}/empty\n{in}/folder.mov";
        QTest::newRow("a file gone since") << None << QStringList{"{in}/gone.mov"} << true << None << None << 0 << -1
                                           << "Some files were not added.\n\nNot found:\n{in}/gone.mov";
        QTest::newRow("a web address") << None << QStringList{"https://tavrelo.org/clip.mov"} << false << None << None
                                       << 0 << -1 << "";
        QTest::newRow("a web address and a file") << None << QStringList{"https://tavrelo.org/clip.mov", "{in}/b.mov"}
                                                  << true << QStringList{"{in}/b.mov"} << None << 0 << 0 << "";
    }
    void DroppedFilesGoToTheListOfTheirKind()
    {
        QFETCH(QStringList, Listed);
        QFETCH(QStringList, Dropped);
        QFETCH(bool, Entered);
        QFETCH(QStringList, MOVRows);
        QFETCH(QStringList, WMVRows);
        QFETCH(int, Page);
        QFETCH(int, SelectedMOV);
        QFETCH(QString, Message);

        TWindowFixture Fixture;
        const QString In = Fixture.InputDir;
        for (const char* Name :
             {"a.mov", "b.mov", "c.wmv", "D.ASF", "notes.txt", "clips/B.mov", "clips/a.wmv", "clips/c.MOV",
              "clips/e.asf", "clips/notes.txt", "clips/.hidden.mov", "clips/sub/d.mov"}) {
            QVERIFY(QDir(In).mkpath(QFileInfo(QString::fromLatin1(Name)).path()));
            Fixture.Input(QString::fromLatin1(Name));
        }
        for (const char* Folder : {"clips/folder.mov", "empty", "folder.mov"})
            QVERIFY(QDir(In).mkpath(QString::fromLatin1(Folder)));
        TMOVForm& Form = *Fixture.Form;
        for (const QString& Name : InFolder(Listed, In))
            Form.AddMOVFile(Name, true);
        QList<QUrl> Urls;
        for (const QString& Name : InFolder(Dropped, In))
            Urls << (Name.contains(QStringLiteral("://")) ? QUrl(Name) : QUrl::fromLocalFile(Name));

        const TDropResult Result = Drop(Form, Urls);

        QCOMPARE(Result.Entered, Entered);
        QCOMPARE(Result.Dropped, Entered);
        CompareAddedFiles(Fixture, MOVRows, WMVRows, Page, Message);
        QCOMPARE(SelectedRow(Parts(Form).MOVListView), SelectedMOV);
    }

    // While a batch works through a list, a drag is refused as it comes in, so the cursor
    // shows it, and a drop adds nothing; once the batch is over, the same drop is taken.
    void NoDropDuringABatch()
    {
        TWindowFixture Fixture;
        WriteBehavingConverter(Fixture.ConverterDir);
        TMOVForm& Form = *Fixture.Form;
        Form.AddMOVFile(Fixture.Input(QStringLiteral("gate-a.mov")), true);
        const QList<QUrl> Urls{QUrl::fromLocalFile(Fixture.Input(QStringLiteral("b.mov"))),
                               QUrl::fromLocalFile(Fixture.Input(QStringLiteral("c.wmv")))};
        Fixture.Dialogs.FolderAnswers = {Fixture.OutputDir};
        Parts(Form).MOVConvertToolButton->click();
        QVERIFY(Form.IsBusy());

        const TDropResult During = Drop(Form, Urls);
        QVERIFY(!During.Entered);
        QVERIFY(!During.Dropped);
        QCOMPARE(ListedVideos(Parts(Form).MOVListView), QStringList{Fixture.Input(QStringLiteral("gate-a.mov"))});
        QCOMPARE(Parts(Form).WMVListView->model()->rowCount(), 0);

        Fixture.Open(QStringLiteral("gate-a.mov"));
        QVERIFY(RunBatch(Form));
        const TDropResult After = Drop(Form, Urls);
        QVERIFY(After.Entered && After.Dropped);
        QCOMPARE(Parts(Form).MOVListView->model()->rowCount(), 2);
        QCOMPARE(Parts(Form).WMVListView->model()->rowCount(), 1);
    }

    // A file manager that offers only to move its files is refused: the lists copy names, and
    // a move would take the file away.
    void AMoveIsRefused()
    {
        TWindowFixture Fixture;
        QMimeData Data;
        Data.setUrls({QUrl::fromLocalFile(Fixture.Input(QStringLiteral("a.mov")))});
        QDragEnterEvent Enter(QPoint(10, 10), Qt::MoveAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Fixture.Form.get(), &Enter);
        QVERIFY(!Enter.isAccepted());
    }
};

QTEST_MAIN(TDropsTest)
#include "tst_drops.moc"
