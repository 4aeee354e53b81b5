// Pressing Convert: the list check, the converter check, the output folder and the first output.
#include "app/MOVUnit.h"
#include "batch/OutputName.h"
#include "platform/Files.h"
#include "app/VideoListRows.h"
#include "tests/support/WindowSupport.h"

#include <QDir>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <fcntl.h>
#include <unistd.h>

namespace {
// The fields are compared as a whole with what the fake dialogs recorded, so every row of
// ConverterCheckFails must end in this same text, title and icon, whatever the cause.
const TShownMessage CodecError{"Video Codec error, please reinstall.", "ERROR", TMessageIcon::Error};

// A window whose fake converter records its arguments and writes a small output.
struct TFixture : TWindowFixture {
    // Root belongs to the base class, which is built first, so it can be used here, and this path
    // is ready when the constructor body writes it into the script.
    QString ArgumentsFile = Root.filePath("arguments");

    TFixture()
    {
        // The shell's printf ends each argument with a NUL, so paths holding spaces or line breaks
        // can still be told apart when read back. The empty loop leaves Last holding the final
        // argument, which is the output path, and the script writes a few bytes there so that the
        // run leaves an output.
        WriteFakeConverter(ConverterDir, "printf '%s\\0' \"$@\" > " + ShellQuoted(ArgumentsFile) +
                                             "\nfor Last; do :; done\nprintf 'video' > \"$Last\"\n");
    }
    QTableView* List(int Page) { return Page == 0 ? Parts(*Form).MOVListView : Parts(*Form).WMVListView; }
    void Add(int Page, const QString& Path) { Page == 0 ? Form->AddMOVFile(Path, true) : Form->AddWMVFile(Path, true); }
    void Convert(int Page)
    {
        // The page comes first because the form's active direction follows the page control; the
        // button clicked must belong to the page shown.
        Parts(*Form).PageControl->setCurrentIndex(Page);
        (Page == 0 ? Parts(*Form).MOVConvertToolButton : Parts(*Form).WMVtoMOVToolButton)->click();
    }
};
}

// Each private slot is a test of its own, run once for each row of its _data function if it has
// one. Each builds a new TFixture, so no list, folder choice or recorded message passes from one
// test to the next.
class TBatchStartTest : public QObject {
    Q_OBJECT
private slots:
    // One table serves both directions, and the _data functions of two tests only call it. A test
    // fetches just the columns it needs, but each row must give its values in the order in which
    // the columns are added.
    void PerPage_data()
    {
        QTest::addColumn<int>("Page");
        QTest::addColumn<QString>("Input");
        QTest::addColumn<QString>("EmptyText");
        QTest::addColumn<QString>("Title");
        QTest::addColumn<QString>("Output");
        QTest::newRow("MOV to WMV") << 0 << "clip.mov" << "Please select one MOV file."
                                    << "Select folder to save WMV files." << "clip.wmv";
        QTest::newRow("WMV to MOV") << 1 << "clip.wmv" << "Please select one WMV file."
                                    << "Select folder to save MOV files." << "clip.mov";
    }

    void EmptyListIsRefused_data() { PerPage_data(); }
    void EmptyListIsRefused()
    {
        QFETCH(int, Page);
        QFETCH(QString, EmptyText);
        TFixture Fixture;
        QFile::remove(Fixture.ConverterDir + "tavrelo.dll"); // not even looked at
        Fixture.Convert(Page);
        // With the converter gone, a converter check made first would have recorded CodecError.
        // Exactly one message, and this one, proves that the list check comes before it and ends
        // the start.
        QCOMPARE(Fixture.Dialogs.Messages,
                 (std::vector<TShownMessage>{{EmptyText, "INFORMATION", TMessageIcon::Information}}));
        QVERIFY(Fixture.Dialogs.FolderRequests.empty());
        QVERIFY(!Fixture.Form->IsBusy());
    }

    void AGoodStart_data() { PerPage_data(); }
    void AGoodStart()
    {
        QFETCH(int, Page);
        QFETCH(QString, Input);
        QFETCH(QString, Title);
        QFETCH(QString, Output);
        TFixture Fixture;
        const QString Path = Fixture.Input(Input);
        Fixture.Add(Page, Path);
        Fixture.Dialogs.FolderAnswers = {Fixture.OutputDir};
        Fixture.Convert(Page);
        QCOMPARE(Fixture.Dialogs.FolderRequests.size(), size_t(1));
        QCOMPARE(Fixture.Dialogs.FolderRequests[0].Title, Title);
        // No output folder has been chosen yet, so the dialog opens where the added file lies.
        QCOMPARE(Fixture.Dialogs.FolderRequests[0].Folder, Fixture.InputDir);
        QCOMPARE(Fixture.Form->OutputFolder(), Fixture.OutputDir);
        // From here to RunBatch the checks see the batch just after the click, with row 0 still
        // being converted. The output name is already settled at this point, while the list's
        // output column is only checked after the run.
        TBatchRun* Batch = Fixture.Form->Batch();
        QVERIFY(Batch);
        QCOMPARE(Batch->CurrentIndex(), 0);
        QCOMPARE(Fixture.StatusText(), Input + ": start to decode video ...");
        QCOMPARE(Batch->OutputFile(0), Fixture.OutputDir + u'/' + Output);
        QCOMPARE(Batch->RunningProcessIds().size(), 1);
        QVERIFY(Batch->IsBusy());
        QVERIFY(Fixture.Form->IsBusy());
        QVERIFY(Fixture.Dialogs.Messages.empty());
        QVERIFY(RunBatch(*Fixture.Form));
        // The input path is the converter's second argument. Taking it with mid gives an empty
        // list if too few arguments were recorded, so the comparison fails instead of reading past
        // the end.
        QCOMPARE(RecordedArguments(Fixture.ArgumentsFile).mid(1, 1), QStringList{Path});
        QCOMPARE(Fixture.OutputColumn(Page), QStringList{Fixture.OutputDir + u'/' + Output});
    }

    void ConverterCheckFails_data()
    {
        // A case is either a word, handled by its own branch below, or a number that is also the
        // offset of the byte to change.
        QTest::addColumn<QString>("Case");
        QTest::newRow("missing") << "missing";
        QTest::newRow("a folder of that name") << "folder";
        QTest::newRow("shorter than 2048 bytes") << "short";
        QTest::newRow("a dangling link") << "dangling";
        QTest::newRow("byte 1124 differs") << "1124";
        QTest::newRow("byte 1134 differs") << "1134";
        QTest::newRow("byte 1144 differs") << "1144";
        QTest::newRow("byte 1154 differs") << "1154";
        // The package behind it was removed after the build.
        QTest::newRow("the FFmpeg behind it is missing") << "no FFmpeg";
        QTest::newRow("the FFmpeg behind it is not executable") << "FFmpeg not executable";
    }
    void ConverterCheckFails()
    {
        QFETCH(QString, Case);
        TFixture Fixture;
        const QString Converter = Fixture.ConverterDir + "tavrelo.dll";
        QFile File(Converter);
        QVERIFY(File.open(QIODevice::ReadOnly));
        // The good image is kept in memory before the file goes, because most cases write back a
        // changed or whole copy of it.
        QByteArray Image = File.readAll();
        File.close();
        // The name must be free, since neither mkdir nor link replaces an existing file. The
        // "missing" case needs nothing beyond this.
        QFile::remove(Converter);
        if (Case == "folder") {
            QVERIFY(QDir().mkdir(Converter));
        } else if (Case == "short") {
            // One byte under the limit of 2048, with the bytes at 1124 to 1154 untouched, so only
            // the length can be the reason for the refusal.
            WriteFile(Converter, Image.left(2047));
        } else if (Case == "dangling") {
            // The link's target is never created: the name is there in the folder, but opening it
            // fails.
            QVERIFY(QFile::link(Fixture.ConverterDir + "gone", Converter));
        } else if (Case == "no FFmpeg") {
            // The image is written back unchanged, so the check can fail only on the FFmpeg path
            // set below.
            WriteFile(Converter, Image);
            const QString Ffmpeg = Fixture.ConverterDir + "no-ffmpeg";
            Fixture.Form->SetFfmpegFile(Ffmpeg);
            // This has to come before the click that causes the warning. It also demands the
            // warning: the test fails if exactly this text is not logged.
            QTest::ignoreMessage(QtWarningMsg, qPrintable("the converter's FFmpeg " + Ffmpeg +
                                                          " is missing or not executable"));
        } else if (Case == "FFmpeg not executable") {
            WriteFile(Converter, Image);
            const QString Ffmpeg = WriteFile(Fixture.ConverterDir + "ffmpeg", "#!/bin/sh\n");
            Fixture.Form->SetFfmpegFile(Ffmpeg);
            QTest::ignoreMessage(QtWarningMsg, qPrintable("the converter's FFmpeg " + Ffmpeg +
                                                          " is missing or not executable"));
        } else if (Case != "missing") {
            // Flipping one bit makes the byte differ whatever its value was, for example 0x41
            // becomes 0x61, and the length stays the same.
            Image[Case.toInt()] = char(Image[Case.toInt()] ^ 0x20);
            WriteFile(Converter, Image);
        }
        // A row in the list gets the start past the list check, and a folder answer stands ready,
        // so a start that wrongly went on would show up as a folder request.
        Fixture.Add(0, Fixture.Input("clip.mov"));
        Fixture.Dialogs.FolderAnswers = {Fixture.OutputDir};
        Fixture.Convert(0);
        QCOMPARE(Fixture.Dialogs.Messages, std::vector<TShownMessage>{CodecError});
        QVERIFY(Fixture.Dialogs.FolderRequests.empty());
        QVERIFY(!Fixture.Form->IsBusy());
        QCOMPARE(Fixture.Form->Batch(), nullptr);
    }

    void ConverterCheckClosesTheFile()
    {
        TFixture Fixture;
        Fixture.Add(0, Fixture.Input("clip.mov"));
        // Taken after the window and its input are set up, so that any difference later comes from
        // CheckCodec alone. A file left open by each call would add fifty entries.
        const QMap<int, QByteArray> Before = Descriptors(::getpid());
        for (int Try = 0; Try < 50; ++Try)
            QVERIFY(Fixture.Form->CheckCodec());
        QCOMPARE(Descriptors(::getpid()), Before);
        QVERIFY(Fixture.Dialogs.Messages.empty());
    }

    void FolderDialogCancelled()
    {
        TFixture Fixture;
        Fixture.Add(0, Fixture.Input("clip.mov"));
        // An output from an earlier run is put in the row, so that clearing the column too early
        // would be noticed.
        Fixture.Form->ListModel(TDirection::MovToWmv).SetMade(0, "/earlier/clip.wmv");
        // An empty optional stands for a dialog closed without a choice.
        Fixture.Dialogs.FolderAnswers = {std::nullopt};
        Fixture.Convert(0);
        QCOMPARE(Fixture.Dialogs.FolderRequests.size(), size_t(1));
        QCOMPARE(Fixture.Form->OutputFolder(), Fixture.InputDir);
        QCOMPARE(Fixture.OutputColumn(0), QStringList{"/earlier/clip.wmv"});
        QVERIFY(Fixture.Dialogs.Messages.empty());
        QVERIFY(!Fixture.Form->IsBusy());
        QCOMPARE(Fixture.Form->Batch(), nullptr);
    }

    void DialogOpensAtTheFolderOfTheFileAddedLast()
    {
        TFixture Fixture;
        QDir().mkpath(Fixture.Root.filePath("elsewhere"));
        Fixture.Add(0, Fixture.Input("clip.mov"));
        const QString Other = WriteFile(Fixture.Root.filePath("elsewhere/other.wmv"));
        Fixture.Add(1, Other); // on the other page
        // The answers are used up in order, one for each Convert: cancel, choose OutputDir, cancel
        // again. Only the second starts a batch, which must end before the third click.
        Fixture.Dialogs.FolderAnswers = {std::nullopt, Fixture.OutputDir, std::nullopt};
        Fixture.Convert(0);
        // The file was added on the other page, yet it decides where this page's dialog opens:
        // both pages share one folder.
        QCOMPARE(Fixture.Dialogs.FolderRequests.back().Folder, Fixture.Root.filePath("elsewhere"));
        Fixture.Convert(0);
        QVERIFY(RunBatch(*Fixture.Form));
        Fixture.Convert(0); // then at the folder chosen for the last batch
        QCOMPARE(Fixture.Dialogs.FolderRequests.back().Folder, Fixture.OutputDir);
    }

    void FolderThatDoesNotExist()
    {
        TFixture Fixture;
        Fixture.Add(0, Fixture.Input("clip.mov"));
        Fixture.Form->ListModel(TDirection::MovToWmv).SetMade(0, "/earlier/clip.wmv");
        const QString Missing = Fixture.Root.filePath("no such folder");
        Fixture.Dialogs.FolderAnswers = {Missing};
        Fixture.Convert(0);
        QCOMPARE(Fixture.Dialogs.Messages,
                 (std::vector<TShownMessage>{{"Directory \"" + Missing + "\" don't exists.", "ERROR", TMessageIcon::Error}}));
        // The refused folder is still remembered as the output folder, unlike a cancelled dialog,
        // which leaves the old one. The earlier output stays in its row all the same.
        QCOMPARE(Fixture.Form->OutputFolder(), Missing);
        QCOMPARE(Fixture.OutputColumn(0), QStringList{"/earlier/clip.wmv"});
        QVERIFY(!Fixture.Form->IsBusy());
        // A file of that name is no folder either.
        const QString File = WriteFile(Fixture.Root.filePath("plain"));
        Fixture.Dialogs.FolderAnswers = {File};
        Fixture.Convert(0);
        // Messages pile up within a fixture, so the last one belongs to this second Convert.
        QCOMPARE(Fixture.Dialogs.Messages.back().Text, "Directory \"" + File + "\" don't exists.");
    }

    void TheBatchStartsAtRowZero()
    {
        TFixture Fixture;
        const QString First = Fixture.Input("first.mov");
        Fixture.Add(0, First);
        Fixture.Add(0, Fixture.Input("second.mov"));
        // Adding a file selects it, so the selection stands on row 1 and the start has to move it
        // back to row 0.
        QCOMPARE(SelectedRow(Parts(*Fixture.Form).MOVListView), 1);
        Fixture.Dialogs.FolderAnswers = {Fixture.OutputDir};
        Fixture.Convert(0);
        QCOMPARE(Fixture.Form->Batch()->CurrentIndex(), 0);
        QCOMPARE(Fixture.StatusText(), "first.mov: start to decode video ...");
        QCOMPARE(Fixture.Form->Batch()->OutputFile(0), Fixture.OutputDir + "/first.wmv");
        QCOMPARE(Fixture.Form->Batch()->OutputFile(1), QString()); // one converter at a time here
        QCOMPARE(SelectedRow(Parts(*Fixture.Form).MOVListView), 0);
        QVERIFY(RunBatch(*Fixture.Form));
    }

    void ASecondConvertNamesBesideTheFirstOutputs()
    {
        TFixture Fixture;
        Fixture.Add(0, Fixture.Input("a.mov"));
        Fixture.Add(0, Fixture.Input("b.mov"));
        // One answer for each of the two Converts below.
        Fixture.Dialogs.FolderAnswers = {Fixture.OutputDir, Fixture.OutputDir};
        Fixture.Convert(0);
        QVERIFY(RunBatch(*Fixture.Form));
        QCOMPARE(Fixture.OutputColumn(0), (QStringList{Fixture.OutputDir + "/a.wmv", Fixture.OutputDir + "/b.wmv"}));
        Fixture.Convert(0);
        // The column is emptied before the first run starts.
        QCOMPARE(Fixture.OutputColumn(0), (QStringList{"", ""}));
        // The first batch left a.wmv in the same folder, so that name is taken and the next free
        // one is a(1).wmv.
        QCOMPARE(Fixture.Form->Batch()->OutputFile(0), Fixture.OutputDir + "/a(1).wmv");
        QVERIFY(RunBatch(*Fixture.Form));
        QCOMPARE(Fixture.OutputColumn(0),
                 (QStringList{Fixture.OutputDir + "/a(1).wmv", Fixture.OutputDir + "/b(1).wmv"}));
    }

    void OutputsInTheRootFolder()
    {
        TFixture Fixture;
        Fixture.Add(0, Fixture.Input("clip.mov"));
        // The name is only worked out and nothing is written to the root folder. The direction is
        // read at each call, so the page change below turns the extension from wmv to mov. The
        // root's own slash must not be doubled, and the real FileExists is asked, so the expected
        // names must be free on the machine.
        const auto OutputName = [&](const QString& Name) {
            return GetOutputFileName("/", Name, Traits(Fixture.Form->ActiveDirection()).OutputExtension, FileExists);
        };
        QCOMPARE(OutputName("clip.mov"), QStringLiteral("/clip.wmv"));
        Parts(*Fixture.Form).PageControl->setCurrentIndex(1);
        QCOMPARE(OutputName("clip.wmv"), QStringLiteral("/clip.mov"));
    }

    void NoFreeNameStartsNothing()
    {
        TFixture Fixture;
        Fixture.Add(0, Fixture.Input("clip.mov"));
        Fixture.Form->ListModel(TDirection::MovToWmv).SetMade(0, "/earlier/clip.wmv");
        const QByteArray Out = QFile::encodeName(Fixture.OutputDir);
        // This takes clip.wmv and clip(1).wmv up to clip(100000).wmv, 100001 names in all, after
        // which the search for a free name gives up. Empty files are enough, since only their
        // existence counts.
        for (int Number = 0; Number <= 100000; ++Number) {
            const QByteArray Name = Number == 0 ? Out + "/clip.wmv" : Out + "/clip(" + QByteArray::number(Number) + ").wmv";
            const int Fd = ::open(Name.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
            QVERIFY(Fd >= 0);
            ::close(Fd);
        }
        Fixture.Dialogs.FolderAnswers = {Fixture.OutputDir};
        Fixture.Convert(0);
        // The earlier path is gone: the column is cleared even though no converter starts.
        QCOMPARE(Fixture.OutputColumn(0), QStringList{""});
        // A batch object exists here, unlike after a failed converter check or a cancelled dialog,
        // but it has no output name, no process and is not busy.
        QVERIFY(Fixture.Form->Batch());
        QCOMPARE(Fixture.Form->Batch()->OutputFile(0), QString());
        QVERIFY(!Fixture.Form->IsBusy());
        QVERIFY(!Fixture.Form->Batch()->IsBusy());
        QCOMPARE(Fixture.Form->Batch()->RunningProcessIds(), QList<qint64>());
        // Asks the system rather than the batch, so a child process the batch had lost track of
        // would be found too.
        QCOMPARE(ChildProcesses(), QList<pid_t>());
        QVERIFY(Fixture.Dialogs.Messages.empty());
    }
};

// The test class is declared in a .cpp file, so the moc output for its Q_OBJECT has to be included
// below, after the class.
QTEST_MAIN(TBatchStartTest)
#include "tst_batchstart.moc"
