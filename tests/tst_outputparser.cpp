// FFmpeg's output read as it comes from the converter's pipe: the size text of the status line,
// the input's duration, the time reached, and the last lines kept for a failure.
#include "converter/OutputParser.h"
#include "tests/support/TestSupport.h"

#include <QTemporaryDir>
#include <QTest>

namespace {
// The input's header line with Clock as its value. The two leading spaces and the closing line
// feed matter: the rows below show that a "Duration:" further into a line is ignored, and that a
// line counts only once its end has arrived.
QString DurationLine(const QString& Clock)
{
    return "  Duration: " + Clock + ", start: 0.000000, bitrate: 1234 kb/s\n";
}

// A status line as FFmpeg rewrites it in place, so it ends in a carriage return instead of a line
// feed. Frame count 50 and size 256kB are fixed and only the clock varies; the frame and size
// tests below rely on those two numbers.
QString ProgressLine(const QString& Clock)
{
    return "frame=   50 fps=0.0 q=2.0 size=     256kB time=" + Clock + " bitrate=1048.6kbits/s speed=3.9x    \r";
}

// What FFmpeg 5.1 wrote converting a 5-second MOV to WMV, from its input on.
const char* const CapturedConversion =
    "Input #0, mov,mp4,m4a,3gp,3g2,mj2, from '/tmp/x.mov':\n"
    "  Metadata:\n"
    "    major_brand     : qt  \n"
    "    minor_version   : 512\n"
    "    compatible_brands: qt  \n"
    "    encoder         : Lavf59.27.100\n"
    "  Duration: 00:00:05.00, start: 0.000000, bitrate: 117 kb/s\n"
    "  Stream #0:0[0x1]: Video: h264 (High 4:4:4 Predictive) (avc1 / 0x31637661), yuv444p(progressive), "
    "320x240 [SAR 1:1 DAR 4:3], 38 kb/s, 25 fps, 25 tbr, 12800 tbn (default)\n"
    "Stream mapping:\n"
    "  Stream #0:0 -> #0:0 (h264 (native) -> wmv2 (native))\n"
    "Press [q] to stop, [?] for help\n"
    "Output #0, asf, to '/tmp/x.wmv':\n"
    "  Metadata:\n"
    "    WM/EncodingSettings: Lavf59.27.100\n"
    "  Stream #0:0: Video: wmv2 (WMV2 / 0x32564D57), yuv420p(tv, progressive), 320x240 [SAR 1:1 DAR 4:3], "
    "q=2-31, 200 kb/s, 25 fps, 1k tbn (default)\n"
    "    Side data:\n"
    "      cpb: bitrate max/min/avg: 0/0/200000 buffer size: 0 vbv_delay: N/A\n"
    "frame=    1 fps=0.0 q=4.7 size=       7kB time=00:00:00.04 bitrate=1249.9kbits/s speed=  26x    \r"
    "frame=   61 fps=0.0 q=2.1 size=     160kB time=00:00:02.40 bitrate= 547.1kbits/s speed=4.79x    \r";
}

// Qt Test calls a slot once for each row that its _data partner adds, and QFETCH picks the row's
// values by column name, so the names and types must match in both. The slots build their own
// parsers, so no state passes from one row to the next.
class TOutputParserTest : public QObject {
    Q_OBJECT
private slots:
    void ClockText_data()
    {
        QTest::addColumn<QString>("Text");
        QTest::addColumn<qint64>("Milliseconds"); // -1: not a clock
        QTest::newRow("hundredths") << "00:00:05.00" << qint64(5000);
        // Hours, minutes and seconds all carry weight: 3600000 + 120000 + 3450 = 3723450.
        QTest::newRow("every part") << "01:02:03.45" << qint64(3723450);
        QTest::newRow("hours past 99") << "120:00:00.00" << qint64(432000000);
        // The digits after the dot are a decimal fraction, not a count of hundredths: ".5" is 500
        // ms.
        QTest::newRow("one decimal") << "00:00:01.5" << qint64(1500);
        // Digits beyond the millisecond are dropped: 1.123456 s gives 1123.
        QTest::newRow("microseconds") << "00:00:01.123456" << qint64(1123);
        QTest::newRow("no fraction") << "00:00:07" << qint64(7000);
        // The sign applies to the whole clock, though the hours after it are zero. A negative
        // clock is a valid result, distinct from text that is no clock at all.
        QTest::newRow("negative") << "-00:00:00.02" << qint64(-20);
        QTest::newRow("N/A") << "N/A" << qint64(-1);
        QTest::newRow("empty") << "" << qint64(-1);
        QTest::newRow("minutes and seconds only") << "05:00.00" << qint64(-1);
        QTest::newRow("60 minutes") << "00:60:00.00" << qint64(-1);
        QTest::newRow("a dot and no digits") << "00:00:05." << qint64(-1);
        QTest::newRow("something after it") << "00:00:05.00x" << qint64(-1);
    }
    void ClockText()
    {
        QFETCH(QString, Text);
        QFETCH(qint64, Milliseconds);
        // An empty result becomes -1 to fit the column. A row expecting a clock of exactly -1 ms
        // could not be told from a rejected text, so no row uses one.
        QCOMPARE(ParseClockText(Text).value_or(-1), Milliseconds);
    }

    void ReadsDurationAndTime_data()
    {
        QTest::addColumn<QStringList>("Pieces");
        QTest::addColumn<qint64>("Duration"); // -1: unknown
        QTest::addColumn<qint64>("Position");
        const QString Progress2 = ProgressLine("00:00:02.00");
        // Duration and Position are both milliseconds. Position starts at 0 rather than unknown,
        // so rows without a usable time expect 0 there.
        QTest::newRow("whole lines") << QStringList{DurationLine("00:00:05.00"), Progress2} << qint64(5000) << qint64(2000);
        QTest::newRow("nothing yet") << QStringList{"ffmpeg version 5.1\n"} << qint64(-1) << qint64(0);
        // The cuts fall inside the word "Duration" and inside the start value, so the parser must
        // join pieces before it looks for a key. 1 min 5.5 s is 65500.
        QTest::newRow("duration split over pieces")
            << QStringList{"Input #0, mov\n  Dura", "tion: 00:01:05.50, start: 0.0", "00000, bitrate: 1 kb/s\n"}
            << qint64(65500) << qint64(0);
        // The first 50 characters end just after "time=00:", so the clock itself is torn in two.
        QTest::newRow("time split in its value") << QStringList{Progress2.left(50), Progress2.mid(50)} << qint64(-1)
                                                 << qint64(2000);
        // The carriage return that ends the line opens the next piece, and the text after it
        // already begins another line.
        QTest::newRow("line end in the next piece") << QStringList{Progress2.chopped(1), "\rframe="} << qint64(-1)
                                                    << qint64(2000);
        // The same line without its carriage return. Reading it early could take a clock whose
        // last digits are still to come.
        QTest::newRow("a line not ended is not read yet") << QStringList{Progress2.chopped(1)} << qint64(-1)
                                                          << qint64(0);
        QTest::newRow("several lines in a piece, the last counts")
            << QStringList{DurationLine("00:00:09.00") + ProgressLine("00:00:01.00") + ProgressLine("00:00:03.00")
                           + ProgressLine("00:00:04.50")}
            << qint64(9000) << qint64(4500);
        QTest::newRow("hours") << QStringList{DurationLine("01:30:00.00"), ProgressLine("01:00:00.00")}
                               << qint64(5400000) << qint64(3600000);
        QTest::newRow("duration N/A") << QStringList{DurationLine("N/A"), Progress2} << qint64(-1) << qint64(2000);
        // A duration of zero counts as unknown, which spares callers a total of 0.
        QTest::newRow("duration zero") << QStringList{DurationLine("00:00:00.00")} << qint64(-1) << qint64(0);
        QTest::newRow("time N/A") << QStringList{DurationLine("00:00:05.00"), ProgressLine("N/A")} << qint64(5000)
                                  << qint64(0);
        // The negative time replaces the earlier 2000 with 0. Were it merely ignored, Position
        // would still be 2000.
        QTest::newRow("negative time") << QStringList{Progress2, ProgressLine("-00:00:00.02")} << qint64(-1) << qint64(0);
        QTest::newRow("audio only, no frame count")
            << QStringList{"size=     256kB time=00:00:02.00 bitrate=1048.6kbits/s speed=3.9x    \r"} << qint64(-1)
            << qint64(2000);
        QTest::newRow("a later duration does not override the input's")
            << QStringList{DurationLine("00:00:05.00"), DurationLine("00:00:09.00")} << qint64(5000) << qint64(0);
        // The first "Duration:" line settles the matter even when its value is N/A; the 9 seconds
        // that follow are not taken in its place.
        QTest::newRow("an unknown first duration stays unknown")
            << QStringList{DurationLine("N/A"), DurationLine("00:00:09.00")} << qint64(-1) << qint64(0);
        // A progress line closes the header, so a duration that comes after it is not read.
        QTest::newRow("no duration read once converting")
            << QStringList{Progress2, DurationLine("00:00:09.00")} << qint64(-1) << qint64(2000);
        QTest::newRow("a metadata value is not the duration")
            << QStringList{"    comment         : Duration: 00:00:09.00\n" + DurationLine("00:00:05.00")} << qint64(5000)
            << qint64(0);
        QTest::newRow("time= in metadata is not progress")
            << QStringList{"    comment         : time=00:00:09.00\n"} << qint64(-1) << qint64(0);
        // There is no line end after the 5000 characters, so the second piece still belongs to the
        // same line. An overlong line must be skipped up to its end; starting afresh in the middle
        // would report 9000.
        QTest::newRow("an endless line is not read")
            << QStringList{QString(5000, u'x'), " size= 1kB time=00:00:09.00 \r"} << qint64(-1) << qint64(0);
        // The lambda is called on the spot to build the pieces. mid() returns whatever is left
        // when fewer than 1024 characters remain, so the last piece may be shorter.
        QTest::newRow("real FFmpeg 5.1 output in 1 KiB pieces") << [] {
            QStringList Pieces;
            const QString Text = QString::fromUtf8(CapturedConversion);
            for (qsizetype At = 0; At < Text.size(); At += 1024)
                Pieces << Text.mid(At, 1024);
            return Pieces;
        }() << qint64(5000) << qint64(2400);
    }
    void ReadsDurationAndTime()
    {
        QFETCH(QStringList, Pieces);
        QFETCH(qint64, Duration);
        QFETCH(qint64, Position);
        TOutputParser Parser;
        for (const QString& Piece : Pieces)
            Parser.ParseText(Piece);
        QCOMPARE(Parser.Duration().value_or(-1), Duration);
        QCOMPARE(Parser.Time(), Position);
    }

    // The frames handed to the encoder: libx264 holds some back before it tells a time.
    void FramesHandedToTheEncoder_data()
    {
        QTest::addColumn<QStringList>("Pieces");
        QTest::addColumn<qint64>("Frames");
        QTest::addColumn<qint64>("Position");
        QTest::newRow("nothing yet") << QStringList{"ffmpeg version 5.1\n"} << qint64(0) << qint64(0);
        QTest::newRow("a progress line") << QStringList{ProgressLine("00:00:02.00")} << qint64(50) << qint64(2000);
        // The time stands at zero while 120 frames have already gone in, so the frame count is the
        // only sign of progress here.
        QTest::newRow("libx264 looking ahead")
            << QStringList{"frame=  120 fps=0.0 q=0.0 size=       0kB time=00:00:00.00 bitrate=N/A speed=   0x    \r"}
            << qint64(120) << qint64(0);
        // The count is FFmpeg's running total, so the later value replaces the earlier: 75, not 50
        // + 75.
        QTest::newRow("the last line counts") << QStringList{ProgressLine("00:00:01.00"),
                                                             "frame=  75 fps=50 q=2.0 size= 300kB time=00:00:03.00 \r"}
                                              << qint64(75) << qint64(3000);
        QTest::newRow("audio only, no frame count")
            << QStringList{"size=     256kB time=00:00:02.00 bitrate=1048.6kbits/s speed=3.9x    \r"} << qint64(0)
            << qint64(2000);
        QTest::newRow("frame= in metadata is not progress") << QStringList{"    comment         : frame=99\n"} << qint64(0)
                                                            << qint64(0);
    }
    void FramesHandedToTheEncoder()
    {
        QFETCH(QStringList, Pieces);
        QFETCH(qint64, Frames);
        QFETCH(qint64, Position);
        TOutputParser Parser;
        for (const QString& Piece : Pieces)
            Parser.ParseText(Piece);
        QCOMPARE(Parser.Frames(), Frames);
        QCOMPARE(Parser.Time(), Position);
    }

    // The status line shows the size of the last chunk read, and nothing new from a chunk
    // without one.
    void SizeTextOfTheLastChunk_data()
    {
        QTest::addColumn<QStringList>("Chunks");
        QTest::addColumn<QString>("Size"); // null: none
        // The unit is rewritten on the way: "256kB" in the output becomes "256KB" in the text.
        QTest::newRow("one progress line") << QStringList{ProgressLine("00:00:01.00")} << "256KB";
        // A null QString expects no size text at all, which differs from an empty one. The 256KB
        // of the first chunk must not linger after the second.
        QTest::newRow("the last chunk has none") << QStringList{ProgressLine("00:00:01.00"), "[asf] warning\n"}
                                                 << QString();
        QTest::newRow("the later of two") << QStringList{ProgressLine("00:00:01.00"), "size= 300kB time=00:00:02.00\r"}
                                          << "300KB";
        QTest::newRow("nothing but the header") << QStringList{"ffmpeg version 5.1\n"} << QString();
    }
    void SizeTextOfTheLastChunk()
    {
        QFETCH(QStringList, Chunks);
        QFETCH(QString, Size);
        TOutputParser Parser;
        for (const QString& Chunk : Chunks)
            Parser.ParseChunk(Chunk.toUtf8());
        // Presence is compared first. QCOMPARE leaves the function on a mismatch, so the
        // dereference below is reached only with a value there.
        QCOMPARE(Parser.SizeText().has_value(), !Size.isNull());
        if (!Size.isNull())
            QCOMPARE(*Parser.SizeText(), Size);
    }

    // The reason for a failure is among the last lines; what went before is let go.
    void KeepsTheLastLines_data()
    {
        QTest::addColumn<QByteArrayList>("Chunks");
        QTest::addColumn<QStringList>("Lines");
        // "\r\n" must not produce an empty line between the error and the message after it, and
        // progress lines ended by "\r" are kept as lines of their own.
        QTest::newRow("an error after progress")
            << QByteArrayList{"Input #0\n", "size=1kB time=00:00:01.00\r",
                              "Error while decoding stream #0:0\r\nConversion failed!\n"}
            << QStringList{"Input #0", "size=1kB time=00:00:01.00", "Error while decoding stream #0:0", "Conversion failed!"};
        QTest::newRow("a line split over chunks, not ended")
            << QByteArrayList{"Conver", "sion failed!"} << QStringList{"Conversion failed!"};
        // The length 11 is given because a QByteArray built from the bare literal would stop at
        // the zero byte and the row would test nothing.
        QTest::newRow("text up to a zero byte only") << QByteArrayList{QByteArray("kept\n\0lost\n", 11)}
                                                     << QStringList{"kept"};
        // The expected text goes through Qt's own decoder, so the row holds for whatever
        // replacement characters that produces.
        QTest::newRow("invalid UTF-8 replaced")
            << QByteArrayList{"bad \xff\xfe byte\n"} << QStringList{QString::fromUtf8("bad \xff\xfe byte")};
        // Two characters are torn: the two bytes of é between the first and second chunk, the four
        // bytes of the emoji between the second and third. The decoder must carry the unfinished
        // bytes over.
        QTest::newRow("a character split between chunks")
            << QByteArrayList{"caf\xc3", "\xa9 \xf0\x9f", "\x8e\xac\n"} << QStringList{QStringLiteral("caf\u00e9 \U0001F3AC")};
        // The escape character is replaced, but the tab stays.
        QTest::newRow("control characters replaced") << QByteArrayList{"a\x1B[0m\tb\n"}
                                                     << QStringList{QString("a\uFFFD[0m\tb")};
        constexpr qsizetype Limit = TOutputParser::TailLimit;
        // With "\nlast" added the text exceeds the limit by five characters, so the long line
        // loses its beginning. The remaining fragment is dropped rather than shown as if it were a
        // line.
        QTest::newRow("the line cut by the limit goes")
            << QByteArrayList{QByteArray(Limit, 'x'), "\nlast"} << QStringList{"last"};
        QTest::newRow("one big chunk, cut mid-line")
            << QByteArrayList{QByteArray(3 * Limit, 'x') + "\nlast\n"} << QStringList{"last"};
        // The second chunk is exactly Limit characters long, 6 letters and Limit - 6 spaces, so
        // the cut falls right after "first\n". A line left whole must survive, and its trailing
        // spaces are trimmed.
        QTest::newRow("a big chunk that starts a line keeps it")
            << QByteArrayList{"first\n", "second" + QByteArray(Limit - 6, ' ')} << QStringList{"second"};
        // Eight bytes a chunk and three times the limit in all: the cut falls on a line boundary,
        // so the last Limit / 8 lines remain complete. This needs a limit divisible by eight.
        QTest::newRow("many small chunks past the limit")
            << QByteArrayList(3 * Limit / 8, "1234567\n") << QStringList(Limit / 8, "1234567");
        // More than 70,000 characters of progress. The exact number of lines kept is left open:
        // the empty list tells the test to check bounds instead of comparing lines.
        QByteArrayList Flood;
        for (int Line = 0; Line < 2000; ++Line)
            Flood << "frame= " + QByteArray::number(Line) + " size= 1kB time=00:00:01.00\r";
        Flood << "Conversion failed!\n";
        QTest::newRow("a long run keeps its end") << Flood << QStringList();
    }
    void KeepsTheLastLines()
    {
        QFETCH(QByteArrayList, Chunks);
        QFETCH(QStringList, Lines);
        TOutputParser Parser;
        for (const QByteArray& Chunk : Chunks)
            Parser.ParseChunk(Chunk);
        const QStringList Kept = Parser.LastLines();
        if (Lines.isEmpty()) {
            // Bounded: a few KB, the newest kept.
            QVERIFY(Kept.size() > 10);
            // The size check just above also protects this access and the one to the line before
            // it, which would be invalid on a shorter list.
            QCOMPARE(Kept.constLast(), QStringLiteral("Conversion failed!"));
            QCOMPARE(Kept.at(Kept.size() - 2), QStringLiteral("frame= 1999 size= 1kB time=00:00:01.00"));
            QVERIFY(Kept.join(u'\n').size() <= 4096);
        } else {
            QCOMPARE(Kept, Lines);
        }
    }

    // A tail cut in the middle of a surrogate pair would leave half a character.
    void TheTailNeverHoldsHalfACharacter()
    {
        // The text has no line end, so what is left after a cut must be kept, although it is only
        // part of a line.
        TOutputParser Parser;
        QString Text;
        for (int Count = 0; Count < 3000; ++Count)
            Text += QStringLiteral("\U0001F3AC");
        // Dropping the first UTF-16 unit leaves 5999, starting with half a pair. The single "x"
        // then moves the end by one, so a cut at a fixed distance from the end falls between pairs
        // in one call and inside a pair in the other, whether that distance is odd or even.
        Parser.ParseText(Text.mid(1));
        Parser.ParseText(QStringLiteral("x"));
        const QString Kept = Parser.LastLines().join(QString());
        // front() is not allowed on an empty string, so this check has to come first.
        QVERIFY(!Kept.isEmpty());
        QVERIFY(!Kept.front().isLowSurrogate());
        QVERIFY(Kept.isValidUtf16());
    }
    // Real FFmpeg output of an input whose comment ends inside a character ("\xc3"), split at
    // every byte and byte by byte: however the pipe's reads fall, the parser reads the same,
    // the "Duration:" line after the comment included.
    void SplitAnywhere()
    {
        // The macro is a string literal joined directly to the file name, so it must end with a
        // path separator.
        QFile File(QStringLiteral(TAVRELO_TEST_DATA "ffmpeg-invalid-title.txt"));
        QVERIFY(File.open(QIODevice::ReadOnly));
        const QByteArray Output = File.readAll();
        // Guards the data file: an editor that re-encoded the stray byte would leave the test
        // passing without its hard case. The byte opens a two-byte character, but a line feed
        // follows, which must still end the line.
        QVERIFY(Output.contains("bad \xc3\n  Duration: 00:00:02.00"));
        // Flattens the parser's state into one list so that two parsers compare in one step. The
        // size text is absent, since it follows the last chunk alone and therefore changes with
        // the split.
        const auto Read = [](const TOutputParser& Parser) {
            return QStringList{Parser.Duration() ? QString::number(*Parser.Duration()) : QStringLiteral("none"),
                               QString::number(Parser.Time()), QString::number(Parser.Frames()),
                               Parser.Converting() ? QStringLiteral("converting") : QStringLiteral("not converting")} +
                   Parser.LastLines();
        };
        TOutputParser Whole;
        Whole.ParseChunk(Output);
        // Fixed values for the unsplit run; without them the comparisons below would also pass if
        // all the parsers were wrong in the same way.
        QCOMPARE(Whole.Duration(), std::optional<qint64>(2000));
        QCOMPARE(Whole.Time(), qint64(1960));
        const QStringList Expected = Read(Whole);
        // Starts at 1 and stops before the size, so neither part is empty. The whole output is
        // parsed again for each position, so the cost grows with the square of the file's length.
        for (qsizetype At = 1; At < Output.size(); ++At) {
            TOutputParser Split;
            Split.ParseChunk(QByteArrayView(Output).first(At));
            Split.ParseChunk(QByteArrayView(Output).sliced(At));
            QVERIFY2(Read(Split) == Expected, qPrintable(QStringLiteral("split at byte %1").arg(At)));
        }
        // The extreme case: a multi-byte character or a line end is never complete within one
        // chunk of a single byte unless it is one byte long.
        TOutputParser Bytes;
        for (qsizetype At = 0; At < Output.size(); ++At)
            Bytes.ParseChunk(QByteArrayView(Output).sliced(At, 1));
        QCOMPARE(Read(Bytes), Expected);
    }

    // The distribution's FFmpeg, read as the batch reads it: in 1 KiB pieces.
    void FollowsARealConversion()
    {
        QTemporaryDir Folder;
        const QString Input = Folder.filePath("clip.mov");
        // Makes its own input, five seconds of test picture and tone, so no sample clip is needed.
        // The folder and both clips are removed when Folder goes out of scope.
        TRunResult Made = RunProgram(FfmpegPath(), {"-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
                                                    "testsrc=duration=5:size=320x240:rate=25", "-f", "lavfi", "-i",
                                                    "sine=duration=5", "-shortest", Input});
        QCOMPARE(Made.ExitCode, 0);
        // No "-loglevel error" here, unlike above: the parser needs the header and the progress
        // lines. "-nostdin" keeps FFmpeg from waiting for or reading keys.
        TRunResult Converted = RunProgram(FfmpegPath(), {"-nostdin", "-i", Input, "-y", "-f", "asf", "-vcodec", "wmv2",
                                                         "-acodec", "wmav2", Folder.filePath("clip.wmv")});
        QCOMPARE(Converted.ExitCode, 0);
        // Separates an FFmpeg that printed no progress from a parser that failed to read it.
        QVERIFY2(Converted.Output.contains("time="), qPrintable(Converted.Output));

        TOutputParser Parser;
        const QByteArray Output = Converted.Output.toUtf8();
        // sliced() requires the range to lie within the data, hence the qMin: 2500 bytes would
        // give pieces of 1024, 1024 and 452.
        for (qsizetype At = 0; At < Output.size(); At += 1024)
            Parser.ParseChunk(QByteArrayView(Output).sliced(At, qMin<qsizetype>(1024, Output.size() - At)));
        QCOMPARE(Parser.Duration(), std::optional<qint64>(5000));
        // A range instead of an exact value, as the last time reported depends on the encoder and
        // on the FFmpeg installed; it must come close to the end without passing the duration.
        QVERIFY2(Parser.Time() > 4500 && Parser.Time() <= 5000, qPrintable(QString::number(Parser.Time())));
        QVERIFY(Parser.SizeText().has_value());
        // FFmpeg's closing summary starts with "video:" and follows the last progress line, so it
        // must be the newest line kept. The emptiness test comes first because constLast() needs
        // an element.
        QVERIFY2(!Parser.LastLines().isEmpty() && Parser.LastLines().constLast().startsWith("video:"),
                 qPrintable(Parser.LastLines().join(u'\n')));
    }
};

// Runs without a GUI application, so no display is needed. The .moc include has to follow the
// class, because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TOutputParserTest)
#include "tst_outputparser.moc"
