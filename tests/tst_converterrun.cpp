// A converter run as the window starts it: its command line, its start and failed start for a
// row of a batch, the window's close ending it, and a chatty converter's output.
#include "app/MOVUnit.h"
#include "app/VideoListRows.h"
#include "converter/ConverterCommand.h"
#include "converter/ConverterOutput.h"
#include "converter/ConverterRun.h"
#include "tests/support/WindowSupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {
// The script line that leaves the converter's last argument, its output, in $Last.
const QByteArray LastArgument = "for Last; do :; done";

// A window whose converter is a fake in a program folder of its own.
struct TWindow : TWindowFixture {
    // Root belongs to the base fixture, which is built before this member, so its path can be read
    // here. Tests append file names straight to Dir and rely on the trailing slash.
    QString Dir = Root.path() + u'/'; // the temporary folder, ending in "/"

    TWindow()
    {
        // A program folder with a space and letters beyond ASCII in its path.
        Form->SetProgramFolder(Dir + QStringLiteral("program dir \u00fc/"));
        // The folder is made before any test writes a converter into it. Its path is read back
        // from the form, as Converter() and SetConverter() do, so the fake lands where the form
        // looks for its program folder.
        QDir().mkpath(Form->ProgramFolder());
    }

    QString Converter() const { return ConverterPath(Form->ProgramFolder()); }
    void SetConverter(const QByteArray& Text) { WriteFakeConverter(Form->ProgramFolder(), Text); }

    // Adds the input to the page's list and converts that list into Folder, as the user does;
    // returns the batch.
    TBatchRun* Start(int Page, const QString& Input, const QString& Folder)
    {
        // Page 0 is the MOV list and any other value is taken as the WMV list. Both the list that
        // gets the file and the button clicked below follow from it, so the three have to agree.
        Parts(*Form).PageControl->setCurrentIndex(Page);
        if (Page == 0)
            Form->AddMOVFile(Input, true);
        else
            Form->AddWMVFile(Input, true);
        // The answer is queued before the click because the click asks for the folder within the
        // same call, and the batch is read right after it.
        Dialogs.FolderAnswers = {Folder};
        (Page == 0 ? Parts(*Form).MOVConvertToolButton : Parts(*Form).WMVtoMOVToolButton)->click();
        // The result can be null, so callers check it. A test that destroys the window has to read
        // what it needs from the batch first.
        return Form->Batch();
    }

    // The converter the batch runs now (one at a time here), 0 when none runs.
    pid_t Pid() const
    {
        // Without a batch there is nothing to ask, so a null pointer becomes an empty list and
        // Pid() returns 0. Tests therefore check for Pid() > 0 before they use it as a process.
        const QList<qint64> Ids = Form->Batch() ? Form->Batch()->RunningProcessIds() : QList<qint64>();
        return Ids.isEmpty() ? 0 : pid_t(Ids.front());
    }

    // This is not the negation of ControlsDisabled(): with some controls enabled and some not,
    // both return false. A test that finds either one true knows that the whole set has the same
    // state.
    bool ControlsEnabled() const
    {
        const QList<QWidget*> Controls = Parts(*Form).LockedControls();
        return std::all_of(Controls.begin(), Controls.end(), [](QWidget* Control) { return Control->isEnabled(); });
    }
    bool ControlsDisabled() const
    {
        const QList<QWidget*> Controls = Parts(*Form).LockedControls();
        return std::none_of(Controls.begin(), Controls.end(), [](QWidget* Control) { return Control->isEnabled(); });
    }
};

}

// Qt Test runs the slots in the order they are declared and calls a test once for each row of the
// _data slot of the same name. Each run builds a TWindow of its own, so no row sees the folders or
// the batch of another.
class TConverterRunTest : public QObject {
    Q_OBJECT
private slots:
    void ArgumentsReachTheConverterUnchanged_data();
    void ArgumentsReachTheConverterUnchanged();
    void StartShowsTheFileAndLocksTheWindow_data();
    void StartShowsTheFileAndLocksTheWindow();
    void FailedStartUnlocksAndSaysSo_data();
    void FailedStartUnlocksAndSaysSo();
    void MissingInputOnlySelectsItsRow_data();
    void MissingInputOnlySelectsItsRow();
    void TheNextRunFollowsAnEndedOne();
    void ClosingTheWindowEndsTheConverterAndDeletesItsOutput_data();
    void ClosingTheWindowEndsTheConverterAndDeletesItsOutput();
    void ChattyConverterStaysSmallAndRunsOn_data();
    void ChattyConverterStaysSmallAndRunsOn();
};

void TConverterRunTest::ArgumentsReachTheConverterUnchanged_data()
{
    // Page and InputName decide what is converted, and OutputName is the name the list must show
    // at the end. An empty Taken leaves the output folder empty.
    QTest::addColumn<int>("Page");
    QTest::addColumn<QString>("InputName");
    QTest::addColumn<QString>("Taken");      // an output of that name is there already
    QTest::addColumn<QString>("OutputName");
    QTest::newRow("MOV to WMV") << 0 << "clip.mov" << "" << "clip.wmv";
    QTest::newRow("WMV to MOV") << 1 << "clip.wmv" << "" << "clip.mov";
    QTest::newRow("spaces") << 0 << "my holiday  clip .mov" << "" << "my holiday  clip .wmv";
    QTest::newRow("spaces, WMV to MOV") << 1 << " lead and trail .wmv" << "" << " lead and trail .mov";
    // The plain output name exists already, so the batch has to step aside: say "hi".wmv is taken
    // and the new file becomes say "hi"(1).wmv. The quotes must survive both in the argument and
    // in the numbered name.
    QTest::newRow("double quote") << 0 << "say \"hi\".mov" << "say \"hi\".wmv" << "say \"hi\"(1).wmv";
    QTest::newRow("single quote and backslash") << 1 << "it's a \\ clip.wmv" << "" << "it's a \\ clip.mov";
    // The name is joined to its folder before it is passed on, so the argument starts with the
    // path and a leading dash cannot be read as an option.
    QTest::newRow("leading dash") << 0 << "-y.mov" << "" << "-y.wmv";
    QTest::newRow("leading dash, WMV to MOV") << 1 << "--help.wmv" << "" << "--help.mov";
    QTest::newRow("colon and percent") << 0 << "a:b %20%s%n%%.mov" << "" << "a:b %20%s%n%%.wmv";
    // The recording ends each argument with a NUL byte, so a newline inside a name stays part of
    // that argument and does not split it.
    QTest::newRow("newline") << 0 << "two\nlines.mov" << "" << "two\nlines.wmv";
    // A shell would expand or split this name. The expected argument is the literal text, which
    // holds only if the converter is started without a shell in between.
    QTest::newRow("shell words") << 1 << "$HOME `id` $(id) *;|&.wmv" << "" << "$HOME `id` $(id) *;|&.mov";
    QTest::newRow("non-ASCII") << 0
                               << QStringLiteral("Gr\u00f6\u00dfe \u0432\u0438\u0434\u0435\u043e \u52d5\u753b.mov") << ""
                               << QStringLiteral("Gr\u00f6\u00dfe \u0432\u0438\u0434\u0435\u043e \u52d5\u753b.wmv");
}

void TConverterRunTest::ArgumentsReachTheConverterUnchanged()
{
    QFETCH(int, Page);
    QFETCH(QString, InputName);
    QFETCH(QString, Taken);
    QFETCH(QString, OutputName);
    TWindow Window;
    const QString Recorded = Window.Dir + QStringLiteral("arguments");
    // $0 is the path the program was started by; the rest are its arguments. The output is
    // made, so that the row ends well.
    Window.SetConverter(Script({"printf '%s\\0' \"$0\" \"$@\" > " + ShellQuoted(Recorded), LastArgument,
                                "printf 'video' > \"$Last\""}));
    // Input and output get separate folders, so a converted file cannot collide with an input, and
    // the space in the second one puts a blank into the output argument too.
    QDir().mkpath(Window.Dir + QStringLiteral("in"));
    QDir().mkpath(Window.Dir + QStringLiteral("out dir"));
    const QString Input = WriteFile(Window.Dir + QStringLiteral("in/") + InputName, "video");
    const QString Output = Window.Dir + QStringLiteral("out dir/") + OutputName;
    if (!Taken.isEmpty())
        WriteFile(Window.Dir + QStringLiteral("out dir/") + Taken, "earlier");

    TBatchRun* Batch = Window.Start(Page, Input, Window.Dir + QStringLiteral("out dir"));
    QVERIFY(Batch && Batch->IsBusy());
    // The final name is settled as soon as the row starts, while the converter still writes to the
    // work file. In the double quote row this is already the name ending in (1).
    QCOMPARE(Batch->OutputFile(0), Output);
    // The converter writes under a hidden name of the program's own in the output folder: the
    // input's name, whatever it holds, never reaches its output argument.
    const QString Hidden = Batch->WorkFile(0);
    QVERIFY2(Hidden.startsWith(Window.Dir + QStringLiteral("out dir/.tavrelo-")), qPrintable(Hidden));
    // The ending has to match the target. From WMV to MOV no -f option is passed, so the .mov
    // ending is all that the command line says about the output format.
    QVERIFY(Hidden.endsWith(Page == 0 ? QStringLiteral(".wmv") : QStringLiteral(".mov")));
    QVERIFY(Window.Dialogs.Messages.empty());
    // The converter writes its record while it runs, so the batch has to be over before the record
    // is read below.
    QVERIFY(RunBatch(*Window.Form));

    // The list starts with the path the program was started by, since the script prints $0 ahead
    // of its arguments. A MOV input gives 11 entries, with six for the format and the codecs, and
    // a WMV input gives 5.
    QStringList Expected{Window.Converter(), QStringLiteral("-i"), Input, QStringLiteral("-y")};
    if (Page == 0)
        Expected << QStringLiteral("-f") << QStringLiteral("asf") << QStringLiteral("-vcodec")
                 << QStringLiteral("wmv2") << QStringLiteral("-acodec") << QStringLiteral("wmav2");
    Expected << Hidden;
    QCOMPARE(RecordedArguments(Recorded), Expected);
    // The list shows the final name and not the hidden one, so the work file has been moved into
    // place by now.
    QCOMPARE(Window.OutputColumn(Page), QStringList{Output});
}

void TConverterRunTest::StartShowsTheFileAndLocksTheWindow_data()
{
    QTest::addColumn<int>("Page");
    QTest::addColumn<QString>("InputName");
    QTest::newRow("MOV to WMV") << 0 << "clip.mov";
    QTest::newRow("WMV to MOV, non-ASCII name") << 1 << QStringLiteral("\u00e9t\u00e9 2024.wmv");
}

void TConverterRunTest::StartShowsTheFileAndLocksTheWindow()
{
    QFETCH(int, Page);
    QFETCH(QString, InputName);
    TWindow Window;
    // The exec replaces the shell with sleep, so the process id stays the one the batch started.
    // Thirty seconds is far longer than the checks below need, so they see a converter that is
    // still running.
    Window.SetConverter("exec sleep 30");
    const QString Input = WriteFile(Window.Dir + InputName, "video");

    TBatchRun* Batch = Window.Start(Page, Input, Window.OutputDir);

    TMOVForm& Form = *Window.Form;
    // The message is made of the bare file name without its folder, and it has to be there as soon
    // as the click returns: nothing waits before this check.
    QCOMPARE(Parts(Form).StatusBar->Panel(0).Text, InputName + QStringLiteral(": start to decode video ..."));
    QVERIFY(Form.IsBusy());
    QVERIFY(Window.ControlsDisabled());
    // The pointer is null when no override cursor is set, so it is tested before its shape is
    // read.
    QVERIFY(QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::BusyCursor);
    QVERIFY(Batch && Batch->IsBusy());
    const pid_t Pid = Window.Pid();
    QVERIFY(Pid > 0);
    // A state of 0 stands for a process that is no longer in /proc, so anything else shows that
    // the converter exists.
    QVERIFY(ProcessState(Pid) != 0);
    // The program holds the read end of the pipe the converter writes into.
    const QByteArray Written = Descriptors(Pid).value(1);
    QVERIFY(Written.startsWith("pipe:"));
    // Linux gives both ends of a pipe the same name in /proc, with the same number in it. Finding
    // the converter's standard output among this process's own descriptors therefore shows that
    // the two are connected.
    QVERIFY(Descriptors(::getpid()).values().contains(Written));
    QVERIFY(Window.Dialogs.Messages.empty());
}

void TConverterRunTest::FailedStartUnlocksAndSaysSo_data()
{
    QTest::addColumn<QString>("Converter");
    QTest::addColumn<QString>("Reason"); // what the log says after the converter's path
    QTest::newRow("no converter file") << "none" << "No such file or directory";
    QTest::newRow("not executable") << "not executable" << "Permission denied";
    // The file itself exists and may be executed, yet the system reports the missing interpreter
    // with the same error as a missing file. That is why this row shares its reason with the first
    // one.
    QTest::newRow("bad interpreter") << "bad interpreter" << "No such file or directory";
    QTest::newRow("a folder in its place") << "folder" << "Permission denied";
}

void TConverterRunTest::FailedStartUnlocksAndSaysSo()
{
    QFETCH(QString, Converter);
    QFETCH(QString, Reason);
    TWindow Window;
    // The user sees one message; the log keeps why.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^cannot start the converter ") +
                                                          QRegularExpression::escape(Window.Converter()) +
                                                          QStringLiteral(": ") + Reason + u'$'));
    // The converter passes the check at Convert, and is changed while the folder dialog is open.
    Window.SetConverter("exit 0");
    // The hook runs between the click and the start of the converter, so each branch spoils a
    // converter that was in order when the conversion was asked for.
    Window.Dialogs.WhileFolderAsked = [&] {
        if (Converter == u"none") {
            QFile::remove(Window.Converter());
        } else if (Converter == u"not executable") {
            QFile::setPermissions(Window.Converter(), QFile::ReadOwner | QFile::WriteOwner);
        } else if (Converter == u"bad interpreter") {
            WriteFile(Window.Converter(), ConverterImage("#!/nonexistent/interpreter\nexit 0\n", BuildSignature()));
            // The execute bit is needed here. Without it the start would end in "Permission
            // denied", as in the row before, and the missing interpreter would never come into
            // play.
            QFile::setPermissions(Window.Converter(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        } else if (Converter == u"folder") {
            // The file has to go first, because a folder cannot be made where a file of that name
            // stands.
            QFile::remove(Window.Converter());
            QDir().mkpath(Window.Converter());
        }
    };
    const QString Input = WriteFile(Window.Dir + QStringLiteral("clip.mov"), "video");
    // The count is taken after the window is set up and before the start, so a pipe end left open
    // by the failed start shows up as a difference at the end of the test.
    const qsizetype DescriptorsBefore = OwnDescriptorCount();

    QElapsedTimer Clock;
    Clock.start();
    TBatchRun* Batch = Window.Start(0, Input, Window.OutputDir);
    QVERIFY2(Clock.elapsed() < 3000, "a failed start is known at once");

    TMOVForm& Form = *Window.Form;
    QCOMPARE(Window.Dialogs.Messages.size(), size_t(1));
    QCOMPARE(Window.Dialogs.Messages.front().Text, QStringLiteral("Can't start to deocde video."));
    QCOMPARE(Window.Dialogs.Messages.front().Caption, QStringLiteral("ERROR"));
    QVERIFY(Window.Dialogs.Messages.front().Icon == TMessageIcon::Error);
    QVERIFY(!Form.IsBusy());
    QVERIFY(Window.ControlsEnabled());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QCOMPARE(Parts(Form).StatusBar->Panel(0).Text, QString());
    QVERIFY(Batch && !Batch->IsBusy());
    QCOMPARE(Batch->RunningProcessIds(), QList<qint64>());
    // The failed row keeps no output name, neither in the batch nor in the list, whose one row
    // stays an empty text.
    QCOMPARE(Batch->OutputFile(0), QString());
    QCOMPARE(Window.OutputColumn(0), QStringList{QString()});
    // A child that was forked but could not run the program must have been reaped as well, so not
    // even a zombie may be left.
    QCOMPARE(ChildProcesses(), QList<pid_t>());
    QCOMPARE(OwnDescriptorCount(), DescriptorsBefore);
}

void TConverterRunTest::MissingInputOnlySelectsItsRow_data()
{
    QTest::addColumn<bool>("Folder");
    QTest::newRow("input removed after it was added") << false;
    QTest::newRow("input is a folder") << true;
}

void TConverterRunTest::MissingInputOnlySelectsItsRow()
{
    QFETCH(bool, Folder);
    TWindow Window;
    // The fake converter creates this file as soon as it runs, so its absence at the end proves
    // that no converter was started.
    const QString Ran = Window.Dir + QStringLiteral("ran");
    Window.SetConverter("touch " + ShellQuoted(Ran));
    TMOVForm& Form = *Window.Form;
    const QString Missing = Window.Dir + QStringLiteral("gone.mov");
    if (Folder)
        QDir().mkpath(Missing);
    else
        WriteFile(Missing, "video");
    Form.AddMOVFile(Missing, true);
    Form.AddMOVFile(WriteFile(Window.Dir + QStringLiteral("other.mov"), "video"), true);
    // Adding a file selects it, so the second one is selected now. When row 0 is selected later,
    // the conversion must have done that.
    QCOMPARE(SelectedRow(Parts(Form).MOVListView), 1);
    // The file is removed only after it has been added, because the case is about an input that
    // disappears while it is in the list.
    if (!Folder)
        QVERIFY(QFile::remove(Missing));

    Parts(Form).PageControl->setCurrentIndex(0);
    Window.Dialogs.FolderAnswers = {Window.OutputDir};
    Parts(Form).MOVConvertToolButton->click();

    QCOMPARE(SelectedRow(Parts(Form).MOVListView), 0);
    QVERIFY(Window.Dialogs.Messages.empty());
    QCOMPARE(Parts(Form).StatusBar->Panel(0).Text, QString());
    QVERIFY(!Form.IsBusy());
    QVERIFY(Window.ControlsEnabled());
    // A batch object exists although nothing runs: the click did begin a batch, and it ended
    // within the same call.
    QVERIFY(Form.Batch() && !Form.Batch()->IsBusy());
    QCOMPARE(Form.Batch()->RunningProcessIds(), QList<qint64>());
    QCOMPARE(ChildProcesses(), QList<pid_t>());
    // The second row holds a good input, yet it is not converted either: one missing input keeps
    // the whole list from starting.
    QVERIFY(!QFile::exists(Ran));
}

void TConverterRunTest::TheNextRunFollowsAnEndedOne()
{
    TWindow Window;
    // This file is a gate between the test and the first converter, which checks for it every 10
    // ms. The script tells the rows apart by $2, the input path, because the command line begins
    // with -i and the input. For first.mov it waits, writes its output and ends, and any other
    // input goes on to the long sleep.
    const QString Go = Window.Dir + QStringLiteral("go");
    // The first row's converter makes its output once told to; the second's runs on.
    Window.SetConverter(Script({LastArgument, "case \"$2\" in */first.mov)",
                                "  while [ ! -e " + ShellQuoted(Go) + " ]; do sleep 0.01; done",
                                "  printf 'video' > \"$Last\"; exit 0;;", "esac", "exec sleep 30"}));
    TMOVForm& Form = *Window.Form;
    Form.AddMOVFile(Window.Input(QStringLiteral("first.mov")), true);
    TBatchRun* Batch = Window.Start(0, Window.Input(QStringLiteral("second.mov")), Window.OutputDir);
    QVERIFY(Batch);
    const pid_t First = Window.Pid();
    QVERIFY(First > 0);
    TProcessGuard FirstGuard{First};
    QCOMPARE(Batch->CurrentIndex(), 0);
    // This count is taken with one converter running and compared again with the second one
    // running, so the two are equal only if the first run's pipe has been closed.
    const qsizetype DescriptorsOfOneRun = OwnDescriptorCount();

    WriteFile(Go);
    // Both conditions are needed, because the process id read next has to be that of the second
    // row's converter and not 0.
    QVERIFY(QTest::qWaitFor([&] { return Batch->CurrentIndex() == 1 && Window.Pid() > 0; }, 5000));

    const pid_t Second = Window.Pid();
    TProcessGuard SecondGuard{Second};
    QVERIFY(Second != First);
    // Gone from /proc altogether: reaped, no zombie.
    QCOMPARE(ProcessState(First), char(0));
    QCOMPARE(Batch->RunningProcessIds(), QList<qint64>{Second});
    QCOMPARE(OwnDescriptorCount(), DescriptorsOfOneRun);
    QCOMPARE(ChildProcesses(), QList<pid_t>{Second});
    // The second row is still converting, so its output column is empty while the first row
    // already shows its result.
    QCOMPARE(Window.OutputColumn(0), (QStringList{Window.Output(QStringLiteral("first.wmv")), QString()}));
}

void TConverterRunTest::ClosingTheWindowEndsTheConverterAndDeletesItsOutput_data()
{
    QTest::addColumn<QString>("Ending");
    QTest::newRow("FormDestroy") << "FormDestroy";
    QTest::newRow("window deleted") << "deleted";
    QTest::newRow("window closed") << "closed";
}

void TConverterRunTest::ClosingTheWindowEndsTheConverterAndDeletesItsOutput()
{
    QFETCH(QString, Ending);
    TWindow Window;
    // The script leaves an unfinished output behind before it turns into a long sleep, so there is
    // both a process to end and a file to delete.
    Window.SetConverter(Script({LastArgument, "printf 'partial output' > \"$Last\"", "exec sleep 30"}));
    TBatchRun* Batch = Window.Start(0, WriteFile(Window.Dir + QStringLiteral("clip.mov"), "video"), Window.OutputDir);
    QVERIFY(Batch);
    // The work file's path is copied now, because the batch may be gone with the window when the
    // path is needed below.
    const QString Output = Batch->WorkFile(0);
    const pid_t Pid = Window.Pid();
    QVERIFY(Pid > 0);
    TProcessGuard Guard{Pid};
    // The process carries the name sleep only after the exec, and the script writes the output
    // before that. Once the name is seen, the partial file must exist.
    QVERIFY(WaitFor([&] { return ProcessName(Pid) == "sleep"; }));
    QVERIFY(QFile::exists(Output));

    if (Ending == u"deleted")
        Window.Form.reset();
    else if (Ending == u"closed")
        Window.Form->close();
    else
        Window.Form->FormDestroy();

    // Nothing waits here: the converter has to be gone and reaped by the time the closing call
    // returns.
    QCOMPARE(ProcessState(Pid), char(0));
    // A cut-off file is not a result.
    QVERIFY(!QFile::exists(Output));
    QVERIFY(Window.Dialogs.Messages.empty());
}

void TConverterRunTest::ChattyConverterStaysSmallAndRunsOn_data()
{
    QTest::addColumn<QByteArray>("Chatter");
    QTest::addColumn<bool>("Ticks");
    // This is 40,000,000 bytes without a single line end. A reader that collects text until a line
    // is complete would have to hold the whole of it.
    const QByteArray Line = "head -c 40000000 /dev/zero | tr '\\0' x";
    // The same amount of output comes as ordinary short lines here. The head command stops after
    // 40,000,000 bytes and so ends the endless yes as well.
    const QByteArray Progress = "yes 'frame=  250 fps= 25 q=2.0 size=    2048kB time=00:00:10.00 "
                                "bitrate=1677.7kbits/s speed=1.0x' | head -c 40000000";
    QTest::newRow("one endless line, window ticks") << Line << true;
    QTest::newRow("progress lines, window ticks") << Progress << true;
    // Nothing but the event loop between polls: the converter must still run on.
    QTest::newRow("one endless line, no ticks") << Line << false;
    QTest::newRow("progress lines, no ticks") << Progress << false;
}

void TConverterRunTest::ChattyConverterStaysSmallAndRunsOn()
{
    QFETCH(QByteArray, Chatter);
    QFETCH(bool, Ticks);
    TWindow Window;
    // The result is written before the chatter, so the row ends well if the script gets through. A
    // pipe holds far less than 40 MB, so the script can finish only while the program keeps
    // reading.
    Window.SetConverter(Script({LastArgument, "printf 'video' > \"$Last\"", Chatter}));
    const QString Input = WriteFile(Window.Dir + QStringLiteral("clip.mov"), "video");
    TMOVForm& Form = *Window.Form;
    // The second figure is the time between ticks in milliseconds, here one hour. The loop below
    // gives up after 15 seconds, so no tick can help with the reading.
    if (!Ticks)
        Form.SetBatchOptions({1, 3600 * 1000}); // no tick comes while the test runs

    // Start counting the peak from here.
    QFile ClearRefs(QStringLiteral("/proc/self/clear_refs"));
    // Writing 5 to this file makes Linux reset the peak of the resident memory. Where that is
    // refused, the test goes on with the samples taken in the loop.
    const bool PeakReset = ClearRefs.open(QIODevice::WriteOnly) && ClearRefs.write("5") == 1;
    ClearRefs.close();
    const qint64 Before = MemoryFigure("VmRSS");
    qint64 Peak = Before;
    const TMemoryPeak Heap;

    QElapsedTimer Clock;
    Clock.start();
    TBatchRun* Batch = Window.Start(0, Input, Window.OutputDir);
    QVERIFY(Batch && Batch->IsBusy());
    const pid_t Pid = Window.Pid();
    QVERIFY(Pid > 0);
    TProcessGuard Guard{Pid};
    // The event loop runs, and with ticks the batch's one-second timer reads, as in the program.
    while (Batch->RunningCount() > 0 && Clock.elapsed() < 15000) {
        // The wait runs the event loop, which the batch needs in order to read, and sets the pace
        // of the samples to about one in 20 ms.
        QTest::qWait(20);
        Peak = qMax(Peak, MemoryFigure("VmRSS"));
    }
    const qint64 Elapsed = Clock.elapsed();
    // The system's own peak also catches spikes between two samples. It counts only after a
    // successful reset, since it would otherwise include the memory of earlier tests.
    if (PeakReset)
        Peak = qMax(Peak, MemoryFigure("VmHWM"));
    // Adding the growth to Before keeps the check below the same for both ways of measuring: Peak
    // - Before is then exactly the growth of the heap.
    if (TMemoryPeak::CountsHeap()) // the heap held at most, without the sanitizer's quarantine
        Peak = Before + Heap.GrowthKiB();
    qInfo("40 MB of output in %lld ms; resident memory %lld KiB before, peak %lld KiB (growth %lld KiB%s)",
          Elapsed, Before, Peak, Peak - Before, PeakReset ? "" : ", sampled");

    QVERIFY2(Batch->RunningCount() == 0, "the converter is held up by its output");
    QCOMPARE(ProcessState(Pid), char(0));
    QVERIFY(Elapsed < 10000);
    // The limit is 1536 KiB against about 39,063 KiB of output, roughly 4 percent, so keeping even
    // a small part of the output would break it.
    QVERIFY2(Peak - Before < 1536, "output piles up in memory");
    // No converter runs any more, but the batch may still have to finish the row, so it is run to
    // its end before the list is read.
    QVERIFY(RunBatch(Form));
    QCOMPARE(Window.OutputColumn(0), QStringList{Window.Output(QStringLiteral("clip.wmv"))});
}

// The test class is declared in this source file and not in a header, so its moc output has to be
// included after the class.
QTEST_MAIN(TConverterRunTest)
#include "tst_converterrun.moc"
