// Every text of the window fits where it is shown, at the window's default size, in the
// language of the suite's locale: CTest runs it once in English and once per translation
// (TAVRELO_TEST_LANGUAGE names it). The tool-button captions fit their buttons, the tab titles
// their tabs, the column titles their columns, and during a batch the status line and the
// progress text fit beside Pause and Stop, which fit their own words; each text is drawn with
// the glyphs of a font, none as an empty box. TAVRELO_TEST_SHOTS names a folder for a picture
// of the window in each state of the batch, LANGUAGE-STATE.png, to look at.
#include "app/MOVUnit.h"
#include "app/StatusBar.h"
#include "app/Translations.h"
#include "batch/BatchProgress.h"
#include "batch/Progress.h"
#include "batch/SizeText.h"
#include "tests/support/WindowSupport.h"

#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QHeaderView>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextLayout>
#include <QToolButton>

namespace {
QString Language()
{
    return qEnvironmentVariable("TAVRELO_TEST_LANGUAGE");
}

// How many of Text's glyphs Font and its fallbacks lack: each is drawn as a box.
int MissingGlyphs(const QString& Text, const QFont& Font)
{
    QTextLayout Layout(Text, Font);
    Layout.beginLayout();
    Layout.createLine();
    Layout.endLayout();
    int Missing = 0;
    for (const QGlyphRun& Run : Layout.glyphRuns())
        Missing += int(Run.glyphIndexes().count(0)); // a font's .notdef
    return Missing;
}

#define VERIFY_GLYPHS(Text, Font)                                                                  \
    QVERIFY2(MissingGlyphs(Text, Font) == 0, qPrintable(QStringLiteral("no glyph for some of \"%1\"").arg(Text)))

// A phone's file name, as most batches show it, and a longer one.
const QString Clip = QStringLiteral("IMG_0042.MOV");
const QString LongClip = QStringLiteral("Long_720p_trip_along_the_coast.mov");
}

class TTextsFitTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        InstallTranslations();
        const QString Add = QCoreApplication::translate("TDirection", "Add MOV Video");
        if (Language() == u"en")
            QCOMPARE(Add, QStringLiteral("Add MOV Video"));
        else
            QVERIFY2(!Language().isEmpty() && Add != u"Add MOV Video",
                     qPrintable(QStringLiteral("no translation loaded for \"%1\"").arg(Language())));
    }

    // The rows, the tabs and the status line in the window's one font, whose Latin letters
    // are the desktop's Latin font's in every language: a CJK font is only the fallback of its
    // own glyphs, at the same size, so that the paths keep their room.
    void rowsUseTheWindowsFont()
    {
        TScriptedDialogs Dialogs;
        TMOVForm Form(Dialogs);
        const QFont Window = Parts(Form).PageControl->font();
        for (const TPageParts& Page : Parts(Form).Pages)
            QCOMPARE(Page.ListView->font(), Window);
        QCOMPARE(Parts(Form).StatusBar->font(), Window);
        const QString Drawn = QFontInfo(Window).family();
        const QList<QFontDatabase::WritingSystem> Systems = QFontDatabase::writingSystems(Drawn);
        for (auto Cjk : {QFontDatabase::Japanese, QFontDatabase::SimplifiedChinese, QFontDatabase::Korean})
            QVERIFY2(!Systems.contains(Cjk), qPrintable(Drawn));
    }

    void captionsFitTheirButtons()
    {
        TScriptedDialogs Dialogs;
        TMOVForm Form(Dialogs);
        Form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Form));
        for (const TPageParts& Page : Parts(Form).Pages)
            for (QToolButton* Button : {Page.AddToolButton, Page.DelToolButton, Page.ConvertToolButton, Page.WatchToolButton}) {
                const QString Cut = CaptionCut(Button);
                QVERIFY2(Cut.isEmpty(), qPrintable(Cut + QStringLiteral(" at %1 pt").arg(Button->font().pointSizeF())));
                VERIFY_GLYPHS(Button->text(), Button->font());
            }
    }

    void tabTitlesFitTheirTabs()
    {
        TScriptedDialogs Dialogs;
        TMOVForm Form(Dialogs);
        Form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Form));
        QTabBar* Bar = Parts(Form).PageControl->tabBar();
        // A bar narrower than its tabs would shorten their titles or scroll them.
        QVERIFY2(Bar->sizeHint().width() <= Bar->width(),
                 qPrintable(QStringLiteral("the tabs need %1 of %2").arg(Bar->sizeHint().width()).arg(Bar->width())));
        for (int Index = 0; Index < Bar->count(); ++Index) {
            QVERIFY(Bar->tabRect(Index).right() < Bar->width());
            if (Index > 0)
                QVERIFY(Bar->tabRect(Index - 1).right() < Bar->tabRect(Index).left());
            VERIFY_GLYPHS(Bar->tabText(Index), Bar->font());
        }
    }

    void columnTitlesFitTheirColumns()
    {
        TScriptedDialogs Dialogs;
        TMOVForm Form(Dialogs);
        Form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Form));
        for (const TPageParts& Page : Parts(Form).Pages) {
            QHeaderView* Header = Page.ListView->horizontalHeader();
            for (int Column = 0; Column < Header->count(); ++Column) {
                const QString Title = Header->model()->headerData(Column, Qt::Horizontal).toString();
                QVERIFY2(Header->sectionSizeHint(Column) <= Header->sectionSize(Column),
                         qPrintable(QStringLiteral("\"%1\" needs %2 of %3")
                                        .arg(Title)
                                        .arg(Header->sectionSizeHint(Column))
                                        .arg(Header->sectionSize(Column))));
                VERIFY_GLYPHS(Title, Header->font());
            }
        }
    }

    // A batch in progress, Pause and Stop shown: the status line as the batch writes it and the
    // progress text beside it.
    void statusTextsFitBesidePauseAndStop_data()
    {
        QTest::addColumn<QString>("Name");
        QTest::addColumn<QString>("Status");
        QTest::addColumn<TBatchFigures>("Figures");
        const QString Decoding = SizeStatusText(Clip, FormatFileSize(245'370'000));
        // FFmpeg's own size text, as long as it gets ("size=" up to "time=", in capitals).
        const QString LongDecoding = SizeStatusText(LongClip, QStringLiteral("1048576KIB"));
        QTest::newRow("starting") << Clip << QCoreApplication::translate("TBatchRun", "%1: start to decode video ...").arg(Clip)
                                  << TBatchFigures{.File = 1, .FileCount = 3, .TimeLeftMs = std::nullopt};
        QTest::newRow("seconds left") << Clip << Decoding << TBatchFigures{.File = 2, .FileCount = 3, .TimeLeftMs = 40'000};
        QTest::newRow("hours left") << Clip << Decoding
                                    << TBatchFigures{.File = 12, .FileCount = 240, .TimeLeftMs = 4'980'000};
        QTest::newRow("paused") << Clip << Decoding
                                << TBatchFigures{.File = 12, .FileCount = 240, .TimeLeftMs = 60'000, .Paused = true};
        QTest::newRow("a long name, seconds left")
            << LongClip << LongDecoding << TBatchFigures{.File = 1, .FileCount = 11, .TimeLeftMs = 40'000};
        QTest::newRow("a long name, hours left")
            << LongClip << LongDecoding << TBatchFigures{.File = 120, .FileCount = 240, .TimeLeftMs = 4'980'000};
    }

    void statusTextsFitBesidePauseAndStop()
    {
        QFETCH(QString, Name);
        QFETCH(QString, Status);
        QFETCH(TBatchFigures, Figures);
        TWindowFixture Fixture;
        WriteBehavingConverter(Fixture.ConverterDir);
        TMOVForm& Form = *Fixture.Form;
        Form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Form));
        for (const QString& Name : QStringList{"ticking-a.mov", "ticking-b.mov", "ticking-c.mov"})
            Form.AddMOVFile(Fixture.Input(Name), true);
        Fixture.Dialogs.FolderAnswers = {Fixture.OutputDir};
        Parts(Form).MOVConvertToolButton->click();
        QVERIFY(Form.IsBusy());
        if (Figures.Paused)
            Parts(Form).PauseToolButton->click();
        TStatusBar* Bar = Parts(Form).StatusBar;
        Form.SetStatusText(Status);
        Bar->BatchProgressed(Figures);
        QToolButton* Pause = Parts(Form).PauseToolButton;
        QToolButton* Stop = Parts(Form).StopToolButton;
        QVERIFY(QTest::qWaitFor([&] { return Pause->isVisible() && Pause->width() >= Pause->sizeHint().width(); }));
        QVERIFY2(Stop->width() >= Stop->sizeHint().width(), qPrintable(Stop->text()));
        QVERIFY2(Pause->geometry().right() < Stop->x(), "Pause overlaps Stop");
        QVERIFY2(Stop->geometry().right() < Parts(Form).WebPanel->x(), "Stop overlaps the link");
        for (QToolButton* Button : {Pause, Stop}) {
            VERIFY_GLYPHS(Button->text(), Button->font());
            // Its word keeps a margin on each side, whatever the script.
            const int Room = Button->width() - Button->fontMetrics().horizontalAdvance(Button->text());
            QVERIFY2(Room >= 2 * 8, qPrintable(QStringLiteral("%1: %2 px around it").arg(Button->text()).arg(Room)));
        }

        // The progress text whole: which file of how many and the time left (or that the batch
        // is paused) never give way. Beside it the status line: whole, or what the converter
        // says shortened in its middle behind the whole file name; a long name may lose its
        // middle instead, keeping ten of its characters, what follows it whole or an ellipsis.
        // All of it clear of Pause.
        const QString Progress = FiguresText(Figures);
        const QString Drawn = Bar->DrawnProgressText();
        const QString Line = Bar->DrawnText(0);
        QVERIFY2(Drawn == Progress,
                 qPrintable(QStringLiteral("\"%1\" shows as \"%2\" beside \"%3\"").arg(Progress, Drawn, Line)));
        const QString Ellipsis(QChar(0x2026));
        // The name as the translation puts it ("IMG_0042.MOV : " in French).
        const QString NamePart = Status.left(Status.lastIndexOf(QStringLiteral(": ")) + 2);
        const QString KeptName = Line.left(Line.lastIndexOf(QStringLiteral(": "))).trimmed();
        QVERIFY(NamePart.startsWith(Name));
        if (Name == Clip)
            QVERIFY2(Line == Status || (Line.startsWith(NamePart) && Line.contains(Ellipsis)), qPrintable(Line));
        else
            QVERIFY2(Line.startsWith(NamePart)
                         || ((Line.endsWith(QStringLiteral(": ") + Ellipsis)
                              || Line.endsWith(Status.mid(Status.lastIndexOf(QStringLiteral(": ")))))
                             && KeptName.size() > 10
                             && Name.startsWith(KeptName.section(Ellipsis, 0, 0))
                             && Name.endsWith(KeptName.section(Ellipsis, -1))),
                     qPrintable(Line));
        const QFontMetrics Metrics = Bar->fontMetrics();
        const int Left = Bar->PanelRect(0).Left;
        QVERIFY2(Left + Metrics.horizontalAdvance(Line + QStringLiteral("  ") + Drawn) < Pause->x(),
                 qPrintable(Line + QStringLiteral(" | ") + Drawn));
        VERIFY_GLYPHS(Status, Bar->font());
        VERIFY_GLYPHS(Drawn, Bar->font());

        const QString Shots = qEnvironmentVariable("TAVRELO_TEST_SHOTS");
        if (!Shots.isEmpty()) {
            const QString Name = Language() + u'-' + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-');
            QVERIFY(Form.grab().save(QDir(Shots).filePath(Name + QStringLiteral(".png"))));
        }
        WriteFile(Fixture.Root.filePath("end"));
    }
};

QTEST_MAIN(TTextsFitTest)
#include "tst_textsfit.moc"
