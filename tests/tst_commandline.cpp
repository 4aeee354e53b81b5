// The command line: files named at start go to the lists of their kind; --help and --version
// answer without a display.
#include "BuildSettings.h"
#include "app/MOVUnit.h"
#include "app/VideoListRows.h"
#include "converter/Direction.h"
#include "tests/support/WindowSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <limits>

// Checks how file names given at start are sorted, resolved, listed and reported, and how the
// built program behaves as a process of its own. The tests of the lists each build a fresh
// TWindowFixture, pass names to its form through AddFilesFromCommandLine, and read back rows,
// selection, page or recorded messages. Qt Test pairs a slot with the one of the same name ending
// in _data and runs it once per row. The current folder belongs to the whole process, so tests
// that change it put it back before they compare. The last two tests start tavrelo itself and
// judge its output, exit code or signal mask.
class TCommandLineTest : public QObject {
    Q_OBJECT
private slots:
    void DirectionOfFile_data()
    {
        // The rows fix the rule: only the last extension of the last path part counts, in either
        // case, and a name must stand before the dot. So clip.final.mov is a MOV, while
        // clip.mov.txt and .mov are neither kind.
        QTest::addColumn<QString>("FileName");
        QTest::addColumn<int>("Page"); // -1: no video of either kind
        QTest::newRow("mov") << "/v/clip.mov" << 0;
        QTest::newRow("upper-case MOV") << "/v/CLIP.MOV" << 0;
        QTest::newRow("wmv") << "/v/clip.wmv" << 1;
        QTest::newRow("mixed-case asf") << "/v/clip.AsF" << 1;
        QTest::newRow("bare name") << "clip.wmv" << 1;
        QTest::newRow("two dots") << "/v/clip.final.mov" << 0;
        QTest::newRow("another extension") << "/v/clip.mp4" << -1;
        QTest::newRow("extension inside") << "/v/clip.mov.txt" << -1;
        QTest::newRow("no dot") << "/v/clipmov" << -1;
        QTest::newRow("dot in the folder only") << "/v/clips.mov/clip" << -1;
        QTest::newRow("trailing slash") << "/v/clips.mov/" << -1;
        QTest::newRow("nothing before the dot") << "/v/.mov" << -1;
        QTest::newRow("nothing after the dot") << "/v/clip." << -1;
        QTest::newRow("empty") << "" << -1;
    }
    void DirectionOfFile()
    {
        QFETCH(QString, FileName);
        QFETCH(int, Page);
        // The leading :: is needed: inside the class the plain name means this test slot, which
        // hides the function under test.
        const std::optional<TDirection> Direction = ::DirectionOfFile(FileName);
        // No direction becomes -1, so that one integer column covers both kinds and neither.
        QCOMPARE(Direction ? Traits(*Direction).PageIndex : -1, Page);
    }

    void FilesGoToTheListOfTheirKind_data()
    {
        // "{in}" stands for the fixture's input folder, whose path is known only once the test
        // runs.
        QTest::addColumn<QStringList>("Existing"); // already in the MOV list
        QTest::addColumn<QStringList>("Arguments");
        QTest::addColumn<QStringList>("MOVRows");
        QTest::addColumn<QStringList>("WMVRows");
        QTest::addColumn<int>("Page");
        QTest::addColumn<QString>("SelectedMOV");
        QTest::addColumn<QString>("Message"); // empty: none shown

        const QStringList None;
        QTest::newRow("no arguments") << None << None << None << None << 0 << "" << "";
        QTest::newRow("one MOV") << None << QStringList{"{in}/a.mov"} << QStringList{"{in}/a.mov"} << None << 0
                                 << "{in}/a.mov" << "";
        QTest::newRow("MOV and WMV") << None << QStringList{"{in}/a.mov", "{in}/c.wmv"} << QStringList{"{in}/a.mov"}
                                     << QStringList{"{in}/c.wmv"} << 0 << "{in}/a.mov" << "";
        // The first file added decides the page, here the WMV and so page 1, while the selected
        // MOV is the last one named, b.mov.
        QTest::newRow("WMV first") << None << QStringList{"{in}/c.wmv", "{in}/a.mov", "{in}/b.mov"}
                                   << QStringList{"{in}/a.mov", "{in}/b.mov"} << QStringList{"{in}/c.wmv"} << 1
                                   << "{in}/b.mov" << "";
        QTest::newRow("upper-case extensions") << None << QStringList{"{in}/E.MOV", "{in}/D.ASF"}
                                               << QStringList{"{in}/E.MOV"} << QStringList{"{in}/D.ASF"} << 0
                                               << "{in}/E.MOV" << "";
        // Naming a listed file adds no row and shows no message; it selects the row already there,
        // a.mov, rather than the last one.
        QTest::newRow("duplicate") << QStringList{"{in}/a.mov", "{in}/b.mov"} << QStringList{"{in}/a.mov"}
                                   << QStringList{"{in}/a.mov", "{in}/b.mov"} << None << 0 << "{in}/a.mov" << "";
        // Names relative to the current folder are listed as whole paths, with "." and ".." worked
        // out.
        QTest::newRow("relative name") << None << QStringList{"a.mov", "./sub/../b.mov"}
                                       << QStringList{"{in}/a.mov", "{in}/b.mov"} << None << 0 << "{in}/b.mov" << "";
        QTest::newRow("missing and text file")
            << None << QStringList{"{in}/gone.mov", "{in}/a.mov", "{in}/notes.txt", "{in}/c.wmv"}
            << QStringList{"{in}/a.mov"} << QStringList{"{in}/c.wmv"} << 0 << "{in}/a.mov"
            << "Some files were not added.\n\nNot found:\n{in}/gone.mov\n\nNot a MOV, WMV or ASF video:\n{in}/notes.txt";
        // folder.mov exists but is a folder, so it is reported as no video rather than as not
        // found. The missing WMV leaves the page at 0.
        QTest::newRow("only others") << None << QStringList{"{in}/folder.mov", "{in}/gone.wmv", "{in}/notes.txt"}
                                     << None << None << 0 << ""
                                     << "Some files were not added.\n\nNot found:\n{in}/gone.wmv\n\n"
                                        "Not a MOV, WMV or ASF video:\n{in}/folder.mov\n{in}/notes.txt";
    }
    void FilesGoToTheListOfTheirKind()
    {
        QFETCH(QStringList, Existing);
        QFETCH(QStringList, Arguments);
        QFETCH(QStringList, MOVRows);
        QFETCH(QStringList, WMVRows);
        QFETCH(int, Page);
        QFETCH(QString, SelectedMOV);
        QFETCH(QString, Message);

        TWindowFixture Fixture;
        const QString In = Fixture.InputDir;
        for (const char* Name : {"a.mov", "b.mov", "c.wmv", "D.ASF", "E.MOV", "notes.txt"})
            Fixture.Input(QString::fromLatin1(Name));
        // A folder with a video's extension shows that the extension alone does not get a name
        // into the list.
        QVERIFY(QDir(In).mkpath(QStringLiteral("folder.mov")) && QDir(In).mkpath(QStringLiteral("sub")));
        const QString StartFolder = QDir::currentPath();
        // The relative names among the arguments are looked up from here. It comes after the last
        // check that could leave the test early, so the old folder is sure to be restored.
        QDir::setCurrent(In);
        TMOVForm& Form = *Fixture.Form;
        for (const QString& Name : InFolder(Existing, In))
            Form.AddMOVFile(Name, false);

        Form.AddFilesFromCommandLine(InFolder(Arguments, In));
        // Restored before the comparisons, since a failed one returns at once and would leave
        // later tests in this fixture's folder.
        QDir::setCurrent(StartFolder);

        CompareAddedFiles(Fixture, MOVRows, WMVRows, Page, Message);
        // A negative row means nothing is selected, which matches the empty SelectedMOV of the
        // rows that list no MOV.
        const int Selected = SelectedRow(Parts(Form).MOVListView);
        QCOMPARE(Selected < 0 ? QString() : RowText(Parts(Form).MOVListView, Selected, VideoColumn),
                 InFolder(SelectedMOV, In));
    }

    // A long list of left-out files: each group shows its first ten names and how many more, and
    // the details hold every name.
    void LongListsOfLeftOutFilesAreCut_data()
    {
        QTest::addColumn<int>("Missing");
        QTest::addColumn<int>("OtherKind");
        QTest::addColumn<QString>("Text");
        QTest::addColumn<bool>("Details"); // every name in the details
        // Ten names still fit, so nothing is cut and the details stay empty; the eleventh, in the
        // next row, brings both the count of the rest and the details.
        QTest::newRow("ten") << 10 << 0 << "Not found:\n{gone 1-10}" << false;
        QTest::newRow("eleven") << 11 << 0 << "Not found:\n{gone 1-10}\nand 1 more" << true;
        QTest::newRow("300 and 2 others")
            << 300 << 2 << "Not found:\n{gone 1-10}\nand 290 more\n\nNot a MOV, WMV or ASF video:\n{text 1-2}" << true;
        // One group over the limit is enough for details, and they then hold both groups whole,
        // including the three names that were not cut.
        QTest::newRow("3 and 12 others")
            << 3 << 12 << "Not found:\n{gone 1-3}\n\nNot a MOV, WMV or ASF video:\n{text 1-10}\nand 2 more" << true;
    }
    void LongListsOfLeftOutFilesAreCut()
    {
        QFETCH(int, Missing);
        QFETCH(int, OtherKind);
        QFETCH(QString, Text);
        QFETCH(bool, Details);
        TWindowFixture Fixture;
        // Numbers run from 1 to Count, so a count of 0 gives an empty list and its group is absent
        // from the message.
        const auto Names = [&Fixture](const char* Pattern, int Count) {
            QStringList Result;
            for (int Number = 1; Number <= Count; ++Number)
                Result << Fixture.Root.filePath(QString::fromLatin1(Pattern).arg(Number));
            return Result;
        };
        const QStringList Gone = Names("gone-%1.mov", Missing);
        const QStringList Texts = Names("notes-%1.txt", OtherKind);
        // Only the text files are created; the MOV names stay without a file, which is what makes
        // them "Not found".
        for (const QString& Name : Texts)
            WriteFile(Name);
        // "{gone 1-10}": those names, one a line.
        const QRegularExpression Range(QStringLiteral("\\{(gone|text) 1-(\\d+)\\}"));
        // The search starts afresh after each replacement because the text has changed length, and
        // ends when no placeholder is left. For "{gone 1-10}" the captures are "gone" and 10,
        // giving the first ten names of Gone. A row must not ask for more names than it creates,
        // as first() needs a list that long.
        for (QRegularExpressionMatch Match = Range.match(Text); Match.hasMatch(); Match = Range.match(Text))
            Text.replace(Match.captured(0), (Match.captured(1) == u"gone" ? Gone : Texts)
                                                .first(Match.captured(2).toInt()).join(u'\n'));

        Fixture.Form->AddFilesFromCommandLine(Gone + Texts);

        // All left-out files share one message. This check also guards front() below, which must
        // not be called on an empty list.
        QCOMPARE(Fixture.Dialogs.Messages.size(), size_t(1));
        const TShownMessage& Shown = Fixture.Dialogs.Messages.front();
        QCOMPARE(Shown.Text, QStringLiteral("Some files were not added.\n\n") + Text);
        // The details repeat the groups in the message's order, without its opening sentence and
        // without a cut.
        const QString All = QStringLiteral("Not found:\n") + Gone.join(u'\n') +
                            (Texts.isEmpty() ? QString()
                                             : QStringLiteral("\n\nNot a MOV, WMV or ASF video:\n") + Texts.join(u'\n'));
        QCOMPARE(Shown.Details, Details ? All : QString());
    }

    // "in/link" leads to "far/inner"; "in/clip-link.mov" to "far/clip.mov". Links in the folder
    // part are followed, one in the last part is kept. "{root}" stands for
    // the folder holding "in" and "far".
    void NamesGoWhereTheSystemLeads_data()
    {
        QTest::addColumn<QString>("Argument");
        QTest::addColumn<QString>("Row"); // empty: not added
        // The link leads to far/inner, so ".." from there is far. Shortening the text first would
        // give in/only-far.mov, which does not exist.
        QTest::newRow("up out of a linked folder") << "link/../only-far.mov" << "{root}/far/only-far.mov";
        // Here the shortened text would name a real file too, in/a.mov, so a wrong reading would
        // add the wrong video without any message.
        QTest::newRow("a name in both folders") << "link/../a.mov" << "{root}/far/a.mov";
        QTest::newRow("whole path through the link") << "{root}/in/link/../a.mov" << "{root}/far/a.mov";
        QTest::newRow("into the linked folder") << "link/b.mov" << "{root}/far/inner/b.mov";
        QTest::newRow("a linked file keeps its name") << "./clip-link.mov" << "{root}/in/clip-link.mov";
        QTest::newRow("up without links") << "sub/../a.mov" << "{root}/in/a.mov";
        // With no such folder to follow, ".." simply drops the name before it.
        QTest::newRow("up from a folder that is not there") << "gone/../a.mov" << "{root}/in/a.mov";
        QTest::newRow("back through the link") << "link/../inner/b.mov" << "{root}/far/inner/b.mov";
        // The system leads to far/b.mov, which does not exist. The file in/b.mov does, but must
        // not be taken in its place.
        QTest::newRow("not where the system leads") << "link/../b.mov" << ""; // in/b.mov as text
    }
    void NamesGoWhereTheSystemLeads()
    {
        QFETCH(QString, Argument);
        QFETCH(QString, Row);
        TWindowFixture Fixture;
        // The temporary folder may itself lie behind a link. Since links in the folder part are
        // followed, the expected rows must start from the resolved path.
        const QString Root = QFileInfo(Fixture.Root.path()).canonicalFilePath();
        QVERIFY(QDir(Root).mkpath(QStringLiteral("in/sub")) && QDir(Root).mkpath(QStringLiteral("far/inner")));
        for (const char* Name : {"in/a.mov", "in/b.mov", "far/a.mov", "far/only-far.mov", "far/clip.mov",
                                 "far/inner/b.mov"})
            WriteFile(Root + u'/' + QString::fromLatin1(Name));
        // The first argument is what the link points to, the second the link that is made.
        QVERIFY(QFile::link(Root + QStringLiteral("/far/inner"), Root + QStringLiteral("/in/link")));
        QVERIFY(QFile::link(Root + QStringLiteral("/far/clip.mov"), Root + QStringLiteral("/in/clip-link.mov")));
        const QString StartFolder = QDir::currentPath();
        QDir::setCurrent(Root + QStringLiteral("/in"));

        Fixture.Form->AddFilesFromCommandLine({QString(Argument).replace(QStringLiteral("{root}"), Root)});
        QDir::setCurrent(StartFolder);

        const QStringList Expected =
            Row.isEmpty() ? QStringList() : QStringList{QString(Row).replace(QStringLiteral("{root}"), Root)};
        QCOMPARE(ListedVideos(Parts(*Fixture.Form).MOVListView), Expected);
        // A name that is not added must be reported, and one that is added must bring no message.
        QCOMPARE(Fixture.Dialogs.Messages.size(), size_t(Row.isEmpty() ? 1 : 0));
    }

    // A long command line or drop (a folder of thousands of clips) is added without a search
    // through the list for each file: a file costs as much to add, or to find when named again,
    // at the end of a list of 20,000 as at its start (a search made the last ones cost twenty
    // times the first). Each figure is the least of a few chunks, so that the machine's other
    // work weighs little.
    void ManyFilesAreAddedAtOnce()
    {
        TWindowFixture Fixture;
        Fixture.Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(Fixture.Form.get()));
        // 50 chunks of 400 files make the 20,000.
        constexpr int Chunk = 400;
        constexpr int Chunks = 50;
        QList<QStringList> Names(Chunks);
        for (int Number = 0; Number < Chunk * Chunks; ++Number) {
            const QString Name = Fixture.InputDir + QStringLiteral("/clip%1.mov").arg(Number);
            QFile File(Name);
            QVERIFY(File.open(QIODevice::WriteOnly));
            // Whole-number division fills the chunks in order: files 0 to 399 go to chunk 0, file
            // 400 starts chunk 1.
            Names[Number / Chunk] << Name;
        }
        const auto Timed = [&](const QStringList& Files) {
            QElapsedTimer Clock;
            Clock.start();
            Fixture.Form->AddFilesFromCommandLine(Files);
            return Clock.nsecsElapsed();
        };
        // Takes chunks From up to but not including To, and returns the quickest in nanoseconds.
        // Timing a chunk also adds it, so the first call over a range measures adding and a later
        // one measures finding the files again.
        const auto Least = [&](int From, int To) {
            qint64 Best = std::numeric_limits<qint64>::max();
            for (int Index = From; Index < To; ++Index)
                Best = qMin(Best, Timed(Names.at(Index)));
            return Best;
        };
        // The order of these five calls matters: chunks 0 to 3 go into an empty list, 4 to 45 only
        // fill it, and 46 to 49 go in at its end. The last two calls name files that are all
        // listed by then.
        const qint64 First = Least(0, 4);
        Least(4, Chunks - 4);
        const qint64 Last = Least(Chunks - 4, Chunks);
        const qint64 FoundFirst = Least(0, 4);
        const qint64 FoundLast = Least(Chunks - 4, Chunks);
        const QTableView* List = Parts(*Fixture.Form).MOVListView;
        // The count shows that the second naming added no rows.
        QCOMPARE(List->model()->rowCount(), Chunk * Chunks);
        QCOMPARE(RowText(List, Chunk * Chunks - 1, VideoColumn), Names.constLast().constLast());
        QCOMPARE(SelectedRow(List), Chunk * Chunks - 1);
        const QString Figures = QStringLiteral("added: first %1 ms, last %2 ms; found again: first %3 ms, last %4 ms")
                                    .arg(First / 1e6).arg(Last / 1e6).arg(FoundFirst / 1e6).arg(FoundLast / 1e6);
        qInfo("%s", qPrintable(Figures));
        // The end may cost up to three times the start, which leaves room for noise: if the first
        // chunk takes 5 ms, the last must stay under 15 ms.
        QVERIFY2(Last < 3 * First && FoundLast < 3 * FoundFirst, qPrintable(Figures));
    }

    // A deleted row's file is no longer listed: named again, it comes back as a new last row,
    // and the rows below the deleted one are still found where they now are.
    void ADeletedFileCanComeBack()
    {
        TWindowFixture Fixture;
        const QStringList Names{Fixture.Input("a.mov"), Fixture.Input("b.mov"), Fixture.Input("c.mov")};
        Fixture.Form->AddFilesFromCommandLine(Names);
        QTableView* List = Parts(*Fixture.Form).MOVListView;
        SelectRow(List, 0);
        // Deletes the selected a.mov, which moves b.mov and c.mov up to rows 0 and 1.
        Fixture.Form->MOVDelToolButtonClick();
        Fixture.Form->AddFilesFromCommandLine({Names.at(2)});
        // c.mov is found at its new row 1; its old row 2 no longer exists.
        QCOMPARE(SelectedRow(List), 1);
        Fixture.Form->AddFilesFromCommandLine({Names.at(0)});
        QCOMPARE(ListedVideos(List), (QStringList{Names.at(1), Names.at(2), Names.at(0)}));
        QCOMPARE(SelectedRow(List), 2);
    }

    // Run as the shell would in a session without any display.
    void AnswersWithoutDisplay_data()
    {
        QTest::addColumn<QStringList>("Arguments");
        QTest::addColumn<int>("ExitCode");
        QTest::addColumn<QString>("Output"); // a regular expression
        // Escaped because a dot in the version would otherwise match any character.
        const QString Version = QRegularExpression::escape(QString::fromUtf8(BuildSettings::ProgramVersion));
        QTest::newRow("--version") << QStringList{"--version"} << 0 << "^Tavrelo " + Version + "\n$";
        QTest::newRow("-v with a file") << QStringList{"clip.mov", "-v"} << 0 << "^Tavrelo " + Version + "\n$";
        QTest::newRow("--help") << QStringList{"--help"} << 0
                                << "^Usage: \\S*tavrelo \\[options\\] \\[FILE\\.\\.\\.\\]\n.*--version.*files";
        QTest::newRow("-h") << QStringList{"-h"} << 0 << "^Usage: ";
        QTest::newRow("a file") << QStringList{"clip.mov"} << 1 << "^tavrelo: no display found";
        // The bad option is reported rather than the missing display, so options are judged first.
        QTest::newRow("an unknown option") << QStringList{"--bogus", "clip.mov"} << 1
                                           << "^tavrelo: Unknown option 'bogus'\\.\n$";
    }
    void AnswersWithoutDisplay()
    {
        QFETCH(QStringList, Arguments);
        QFETCH(int, ExitCode);
        QFETCH(QString, Output);
        QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
        // The platform variable goes too, as a value such as offscreen would let the program start
        // without a display.
        for (const char* Name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            Environment.remove(QString::fromLatin1(Name));
        const TRunResult Result = RunProgram(BuiltProgramDir() + QStringLiteral("tavrelo"), Arguments, Environment);
        // Dots match line ends as well, so that ".*" in the --help row can span several lines.
        // Output is checked before the exit code, so a failure shows what the program said.
        QVERIFY2(QRegularExpression(Output, QRegularExpression::DotMatchesEverythingOption).match(Result.Output).hasMatch(),
                 qPrintable(Result.Output));
        QCOMPARE(Result.ExitCode, ExitCode);
    }

    // A parent that ignores SIGCHLD passes that on through exec; the program takes it back at
    // once, so that it learns how each converter ended.
    void AnIgnoredChildSignalIsNotInherited()
    {
        // bash passes an ignored SIGCHLD on to what it execs, as a careless parent would.
        const QString Ignoring = QStringLiteral("trap '' CHLD; exec \"$0\" \"$@\"");
        // First proves that the trick works here. The word after the script becomes "$0", so bash
        // turns into grep, which prints its own mask. Signal 17 alone among the low ones gives
        // hexadecimal 10000.
        const TRunResult Shown =
            RunProgram(QStringLiteral("/bin/bash"), {"-c", Ignoring, "/bin/grep", "SigIgn", "/proc/self/status"});
        QVERIFY2(Shown.Output.trimmed().endsWith(QStringLiteral("10000")), qPrintable(Shown.Output));
        QProcess Program;
        QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
        Environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        Program.setProcessEnvironment(Environment);
        Program.start(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), Ignoring, BuiltProgramDir() + QStringLiteral("tavrelo")});
        QVERIFY(Program.waitForStarted());
        // exec keeps the process number, so this is bash at first and tavrelo afterwards.
        const pid_t Pid = pid_t(Program.processId());
        // SIGCHLD is signal 17: bit 16 of the mask of ignored signals, once tavrelo runs.
        const auto ChildSignalIgnored = [Pid]() -> std::optional<bool> {
            // While bash still runs, the signal is ignored by design. No value means "not known
            // yet", which keeps that state from being taken for the program's answer.
            if (ExecutableOf(Pid) != BuiltProgramDir() + QStringLiteral("tavrelo"))
                return std::nullopt;
            const QByteArray Status = ProcFile(Pid, "status");
            const qsizetype At = Status.indexOf("SigIgn:");
            if (At < 0)
                return std::nullopt;
            // Skips the 7 characters of "SigIgn:" and reads the rest of the line as hexadecimal. A
            // mask of 10000 shifted right by 16 leaves 1, so ignored.
            const quint64 Mask = Status.mid(At + 7, Status.indexOf('\n', At) - At - 7).trimmed().toULongLong(nullptr, 16);
            return (Mask >> 16) & 1;
        };
        QElapsedTimer Clock;
        Clock.start();
        std::optional<bool> Ignored;
        // Goes on while the answer is unknown or still "ignored", since the program may be seen
        // just before it resets the signal. Ten seconds is the limit.
        while (Clock.elapsed() < 10000 && Ignored.value_or(true)) {
            QTest::qWait(5);
            Ignored = ChildSignalIgnored();
        }
        // Ended before the comparison, so that a failure leaves no program running.
        Program.kill();
        Program.waitForFinished();
        // An empty value differs from false, so the test also fails if tavrelo was never seen
        // running.
        QCOMPARE(Ignored, std::optional<bool>(false));
    }
};

QTEST_MAIN(TCommandLineTest)
#include "tst_commandline.moc"
