// A batch that survives, as the window shows it: a cut-off batch offered at the start in a
// real box answered as a user would, taken up or discarded; its folder gone since; a full disk's
// box and Resume; a quit signal leaving the batch to the next start.
#include "tests/support/WindowSupport.h"

#include "BuildSettings.h"
#include "app/Dialogs.h"
#include "app/MOVUnit.h"
#include "app/VideoListRows.h"
#include "journal/BatchJournal.h"
#include "batch/Messages.h"
#include "platform/HiddenFiles.h"

#include <QAbstractButton>
#include <QDir>
#include <QMessageBox>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {
// A batch cut off over four rows: a.mov made, fail-b.mov failed, c.mov at work (its output cut
// off on disk), d.mov waiting; its journal left as a killed program leaves it.
struct TCutOff : TBatchFolders {
    static constexpr qint64 GoneProcess = 999999999; // beyond any pid the system gives
    QString JournalDir = Root.filePath("state");
    QString OutputFolder = OutputDir;
    TCutOff()
    {
        WriteBehavingConverter(ConverterDir);
        std::vector<TJournalRow> Rows;
        for (const QString Name : {"a.mov", "fail-b.mov", "c.mov", "d.mov"}) {
            TJournalRow Row;
            Row.InputFile = Input(Name);
            Row.Size = QFileInfo(Row.InputFile).size();
            Row.ModifiedMs = QFileInfo(Row.InputFile).lastModified().toMSecsSinceEpoch();
            Rows.push_back(Row);
        }
        WriteFile(Output("a.wmv"), "video");
        // What the killed program's converter had written, under its hidden name.
        WriteFile(Output(Left()), "vi");
        auto Journal = TBatchJournal::Create(JournalDir, TDirection::MovToWmv, OutputDir, Rows);
        Journal->RowStarted(0, Output("a.wmv"));
        Journal->RowStarted(1, Output("fail-b.wmv"));
        Journal->RowMade(0, Output("a.wmv"));
        Journal->RowFailed(1, "Can't decode file.\nclip.mov: Invalid data found when processing input");
        Journal->RowStarted(2, Output("c.wmv"));
    }
    void Prepare(TMOVForm& Form) const
    {
        Form.SetProgramFolder(ConverterDir);
        TBatchOptions Options{2, 100};
        Options.JournalFolder = JournalDir;
        Form.SetBatchOptions(Options);
    }
    QStringList OutputEntries() const { return QDir(OutputDir).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    static QString Left() { return HiddenStem(GoneProcess) + "1.wmv"; }
};

// The window on the screen with Qt's own boxes, set up for the cut-off batch.
struct TRealWindow {
    TQtDialogs Dialogs;
    TMOVForm Form{Dialogs};
    explicit TRealWindow(const TCutOff& CutOff)
    {
        CutOff.Prepare(Form);
        Form.show();
    }
};

QStringList States(const TMOVForm& Form)
{
    QStringList Each;
    const TVideoListModel& List = Form.ListModel(TDirection::MovToWmv);
    for (int Row = 0; Row < List.RowCount(); ++Row)
        Each << QStringList{"waiting", "running", "made", "failed", "stopped", "queued", "arriving"}.at(int(List.Row(Row).State));
    return Each;
}

const QString Question = "The last conversion did not finish: 1 of 4 files were converted. Continue it?";
}

class TTakeUpTest : public QObject {
    Q_OBJECT
private slots:
    void Answered_data()
    {
        QTest::addColumn<QString>("Answer");
        QTest::newRow("Continue") << "Continue";
        QTest::newRow("Discard") << "Discard";
        QTest::newRow("Esc") << "Esc";
    }
    // The box shows over the lists as the batch left them. Continue converts the rows not done
    // into the same folder, never a "(1)" beside the cut-off output; Discard (and Esc) keep the
    // outputs made and empty the lists. The cut-off output goes either way.
    void Answered()
    {
        QFETCH(QString, Answer);
        TCutOff CutOff;
        TRealWindow Window(CutOff);
        TMOVForm& Form = Window.Form;
        QVERIFY(QTest::qWaitForWindowExposed(&Form));
        QString Text;
        QStringList Buttons;
        QStringList Shown;
        QMessageBox::Icon Icon = QMessageBox::NoIcon;
        bool StillOpen = false;
        const auto Acted = WhenShown<QMessageBox>([&](QMessageBox* Box) {
            Text = Box->text();
            Icon = Box->icon();
            for (QAbstractButton* Button : Box->buttons())
                Buttons << Button->text().remove(u'&');
            Shown = States(Form);
            // A box that stays open is answered after a while, so that the test fails instead
            // of hanging.
            QTimer::singleShot(2000, Box, [&StillOpen, Box] {
                StillOpen = true;
                Box->buttons().constFirst()->click();
            });
            if (Answer == "Esc") {
                QTest::keyClick(Box, Qt::Key_Escape);
                return;
            }
            for (QAbstractButton* Button : Box->buttons())
                if (Button->text().remove(u'&') == Answer)
                    QTest::mouseClick(Button, Qt::LeftButton);
        });
        Form.OfferCutOffBatch();
        QVERIFY(*Acted);
        QVERIFY(!StillOpen);
        QCOMPARE(Text, Question);
        QCOMPARE(Icon, QMessageBox::Information);
        Buttons.sort();
        QCOMPARE(Buttons, (QStringList{"Continue", "Discard"}));
        QCOMPARE(Shown, (QStringList{"made", "failed", "waiting", "waiting"}));
        if (Answer == "Continue") {
            QVERIFY(Form.IsBusy());
            // The count goes on from the files the batch had finished (one made, one failed):
            // the first of the two left is the third of four.
            QCOMPARE(Parts(Form).StatusBar->ProgressText(), QStringLiteral("3 of 4"));
            QString Done;
            const auto Closed = WhenShown<QMessageBox>([&](QMessageBox* Box) {
                Done = Box->text();
                Box->button(QMessageBox::Ok)->click();
            });
            QVERIFY(RunBatch(Form));
            QVERIFY(*Closed);
            QCOMPARE(Done, QStringLiteral("Success conversion, Output files save in the output folder."));
            QCOMPARE(States(Form), (QStringList{"made", "failed", "made", "made"}));
            QCOMPARE(CutOff.OutputEntries(), (QStringList{"a.wmv", "c.wmv", "d.wmv"}));
            QCOMPARE(Form.ListModel(TDirection::MovToWmv).Row(0).OutputFile, CutOff.Output("a.wmv"));
            QCOMPARE(Form.ListModel(TDirection::MovToWmv).Row(1).FailureReason,
                     "Can't decode file.\nclip.mov: Invalid data found when processing input");
        } else {
            QVERIFY(!Form.IsBusy());
            QCOMPARE(Form.ListModel(TDirection::MovToWmv).RowCount(), 0);
            QCOMPARE(CutOff.OutputEntries(), QStringList{"a.wmv"});
        }
        QVERIFY(!FindRecoverableJournal(CutOff.JournalDir));
        Form.OfferCutOffBatch(); // nothing is offered twice
    }

    void MadeOutputsChecked_data()
    {
        QTest::addColumn<bool>("CutSince");
        QTest::addColumn<QString>("FirstCount");
        QTest::addColumn<QStringList>("Entries");
        QTest::addColumn<QString>("FirstOutput");
        QTest::newRow("whole") << false << "3 of 4" << QStringList{"a.wmv", "c.wmv", "d.wmv"} << "a.wmv";
        // Converted again beside it: nothing under an output's name is deleted after a crash.
        QTest::newRow("cut off since") << true << "2 of 4" << QStringList{"a(1).wmv", "a.wmv", "c.wmv", "d.wmv"}
                                       << "a(1).wmv";
    }
    // At Continue the outputs the journal says were made are checked as a new one is: a whole
    // one stays made and is not converted again; one cut off since goes back to be converted.
    void MadeOutputsChecked()
    {
        QFETCH(bool, CutSince);
        QFETCH(QString, FirstCount);
        QFETCH(QStringList, Entries);
        QFETCH(QString, FirstOutput);
        TCutOff CutOff;
        PutCheckableClips(CutOff.Root.path());
        QFile::remove(CutOff.Output("a.wmv"));
        QVERIFY(QFile::copy(CheckableClip(".wmv"), CutOff.Output("a.wmv")));
        QFile Made(CutOff.Output("a.wmv"));
        QVERIFY(Made.setPermissions(Made.permissions() | QFile::WriteOwner));
        if (CutSince)
            QVERIFY(Made.resize(Made.size() / 2));
        const qint64 Size = Made.size();
        TRealWindow Window(CutOff);
        TMOVForm& Form = Window.Form;
        TBatchOptions Options{2, 100};
        Options.JournalFolder = CutOff.JournalDir;
        Options.OutputProbe = FfprobePath();
        Form.SetBatchOptions(Options);
        QVERIFY(QTest::qWaitForWindowExposed(&Form));
        const auto Asked = WhenShown<QMessageBox>([&](QMessageBox* Box) {
            for (QAbstractButton* Button : Box->buttons())
                if (Button->text().remove(u'&') == "Continue")
                    QTest::mouseClick(Button, Qt::LeftButton);
        });
        Form.OfferCutOffBatch();
        QVERIFY(*Asked);
        // The check runs in the event loop; the batch starts once it is over.
        QTRY_VERIFY_WITH_TIMEOUT(Form.IsBusy(), 10000);
        QCOMPARE(Parts(Form).StatusBar->ProgressText(), FirstCount);
        const auto Closed = WhenShown<QMessageBox>([](QMessageBox* Box) { Box->button(QMessageBox::Ok)->click(); });
        QVERIFY(RunBatch(Form));
        QVERIFY(*Closed);
        QCOMPARE(States(Form), (QStringList{"made", "failed", "made", "made"}));
        QCOMPARE(CutOff.OutputEntries(), Entries);
        QCOMPARE(Form.ListModel(TDirection::MovToWmv).Row(0).OutputFile, CutOff.Output(FirstOutput));
        QCOMPARE(QFileInfo(CutOff.Output("a.wmv")).size(), Size);
        QVERIFY(!FindRecoverableJournal(CutOff.JournalDir));
    }

    // The window closed while the made outputs are checked: nothing starts, and the next start
    // asks again.
    void ClosedWhileChecking()
    {
        TCutOff CutOff;
        TRealWindow Window(CutOff);
        TMOVForm& Form = Window.Form;
        TBatchOptions Options{2, 100};
        Options.JournalFolder = CutOff.JournalDir;
        // An ffprobe that takes its time.
        Options.OutputProbe = WriteFakeConverter(CutOff.Root.filePath("probe"), "#!/bin/sh\nsleep 5\n");
        Form.SetBatchOptions(Options);
        QVERIFY(QTest::qWaitForWindowExposed(&Form));
        const auto Asked = WhenShown<QMessageBox>([&](QMessageBox* Box) {
            for (QAbstractButton* Button : Box->buttons())
                if (Button->text().remove(u'&') == "Continue")
                    QTest::mouseClick(Button, Qt::LeftButton);
        });
        Form.OfferCutOffBatch();
        QVERIFY(*Asked);
        QTest::qWait(200);
        QVERIFY(!Form.IsBusy());
        Form.close();
        QTest::qWait(200);
        QVERIFY(!Form.IsBusy());
        QVERIFY(FindRecoverableJournal(CutOff.JournalDir));
    }

    // The window closed while the box asks (a logout): nothing is answered, and the next start
    // asks again.
    void ClosedWhileItAsks()
    {
        TCutOff CutOff;
        TRealWindow Window(CutOff);
        TMOVForm& Form = Window.Form;
        QVERIFY(QTest::qWaitForWindowExposed(&Form));
        const auto Acted = WhenShown<QMessageBox>([&](QMessageBox* Box) {
            Form.close();
            Box->reject();
        });
        Form.OfferCutOffBatch();
        QVERIFY(*Acted);
        QVERIFY(!Form.IsBusy());
        std::optional<TFoundJournal> Found = FindRecoverableJournal(CutOff.JournalDir);
        QVERIFY(Found);
        QCOMPARE(Found->Contents.MadeCount(), 1);
        QCOMPARE(CutOff.OutputEntries(), (QStringList{CutOff.Left(), "a.wmv"})); // unanswered, all stays
    }

    // Continue with a converter that then fails its check: the box says so, and the batch waits
    // for the next start, which takes it up once the converter is whole again.
    void ContinueWithABrokenConverter()
    {
        TCutOff CutOff;
        WriteFile(CutOff.ConverterDir + QLatin1String(BuildSettings::ConverterFileName), "#!/bin/sh\n");
        TRealWindow Window(CutOff);
        TMOVForm& Form = Window.Form;
        QVERIFY(QTest::qWaitForWindowExposed(&Form));
        QStringList Texts;
        // Each box as it comes: the question answered Continue, then the converter's error.
        std::function<void()> Answer = [&] {
            WhenShown<QMessageBox>([&](QMessageBox* Box) {
                Texts << Box->text();
                if (Texts.size() == 1)
                    Answer();
                for (QAbstractButton* Button : Box->buttons())
                    if (Texts.size() > 1 || Button->text().remove(u'&') == "Continue") {
                        QTest::mouseClick(Button, Qt::LeftButton);
                        break;
                    }
            });
        };
        Answer();
        Form.OfferCutOffBatch();
        QCOMPARE(Texts, (QStringList{Question, "Video Codec error, please reinstall."}));
        QVERIFY(!Form.IsBusy());
        std::optional<TFoundJournal> Found = FindRecoverableJournal(CutOff.JournalDir);
        QVERIFY(Found);
        QCOMPARE(Found->Contents.MadeCount(), 1);
        Found.reset();
        WriteBehavingConverter(CutOff.ConverterDir);
        TRealWindow Next(CutOff);
        QVERIFY(QTest::qWaitForWindowExposed(&Next.Form));
        const auto Asked = WhenShown<QMessageBox>([&](QMessageBox* Box) {
            for (QAbstractButton* Button : Box->buttons())
                if (Button->text().remove(u'&') == "Continue")
                    QTest::mouseClick(Button, Qt::LeftButton);
        });
        Next.Form.OfferCutOffBatch();
        QVERIFY(*Asked);
        QVERIFY(Next.Form.IsBusy());
        const auto Closed = WhenShown<QMessageBox>([](QMessageBox* Box) { Box->button(QMessageBox::Ok)->click(); });
        QVERIFY(RunBatch(Next.Form));
        QCOMPARE(States(Next.Form), (QStringList{"made", "failed", "made", "made"}));
        QVERIFY(!FindRecoverableJournal(CutOff.JournalDir));
    }

    // Its folder gone since: the window says so and keeps the lists, for Convert to ask for one.
    void ItsFolderHasGone()
    {
        TCutOff CutOff;
        TWindowFixture Fixture;
        CutOff.Prepare(*Fixture.Form);
        QVERIFY(QDir(CutOff.OutputDir).removeRecursively());
        Fixture.Dialogs.ActionAnswers = {true};
        Fixture.Form->OfferCutOffBatch();
        QCOMPARE(Fixture.Dialogs.ActionsOffered, std::vector<QString>{"Continue"});
        QCOMPARE(Fixture.Dialogs.Messages.size(), size_t(2));
        QCOMPARE(Fixture.Dialogs.Messages.at(1).Text, QString("Directory \"%1\" don't exists.").arg(CutOff.OutputDir));
        QVERIFY(!Fixture.Form->IsBusy());
        // Its made row's output went with the folder: it waits with the rest.
        QCOMPARE(States(*Fixture.Form), (QStringList{"waiting", "failed", "waiting", "waiting"}));
    }

    // A full disk: one box says so, the batch waits paused with the row put back; Resume once
    // there is space converts every row.
    void AFullDisk()
    {
        TWindowFixture Fixture;
        WriteBehavingConverter(Fixture.ConverterDir);
        for (const QString Name : {"a.mov", "full-b.mov", "c.mov"})
            Fixture.Form->AddMOVFile(Fixture.Input(Name), true);
        Fixture.Dialogs.FolderAnswers = {Fixture.OutputDir};
        const TFormParts Part(*Fixture.Form);
        QStringList WhileShown;
        Fixture.Dialogs.WhileMessageShown = [&](const TShownMessage&) {
            WhileShown = States(*Fixture.Form);
            WhileShown << Part.PauseToolButton->text();
        };
        Fixture.Form->SetBatchOptions({1, 50});
        QTest::mouseClick(Part.MOVConvertToolButton, Qt::LeftButton);
        QVERIFY(WaitUntil([&] { return !Fixture.Dialogs.Messages.empty(); }));
        QCOMPARE(Fixture.Dialogs.Messages.at(0).Text,
                 QStringLiteral("The output folder's disk is full. Free some space, then press Resume."));
        QCOMPARE(WhileShown, (QStringList{"made", "queued", "queued", "Resume"}));
        QVERIFY(Fixture.Form->IsBusy());
        QTest::mouseClick(Part.PauseToolButton, Qt::LeftButton); // no space yet: said again
        QVERIFY(WaitUntil([&] { return Fixture.Dialogs.Messages.size() == 2; }));
        QVERIFY(Fixture.Form->Batch()->IsPaused());
        WriteFile(Fixture.Root.filePath("space"));
        QTest::mouseClick(Part.PauseToolButton, Qt::LeftButton);
        QVERIFY(RunBatch(*Fixture.Form));
        QCOMPARE(States(*Fixture.Form), (QStringList{"made", "made", "made"}));
        QCOMPARE(Fixture.Dialogs.Messages.size(), size_t(3)); // and the completion's
    }

    // A quit signal (a logout) ends the program before its batch: the next start offers it.
    void ALogoutLeavesTheBatch()
    {
        TCutOff CutOff; // its converter and folders; its journal is taken away first
        QFile::remove(QDir(CutOff.JournalDir).entryInfoList({"*.journal"}).value(0).filePath());
        TWindowFixture Fixture;
        CutOff.Prepare(*Fixture.Form);
        Fixture.Form->AddMOVFile(CutOff.Input("gate-x.mov"), true);
        Fixture.Dialogs.FolderAnswers = {CutOff.OutputDir};
        QTest::mouseClick(Parts(*Fixture.Form).MOVConvertToolButton, Qt::LeftButton);
        QVERIFY(Fixture.Form->IsBusy());
        Fixture.Form->LeaveBatchForNextStart();
        Fixture.Form->close();
        QVERIFY(!Fixture.Form->IsBusy());
        std::optional<TFoundJournal> Found = FindRecoverableJournal(CutOff.JournalDir);
        QVERIFY(Found);
        QCOMPARE(Found->Contents.Rows.size(), size_t(1));
        // The one the killed program left went with this batch's start; the cut-off gate-x.wmv
        // went with the close.
        QCOMPARE(CutOff.OutputEntries(), QStringList{"a.wmv"});
    }

    // A logout while the closing box waits for its OK, in Qt's own box answered as a user
    // would: the batch's work is over and every outcome on disk, so the next start offers
    // nothing.
    void ALogoutWhileTheClosingBoxWaitsLeavesNothing()
    {
        TCutOff CutOff; // its converter and folders; its journal is taken away first
        QFile::remove(QDir(CutOff.JournalDir).entryInfoList({"*.journal"}).value(0).filePath());
        struct TFolderGiven : TQtDialogs {
            QString Folder;
            bool BrowseFolder(QWidget*, const QString&, const QString&, QString& Chosen) override
            {
                Chosen = Folder;
                return true;
            }
        } Dialogs;
        Dialogs.Folder = CutOff.OutputDir;
        TMOVForm Form(Dialogs);
        CutOff.Prepare(Form);
        Form.AddMOVFile(CutOff.Input("x.mov"), true);
        Form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Form));
        QString Text;
        std::optional<bool> Offered;
        const auto Acted = WhenShown<QMessageBox>([&](QMessageBox* Box) {
            Text = Box->text();
            Form.LeaveBatchForNextStart();
            Offered = bool(FindRecoverableJournal(CutOff.JournalDir));
            Box->button(QMessageBox::Ok)->click();
        });
        QTest::mouseClick(Parts(Form).MOVConvertToolButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(*Acted && !Form.IsBusy(), 20000);
        QCOMPARE(Text, Messages::BatchDone());
        QCOMPARE(Offered, std::optional<bool>(false));
        QVERIFY(!FindRecoverableJournal(CutOff.JournalDir));
    }
};

QTEST_MAIN(TTakeUpTest)
#include "tst_takeup.moc"
