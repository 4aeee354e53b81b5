// A list's row store without a window: adding and finding rows, deleting them, what each
// cell shows and reads as, and a new batch's clean start.
#include "batch/VideoListModel.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

namespace {
QString Cell(const TVideoListModel& Rows, int Row, int Column, int Role = Qt::DisplayRole)
{
    return Rows.index(Row, Column).data(Role).toString();
}
}

class TVideoListModelTest : public QObject {
    Q_OBJECT
private slots:
    void RowsKeepTheOrderOfAdding()
    {
        TVideoListModel Rows(TDirection::MovToWmv);
        QCOMPARE(Rows.Append("/v/b.mov", "2 KB"), 0);
        QCOMPARE(Rows.Append("/v/a.mov", "1 KB"), 1);
        // Exact comparison: another case is another file.
        QCOMPARE(Rows.Append("/v/A.mov", "3 KB"), 2);
        QCOMPARE(Rows.Append("/v/b.mov", "9 KB"), -1);
        QCOMPARE(Rows.InputFiles(), (QStringList{"/v/b.mov", "/v/a.mov", "/v/A.mov"}));
        QCOMPARE(Cell(Rows, 0, TVideoListModel::SizeColumn), QStringLiteral("2 KB")); // the first stays
        QCOMPARE(Rows.Find("/v/A.mov"), 2);
        QCOMPARE(Rows.Find("/v/c.mov"), -1);
        QCOMPARE(Rows.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Output WMV Video"));
        QCOMPARE(TVideoListModel(TDirection::WmvToMov).headerData(0, Qt::Horizontal).toString(),
                 QStringLiteral("WMV Video"));
    }

    // After a deletion the look-up still finds each row where it now is.
    void DeletingMovesTheRowsBelowUp_data()
    {
        QTest::addColumn<int>("Deleted");
        QTest::newRow("first") << 0;
        QTest::newRow("middle") << 1;
        QTest::newRow("last") << 3;
    }
    void DeletingMovesTheRowsBelowUp()
    {
        QFETCH(int, Deleted);
        TVideoListModel Rows(TDirection::MovToWmv);
        QStringList Files{"/v/a.mov", "/v/b.mov", "/v/c.mov", "/v/d.mov"};
        for (const QString& File : Files)
            Rows.Append(File, "1 KB");
        QSignalSpy Removed(&Rows, &QAbstractItemModel::rowsRemoved);
        Rows.Remove(Deleted);
        QCOMPARE(Removed.size(), 1);
        const QString Gone = Files.takeAt(Deleted);
        QCOMPARE(Rows.InputFiles(), Files);
        for (int Row = 0; Row < Files.size(); ++Row)
            QCOMPARE(Rows.Find(Files.at(Row)), Row);
        QCOMPARE(Rows.Find(Gone), -1);
        QCOMPARE(Rows.Append(Gone, "1 KB"), 3); // it may come back, at the end
        Rows.Remove(7);                         // no such row: nothing happens
        QCOMPARE(Rows.RowCount(), 4);
    }

    // The output cell: empty until the output is made; each state reads differently to
    // assistive technology: waiting its turn, running with or without a percentage, done, failed
    // with its reason.
    void TheOutputCell_data()
    {
        QTest::addColumn<QString>("Step");
        QTest::addColumn<QStringList>("Expected"); // text, tooltip, description, progress role
        QTest::newRow("waiting, no batch") << "waiting" << QStringList{"", "", "", ""};
        QTest::newRow("queued in a batch") << "queued" << QStringList{"", "", "waiting", ""};
        QTest::newRow("arriving in a watched folder")
            << "arriving" << QStringList{"", "", "waiting until it is complete", ""};
        QTest::newRow("running, duration unknown") << "running" << QStringList{"", "", "converting", ""};
        QTest::newRow("running at 42.9 %") << "42" << QStringList{"", "", "42 %", "0.429"};
        QTest::newRow("past the end") << "over" << QStringList{"", "", "100 %", "1"};
        // Made: its path at once, no bar left behind, and a late figure brings none back.
        QTest::newRow("made") << "made" << QStringList{"/out/a.wmv", "/out/a.wmv", "done", ""};
        QTest::newRow("made, then a late figure") << "made late" << QStringList{"/out/a.wmv", "/out/a.wmv", "done", ""};
        QTest::newRow("failed") << "failed"
                                << QStringList{"", "Can't decode file.", "Can't decode file.", ""};
        QTest::newRow("stopped") << "stopped" << QStringList{"", "", "", ""};
        // Converted again: no bar of the run before until the new one tells.
        QTest::newRow("running again after a failure at 42.9 %") << "again" << QStringList{"", "", "converting", ""};
        // Queued again (a full disk put it back): nothing of its run stays.
        QTest::newRow("put back at 42.9 %") << "put back" << QStringList{"", "", "waiting", ""};
    }
    void TheOutputCell()
    {
        QFETCH(QString, Step);
        QFETCH(QStringList, Expected);
        TVideoListModel Rows(TDirection::MovToWmv);
        Rows.Append("/v/a.mov", "1 KB");
        if (Step == "queued")
            Rows.SetQueued(0);
        if (Step == "arriving")
            Rows.SetArriving(0);
        if (Step != "waiting" && Step != "queued" && Step != "arriving")
            Rows.SetRunning(0);
        if (Step == "42" || Step == "again" || Step == "put back")
            Rows.SetProgress(0, 0.429);
        if (Step == "again") {
            Rows.SetFailed(0, "Can't decode file.");
            Rows.SetRunning(0);
        }
        if (Step == "put back")
            Rows.SetQueued(0);
        if (Step == "over")
            Rows.SetProgress(0, 1.7);
        if (Step.startsWith("made")) {
            Rows.SetProgress(0, 0.99);
            Rows.SetMade(0, "/out/a.wmv");
        }
        if (Step == "made late")
            Rows.SetProgress(0, 0.5);
        if (Step == "failed")
            Rows.SetFailed(0, "Can't decode file.", {"last line"});
        if (Step == "stopped")
            Rows.SetStopped(0);
        const int Output = TVideoListModel::OutputColumn;
        const QVariant Progress = Rows.index(0, Output).data(TVideoListModel::ProgressRole);
        QCOMPARE((QStringList{Cell(Rows, 0, Output), Cell(Rows, 0, Output, Qt::ToolTipRole),
                              Cell(Rows, 0, Output, Qt::AccessibleDescriptionRole),
                              Progress.isValid() ? QString::number(Progress.toDouble()) : QString()}),
                 Expected);
        // The input's cells never change with the run.
        QCOMPARE(Cell(Rows, 0, TVideoListModel::VideoColumn), QStringLiteral("/v/a.mov"));
        QCOMPARE(Cell(Rows, 0, TVideoListModel::VideoColumn, Qt::ToolTipRole), QStringLiteral("/v/a.mov"));
    }

    // A view hears of every change of a row's output cell.
    void ChangesAreAnnounced()
    {
        TVideoListModel Rows(TDirection::MovToWmv);
        Rows.Append("/v/a.mov", "1 KB");
        Rows.Append("/v/b.mov", "1 KB");
        QSignalSpy Changed(&Rows, &QAbstractItemModel::dataChanged);
        Rows.SetRunning(1);
        Rows.SetProgress(1, 0.5);
        Rows.SetProgress(1, 0.5); // the same again: nothing to tell
        Rows.SetMade(1, "/out/b.wmv");
        QCOMPARE(Changed.size(), 3);
        for (const QList<QVariant>& Signal : Changed) {
            QCOMPARE(Signal.at(0).toModelIndex().row(), 1);
            QCOMPARE(Signal.at(1).toModelIndex().column(), int(TVideoListModel::OutputColumn));
        }
    }

    // A new batch starts from clean rows: outputs, marks and progress gone, inputs kept.
    void ClearingResults()
    {
        TVideoListModel Rows(TDirection::WmvToMov);
        Rows.Append("/v/a.wmv", "1 KB");
        Rows.Append("/v/b.wmv", "2 KB");
        Rows.SetMade(0, "/out/a.mov");
        Rows.SetFailed(1, "Can't decode file.", {"Invalid data"});
        Rows.ClearResults();
        for (int Row = 0; Row < 2; ++Row) {
            const TVideoRow& Item = Rows.Row(Row);
            QCOMPARE(Item.State, TVideoRowState::Waiting);
            QVERIFY(Item.OutputFile.isEmpty() && Item.FailureReason.isEmpty() && Item.LastLines.isEmpty());
            QVERIFY(!Item.Progress);
        }
        QCOMPARE(Rows.InputFiles(), (QStringList{"/v/a.wmv", "/v/b.wmv"}));
        QCOMPARE(Rows.Row(1).SizeText, QStringLiteral("2 KB"));
    }

    // A row converted again (a watched file replaced, a failed row's second try) starts from
    // nothing: no "done", no bar, whatever its last run had reached, only that it converts;
    // its converter's figures show again.
    void ARowConvertedAgainStartsClean_data()
    {
        QTest::addColumn<QString>("Before");
        QTest::newRow("made") << "made";
        QTest::newRow("done, then stopped") << "stopped";
        QTest::newRow("failed") << "failed";
    }
    void ARowConvertedAgainStartsClean()
    {
        QFETCH(QString, Before);
        TVideoListModel Rows(TDirection::MovToWmv);
        Rows.Append("/w/a.mov", "1 KB");
        Rows.SetRunning(0);
        Rows.SetProgress(0, 0.7);
        if (Before != "failed")
            Rows.SetMade(0, "/out/a.wmv");
        if (Before == "stopped")
            Rows.SetStopped(0);
        else
            Rows.SetFailed(0, "Can't decode file.", {});
        Rows.SetRunning(0);
        const QModelIndex Output = Rows.index(0, TVideoListModel::OutputColumn);
        QCOMPARE(Output.data(Qt::AccessibleDescriptionRole).toString(), QStringLiteral("converting"));
        QCOMPARE(Output.data().toString(), QString());
        QVERIFY(!Output.data(TVideoListModel::ProgressRole).isValid());
        Rows.SetProgress(0, 0.25);
        QCOMPARE(Output.data(TVideoListModel::ProgressRole).toDouble(), 0.25);
        QCOMPARE(Output.data(Qt::AccessibleDescriptionRole).toString(), QStringLiteral("25 %"));
    }

    // Adding is a hash look-up, not a walk through the list: 40,000 files take a moment, where
    // comparing each with all before it would take many seconds.
    void AddingManyFilesStaysFast()
    {
        TVideoListModel Rows(TDirection::MovToWmv);
        const QString Folder = QStringLiteral("/home/someone/Videos/a folder with a long name/");
        QElapsedTimer Clock;
        Clock.start();
        for (int Number = 0; Number < 40000; ++Number)
            Rows.Append(Folder + QString::number(Number) + QStringLiteral(".mov"), "1 KB");
        for (int Number = 0; Number < 40000; Number += 997)
            QCOMPARE(Rows.Append(Folder + QString::number(Number) + QStringLiteral(".mov"), "1 KB"), -1);
        QCOMPARE(Rows.RowCount(), 40000);
        QVERIFY2(Clock.elapsed() < 5000, qPrintable(QString::number(Clock.elapsed())));
    }
};

QTEST_GUILESS_MAIN(TVideoListModelTest)
#include "tst_videolistmodel.moc"
