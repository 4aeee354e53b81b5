// The run of a batch: ticks, progress, finishing rows and the end of a batch, with fake converters.
#include "app/MOVUnit.h"
#include "platform/Files.h"
#include "app/VideoListRows.h"
#include "tests/support/WindowSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <fcntl.h>
#include <unistd.h>

namespace {
const TShownMessage CantDecode{"Can't decode file.", "INFORMATION", TMessageIcon::Error};
const TShownMessage Success{"Success conversion, Output files save in the output folder.", "INFORMATION",
                            TMessageIcon::Information};
const TShownMessage CantStart{"Can't start to deocde video.", "ERROR", TMessageIcon::Error};

// A window whose converter is a fake that behaves by the input's name:
// "fail*" writes an error and no output, "empty*" an empty output, "huge*" a sparse output
// of more than 4 GiB, "steered*" says what the test puts into the file "say" until the
// file "end" appears; any other writes a progress line and a small output.
struct TFixture : TWindowFixture {
    TFixture()
    {
        // The tests tick by hand; the window's own timer stays out of their way.
        Form->Timer->setInterval(3600 * 1000);
        const QByteArray Steer = ShellQuoted(Root.path());
        WriteFakeConverter(ConverterDir,
                           "for Last; do :; done\n"
                           "case \"$2\" in\n"
                           "*/fail*) echo 'clip.mov: Invalid data found when processing input'; exit 1;;\n"
                           "*/empty*) : > \"$Last\";;\n"
                           "*/huge*) dd if=/dev/null of=\"$Last\" bs=1 seek=4294967306 2>/dev/null;;\n"
                           "*/steered*)\n"
                           "  while [ ! -e " + Steer + "/end ]; do\n"
                           "    if [ -e " + Steer + "/say ]; then cat " + Steer + "/say; rm " + Steer + "/say; fi\n"
                           "    sleep 0.01\n"
                           "  done\n"
                           "  printf 'video' > \"$Last\";;\n"
                           "*) echo 'frame=  1 fps=0.0 q=2.0 size=      12kB time=00:00:00.10 bitrate= 9.8kbits/s'\n"
                           "   printf 'video' > \"$Last\";;\n"
                           "esac\n");
    }
    void AddAndConvert(const QStringList& Names)
    {
        for (const QString& Name : Names)
            Form->AddMOVFile(Input(Name), true);
        Dialogs.FolderAnswers = {OutputDir};
        Form->MOVConvertToolButton->click();
    }

    // Hands Text to the steered converter and waits until it is in the pipe.
    bool Say(const QByteArray& Text)
    {
        const qint64 Before = Form->StdOutRead->WaitingBytes();
        WriteFile(Root.filePath("say.part"), Text);
        QFile::rename(Root.filePath("say.part"), Root.filePath("say"));
        QElapsedTimer Clock;
        Clock.start();
        while (Clock.elapsed() < 5000) {
            if (!QFile::exists(Root.filePath("say")) && Form->StdOutRead->WaitingBytes() >= Before + Text.size())
                return true;
            QTest::qWait(5);
        }
        return false;
    }
    void End() { WriteFile(Root.filePath("end")); }
    // Ticks until the current run has ended and been finished.
    bool TickUntilRowChanges()
    {
        const int Row = Form->CurrentIndex;
        QElapsedTimer Clock;
        Clock.start();
        while (Clock.elapsed() < 10000 && Form->CurrentIndex == Row && Form->Timer->isActive()) {
            QTest::qWait(10);
            Form->TimerTimer();
        }
        return Form->CurrentIndex != Row || !Form->Timer->isActive();
    }
};

void FillAllNames(const QString& Folder, const QString& Stem, const QString& Ext)
{
    const QByteArray Base = QFile::encodeName(Folder + u'/' + Stem);
    for (int Number = 0; Number <= 100000; ++Number) {
        const QByteArray Name = (Number == 0 ? Base : Base + '(' + QByteArray::number(Number) + ')') + Ext.toUtf8();
        ::close(::open(Name.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
    }
}
}

class TBatchRunTest : public QObject {
    Q_OBJECT
private slots:
    void Progress_data()
    {
        QTest::addColumn<QList<QByteArray>>("Reads");
        QTest::addColumn<QStringList>("Statuses"); // after each read's tick
        const QString Start = "steered.mov: start to decode video ...";
        QTest::newRow("worked example")
            << QList<QByteArray>{"frame=  100 fps= 25 q=2.0 size=    1234kB time=4.00 bitrate=2527.6kbits/s"}
            << QStringList{"steered.mov: decoding video 1234KB"};
        QTest::newRow("several lines in one read")
            << QList<QByteArray>{"frame= 1 size=     10kB time=0.1\rframe= 2 size=     20kB time=0.2\r"}
            << QStringList{"steered.mov: decoding video 10KB"};
        QTest::newRow("a line split over two reads")
            << QList<QByteArray>{"frame= 1 size=   1", "0kB time=0.1\r"} << QStringList{Start, Start};
        QTest::newRow("a whole line, then a split one")
            << QList<QByteArray>{"size=  10kB time=1\rframe= 2 size=  2", "0kB time=2\r", "size=  30kB time=3\r"}
            << QStringList{"steered.mov: decoding video 10KB", "steered.mov: decoding video 10KB",
                           "steered.mov: decoding video 30KB"};
        QTest::newRow("Lsize") << QList<QByteArray>{"Lsize=   5678kB time=00:00:01.00 bitrate=1.0kbits/s\n"}
                               << QStringList{"steered.mov: decoding video 5678KB"};
        QTest::newRow("SIZE in capitals") << QList<QByteArray>{"SIZE=  12kB time=1\r"} << QStringList{Start};
        QTest::newRow("size without time") << QList<QByteArray>{"size=  12kB bitrate=1\r"} << QStringList{Start};
        QTest::newRow("time right after size") << QList<QByteArray>{"size=time=1\r"}
                                               << QStringList{"steered.mov: decoding video "};
        QTest::newRow("other text keeps the last size")
            << QList<QByteArray>{"size=  12kB time=1\r", "[mp4 @ 0x1] some warning\n"}
            << QStringList{"steered.mov: decoding video 12KB", "steered.mov: decoding video 12KB"};
    }
    void Progress()
    {
        QFETCH(QList<QByteArray>, Reads);
        QFETCH(QStringList, Statuses);
        TFixture Fixture;
        Fixture.AddAndConvert({"steered.mov"});
        QCOMPARE(Fixture.StatusText(), QStringLiteral("steered.mov: start to decode video ..."));
        for (int Index = 0; Index < Reads.size(); ++Index) {
            QVERIFY(Fixture.Say(Reads.at(Index)));
            Fixture.Form->TimerTimer();
            QCOMPARE(Fixture.StatusText(), Statuses.at(Index));
            QVERIFY(Fixture.Form->IsBusy());
        }
        Fixture.Form->TimerTimer(); // nothing waiting, converter still running: nothing changes
        QCOMPARE(Fixture.StatusText(), Statuses.constLast());
        QVERIFY(Fixture.Form->Timer->isActive());
        Fixture.End();
        QVERIFY(RunBatch(*Fixture.Form));
        QCOMPARE(Fixture.Dialogs.Messages, std::vector<TShownMessage>{Success});
    }

    void EveryRowGood()
    {
        TFixture Fixture;
        Fixture.AddAndConvert({"steered.mov", "b.mov", "c.mov"});
        QCOMPARE(Fixture.Form->CurrentIndex, 0);
        Fixture.End();
        QVERIFY(Fixture.TickUntilRowChanges());
        // Row 0's path shows as soon as it is finished, before the others.
        QCOMPARE(Fixture.OutputColumn(), (QStringList{Fixture.Output("steered.wmv"), "", ""}));
        QCOMPARE(Fixture.Form->CurrentIndex, 1);
        bool BusyWhileShown = false;
        Fixture.Dialogs.WhileMessageShown = [&](const TShownMessage&) { BusyWhileShown = Fixture.Form->IsBusy(); };
        QVERIFY(RunBatch(*Fixture.Form));
        QCOMPARE(Fixture.OutputColumn(),
                 (QStringList{Fixture.Output("steered.wmv"), Fixture.Output("b.wmv"), Fixture.Output("c.wmv")}));
        QCOMPARE(Fixture.Dialogs.Messages, std::vector<TShownMessage>{Success});
        QVERIFY(BusyWhileShown); // unlocked only after the box is closed
        QVERIFY(!Fixture.Form->IsBusy());
        QCOMPARE(Fixture.StatusText(), QString());
        QCOMPARE(Fixture.Form->CurrentIndex, -1);
        QCOMPARE(Fixture.Form->OutputFile, QString());
        QVERIFY(!Fixture.Form->Timer->isActive());
    }

    void OneRow()
    {
        TFixture Fixture;
        Fixture.AddAndConvert({"only.mov"});
        QVERIFY(RunBatch(*Fixture.Form));
        QCOMPARE(Fixture.OutputColumn(), QStringList{Fixture.Output("only.wmv")});
        QCOMPARE(Fixture.Dialogs.Messages, std::vector<TShownMessage>{Success});
        QCOMPARE(Fixture.Form->CurrentIndex, -1);
    }

    void FailingRows_data()
    {
        QTest::addColumn<QStringList>("Inputs");
        QTest::addColumn<QStringList>("Outputs");
        QTest::addColumn<std::vector<TShownMessage>>("Messages");
        QTest::newRow("failing converter, the batch goes on")
            << QStringList{"fail.mov", "b.mov"} << QStringList{"", "b.wmv"}
            << std::vector<TShownMessage>{CantDecode, Success};
        QTest::newRow("empty output")
            << QStringList{"empty.mov", "b.mov"} << QStringList{"", "b.wmv"}
            << std::vector<TShownMessage>{CantDecode, Success};
        QTest::newRow("the last row fails after good rows")
            << QStringList{"a.mov", "b.mov", "fail.mov"} << QStringList{"a.wmv", "b.wmv", ""}
            << std::vector<TShownMessage>{CantDecode};
        QTest::newRow("an output of 4 GiB and more is not empty")
            << QStringList{"huge.mov"} << QStringList{"huge.wmv"} << std::vector<TShownMessage>{Success};
    }
    void FailingRows()
    {
        QFETCH(QStringList, Inputs);
        QFETCH(QStringList, Outputs);
        QFETCH(std::vector<TShownMessage>, Messages);
        TFixture Fixture;
        Fixture.AddAndConvert(Inputs);
        QVERIFY(RunBatch(*Fixture.Form));
        QStringList Expected;
        for (const QString& Output : Outputs)
            Expected << (Output.isEmpty() ? QString("") : Fixture.Output(Output));
        QCOMPARE(Fixture.OutputColumn(), Expected);
        QCOMPARE(Fixture.Dialogs.Messages, Messages);
        QVERIFY(!Fixture.Form->IsBusy());
        QCOMPARE(Fixture.StatusText(), QString());
        QCOMPARE(Fixture.Form->CurrentIndex, -1);
        QCOMPARE(Fixture.Form->OutputFile, QString());
        QVERIFY(!QFile::exists(Fixture.Output("empty.wmv"))); // empty outputs are deleted
        if (Inputs.contains("huge.mov"))
            QCOMPARE(QFileInfo(Fixture.Output("huge.wmv")).size(), 4294967306LL);
    }

    void ATickWhileAnotherIsAtWork()
    {
        TFixture Fixture;
        Fixture.AddAndConvert({"fail.mov", "b.mov"});
        int Row = -2;
        QString Output, Status;
        std::vector<TShownMessage> Shown;
        Fixture.Dialogs.WhileMessageShown = [&](const TShownMessage& Message) {
            if (Message != CantDecode)
                return;
            // A tick arriving through the box's modal loop.
            Row = Fixture.Form->CurrentIndex;
            Output = Fixture.Form->OutputFile;
            Status = Fixture.StatusText();
            Shown = Fixture.Dialogs.Messages;
            Fixture.Form->TimerTimer();
            QCOMPARE(Fixture.Form->CurrentIndex, Row);
            QCOMPARE(Fixture.Form->OutputFile, Output);
            QCOMPARE(Fixture.StatusText(), Status);
            QCOMPARE(Fixture.Dialogs.Messages, Shown);
            QVERIFY(Fixture.Form->TimerBusy);
        };
        QVERIFY(RunBatch(*Fixture.Form));
        QCOMPARE(Row, 0);
        QVERIFY(!Fixture.Form->TimerBusy); // cleared when the outer tick ends
        QCOMPARE(Fixture.Dialogs.Messages, (std::vector<TShownMessage>{CantDecode, Success}));
        QCOMPARE(Fixture.OutputColumn(), (QStringList{"", Fixture.Output("b.wmv")}));
    }

    void ALaterRowWhoseInputHasGone_data()
    {
        QTest::addColumn<bool>("Last");
        QTest::newRow("a middle row") << false;
        QTest::newRow("the last row") << true;
    }
    void ALaterRowWhoseInputHasGone()
    {
        QFETCH(bool, Last);
        TFixture Fixture;
        Fixture.AddAndConvert(Last ? QStringList{"steered.mov", "gone.mov"}
                                   : QStringList{"steered.mov", "gone.mov", "c.mov"});
        QFile::remove(Fixture.InputDir + "/gone.mov");
        Fixture.End();
        QVERIFY(RunBatch(*Fixture.Form));
        QStringList Expected{Fixture.Output("steered.wmv"), ""};
        std::vector<TShownMessage> Messages{CantDecode};
        if (!Last) {
            Expected << Fixture.Output("c.wmv");
            Messages.push_back(Success);
        }
        QCOMPARE(Fixture.OutputColumn(), Expected);
        QCOMPARE(Fixture.Dialogs.Messages, Messages);
        QVERIFY(!Fixture.Form->IsBusy());
        QVERIFY(!Fixture.Form->Timer->isActive());
        QCOMPARE(Fixture.Form->CurrentIndex, -1);
    }

    void ALaterRowWithNoFreeName()
    {
        TFixture Fixture;
        FillAllNames(Fixture.OutputDir, "full", ".wmv");
        Fixture.AddAndConvert({"a.mov", "full.mov", "c.mov"});
        QVERIFY(RunBatch(*Fixture.Form));
        QCOMPARE(Fixture.OutputColumn(), (QStringList{Fixture.Output("a.wmv"), "", Fixture.Output("c.wmv")}));
        QCOMPARE(Fixture.Dialogs.Messages, (std::vector<TShownMessage>{CantDecode, Success}));
        QVERIFY(!Fixture.Form->IsBusy());
    }

    void ALaterRowThatCannotStart()
    {
        TFixture Fixture;
        Fixture.AddAndConvert({"steered.mov", "b.mov", "c.mov"});
        QVERIFY(Fixture.Say("running\n")); // the shell has read its script by now
        QFile::remove(Fixture.ConverterDir + "tavrelo.dll");
        Fixture.End();
        QVERIFY(RunBatch(*Fixture.Form));
        QCOMPARE(Fixture.OutputColumn(), (QStringList{Fixture.Output("steered.wmv"), "", ""}));
        QCOMPARE(Fixture.Dialogs.Messages, std::vector<TShownMessage>{CantStart});
        QVERIFY(!Fixture.Form->IsBusy());
        QVERIFY(!Fixture.Form->Timer->isActive());
        QCOMPARE(Fixture.Form->CurrentIndex, 1); // kept until the next Convert
        QCOMPARE(Fixture.StatusText(), QString());
    }

    void RowZeroThatCannotStart()
    {
        TFixture Fixture;
        const QString Gone = Fixture.Input("gone.mov");
        Fixture.Form->AddMOVFile(Gone, true);
        Fixture.Form->AddMOVFile(Fixture.Input("b.mov"), true);
        QFile::remove(Gone);
        Fixture.Dialogs.FolderAnswers = {Fixture.OutputDir};
        Fixture.Form->MOVConvertToolButton->click();
        // Only the row is selected; no run, no word.
        QCOMPARE(SelectedRow(Fixture.Form->MOVListView), 0);
        QVERIFY(!Fixture.Form->IsBusy());
        QVERIFY(!Fixture.Form->Timer->isActive());
        QVERIFY(Fixture.Dialogs.Messages.empty());
        QCOMPARE(Fixture.StatusText(), QString());
    }

    void TheWindowsOwnTimerDrivesTheBatch()
    {
        TFixture Fixture;
        Fixture.Form->Timer->setInterval(1000);
        Fixture.AddAndConvert({"a.mov", "b.mov"});
        QTRY_VERIFY_WITH_TIMEOUT(!Fixture.Form->IsBusy(), 15000);
        QCOMPARE(Fixture.OutputColumn(), (QStringList{Fixture.Output("a.wmv"), Fixture.Output("b.wmv")}));
        QCOMPARE(Fixture.Dialogs.Messages, std::vector<TShownMessage>{Success});
    }
};

QTEST_MAIN(TBatchRunTest)
#include "tst_batchrun.moc"
