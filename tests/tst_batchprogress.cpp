// The batch's progress figures: what FFmpeg's output tells of each row, the fraction done,
// "n of N" and the time left.
#include "batch/BatchProgress.h"
#include "converter/OutputParser.h"
#include "tests/support/TestSupport.h"

#include <QTest>
#include <map>

namespace {
// Feeds FFmpeg-like text through TOutputParser into TBatchProgress and checks the fraction done,
// the summary line and the time left that come out. Play turns a short script into calls on the
// progress object, and most tests run such a script on a fresh batch, then compare one figure.
// Elapsed time is passed in as a number of milliseconds, so no test waits or depends on a clock.
// The rounding of the time left is checked apart, on plain millisecond values.
const QString Dot = QStringLiteral(" \u00B7 ");

// Clock goes in unchecked, so "N/A" gives the line of an input whose length is unknown.
QString DurationLine(const QString& Clock)
{
    return "  Duration: " + Clock + ", start: 0.000000, bitrate: 1234 kb/s\n";
}

// Ends in a carriage return, as FFmpeg rewrites its progress line in place, while the duration
// line ends in a newline.
QString ProgressLine(const QString& Clock)
{
    return "frame=   50 fps=0.0 q=2.0 size=     256kB time=" + Clock + " bitrate=1048.6kbits/s speed=3.9x    \r";
}

// The hours are fixed at 00, so Seconds must stay below 3600: 65 gives "00:01:05.00".
QString Clock(int Seconds)
{
    return QStringLiteral("00:%1:%2.00").arg(Seconds / 60, 2, 10, QLatin1Char('0')).arg(Seconds % 60, 2, 10, QLatin1Char('0'));
}

// Plays a script of events on Progress, words apart: "s0" row 0 starts, "f0" it is finished,
// "x0" it ended without output,
// "d0=5" its converter writes a duration of 5 s, "n0" an unknown duration ("N/A"), "t0=2" a
// progress line at 2 s.
void Play(TBatchProgress& Progress, const QString& Script)
{
    // One parser for each row, kept between events, so that a "t" event still passes on the
    // duration an earlier "d" event gave.
    std::map<int, TOutputParser> Parsers;
    const auto Tell = [&](int Row, const QString& Text) {
        TOutputParser& Parser = Parsers[Row];
        Parser.ParseText(Text);
        Progress.RowFigures(Row, Parser.Duration(), Parser.Time());
    };
    // Skipping empty parts lets an empty script mean no events and lets a script part end in a
    // space before more is joined on.
    for (const QString& Event : Script.split(u' ', Qt::SkipEmptyParts)) {
        // The row is a single digit, so a script reaches rows 0 to 9, just enough for the batch of
        // 10 below.
        const int Row = Event.mid(1, 1).toInt();
        // Events without "=" give 0 here and don't use it.
        const int Seconds = Event.section(u'=', 1).toInt();
        switch (Event.at(0).unicode()) {
        // The parser goes too, or a restarted row would report its earlier run's duration and time
        // again.
        case u's': Progress.RowStarted(Row); Parsers.erase(Row); break;
        case u'f': Progress.RowFinished(Row); break;
        case u'x': Progress.RowFinished(Row, false); break;
        case u'd': Tell(Row, DurationLine(Clock(Seconds))); break;
        case u'n': Tell(Row, DurationLine("N/A")); break;
        case u't': Tell(Row, ProgressLine(Clock(Seconds))); break;
        // QFAIL leaves only Play; the calling test is marked failed but goes on to its own
        // comparison.
        default: QFAIL(qPrintable("unknown event " + Event));
        }
    }
}

}

class TBatchProgressTest : public QObject {
    Q_OBJECT
private slots:
    // Each row's output is read by its own parser, so rows running at once keep their lines.
    void RowsInterleavedKeepTheirOwnLines()
    {
        TBatchProgress Progress(2);
        TOutputParser Parsers[2];
        const auto Tell = [&](int Row, const QString& Text) {
            Parsers[Row].ParseText(Text);
            Progress.RowFigures(Row, Parsers[Row].Duration(), Parsers[Row].Time());
        };
        Progress.RowStarted(0);
        Progress.RowStarted(1);
        // Cut in the middle of a number: only "1" joined to the later "0.00" gives 10 s. A parser
        // shared by both rows would join row 0's piece to row 1's.
        Tell(0, "  Duration: 00:00:1");
        Tell(1, "  Duration: 00:00:2");
        Tell(0, "0.00, start: 0.000000\nframe= 1 size= 1kB time=00:00:0");
        Tell(1, "0.00, start: 0.000000\nframe= 1 size= 1kB time=00:00:1");
        Tell(1, "5.00 bitrate=1\r");
        Tell(0, "4.00 bitrate=1\r");
        QCOMPARE(Progress.Duration(0), std::optional<qint64>(10000));
        QCOMPARE(Progress.Duration(1), std::optional<qint64>(20000));
        QCOMPARE(Progress.Position(0), qint64(4000));
        QCOMPARE(Progress.Position(1), qint64(15000));
        // The mean over the rows: 4 s of 10 and 15 s of 20 give 0.575.
        QCOMPARE(Progress.Fraction(), (0.4 + 0.75) / 2);
    }

    void Fraction_data()
    {
        QTest::addColumn<QString>("Script");
        QTest::addColumn<double>("Fraction");
        // A batch of 4 rows.
        QTest::newRow("nothing started") << "" << 0.0;
        QTest::newRow("started, nothing written") << "s0" << 0.0;
        QTest::newRow("duration known, at its start") << "s0 d0=10" << 0.0;
        QTest::newRow("half of the first") << "s0 d0=10 t0=5" << 0.125;
        // 6 s of 4 is capped at one whole row, a quarter of the batch.
        QTest::newRow("a time past the duration counts the whole row") << "s0 d0=4 t0=6" << 0.25;
        QTest::newRow("unknown duration counts nothing while it runs") << "s0 n0 t0=5" << 0.0;
        QTest::newRow("no duration line counts nothing while it runs") << "s0 t0=5" << 0.0;
        QTest::newRow("unknown duration counts whole once finished") << "s0 n0 t0=5 f0" << 0.25;
        QTest::newRow("finished without any output") << "s0 f0" << 0.25;
        QTest::newRow("failed counts as done on the bar") << "s0 x0 s1 x1" << 0.5;
        // Two finished rows and 2 s of 8 make 2.25 rows of 4; row 1 counts whole although its
        // duration was never known.
        QTest::newRow("finished rows and a running one") << "s0 d0=10 t0=10 f0 s1 n1 f1 s2 d2=8 t2=2" << 2.25 / 4;
        QTest::newRow("two running at once") << "s0 s1 d0=10 d1=20 t1=5 t0=5" << 0.75 / 4;
        // Taking the late line would pull the row back to 1 s of 10.
        QTest::newRow("a finished row ignores late output") << "s0 d0=10 f0 t0=1" << 0.25;
        QTest::newRow("a restarted row starts again") << "s0 d0=10 t0=5 s0" << 0.0;
        QTest::newRow("every row finished") << "s0 f0 s1 f1 s2 f2 s3 f3" << 1.0;
    }
    void Fraction()
    {
        QFETCH(QString, Script);
        QFETCH(double, Fraction);
        TBatchProgress Progress(4);
        Play(Progress, Script);
        QCOMPARE(Progress.Fraction(), Fraction);
    }

    void SummaryText_data()
    {
        QTest::addColumn<QString>("Script");
        QTest::addColumn<int>("ShownRow");
        QTest::addColumn<qint64>("Elapsed");
        QTest::addColumn<QString>("Text");
        // A batch of 5 rows.
        QTest::newRow("first file, no estimate yet") << "s0" << 0 << qint64(10000) << "1 of 5";
        QTest::newRow("nothing done, however long") << "s0 d0=10 t0=0" << 0 << qint64(60000) << "1 of 5";
        // One millisecond short of the 3 s at which an estimate is already given in the time-left
        // cases below.
        QTest::newRow("too early to estimate") << "s0 d0=10 t0=5" << 0 << qint64(2999) << "1 of 5";
        // Half a row of 5 is a tenth; the other nine tenths take 9 × 6 s = 54 s, shown as 50 s.
        QTest::newRow("a tenth done in 6 s") << "s0 d0=10 t0=5" << 0 << qint64(6000) << "1 of 5" + Dot + "about 50 s left";
        QTest::newRow("half done in a minute") << "s0 f0 s1 f1 s2 d2=10 t2=5" << 2 << qint64(60000)
                                               << "3 of 5" + Dot + "about 1 min left";
        // One row of 5 took 20 min, so the other four take 80 min.
        QTest::newRow("a fifth done in 20 min, by files alone") << "s0 n0 f0" << 1 << qint64(20 * 60000)
                                                               << "2 of 5" + Dot + "about 1 h 20 min left";
        // The number follows ShownRow, not the count of finished rows: row 1 is finished, yet row
        // 0 is still shown.
        QTest::newRow("the shown row is the first not yet shown") << "s0 s1 f1" << 0 << qint64(1000) << "1 of 5";
        QTest::newRow("last file") << "s0 f0 s1 f1 s2 f2 s3 f3 s4" << 4 << qint64(4000)
                                   << "5 of 5" + Dot + "about 5 s left";
        // ShownRow equal to the row count means no row is left to show, and the text is empty.
        QTest::newRow("all done") << "s0 f0 s1 f1 s2 f2 s3 f3 s4 f4" << 5 << qint64(5000) << "";
    }
    void SummaryText()
    {
        QFETCH(QString, Script);
        QFETCH(int, ShownRow);
        QFETCH(qint64, Elapsed);
        QFETCH(QString, Text);
        TBatchProgress Progress(5);
        Play(Progress, Script);
        QCOMPARE(Progress.SummaryText(ShownRow, Elapsed), Text);
    }

    // Rows that end without output are no pace of the work: eight failing at once must not
    // make two long files look nearly done.
    void TimeLeftLeavesOutRowsWithoutOutput_data()
    {
        QTest::addColumn<QString>("Script");
        QTest::addColumn<qint64>("Elapsed");
        QTest::addColumn<qint64>("Left"); // -1: no estimate
        // A batch of 10 rows.
        const QString EightFailed = "s0 x0 s1 x1 s2 x2 s3 x3 s4 x4 s5 x5 s6 x6 s7 x7 ";
        // Only the two long rows count: 0.05 + 0.05 of 2 rows done in 3 s leaves 1.9 / 0.1 × 3 s =
        // 57 s. With the failures counted as done, it would be under 1 s.
        QTest::newRow("eight fail at once, two 60-s files side by side at 3 s")
            << EightFailed + "s8 s9 d8=60 d9=60 t8=3 t9=3" << qint64(3000) << qint64(57000);
        QTest::newRow("eight failed, nothing made yet") << EightFailed + "s8 s9 d8=60 d9=60" << qint64(5000)
                                                        << qint64(-1);
        // Nine rows count, those not yet started included: 1.5 done in 15 s leaves 7.5 / 1.5 × 15
        // s = 75 s.
        QTest::newRow("a failure among made files") << "s0 d0=10 t0=10 f0 s1 x1 s2 d2=10 t2=5" << qint64(15000)
                                                     << qint64(75000);
        QTest::newRow("every row without output but one running")
            << EightFailed + "s8 x8 s9 d9=10 t9=5" << qint64(5000) << qint64(5000);
    }
    void TimeLeftLeavesOutRowsWithoutOutput()
    {
        QFETCH(QString, Script);
        QFETCH(qint64, Elapsed);
        QFETCH(qint64, Left);
        TBatchProgress Progress(10);
        Play(Progress, Script);
        // A negative Left stands for an empty optional, which differs from an estimate of 0 ms.
        QCOMPARE(Progress.TimeLeft(Elapsed), Left < 0 ? std::nullopt : std::optional<qint64>(Left));
    }

    void TimeLeftIsCoarse_data()
    {
        QTest::addColumn<qint64>("Milliseconds");
        QTest::addColumn<QString>("Text");
        // 5 s is the least ever shown, even for nothing left.
        QTest::newRow("none") << qint64(0) << "about 5 s left";
        QTest::newRow("4.4 s") << qint64(4400) << "about 5 s left";
        QTest::newRow("5.6 s") << qint64(5600) << "about 10 s left";
        QTest::newRow("19 s") << qint64(19000) << "about 20 s left";
        QTest::newRow("24 s") << qint64(24000) << "about 20 s left";
        QTest::newRow("25 s") << qint64(25000) << "about 30 s left";
        QTest::newRow("54 s") << qint64(54000) << "about 50 s left";
        // Rounding to tens of seconds reaches 60 here, so the text changes to minutes.
        QTest::newRow("55 s") << qint64(55000) << "about 1 min left";
        QTest::newRow("89 s") << qint64(89000) << "about 1 min left";
        QTest::newRow("90 s") << qint64(90000) << "about 2 min left";
        QTest::newRow("9 min 29 s") << qint64(569000) << "about 9 min left";
        QTest::newRow("12 min") << qint64(12 * 60000) << "about 10 min left";
        // Steps of 5 min by now: 12 min goes down to 10, 13 up to 15.
        QTest::newRow("13 min") << qint64(13 * 60000) << "about 15 min left";
        QTest::newRow("58 min") << qint64(58 * 60000) << "about 1 h left";
        QTest::newRow("84 min") << qint64(84 * 60000) << "about 1 h 20 min left";
        // Past an hour the steps are 10 min and a half goes up, so 125 min becomes 130.
        QTest::newRow("125 min") << qint64(125 * 60000) << "about 2 h 10 min left";
        QTest::newRow("a day") << qint64(24 * 3600000LL) << "about 24 h left";
    }
    void TimeLeftIsCoarse()
    {
        QFETCH(qint64, Milliseconds);
        QFETCH(QString, Text);
        QCOMPARE(TimeLeftText(Milliseconds), Text);
    }

};

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TBatchProgressTest)
#include "tst_batchprogress.moc"
