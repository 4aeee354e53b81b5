// Why a converter failed: the last lines it wrote, kept within a few KB whatever it writes, and
// the one line of them that tells the user most.
#include "converter/FailureReason.h"
#include "converter/OutputParser.h"
#include "tests/support/TestSupport.h"

#include <QFileInfo>
#include <QTest>

// The slots share their names with the functions they test, so the calls need the leading "::";
// without it the name would find the slot itself.
class TFailureReason : public QObject {
    Q_OBJECT
private slots:
    void MostTellingLine_data()
    {
        QTest::addColumn<QStringList>("Lines");
        QTest::addColumn<QString>("Line");
        const QString Progress = "frame=   48 fps=0.0 q=4.0 size=     256kB time=00:00:01.92 bitrate=1092.3kbits/s";
        // Two lines name the system's reason and the later one wins. "Error muxing a packet" has
        // an error word but no such reason, and the progress and "Conversion failed!" after it are
        // passed over, so simply taking the last line would not do.
        QTest::newRow("disk full: the last line naming the system's reason")
            << QStringList{"Input #0, mov,mp4,m4a,3gp,3g2,mj2, from '/in/clip.mov':", Progress,
                           "av_interleaved_write_frame(): No space left on device",
                           "[out#0/asf @ 0x55d7c3a0] Error muxing a packet",
                           "Error writing trailer of /out/clip.wmv: No space left on device", Progress,
                           "Conversion failed!"}
            << "Error writing trailer of /out/clip.wmv: No space left on device";
        // The first line wins although a later one also starts with "Error opening output": only
        // the first says why. Its bracketed prefix is dropped from the result.
        QTest::newRow("output folder read-only")
            << QStringList{"[out#0/asf @ 0x5612] Error opening output /out/clip.wmv: Permission denied",
                           "Error opening output file /out/clip.wmv.", "Conversion failed!"}
            << "Error opening output /out/clip.wmv: Permission denied";
        QTest::newRow("broken input: the verdict over its cause's detail")
            << QStringList{"[mov,mp4,m4a,3gp,3g2,mj2 @ 0x55d1c0e0] moov atom not found",
                           "/in/clip.mov: Invalid data found when processing input", "  Stream mapping:"}
            << "/in/clip.mov: Invalid data found when processing input";
        // Position decides only between lines of equal weight; here the first of three lines is
        // chosen because it alone has an error word.
        QTest::newRow("an error word over later plain lines")
            << QStringList{"Error while decoding stream #0:0: something odd", "Stream mapping:",
                           "  Stream #0:0 -> #0:0 (h264 (native) -> wmv2 (native))"}
            << "Error while decoding stream #0:0: something odd";
        QTest::newRow("no error word: the last plain line")
            << QStringList{"Input #0, asf, from 'a.wmv':", "  Duration: 00:00:01.00", Progress, "Killed"}
            << "Killed";
        // Prefixes can be nested, so stripping has to repeat until none is left; removing just one
        // would leave "[h264 @ 0xab12]" in the text.
        QTest::newRow("every prefix goes")
            << QStringList{"[vist#0:0/h264 @ 0x1] [h264 @ 0xab12] Invalid NAL unit size"} << "Invalid NAL unit size";
        // A prefix is known by its "@ 0x" address, not by the bracket alone, so text the line
        // needs isn't cut away.
        QTest::newRow("a bracket that is no prefix stays")
            << QStringList{"[error] disk gone"} << "[error] disk gone";
        // Progress may start with "size=" as well as "frame=". When no line tells anything the
        // result is an empty string, and not the closing line for want of better.
        QTest::newRow("progress and the closing line tell nothing")
            << QStringList{Progress, "size=     512kB time=00:00:02.00 bitrate=2000kbits/s", "Conversion failed!"}
            << QString();
        QTest::newRow("nothing written") << QStringList{} << QString();
        // The input has 7 + 400 = 407 characters. The result keeps 7 + 292 = 299 and adds the
        // ellipsis, 300 in all.
        QTest::newRow("a line too long for a tooltip")
            << QStringList{"Error: " + QString(400, u'x')} << "Error: " + QString(292, u'x') + QChar(0x2026);
        // The character after the 298 x's takes two UTF-16 units, so the text has 298 + 2 + 2 =
        // 302 and must be cut. Keeping 299 would leave half of that character, so the cut moves
        // back to 298 and the result is 299 long with its ellipsis.
        QTest::newRow("cut between a surrogate pair")
            << QStringList{QString(298, u'x') + QString::fromUtf8("\xF0\x9F\x8E\xAC") + "yy"}
            << QString(298, u'x') + QChar(0x2026);
    }
    void MostTellingLine()
    {
        QFETCH(QStringList, Lines);
        QFETCH(QString, Line);
        QCOMPARE(::MostTellingLine(Lines), Line);
    }

    // A converter that writes 50 MB: the program keeps a few KB, and its last words.
    void ChattyConverterStaysBounded()
    {
        // Ends in a carriage return, as progress does, so no newline comes in the whole 50 MB. A
        // parser that kept text until a newline would hold all of it.
        const QByteArray Line = "frame= 1234 fps=250 q=4.0 size=    1234kB time=00:01:02.00 bitrate=1092.3kbits/s\r";
        QByteArray Chunk;
        // The line is 81 bytes, so twelve fit: a chunk is 972 bytes, and the loop below feeds
        // about 51,000 of them.
        while (Chunk.size() + Line.size() <= 1024)
            Chunk += Line;
        // Starts after the chunk is built and before the parser exists, so the growth measured
        // covers the parser and not the test's own data.
        const TMemoryPeak Memory;
        TOutputParser Parser;
        for (qint64 Written = 0; Written < 50 * 1000 * 1000; Written += Chunk.size())
            Parser.ParseChunk(Chunk);
        // The leading newline keeps the failure apart from the progress before it. Coming last,
        // both lines have to survive in the tail whatever was dropped earlier.
        Parser.ParseChunk("\nError writing trailer of /out/a.wmv: No space left on device\nConversion failed!\n");
        // The bound is 2 MiB, far above the few KB kept, which leaves room for the allocator's
        // noise, yet far below the 50 MB written.
        QCOMPARE_LT(Memory.GrowthKiB(), 2048);
        // The limit is in bytes, so the lines are joined with their newlines and measured as
        // UTF-8, not counted in characters.
        QCOMPARE_LE(Parser.LastLines().join(u'\n').toUtf8().size(), TOutputParser::TailLimit);
        QCOMPARE(::MostTellingLine(Parser.LastLines()), "Error writing trailer of /out/a.wmv: No space left on device");
    }

    void SignalText_data()
    {
        QTest::addColumn<int>("Signal");
        QTest::addColumn<QString>("Text");
        QTest::newRow("killed") << 9 << "Ended by signal 9 (SIGKILL)";
        QTest::newRow("crashed") << 11 << "Ended by signal 11 (SIGSEGV)";
        // A number without a name gives the sentence without brackets, not an empty pair or an
        // invented name.
        QTest::newRow("no such signal") << 200 << "Ended by signal 200";
    }
    void SignalText()
    {
        QFETCH(int, Signal);
        QFETCH(QString, Text);
        QCOMPARE(::SignalText(Signal), Text);
    }

    // What a converter says of its output: a full disk (space freed lets it go on), and an
    // output not written whole, whatever its exit status.
    void WhatTheOutputCameTo_data()
    {
        // The two answers are separate. In these cases a full disk also means an output not
        // written whole, but an output can be incomplete for other reasons.
        QTest::addColumn<QStringList>("Lines");
        QTest::addColumn<bool>("DiskFull");
        QTest::addColumn<bool>("NotWritten");
        const QString Progress = "frame=  300 fps=0.0 q=15.8 Lsize=     710kB time=00:00:11.98 bitrate= 485.7kbits/s";
        QTest::newRow("made") << QStringList{Progress, "video:486kB audio:188kB"} << false << false;
        QTest::newRow("no space") << QStringList{"av_interleaved_write_frame(): No space left on device",
                                                 "Error writing trailer of /out/a.wmv: No space left on device",
                                                 "Conversion failed!"}
                                  << true << true;
        // The functions see only the lines and no exit status, so this failure has to be
        // recognised from its text, even after progress that looks like a finished run.
        QTest::newRow("FFmpeg 5.1's exit with 0")
            << QStringList{Progress, "Error closing file /out/a.wmv: No space left on device"} << true << true;
        // A used-up quota counts as a full disk, since here too freeing space lets the work go on.
        QTest::newRow("over quota") << QStringList{"[asf @ 0x55] Disk quota exceeded"} << true << true;
        // Freeing space doesn't lift a limit on file size, so this is not a full disk, though the
        // output is still incomplete.
        QTest::newRow("at the file size limit") << QStringList{"av_interleaved_write_frame(): File too large"} << false
                                                << true;
        QTest::newRow("closing failed otherwise") << QStringList{"Error closing file /out/a.wmv: Input/output error"}
                                                  << false << true;
        // A fault in the input says nothing about the output, so both answers are false.
        QTest::newRow("the input's fault") << QStringList{"clip.mov: Invalid data found when processing input"} << false
                                           << false;
    }
    void WhatTheOutputCameTo()
    {
        QFETCH(QStringList, Lines);
        QFETCH(bool, DiskFull);
        QFETCH(bool, NotWritten);
        QCOMPARE(SaysDiskFull(Lines), DiskFull);
        QCOMPARE(SaysOutputNotWritten(Lines), NotWritten);
    }

    // Files and folders whose names hold FFmpeg's failure words: the words count only where
    // FFmpeg says them of its own work, never in the paths it echoes; its verdict on such a
    // file still counts, and the reason shown keeps the path.
    void NamesThatReadAsFailures_data()
    {
        QTest::addColumn<QString>("Input");
        QTest::addColumn<QString>("Output");
        QTest::addColumn<QStringList>("Lines");
        QTest::addColumn<bool>("DiskFull");
        QTest::addColumn<bool>("NotWritten");
        QTest::addColumn<QString>("Reason");
        const QString Progress = "frame=  300 fps=0.0 q=15.8 Lsize=     710kB time=00:00:11.98 bitrate= 485.7kbits/s";
        // Builds what a successful run prints, with the names echoed in three places. The title
        // holds the bare base name: for "/in/File too large.mov" it is "File too large", with
        // neither folder nor suffix, so ignoring whole paths alone would not cover that line.
        const auto Made = [&](const QString& In, const QString& Out) {
            return QStringList{"Input #0, mov,mp4,m4a,3gp,3g2,mj2, from '" + In + "':",
                               "title           : " + QFileInfo(In).completeBaseName(),
                               "Output #0, asf, to '" + Out + "':", Progress,
                               "[out#0/asf @ 0x5581] video:486kB audio:188kB other streams:0kB"};
        };
        // The last line of Made without its prefix, which is the reason expected when no line
        // reports a failure.
        const QString Told = "video:486kB audio:188kB other streams:0kB";
        // Six phrases, each once as a file name and once as a folder name, give twelve cases in
        // which nothing has failed.
        for (const QString Words : {"No space left on device", "File too large", "Error writing trailer",
                                    "Invalid data found when processing input", "Disk quota exceeded",
                                    "Error closing file"}) {
            const QString In = "/in/" + Words + ".mov";
            const QString Out = "/out/" + Words + ".wmv";
            QTest::addRow("a file: %s", qPrintable(Words)) << In << Out << Made(In, Out) << false << false << Told;
            const QString FolderIn = "/videos/" + Words + "/clip.mov";
            const QString FolderOut = "/videos/" + Words + "/clip.wmv";
            QTest::addRow("a folder: %s", qPrintable(Words))
                << FolderIn << FolderOut << Made(FolderIn, FolderOut) << false << false << Told;
        }
        const QString In = "/in/No space left on device.mov";
        const QString Out = "/out/No space left on device.wmv";
        // The path says the disk is full and the verdict after it says the input is damaged; only
        // the verdict may count, and the reason keeps the path whole.
        QTest::newRow("such a file that is damaged")
            << In << Out << QStringList{In + ": Invalid data found when processing input"} << false << false
            << In + ": Invalid data found when processing input";
        // The parentheses matter: they append the failure to the list of lines. Without them it
        // would be streamed into the test row as a value of its own and shift the columns after
        // it. The phrase stands both in the path and after it, and the second makes both answers
        // true.
        QTest::newRow("such a file on a full disk")
            << In << Out << (Made(In, Out) << "Error writing trailer of " + Out + ": No space left on device")
            << true << true << "Error writing trailer of " + Out + ": No space left on device";
        const QString Big = "/out/File too large.wmv";
        // "File too large" occurs only in the path, while "Error writing trailer" is the
        // converter's own, so the output is incomplete but the disk isn't full.
        QTest::newRow("such a file whose trailer fails otherwise")
            << "/in/File too large.mov" << Big << QStringList{"Error writing trailer of " + Big + ": Input/output error"}
            << false << true << "Error writing trailer of " + Big + ": Input/output error";
    }
    void NamesThatReadAsFailures()
    {
        QFETCH(QString, Input);
        QFETCH(QString, Output);
        QFETCH(QStringList, Lines);
        QFETCH(bool, DiskFull);
        QFETCH(bool, NotWritten);
        QFETCH(QString, Reason);
        // Both paths are given to all three functions, since a line may echo either one.
        const QStringList Paths{Input, Output};
        QCOMPARE(SaysDiskFull(Lines, Paths), DiskFull);
        QCOMPARE(SaysOutputNotWritten(Lines, Paths), NotWritten);
        QCOMPARE(::MostTellingLine(Lines, Paths), Reason);
    }
};

// These tests need no window, so they run with a core application and without a display.
QTEST_GUILESS_MAIN(TFailureReason)
#include "tst_failurereason.moc"
