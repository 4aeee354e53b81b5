// The run of a batch: ticks, progress, finishing rows and the end of a batch, with fake converters.
#include "app/MOVUnit.h"
#include "platform/Files.h"
#include "app/VideoListRows.h"
#include "tests/support/WindowSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSocketNotifier>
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
// file "end" appears, "held*" writes its output once the file "release" appears;
// "exit1*" writes an output and exits with 1, "killed*" writes one and is killed,
// "dangling*" leaves a dangling link as its output, "locked*" an output no one may read;
// "slow*" says its progress, then works two seconds; "closed*" closes its output and works
// on; "forked*" leaves a child of its own holding the output pipe when it exits; any other
// writes a progress line and a small output.
struct TFixture : TWindowFixture {
    TFixture()
    {
        // The tests tick by hand; the window's own timer stays out of their way.
        Form->Timer->setInterval(3600 * 1000);
        const QByteArray Steer = ShellQuoted(Root.path());
        WriteFakeConverter(ConverterDir,
                           "S=" + Steer + "\nfor Last; do :; done\nout() { printf video > \"$Last\"; }\n"
                           "case \"$2\" in\n"
                           "*/fail*) echo 'clip.mov: Invalid data found when processing input'; exit 1;;\n"
                           "*/empty*) : > \"$Last\";;\n"
                           "*/huge*) dd if=/dev/null of=\"$Last\" bs=1 seek=4294967306 2>/dev/null;;\n"
                           "*/steered*)\n"
                           "  while [ ! -e $S/end ]; do\n"
                           "    if [ -e $S/say ]; then cat $S/say; rm $S/say; fi\n"
                           "    sleep 0.01\n"
                           "  done\n"
                           "  out;;\n"
                           "*/held*) while [ ! -e $S/release ]; do sleep 0.01; done\n"
                           "  out;;\n"
                           "*/exit1*) out; echo 'No space left on device'; exit 1;;\n"
                           "*/killed*) out; kill -9 $$;;\n"
                           "*/dangling*) ln -s /nonexistent/tavrelo-target \"$Last\";;\n"
                           "*/locked*) out; chmod 000 \"$Last\";;\n"
                           "*/slow*) echo 'frame=  1 fps=0.0 q=2.0 size=      34kB time=00:00:00.10 bitrate= 9.8kbits/s'\n"
                           "  sleep 2; out;;\n"
                           "*/closed*) exec >&- 2>&-; sleep 1; out;;\n"
                           "*/forked*) sleep 5 & out;;\n"
                           "*) echo 'frame=  1 fps=0.0 q=2.0 size=      12kB time=00:00:00.10 bitrate= 9.8kbits/s'\n"
                           "   out;;\n"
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
        Fixture.AddAndConvert({"steered.mov", "held.mov", "c.mov"});
        QCOMPARE(Fixture.Form->CurrentIndex, 0);
        Fixture.End();
        QVERIFY(Fixture.TickUntilRowChanges());
        // Row 0's path shows as soon as it is finished, before the others.
        QCOMPARE(Fixture.OutputColumn(), (QStringList{Fixture.Output("steered.wmv"), "", ""}));
        QCOMPARE(Fixture.Form->CurrentIndex, 1);
        WriteFile(Fixture.Root.filePath("release"));
        bool BusyWhileShown = false;
        Fixture.Dialogs.WhileMessageShown = [&](const TShownMessage&) { BusyWhileShown = Fixture.Form->IsBusy(); };
        QVERIFY(RunBatch(*Fixture.Form));
        QCOMPARE(Fixture.OutputColumn(),
                 (QStringList{Fixture.Output("steered.wmv"), Fixture.Output("held.wmv"), Fixture.Output("c.wmv")}));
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
        // A run that fails made nothing, whatever it left on disk (a full disk leaves a part).
        QTest::newRow("output written, then exit 1")
            << QStringList{"exit1.mov", "b.mov"} << QStringList{"", "b.wmv"}
            << std::vector<TShownMessage>{CantDecode, Success};
        QTest::newRow("output written, then killed")
            << QStringList{"killed.mov", "b.mov"} << QStringList{"", "b.wmv"}
            << std::vector<TShownMessage>{CantDecode, Success};
        QTest::newRow("the last row's output written, then exit 1")
            << QStringList{"a.mov", "exit1.mov"} << QStringList{"a.wmv", ""} << std::vector<TShownMessage>{CantDecode};
        QTest::newRow("a dangling link as output")
            << QStringList{"dangling.mov", "b.mov"} << QStringList{"", "b.wmv"}
            << std::vector<TShownMessage>{CantDecode, Success};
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
        // Only the outputs made are left: nothing empty, partial or dangling.
        QStringList Made;
        for (const QString& Output : Outputs)
            if (!Output.isEmpty())
                Made << Output;
        QCOMPARE(QDir(Fixture.OutputDir).entryList(QDir::AllEntries | QDir::System | QDir::Hidden |
                                                   QDir::NoDotAndDotDot, QDir::Name),
                 Made);
        if (Inputs.contains("huge.mov"))
            QCOMPARE(QFileInfo(Fixture.Output("huge.wmv")).size(), 4294967306LL);
    }

    // A tick, or word of a converter's end, that comes through a message box's modal loop
    // while a tick is at work changes nothing until that tick is done.
    void ATickWhileAnotherIsAtWork_data()
    {
        QTest::addColumn<QStringList>("Inputs");
        QTest::addColumn<TShownMessage>("Box");
        QTest::addColumn<bool>("AtExit");
        QTest::addColumn<QStringList>("Outputs");
        QTest::addColumn<std::vector<TShownMessage>>("Messages");
        const std::vector<TShownMessage> FailThenDone{CantDecode, Success};
        QTest::newRow("a tick in the error box") << QStringList{"fail.mov", "b.mov"} << CantDecode << false
                                                 << QStringList{"", "b.wmv"} << FailThenDone;
        QTest::newRow("an end in the error box") << QStringList{"fail.mov", "b.mov"} << CantDecode << true
                                                 << QStringList{"", "b.wmv"} << FailThenDone;
        QTest::newRow("a tick in the completion box") << QStringList{"a.mov"} << Success << false
                                                      << QStringList{"a.wmv"} << std::vector<TShownMessage>{Success};
        QTest::newRow("an end in the completion box") << QStringList{"a.mov"} << Success << true
                                                      << QStringList{"a.wmv"} << std::vector<TShownMessage>{Success};
    }
    void ATickWhileAnotherIsAtWork()
    {
        QFETCH(QStringList, Inputs);
        QFETCH(TShownMessage, Box);
        QFETCH(bool, AtExit);
        QFETCH(QStringList, Outputs);
        QFETCH(std::vector<TShownMessage>, Messages);
        TFixture Fixture;
        Fixture.AddAndConvert(Inputs);
        int Row = -2;
        QString Output, Status;
        std::vector<TShownMessage> Shown;
        Fixture.Dialogs.WhileMessageShown = [&](const TShownMessage& Message) {
            if (Message != Box)
                return;
            Row = Fixture.Form->CurrentIndex;
            Output = Fixture.Form->OutputFile;
            Status = Fixture.StatusText();
            Shown = Fixture.Dialogs.Messages;
            if (AtExit)
                Fixture.Form->ConverterWatchActivated();
            else
                Fixture.Form->TimerTimer();
            QCOMPARE(Fixture.Form->CurrentIndex, Row);
            QCOMPARE(Fixture.Form->OutputFile, Output);
            QCOMPARE(Fixture.StatusText(), Status);
            QCOMPARE(Fixture.Dialogs.Messages, Shown);
            QVERIFY(Fixture.Form->IsBusy());
            QVERIFY(Fixture.Form->TimerBusy);
            QVERIFY(ChildProcesses().isEmpty()); // no converter was started inside the box
        };
        QVERIFY(RunBatch(*Fixture.Form));
        QCOMPARE(Row, 0);
        QVERIFY(!Fixture.Form->TimerBusy); // cleared when the outer tick ends
        QCOMPARE(Fixture.Dialogs.Messages, Messages);
        QStringList Expected;
        for (const QString& Name : Outputs)
            Expected << (Name.isEmpty() ? QString("") : Fixture.Output(Name));
        QCOMPARE(Fixture.OutputColumn(), Expected);
        QVERIFY(!Fixture.Form->IsBusy());
    }

    // Without a single tick, the converters' ends alone carry a batch to its completion.
    void TheConvertersEndsAloneDriveTheBatch()
    {
        TFixture Fixture;
        QString StatusAtTheEnd;
        Fixture.Dialogs.WhileMessageShown = [&](const TShownMessage&) { StatusAtTheEnd = Fixture.StatusText(); };
        Fixture.AddAndConvert({"a.mov", "b.mov", "c.mov"});
        QTRY_VERIFY_WITH_TIMEOUT(!Fixture.Form->IsBusy(), 10000);
        QCOMPARE(Fixture.OutputColumn(), (QStringList{Fixture.Output("a.wmv"), Fixture.Output("b.wmv"),
                                                      Fixture.Output("c.wmv")}));
        QCOMPARE(Fixture.Dialogs.Messages, std::vector<TShownMessage>{Success});
        // The last progress line the converter wrote was read and shown before its row was
        // finished.
        QCOMPARE(StatusAtTheEnd, QStringLiteral("c.mov: decoding video 12KB"));
        QVERIFY(!Fixture.Form->Timer->isActive());
        QVERIFY(!Fixture.Form->ConverterWatch->isEnabled()); // idle: nothing left to wake the program
    }

    // Only the converter's own end ends its row, not the end of its output.
    void TheEndOfTheOutputIsNotTheEnd_data()
    {
        QTest::addColumn<QString>("Input");
        QTest::addColumn<int>("NotBeforeMs");
        QTest::addColumn<int>("WithinMs");
        QTest::newRow("closes its output and works on") << "closed.mov" << 700 << 10000;
        QTest::newRow("ends while a child of its own holds the output") << "forked.mov" << 0 << 3000;
    }
    void TheEndOfTheOutputIsNotTheEnd()
    {
        QFETCH(QString, Input);
        QFETCH(int, NotBeforeMs);
        QFETCH(int, WithinMs);
        TFixture Fixture;
        QElapsedTimer Clock;
        Clock.start();
        Fixture.AddAndConvert({Input});
        QTRY_VERIFY_WITH_TIMEOUT(!Fixture.Form->IsBusy(), WithinMs);
        QVERIFY2(Clock.elapsed() >= NotBeforeMs, qPrintable(QString::number(Clock.elapsed())));
        QCOMPARE(Fixture.OutputColumn(), QStringList{Fixture.Output(QString(Input).replace(".mov", ".wmv"))});
        QCOMPARE(Fixture.Dialogs.Messages, std::vector<TShownMessage>{Success});
    }

    // An output that exists but whose size cannot be read is kept, as if it were not empty.
    void AnOutputWhoseSizeCannotBeReadIsKept()
    {
        TFixture Fixture;
        const TWithoutFileOverride AsAnyUser;
        Fixture.AddAndConvert({"locked.mov"});
        QVERIFY(RunBatch(*Fixture.Form));
        QVERIFY(!FileSizeOf(Fixture.Output("locked.wmv")).has_value());
        QVERIFY(QFileInfo::exists(Fixture.Output("locked.wmv")));
        QCOMPARE(Fixture.OutputColumn(), QStringList{Fixture.Output("locked.wmv")});
        QCOMPARE(Fixture.Dialogs.Messages, std::vector<TShownMessage>{Success});
    }

    // A close that lands while a tick processes events: the next row is not started.
    void ClosingDuringATickStartsNothingMore()
    {
        TFixture Fixture;
        Fixture.Form->show();
        Fixture.AddAndConvert({"held.mov", "b.mov"});
        const pid_t Converter = Fixture.Form->ProcessInfo.ProcessId();
        WriteFile(Fixture.Root.filePath("release"));
        // Ended but not yet seen: no event runs while waiting.
        QElapsedTimer Clock;
        Clock.start();
        while (ProcessState(Converter) != 'Z' && Clock.elapsed() < 10000)
            ::usleep(1000);
        QCOMPARE(ProcessState(Converter), 'Z');
        QMetaObject::invokeMethod(Fixture.Form.get(), "close", Qt::QueuedConnection);
        Fixture.Form->TimerTimer();
        QVERIFY(Fixture.Form->Closing);
        QVERIFY(ChildProcesses().isEmpty());
        QVERIFY(!QFileInfo::exists(Fixture.Output("b.wmv")));
        QCOMPARE(Fixture.OutputColumn(), (QStringList{Fixture.Output("held.wmv"), ""}));
        QVERIFY(Fixture.Dialogs.Messages.empty());
        QVERIFY(!Fixture.Form->Timer->isActive());
        QVERIFY(!Fixture.Form->IsBusy());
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

    // While a converter works, the window's own one-second timer shows its progress.
    void TheWindowsOwnTimerDrivesTheBatch()
    {
        TFixture Fixture;
        Fixture.Form->Timer->setInterval(1000);
        Fixture.AddAndConvert({"slow.mov", "b.mov"});
        QTRY_COMPARE_WITH_TIMEOUT(Fixture.StatusText(), QStringLiteral("slow.mov: decoding video 34KB"), 1900);
        QCOMPARE(Fixture.Form->CurrentIndex, 0);
        QTRY_VERIFY_WITH_TIMEOUT(!Fixture.Form->IsBusy(), 15000);
        QCOMPARE(Fixture.OutputColumn(), (QStringList{Fixture.Output("slow.wmv"), Fixture.Output("b.wmv")}));
        QCOMPARE(Fixture.Dialogs.Messages, std::vector<TShownMessage>{Success});
    }
};

QTEST_MAIN(TBatchRunTest)
#include "tst_batchrun.moc"
