// The program in the user's language: the window, its boxes and dialogs, the status texts and
// the command line, loaded as the program loads them. CTest runs this suite twice: with a
// German locale (TAVRELO_TEST_LANGUAGE=de) and with LANG=C (en), where the texts stay English
// even though LANGUAGE asks for German, as gettext has it.
#include "tests/support/WindowSupport.h"

#include "app/Dialogs.h"
#include "app/MOVUnit.h"
#include "app/Translations.h"
#include "batch/BatchProgress.h"
#include "batch/BatchTracker.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QXmlStreamReader>
#include <functional>
#include <memory>

namespace {
// Read from the environment at each call. An unset variable or any other value counts as English
// here, so initTestCase checks the value before a test relies on it.
bool German()
{
    return qEnvironmentVariable("TAVRELO_TEST_LANGUAGE") == u"de";
}

// The text expected in the suite's language.
QString Expected(const QString& English, const QString& InGerman)
{
    return German() ? InGerman : English;
}

// The translation of Source in the file of Language, as it stands there.
QString TranslationIn(const QString& Language, const QString& Source)
{
    // The path is joined by the preprocessor, so the folder macro must be a string literal that
    // ends with its separator; "fr" gives tavrelo_fr.ts in that folder.
    QFile File(QStringLiteral(TAVRELO_TRANSLATIONS_FOLDER "tavrelo_%1.ts").arg(Language));
    // A file that can't be opened gives a null string, the same as a source that isn't found.
    // languageFromLocale turns both into a failure.
    if (!File.open(QIODevice::ReadOnly))
        return QString();
    QXmlStreamReader Reader(&File);
    // Carries the match from a source element to the translation after it. Each source sets it
    // anew, so a translation is returned just for the message whose source is equal, which needs
    // the source to stand before its translation.
    bool Found = false;
    while (!Reader.atEnd()) {
        if (Reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        // readElementText moves the reader on to the end tag and gives the text with its XML
        // entities resolved, so Source is compared as the program writes it. It reports an error
        // at child elements, so this look-up suits messages without plural forms.
        if (Reader.name() == u"source")
            Found = Reader.readElementText() == Source;
        else if (Reader.name() == u"translation" && Found)
            return Reader.readElementText();
    }
    return QString();
}

using TShownText = std::function<QString(const TMOVForm&)>;
}
// QTest needs the metatype to keep this type in a data column and to fetch it back. The macro
// specialises a template of Qt's and has to stand at global scope, which is why the unnamed
// namespace is closed before it.
Q_DECLARE_METATYPE(TShownText)

class TTranslationsTest : public QObject {
    Q_OBJECT

private slots:
    // QTest runs this slot before the tests, and a failure in it keeps them from running.
    void initTestCase()
    {
        // Without this check a misspelt or missing variable would pass as English, and the German
        // texts would go untested unnoticed.
        QVERIFY2(German() || qEnvironmentVariable("TAVRELO_TEST_LANGUAGE") == u"en",
                 "TAVRELO_TEST_LANGUAGE must be de or en");
        // What main does once the application object exists.
        InstallTranslations();
    }

    // Each row carries a function that reads the text, not the text itself: the table is filled
    // before a form exists, and captions() calls the function on the form it has made.
    void captions_data()
    {
        QTest::addColumn<TShownText>("Shown");
        QTest::addColumn<QString>("English");
        QTest::addColumn<QString>("InGerman");
        // A pointer to member names the button without a form at hand; it is applied to the form's
        // parts when the test runs. It is captured by value because the stored function outlives
        // this call.
        const auto Text = [](QToolButton* TFormParts::*Button) {
            return TShownText([Button](const TMOVForm& Form) { return (Parts(Form).*Button)->text(); });
        };
        QTest::newRow("Add MOV") << Text(&TFormParts::MOVAddToolButton) << "Add MOV Video" << "MOV-Video hinzufügen";
        QTest::newRow("Add WMV") << Text(&TFormParts::WMVAddToolButton) << "Add WMV Video" << "WMV-Video hinzufügen";
        QTest::newRow("Delete MOV") << Text(&TFormParts::MOVDelToolButton) << "Delete MOV Video" << "MOV-Video entfernen";
        QTest::newRow("Convert MOV") << Text(&TFormParts::MOVConvertToolButton) << "Convert MOV to WMV"
                                     << "MOV in WMV konvertieren";
        QTest::newRow("Convert WMV") << Text(&TFormParts::WMVtoMOVToolButton) << "Convert WMV to MOV"
                                     << "WMV in MOV konvertieren";
        QTest::newRow("Stop") << Text(&TFormParts::StopToolButton) << "Stop" << "Stopp";
        // The word is the same in both languages, so this row alone can't tell whether a
        // translation was loaded; its tooltip further down can.
        QTest::newRow("Pause") << Text(&TFormParts::PauseToolButton) << "Pause" << "Pause";
        // The shortcut's key name is part of the language too: Ctrl becomes Strg, while Return
        // stays.
        QTest::newRow("Convert's tooltip")
            << TShownText([](const TMOVForm& Form) { return Parts(Form).MOVConvertToolButton->toolTip(); })
            << "Convert MOV to WMV (Ctrl+Return)" << "MOV in WMV konvertieren (Strg+Return)";
        QTest::newRow("Pause's tooltip")
            << TShownText([](const TMOVForm& Form) { return Parts(Form).PauseToolButton->toolTip(); })
            << "Hold the conversion; Stop still ends it" << "Konvertierung anhalten; Stopp beendet sie trotzdem";
        const auto Tab = [](int Index) {
            return TShownText([Index](const TMOVForm& Form) { return Parts(Form).PageControl->tabText(Index); });
        };
        // The leading space belongs to the text in both languages, and the comparison is exact, so
        // a translation that drops it fails.
        QTest::newRow("first tab") << Tab(0) << " MOV to WMV" << " MOV in WMV";
        QTest::newRow("second tab") << Tab(1) << "WMV to MOV" << "WMV in MOV";
        // The header is asked through the view's model, so the text is what the list is given to
        // draw for that column.
        const auto Column = [](int Section) {
            return TShownText([Section](const TMOVForm& Form) {
                return Parts(Form).MOVListView->model()->headerData(Section, Qt::Horizontal).toString();
            });
        };
        QTest::newRow("input column") << Column(0) << "MOV Video" << "MOV-Video";
        QTest::newRow("size column") << Column(1) << "File Size" << "Dateigröße";
        QTest::newRow("output column") << Column(2) << "Output WMV Video" << "WMV-Ausgabevideo";
        QTest::newRow("list's accessible name")
            << TShownText([](const TMOVForm& Form) { return Parts(Form).WMVListView->accessibleName(); })
            << "WMV videos" << "WMV-Videos";
    }

    void captions()
    {
        QFETCH(TShownText, Shown);
        QFETCH(QString, English);
        QFETCH(QString, InGerman);
        // Declared before the form that is given it, so that it is destroyed after the form. The
        // other tests here keep the same order.
        TQtDialogs Dialogs;
        TMOVForm Form(Dialogs);
        QCOMPARE(Shown(Form), Expected(English, InGerman));
    }

    // Qt's real boxes, read and answered by a timer as the user.
    void messageBoxes_data()
    {
        // Act is what the user does to bring up the box. The expected texts are the box's title
        // and its text joined by a bar, as messageBoxes() puts them together.
        QTest::addColumn<std::function<void(TMOVForm&)>>("Act");
        QTest::addColumn<QString>("English");
        QTest::addColumn<QString>("InGerman");
        QTest::newRow("Delete without a row")
            << std::function<void(TMOVForm&)>([](TMOVForm& Form) { Parts(Form).MOVDelToolButton->click(); })
            << "INFORMATION|Please select one MOV file." << "INFORMATION|Bitte wählen Sie eine MOV-Datei aus.";
        // Two missing files must give one box, with both paths under a single reason.
        QTest::newRow("files left out")
            << std::function<void(TMOVForm&)>([](TMOVForm& Form) {
                   Form.AddFilesFromCommandLine({QStringLiteral("/nowhere/a.mov"), QStringLiteral("/nowhere/b.mov")});
               })
            << "INFORMATION|Some files were not added.\n\nNot found:\n/nowhere/a.mov\n/nowhere/b.mov"
            << "INFORMATION|Einige Dateien wurden nicht hinzugefügt.\n\nNicht gefunden:\n/nowhere/a.mov\n/nowhere/b.mov";
    }

    void messageBoxes()
    {
        QFETCH(std::function<void(TMOVForm&)>, Act);
        QFETCH(QString, English);
        QFETCH(QString, InGerman);
        TQtDialogs Dialogs;
        TMOVForm Form(Dialogs);
        Form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Form));
        QString Seen;
        // Set up before Act, because the box has to be answered while Act is still running: the
        // result is checked straight after it, with no further wait.
        const auto Acted = WhenShown<QMessageBox>([&Seen](QMessageBox* Box) {
            Seen = Box->windowTitle() + u'|' + Box->text();
            Box->button(QMessageBox::Ok)->click();
        });
        Act(Form);
        // Checked before the text, so a box that never came fails as such and not as a wrong text.
        QVERIFY(*Acted);
        QCOMPARE(Seen, Expected(English, InGerman));
    }

    // The Add dialog: the program's filters, and Qt's own buttons in the same language.
    void openDialog()
    {
        TQtDialogs Dialogs;
        TMOVForm Form(Dialogs);
        Form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Form));
        QStringList Filters;
        QString Cancel;
        const auto Acted = WhenShown<QFileDialog>([&](QFileDialog* Dialog) {
            Filters = Dialog->nameFilters();
            // If there is no button box, or no Cancel button in it, Cancel stays empty and the
            // comparison at the end fails, where an unchecked pointer would end the whole run.
            if (auto* Box = Dialog->findChild<QDialogButtonBox*>())
                if (QPushButton* Button = Box->button(QDialogButtonBox::Cancel))
                    Cancel = Button->text();
            // Closes the dialog without choosing a file, so the click on the Add button can
            // return.
            Dialog->reject();
        });
        Parts(Form).MOVAddToolButton->click();
        QVERIFY(*Acted);
        const QStringList Expect = German() ? QStringList{"MOV-Dateien (*.mov)", "Alle Dateien (*)"}
                                            : QStringList{"MOV Files (*.mov)", "All Files (*)"};
        QCOMPARE(Filters, Expect);
        // A button's text may hold an ampersand that marks its shortcut letter; "&Cancel" is
        // compared as "Cancel".
        QCOMPARE(Cancel.remove(u'&'), Expected("Cancel", "Abbrechen"));
    }

    // The list's context menu on a row that has not been converted.
    void contextMenu()
    {
        QTemporaryDir Folder;
        QVERIFY(Folder.isValid());
        // One byte is no playable video, but nothing is converted here; the file has to exist to
        // become a row.
        const QString Clip = WriteFile(Folder.filePath(QStringLiteral("clip.mov")), "x");
        TQtDialogs Dialogs;
        TMOVForm Form(Dialogs);
        Form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Form));
        Form.AddMOVFile(Clip, true);
        QTableView* List = Parts(Form).MOVListView;
        List->setFocus();
        QTest::keyClick(List, Qt::Key_Menu);
        // The menu must still be open when keyClick returns, so it can't be one that blocks until
        // it is closed. The cast gives null when no popup is open or when it isn't a menu.
        auto* Menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(Menu);
        QStringList Offered;
        for (const QAction* Action : Menu->actions())
            Offered << Action->text();
        // Name and entries are copied before the menu is closed, since it may not outlive that.
        const QString Name = Menu->accessibleName();
        Menu->close();
        // Comparing the whole list also shows that nothing else is offered for such a row.
        QCOMPARE(Offered, QStringList{Expected("Delete", "Entfernen")});
        QCOMPARE(Name, Expected("Video list actions", "Aktionen der Videoliste"));
    }

    void statusTexts_data()
    {
        QTest::addColumn<TBatchFigures>("Figures");
        QTest::addColumn<QString>("English");
        QTest::addColumn<QString>("InGerman");
        QTest::newRow("time left") << TBatchFigures{.File = 1, .FileCount = 2, .TimeLeftMs = 20000}
                                   << "1 of 2 · about 20 s left" << "1 von 2 · noch etwa 20 s";
        // 4,980,000 ms are 83 minutes, or 1 h 23 min, yet the text says 1 h 20 min: with hours to
        // go, the estimate is shown in coarser steps.
        QTest::newRow("hours") << TBatchFigures{.File = 3, .FileCount = 9, .TimeLeftMs = 4'980'000}
                               << "3 of 9 · about 1 h 20 min left" << "3 von 9 · noch etwa 1 h 20 min";
        // A time left is given on purpose: while paused, the text must leave it out.
        QTest::newRow("paused") << TBatchFigures{.File = 2, .FileCount = 5, .TimeLeftMs = 60000, .Paused = true}
                                << "2 of 5 · paused" << "2 von 5 · angehalten";
    }

    void statusTexts()
    {
        QFETCH(TBatchFigures, Figures);
        QFETCH(QString, English);
        QFETCH(QString, InGerman);
        QCOMPARE(FiguresText(Figures), Expected(English, InGerman));
    }

    // The program itself, started with the suite's environment: --help with Qt's own lines, and
    // --convert, whose words "made" and "failed" stay English for the scripts that read them.
    void commandLine_data()
    {
        // The two texts are regular expressions, matched against the program's output, and Status
        // is the exit code: 0 for help, 1 when a file failed, 2 for a wrong call.
        QTest::addColumn<QStringList>("Arguments");
        QTest::addColumn<int>("Status");
        QTest::addColumn<QString>("English");
        QTest::addColumn<QString>("InGerman");
        // ".*" runs across line ends here, as commandLine() lets the dot match them, and " +"
        // allows for any width of the padding between an option and its description. The option's
        // value name is translated as well: DIR becomes ORDNER.
        QTest::newRow("help") << QStringList{"--help"} << 0
                              << "Converts QuickTime MOV videos to WMV, and WMV or ASF videos to MOV, in batches.\n"
                                 ".*Displays help on commandline options\\..*--watch <DIR> +Watch DIR without a window.*--output-dir <DIR> +With --convert or --watch:"
                              << "Konvertiert stapelweise QuickTime-MOV-Videos in WMV und WMV- oder ASF-Videos in MOV\\.\n"
                                 ".*Zeigt Hilfe zu den Kommandozeilenoptionen an\\..*--output-dir <ORDNER> +Mit --convert oder --watch:";
        // The anchors tie the pattern to the start and end of the whole output, so a further
        // message beside this line fails the row.
        QTest::newRow("a missing file") << QStringList{"--convert", "/nowhere/clip.mov"} << 1
                                        << "^failed /nowhere/clip.mov: Not found\n$"
                                        << "^failed /nowhere/clip.mov: Nicht gefunden\n$";
        QTest::newRow("usage error") << QStringList{"--convert"} << 2
                                     << "^tavrelo: --convert needs the files to convert\n$"
                                     << "^tavrelo: --convert braucht die zu konvertierenden Dateien\n$";
    }

    void commandLine()
    {
        QFETCH(QStringList, Arguments);
        QFETCH(int, Status);
        QFETCH(QString, English);
        QFETCH(QString, InGerman);
        // Starts from the suite's own environment, so the program sees the same locale variables
        // as the suite and answers in the same language.
        QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
        // With both display variables gone, the answers must come without a connection to the
        // desktop.
        Environment.remove(QStringLiteral("DISPLAY"));
        Environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        const TRunResult Result = RunProgram(BuiltProgramDir() + QStringLiteral("tavrelo"), Arguments, Environment);
        QCOMPARE(Result.ExitCode, Status);
        const QRegularExpression Pattern(Expected(English, InGerman), QRegularExpression::DotMatchesEverythingOption);
        QVERIFY2(Pattern.match(Result.Output).hasMatch(), qPrintable(Result.Output));
    }

    // The language follows the locale of messages as gettext has it, whatever the suite's own:
    // a region without a file of its own takes its language's, a sibling region's never
    // (pt_PT is not Brazilian, zh_TW not Simplified Chinese), and LANGUAGE's list is tried in
    // its order. Qt's own lines of --help come in the same language: English where the
    // program has none, though Qt has Korean and Traditional Chinese.
    void languageFromLocale_data()
    {
        QTest::addColumn<QStringList>("Variables");
        QTest::addColumn<QString>("Language"); // the translation expected, "en" for none
        QTest::newRow("a region without a file") << QStringList{"LANG=fr_CA.UTF-8"} << "fr";
        QTest::newRow("es_MX") << QStringList{"LANG=es_MX.UTF-8"} << "es";
        QTest::newRow("it_CH") << QStringList{"LANG=it_CH.UTF-8"} << "it";
        QTest::newRow("pt_BR") << QStringList{"LANG=pt_BR.UTF-8"} << "pt_BR";
        QTest::newRow("pt_PT") << QStringList{"LANG=pt_PT.UTF-8"} << "en";
        // pt_PT has no file, so the list goes on to pt_BR; the row before shows that pt_PT alone
        // ends in English.
        QTest::newRow("pt_PT, then pt_BR in LANGUAGE") << QStringList{"LANG=pt_PT.UTF-8", "LANGUAGE=pt_PT:pt_BR"} << "pt_BR";
        QTest::newRow("zh_CN") << QStringList{"LANG=zh_CN.UTF-8"} << "zh_CN";
        QTest::newRow("zh_TW") << QStringList{"LANG=zh_TW.UTF-8"} << "en";
        QTest::newRow("ja_JP") << QStringList{"LANG=ja_JP.UTF-8"} << "ja";
        QTest::newRow("ko_KR") << QStringList{"LANG=ko_KR.UTF-8"} << "en";
        QTest::newRow("LC_ALL before LANG") << QStringList{"LC_ALL=ru_RU.UTF-8", "LANG=de_DE.UTF-8"} << "ru";
        QTest::newRow("LC_MESSAGES before LANG") << QStringList{"LC_MESSAGES=pl_PL.UTF-8", "LANG=en_US.UTF-8"} << "pl";
        // sv has no file and is passed over; it comes next and is taken, though fr has one too.
        QTest::newRow("LANGUAGE's first with a file") << QStringList{"LANG=en_US.UTF-8", "LANGUAGE=sv:it:fr"} << "it";
    }

    void languageFromLocale()
    {
        QFETCH(QStringList, Variables);
        QFETCH(QString, Language);
        QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
        // Left in place, the suite's own LANGUAGE or LC_ALL would overrule the LANG of a row.
        for (const char* Name : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE", "DISPLAY", "WAYLAND_DISPLAY"})
            Environment.remove(QLatin1String(Name));
        // Split at the first equals sign: "LANG=fr_CA.UTF-8" gives the name LANG and the value
        // fr_CA.UTF-8. A later equals sign would stay in the value.
        for (const QString& Variable : Variables)
            Environment.insert(Variable.section(u'=', 0, 0), Variable.section(u'=', 1));
        const TRunResult Result = RunProgram(BuiltProgramDir() + QStringLiteral("tavrelo"), {"--help"}, Environment);
        QCOMPARE(Result.ExitCode, 0);
        // This is also the key for the look-up in the translation file, so it must match the
        // program's source text to the letter. When that text changes, this one has to change with
        // it.
        const QString Summary = QStringLiteral("Converts QuickTime MOV videos to WMV, and WMV or ASF videos to MOV, in batches.");
        // This local name hides the function Expected: the row's language decides here, not the
        // suite's.
        const QString Expected = Language == u"en" ? Summary : TranslationIn(Language, Summary);
        // An empty text would leave just a line end to look for, which nearly any output contains,
        // so a missing translation has to fail here.
        QVERIFY(!Expected.isEmpty());
        QVERIFY2(Result.Output.contains(Expected + u'\n'), qPrintable(Result.Output));
        // Qt's "Usage:" line, which each of Qt's translations has.
        const bool QtEnglish = Result.Output.contains(QStringLiteral("Usage: "));
        // Checked both ways: the English word must be there when English is expected and absent
        // otherwise. For ko_KR this catches Korean lines of Qt's around an English summary.
        QVERIFY2(QtEnglish == (Language == u"en"), qPrintable(Result.Output));
    }

    // Every translation keeps its source's placeholders: a lost %1 would lose a file's name.
    void placeholders_data()
    {
        QTest::addColumn<QString>("TsFile");
        // The languages come as one list separated by spaces, and each gets its own row, so a
        // failure names the language.
        for (const QString& Language : QStringLiteral(TAVRELO_LANGUAGES).split(u' '))
            QTest::newRow(qPrintable(Language))
                << QStringLiteral(TAVRELO_TRANSLATIONS_FOLDER "tavrelo_%1.ts").arg(Language);
    }

    void placeholders()
    {
        QFETCH(QString, TsFile);
        QFile File(TsFile);
        QVERIFY2(File.open(QIODevice::ReadOnly), qPrintable(File.fileName()));
        QXmlStreamReader Reader(&File);
        // Matches %1, %12, %L1, %n and %Ln. A plain percent sign, as in "42 %", is no placeholder,
        // because a digit or letter must follow it directly.
        const QRegularExpression Placeholder(QStringLiteral("%(?:L?n|[0-9]+)"));
        const auto PlaceholdersOf = [&](const QString& Text) {
            QStringList Found;
            // The L asks for the number in the locale's form and is dropped, so a translation may
            // write %L1 where its source has %1.
            for (const QRegularExpressionMatch& Match : Placeholder.globalMatch(Text))
                Found << Match.captured().remove(u'L');
            // Sorted because a translation may change the order: "%1 of %2" and "%2, %1" both give
            // %1 and %2. Repeats are kept, so a placeholder used twice must appear twice.
            Found.sort();
            return Found;
        };
        QString Source;
        bool Numerus = false;
        int Checked = 0;
        while (!Reader.atEnd()) {
            Reader.readNext();
            if (!Reader.isStartElement())
                continue;
            if (Reader.name() == u"message") {
                // Set anew at each message. In a plural message the translation element holds
                // numerusform children, at which readElementText would report an error; so that
                // element is passed over and its forms are compared one by one with the same
                // source.
                Numerus = Reader.attributes().value(QStringLiteral("numerus")) == u"yes";
            } else if (Reader.name() == u"source") {
                Source = Reader.readElementText();
            } else if ((Reader.name() == u"translation" && !Numerus) || Reader.name() == u"numerusform") {
                const QString Translation = Reader.readElementText();
                // An empty translation passes when its source has no placeholders and fails when
                // it has some.
                QVERIFY2(PlaceholdersOf(Translation) == PlaceholdersOf(Source),
                         qPrintable(Source + QStringLiteral(" -> ") + Translation));
                ++Checked;
            }
        }
        // A parse error also ends the loop, so without this check a broken file would pass on the
        // part before the error.
        QVERIFY2(!Reader.hasError(), qPrintable(Reader.errorString()));
        // Guards against a file in which nothing was compared, which would otherwise pass.
        QVERIFY(Checked > 0);
    }
};

// Creates the QApplication that the widgets need, before initTestCase installs the translations.
QTEST_MAIN(TTranslationsTest)
#include "tst_translations.moc"
