// The status bar's batch progress: panel 0's fill, the progress text beside the status line
// and what gives way when the panel is narrow, and text drawn on one line.
#include "app/StatusBar.h"
#include "tests/support/WindowSupport.h"

#include <QImage>
#include <QTest>
#include <cmath>

namespace {
// Joined with "clip.mov", Tail gives this same status line, so the rows that pass a name build a
// text of this shape.
const QString ShortStatus = QStringLiteral("clip.mov: decoding video 1234KB");
// 196 letters and the 4 of the extension make 200 characters, far more than panel 0 holds at the
// widths tested, so this name has to be shortened.
const QString LongName = QString(196, u'v') + QStringLiteral(".mov");
const QString Tail = QStringLiteral(": decoding video 1234KB");
// Two parts joined by a middle dot. The bar may draw the whole text or one part alone, which is
// what the Shown column tells apart.
const QString Extra = QStringLiteral("2 of 5 \u00B7 about 1 min left");

// A status bar as the window lays it out: panel 0 takes the width less the link's 150.
struct TBar : TStatusBar {
    // At the default width of 522, panel 0 gets 522 - 150 = 372 pixels and the link's panel the
    // rest. Panel 0 has to be added first, since the tests reach it by index 0.
    explicit TBar(int Width = 522)
    {
        setFixedHeight(19);
        AddPanel(Width - 150, Qt::AlignLeft);
        AddPanel(150, Qt::AlignHCenter);
        resize(Width, 19);
    }
    // The room a text has in panel 0: the panel's inner width less 4 pixels. Tests compare it with
    // summed text widths from Advance, which measures in the bar's own font.
    int TextWidth() const
    {
        const TPanelRect Inner = PanelRect(0);
        return Inner.Right - Inner.Left - 4;
    }
    int Advance(const QString& Text) const { return fontMetrics().horizontalAdvance(Text); }
};

// A colour's relative luminance, as contrast ratios are reckoned.
double Luminance(const QColor& Colour)
{
    // Undoes the sRGB curve, which is a straight line for very dark values and a power above them.
    // Black gives 0 and white 1, so the two have a contrast of (1 + 0.05) / (0 + 0.05) = 21.
    const auto Linear = [](double Value) {
        return Value <= 0.04045 ? Value / 12.92 : std::pow((Value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * Linear(Colour.redF()) + 0.7152 * Linear(Colour.greenF()) + 0.0722 * Linear(Colour.blueF());
}
}

class TStatusBarTest : public QObject {
    Q_OBJECT
private slots:
    void FillFollowsTheFraction_data()
    {
        QTest::addColumn<double>("Fraction");
        QTest::addColumn<double>("Filled");
        QTest::newRow("none") << 0.0 << 0.0;
        QTest::newRow("40 %") << 0.4 << 0.4;
        QTest::newRow("all") << 1.0 << 1.0;
        // A fraction outside 0 to 1 is held to the nearer end: 1.5 fills the panel and no more,
        // and -0.2 fills nothing.
        QTest::newRow("past the end") << 1.5 << 1.0;
        QTest::newRow("below nothing") << -0.2 << 0.0;
    }
    void FillFollowsTheFraction()
    {
        QFETCH(double, Fraction);
        QFETCH(double, Filled);
        TBar Bar;
        Bar.SetProgress(Fraction);
        const TStatusBar::TPanelRect Inner = Bar.PanelRect(0);
        // The fill ends on a whole pixel, rounded to the nearest: 0.4 of an inner width of 368
        // would be 147.2, so 147. The rectangle compared next must match in position and height
        // too, even when its width is 0.
        const int Width = qRound(Filled * (Inner.Right - Inner.Left));
        QCOMPARE(Bar.ProgressRect(), QRect(Inner.Left, Inner.Top, Width, Inner.Bottom - Inner.Top));

        // Drawn: the fill's colour up to its end, the bar's own after it.
        const QImage Drawn = Bar.grab().toImage();
        const QRgb Window = Bar.palette().color(QPalette::Window).rgb();
        // One row below the inner top edge. The bar has no text here, so the pixels read in this
        // row show only the fill or the background.
        const int Row = Inner.Top + 1;
        if (Width > 0) {
            // The first pixel must differ from the background, and the last filled one, at Left +
            // Width - 1, must match the first. With a width of 0 there is no such pixel, hence the
            // condition.
            QVERIFY(Drawn.pixel(Inner.Left, Row) != Window);
            QCOMPARE(Drawn.pixel(Inner.Left + Width - 1, Row), Drawn.pixel(Inner.Left, Row));
        }
        // The pixel just after the fill is read only when the fill stops short of the inner edge;
        // on a full panel it would lie outside the inner area.
        if (Width < Inner.Right - Inner.Left)
            QCOMPARE(Drawn.pixel(Inner.Left + Width, Row), Window);
    }

    void ClearedProgressDoesNotFill()
    {
        TBar Bar;
        const QImage Before = Bar.grab().toImage();
        Bar.SetProgress(0.6);
        // Shows that the fill changes the picture at all. Without this, the last comparison would
        // also hold for a bar that draws no progress.
        QVERIFY(Bar.grab().toImage() != Before);
        Bar.ClearProgress();
        QCOMPARE(Bar.Progress(), std::nullopt);
        QVERIFY(Bar.ProgressRect().isEmpty());
        QCOMPARE(Bar.grab().toImage(), Before);
    }

    // The fill lies under the status line and its progress text, never over them.
    void TheTextIsDrawnOverTheFill_data()
    {
        QTest::addColumn<double>("Fraction");
        QTest::newRow("part filled") << 0.5;
        QTest::newRow("all filled") << 1.0;
    }
    void TheTextIsDrawnOverTheFill()
    {
        QFETCH(double, Fraction);
        TBar Bar;
        Bar.SetProgress(Fraction);
        // Taken with the fill but before any text is set, so that what differs in the later
        // picture comes from the text alone.
        const QImage Bare = Bar.grab().toImage();
        Bar.SetPanelText(0, ShortStatus);
        Bar.SetProgressText(Extra);
        const QImage Written = Bar.grab().toImage();
        // Inside the filled part: the text's own pixels show.
        const QRect Filled = Bar.ProgressRect();
        QVERIFY(!Filled.isEmpty());
        QVERIFY(Written.copy(Filled) != Bare.copy(Filled));
        // The corner of the fill, which the text does not reach, keeps its colour: writing over
        // the fill must not wipe it out.
        QCOMPARE(Written.pixel(Filled.topLeft()), Bare.pixel(Filled.topLeft()));
    }

    void FillKeepsTheTextReadable()
    {
        TBar Bar;
        Bar.SetProgress(1);
        // No text is set, so this pixel is the plain fill colour, read from the drawn bar and not
        // from the code that picks it.
        const QColor Fill = Bar.grab().toImage().pixelColor(Bar.PanelRect(0).Left, Bar.PanelRect(0).Top + 1);
        const QColor Text = Bar.palette().color(QPalette::WindowText);
        // The contrast that small text needs to read easily (WCAG's 7:1).
        const double Lighter = qMax(Luminance(Fill), Luminance(Text));
        const double Darker = qMin(Luminance(Fill), Luminance(Text));
        QVERIFY2((Lighter + 0.05) / (Darker + 0.05) >= 7,
                 qPrintable(QStringLiteral("fill %1, text %2").arg(Fill.name(), Text.name())));
    }

    // The progress text (which file of how many, the time left) stays whole beside the status
    // line: what the converter says gives way first, in its middle, then the file name in its
    // middle; only a panel without room for ten of the name's characters drops a part of it.
    void ProgressTextBesideTheStatusLine_data()
    {
        QTest::addColumn<int>("Width");
        QTest::addColumn<QString>("Name");
        QTest::addColumn<QString>("Shown"); // the part of the progress text drawn
        QTest::addColumn<QString>("Status"); // whole, size shortened, name shortened
        const QString TimeLeft = QStringLiteral("about 1 min left");
        const QString File = QStringLiteral("2 of 5");
        const QString Middle = QStringLiteral("Holiday_Lisbon_to_Faro.mov");
        QTest::newRow("room for both") << 522 << "clip.mov" << Extra << "whole";
        QTest::newRow("a name of some length: the size text gives way") << 560 << Middle << Extra << "size shortened";
        QTest::newRow("narrow, a short name: the size text gives way") << 420 << "clip.mov" << Extra << "size shortened";
        QTest::newRow("a long name shortened beside it") << 640 << LongName << Extra << "name shortened";
        QTest::newRow("a long name at the default width") << 522 << LongName << Extra << "name shortened";
        QTest::newRow("no status line") << 522 << "" << Extra << "whole";
        QTest::newRow("too narrow for the whole: the time left") << 380 << LongName << TimeLeft << "name shortened";
        QTest::newRow("narrower: which file of how many") << 330 << LongName << File << "name shortened";
        QTest::newRow("narrower than the progress text") << 250 << "" << File << "whole";
        QTest::newRow("narrower than any part of it") << 60 << "" << "" << "whole";
    }
    void ProgressTextBesideTheStatusLine()
    {
        QFETCH(int, Width);
        QFETCH(QString, Name);
        QFETCH(QString, Shown);
        QFETCH(QString, Status);
        TBar Bar(Width);
        const QString Line = Name.isEmpty() ? QString() : Name + Tail;
        Bar.SetPanelText(0, Line);
        const QString Alone = Bar.DrawnText(0);
        Bar.SetProgressText(Extra);
        const QString Drawn = Bar.DrawnText(0);
        QCOMPARE(Bar.ProgressText(), Extra);
        QCOMPARE(Bar.DrawnProgressText(), Shown);
        if (Shown.isEmpty()) {
            // The progress text gives way first: the status line is drawn as it is without it.
            QCOMPARE(Drawn, Alone);
            return;
        }
        QVERIFY2(Bar.Advance(Drawn) + Bar.Advance(Shown) < Bar.TextWidth(), qPrintable(Drawn));
        if (Status == "whole") {
            QCOMPARE(Drawn, Line);
        } else if (Status == "size shortened") {
            // The name whole, what follows it shortened in its middle.
            QVERIFY2(Drawn.startsWith(Name + ": ") && Drawn.contains(QChar(0x2026)) && Drawn != Line, qPrintable(Drawn));
            QVERIFY2(Drawn.endsWith("KB") || Drawn.endsWith(QChar(0x2026)), qPrintable(Drawn));
        } else {
            // A name too long to stay whole loses its middle, keeping its start, its extension and
            // ten characters at least; what the converter says follows whole, or as an ellipsis.
            const bool TailWhole = Drawn.endsWith(Tail);
            QVERIFY2(TailWhole || Drawn.endsWith(QStringLiteral(": \u2026")), qPrintable(Drawn));
            const QString Kept = Drawn.chopped(TailWhole ? Tail.size() : 3);
            QVERIFY2(Kept.startsWith("vvvv") && Kept.endsWith(".mov") && Kept.contains(QChar(0x2026)) && Kept.size() > 10,
                     qPrintable(Drawn));
        }
    }

    void DrawnOnOneLine_data()
    {
        QTest::addColumn<QString>("Text");
        QTest::addColumn<QString>("Drawn");
        QTest::newRow("newline") << "clip.mov: decoding video 12KB\n" << "clip.mov: decoding video 12KB ";
        QTest::newRow("carriage return") << "clip.mov: decoding\rvideo 12KB" << "clip.mov: decoding video 12KB";
        // Each character is replaced by one space and runs are not merged: carriage return,
        // newline and tab give three spaces.
        QTest::newRow("both, and a tab") << "a.mov:\r\n\tb" << "a.mov:   b";
        QTest::newRow("line separator") << QStringLiteral("a\u2028b") << "a b";
    }
    void DrawnOnOneLine()
    {
        QFETCH(QString, Text);
        QFETCH(QString, Drawn);
        TBar Bar;
        Bar.SetPanelText(0, Text);
        QCOMPARE(Bar.DrawnText(0), Drawn);
        // The status line is emptied first, so the progress text has the panel to itself and is
        // not dropped for want of room. Both texts must follow the same one-line rule.
        Bar.SetPanelText(0, QString());
        Bar.SetProgressText(Text);
        QCOMPARE(Bar.DrawnProgressText(), Drawn);
    }
};

QTEST_MAIN(TStatusBarTest)
#include "tst_statusbar.moc"
