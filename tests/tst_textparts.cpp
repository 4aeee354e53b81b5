// The pure steps: size text, path parts, output names, progress text, converter signature.
#include "platform/Files.h"
#include "converter/Direction.h"
#include "batch/OutputName.h"
#include "batch/Progress.h"
#include "converter/ConverterSignature.h"
#include "batch/SizeText.h"
#include "converter/ConverterCommand.h"
#include "tests/support/TestSupport.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

// Checks the text and file helpers behind a batch against fixed expectations, without a window. Qt
// Test finds the tests as private slots: a slot ending in _data fills a table, and the slot of the
// same name without that ending runs once per row, reading the row back by column name. The slots
// without a table make a few direct calls, some with a counter or files on disk. The class has no
// fields, so no test relies on another having run, and those that touch the disk work in a
// QTemporaryDir that is removed when it goes out of scope.
class TTextParts : public QObject {
    Q_OBJECT
private slots:
    // Units step by 1000, not 1024, and MB is the largest. Below 1000 the count is shown whole;
    // from there on it has two decimals, rounded half up.
    void SizeText_data()
    {
        // Qt Test compares the type of each value with its column at run time, hence the qint64
        // casts in the rows: a plain int would not match. The column names must equal the
        // variables named in QFETCH.
        QTest::addColumn<qint64>("Bytes");
        QTest::addColumn<QString>("Text");
        QTest::newRow("zero") << qint64(0) << "0 Bytes";
        QTest::newRow("one") << qint64(1) << "1 Bytes";
        QTest::newRow("999") << qint64(999) << "999 Bytes";
        QTest::newRow("1000") << qint64(1000) << "1.00 KB";
        QTest::newRow("1004") << qint64(1004) << "1.00 KB";
        // 1005 / 1000 is 1.005, which a double holds as slightly less, so printing that double
        // with two decimals would give 1.00. This row fails if the rounding is left to such
        // formatting.
        QTest::newRow("1005 half up") << qint64(1005) << "1.01 KB";
        QTest::newRow("999994") << qint64(999994) << "999.99 KB";
        // The unit follows from the byte count, not from the rounded figure: 999995 is below
        // 1000000, so it stays in KB, and 999.995 then rounds up to 1000.00.
        QTest::newRow("999995 unit before rounding") << qint64(999995) << "1000.00 KB";
        QTest::newRow("999999") << qint64(999999) << "1000.00 KB";
        QTest::newRow("1000000") << qint64(1000000) << "1.00 MB";
        QTest::newRow("1234567") << qint64(1234567) << "1.23 MB";
        QTest::newRow("1005000 half up") << qint64(1005000) << "1.01 MB";
        // From here on the sizes exceed first a signed and then an unsigned 32-bit number, so a
        // narrower type anywhere in the calculation would show.
        QTest::newRow("2^31") << qint64(2147483648LL) << "2147.48 MB";
        QTest::newRow("3e9") << qint64(3000000000LL) << "3000.00 MB";
        QTest::newRow("2^32") << qint64(4294967296LL) << "4294.97 MB";
        QTest::newRow("largest") << qint64(9223372036854775807LL) << "9223372036854.78 MB";
    }
    void SizeText()
    {
        QFETCH(qint64, Bytes);
        QFETCH(QString, Text);
        // The C locale fixes the decimal point, so the result does not depend on the settings of
        // the machine.
        QCOMPARE(FormatFileSize(Bytes, QLocale::c()), Text);
    }

    void SizeTextTakesTheLocalesDecimalSeparator_data()
    {
        QTest::addColumn<QString>("Locale");
        QTest::addColumn<qint64>("Bytes");
        QTest::addColumn<QString>("Text");
        QTest::newRow("German MB") << "de_DE" << qint64(1234567) << "1,23 MB";
        // QLocale groups thousands by default and would write 1.000,00 here; the size text has to
        // switch that off while keeping the decimal comma.
        QTest::newRow("German KB, no group separator") << "de_DE" << qint64(999995) << "1000,00 KB";
        QTest::newRow("French bytes") << "fr_FR" << qint64(999) << "999 Bytes";
        QTest::newRow("English, no group separator") << "en_US" << qint64(3000000000LL) << "3000.00 MB";
    }
    void SizeTextTakesTheLocalesDecimalSeparator()
    {
        QFETCH(QString, Locale);
        QFETCH(qint64, Bytes);
        QFETCH(QString, Text);
        QCOMPARE(FormatFileSize(Bytes, QLocale(Locale)), Text);
    }

    // The path is split at its last slash, and nothing but a slash separates.
    void PathParts_data()
    {
        QTest::addColumn<QString>("Path");
        QTest::addColumn<QString>("Folder");
        QTest::addColumn<QString>("Name");
        QTest::newRow("folder") << "/home/v/clip.mov" << "/home/v" << "clip.mov";
        // The root keeps its slash. Without it the folder would be empty, the same answer as for a
        // bare name.
        QTest::newRow("root") << "/clip.mov" << "/" << "clip.mov";
        QTest::newRow("double slash root") << "//clip.mov" << "//" << "clip.mov";
        QTest::newRow("colon is ordinary") << "/v/a:b.mov" << "/v" << "a:b.mov";
        QTest::newRow("backslash is ordinary") << "/v/a\\b.mov" << "/v" << "a\\b.mov";
        QTest::newRow("bare name") << "clip.mov" << "" << "clip.mov";
    }
    void PathParts()
    {
        QFETCH(QString, Path);
        QFETCH(QString, Folder);
        QFETCH(QString, Name);
        QCOMPARE(ExtractFileFolder(Path), Folder);
        QCOMPARE(ExtractFileName(Path), Name);
    }

    // The last extension of the input is replaced and the folder put in front. If that name is
    // taken, (1), (2) and so on go before the new extension until a name is free.
    void OutputNames_data()
    {
        QTest::addColumn<QString>("Folder");
        QTest::addColumn<QString>("Input");
        QTest::addColumn<int>("Page");
        QTest::addColumn<QStringList>("Taken");
        QTest::addColumn<QString>("Expected");
        QTest::newRow("plain") << "/out" << "clip.mov" << 0 << QStringList{} << "/out/clip.wmv";
        QTest::newRow("taken") << "/out" << "clip.mov" << 0 << QStringList{"/out/clip.wmv"} << "/out/clip(1).wmv";
        // The lowest free number wins, not the one after the highest: (2) exists, yet (1) is
        // chosen.
        QTest::newRow("gap filled") << "/out" << "clip.mov" << 0
                                    << QStringList{"/out/clip.wmv", "/out/clip(2).wmv"} << "/out/clip(1).wmv";
        QTest::newRow("next free") << "/out" << "clip.mov" << 0
                                   << QStringList{"/out/clip.wmv", "/out/clip(1).wmv"} << "/out/clip(2).wmv";
        QTest::newRow("root folder") << "/" << "clip.mov" << 0 << QStringList{} << "/clip.wmv";
        QTest::newRow("folder with slash") << "/out/" << "clip.mov" << 0 << QStringList{} << "/out/clip.wmv";
        QTest::newRow("upper-case extension") << "/out" << "clip.MOV" << 0 << QStringList{} << "/out/clip.wmv";
        QTest::newRow("double extension") << "/out" << "my.clip.mov" << 0 << QStringList{} << "/out/my.clip.wmv";
        QTest::newRow("no extension") << "/out" << "clip" << 0 << QStringList{} << "/out/clip.wmv";
        QTest::newRow("no extension taken") << "/out" << "clip" << 0 << QStringList{"/out/clip.wmv"}
                                            << "/out/clip(1).wmv";
        // Looking for the last dot in the joined path would find the one in the folder and give
        // /out.wmv.
        QTest::newRow("dot in folder only") << "/out.d" << "clip" << 0 << QStringList{} << "/out.d/clip.wmv";
        QTest::newRow("page 1") << "/out" << "clip.wmv" << 1 << QStringList{} << "/out/clip.mov";
        QTest::newRow("page 1 taken") << "/out" << "clip.wmv" << 1 << QStringList{"/out/clip.mov"}
                                      << "/out/clip(1).mov";
        QTest::newRow("input given with its folder") << "/out" << "/in/clip.mov" << 0 << QStringList{}
                                                     << "/out/clip.wmv";
    }
    void OutputNames()
    {
        QFETCH(QString, Folder);
        QFETCH(QString, Input);
        QFETCH(int, Page);
        QFETCH(QStringList, Taken);
        QFETCH(QString, Expected);
        // Stands in for the disk: the search only asks whether a name is taken, and it asks with
        // the full path, so the entries of Taken carry their folder.
        const QSet<QString> TakenSet(Taken.begin(), Taken.end());
        QCOMPARE(GetOutputFileName(Folder, Input, Traits(DirectionOfPage(Page)).OutputExtension,
                                   [&](const QString& Name) { return TakenSet.contains(Name); }),
                 Expected);
    }

    void OutputNameLastNumberAndNoneFree()
    {
        int Asked = 0;
        // Reports each name as taken except the one with the highest number, so the search has to
        // run to its very end and still accept that number.
        const auto AllButLast = [&](const QString& Name) {
            ++Asked;
            return Name != QStringLiteral("/out/clip(100000).wmv");
        };
        QCOMPARE(GetOutputFileName("/out", "clip.mov", ".wmv", AllButLast), QStringLiteral("/out/clip(100000).wmv"));
        // The lambda above counted into the same variable, so it must start again for the count
        // below. With no name free the result is an empty string, which a caller has to tell from
        // a path.
        Asked = 0;
        QCOMPARE(GetOutputFileName("/out", "clip.mov", ".wmv", [&](const QString&) { ++Asked; return true; }),
                 QString());
        QCOMPARE(Asked, 100001); // the plain name and every number up to 100000, none beyond
    }

    void OutputNameTakenTestOnDisk()
    {
        QTemporaryDir Folder;
        const QString Out = Folder.path();
        QVERIFY(QDir(Out).mkdir("clip.wmv")); // a folder does not take the name
        QCOMPARE(GetOutputFileName(Out, "clip.mov", ".wmv", FileExists), Out + "/clip.wmv");
        // The first argument is the target, the second the link. QFile::exists follows links and
        // would call this name free; a file then written under it would land at the link's target.
        QVERIFY(QFile::link(Out + "/nowhere", Out + "/film.wmv")); // a dangling link does
        QCOMPARE(GetOutputFileName(Out, "film.mov", ".wmv", FileExists), Out + "/film(1).wmv");
        WriteFile(Out + "/hidden.wmv");
        QCOMPARE(GetOutputFileName(Out, "hidden.mov", ".wmv", FileExists), Out + "/hidden(1).wmv");
    }

    // Positions count from 1 and from the beginning of the text, not from Start: in "abcb" a
    // search from 3 finds the second b at 4. 0 means not found.
    void PosFromPositions_data()
    {
        QTest::addColumn<QString>("Sub");
        QTest::addColumn<QString>("Text");
        QTest::addColumn<int>("Start");
        QTest::addColumn<int>("Position");
        QTest::newRow("from start") << "b" << "abcb" << 1 << 2;
        QTest::newRow("at start position") << "b" << "abcb" << 2 << 2;
        QTest::newRow("after start") << "b" << "abcb" << 3 << 4;
        QTest::newRow("absent") << "x" << "abcb" << 1 << 0;
        QTest::newRow("beyond the end") << "b" << "abcb" << 9 << 0;
        // The expected values fit a result that adds Start - 1 to the place found in the searched
        // part: b at 2 gives 2 + 0 - 1 = 1, and in the next row c at 3 gives 3 - 2 - 1 = 0, the
        // same as not found.
        QTest::newRow("zero start searches all, one less") << "b" << "abcb" << 0 << 1;
        QTest::newRow("negative start") << "c" << "abcb" << -2 << 0;
        QTest::newRow("case counts") << "B" << "abcb" << 1 << 0;
    }
    void PosFromPositions()
    {
        QFETCH(QString, Sub);
        QFETCH(QString, Text);
        QFETCH(int, Start);
        QFETCH(int, Position);
        QCOMPARE(PosFrom(Sub, Text, Start), Position);
    }

    // The status shows what stands between "size=" and the next "time=" after it, trimmed at both
    // ends and with a-z in capitals. The search is case-sensitive, and without such a pair there
    // is no status at all.
    void Progress_data()
    {
        QTest::addColumn<QString>("Text");
        QTest::addColumn<QString>("Status"); // null: no progress in the text
        QTest::newRow("worked example")
            << "frame=  100 fps= 25 q=2.0 size=    1234kB time=4.00 bitrate=2527.6kbits/s" << "clip.mov: decoding video 1234KB";
        QTest::newRow("several lines: the first pair")
            << "frame= 1 size=  10kB time=0.1 x\rframe= 2 size=  20kB time=0.2 x" << "clip.mov: decoding video 10KB";
        QTest::newRow("Lsize found") << "Lsize=    5678kB time=00:00:01.00" << "clip.mov: decoding video 5678KB";
        QTest::newRow("capitals not found") << "SIZE=  12kB time=1" << QString();
        QTest::newRow("no size") << "Input #0, mov, from 'clip.mov':" << QString();
        QTest::newRow("size without time") << "frame= 1 size=  10kB" << QString();
        QTest::newRow("time only before size") << "time=1 size=  10kB" << QString();
        // An empty size between the two marks still counts as progress, so the status ends after
        // its fixed words.
        QTest::newRow("time right after size") << "size=time=1" << "clip.mov: decoding video ";
        // QString::toUpper would also turn é into É; the expected text keeps it.
        QTest::newRow("only a-z become capitals") << "size= \t1234kB-é \r\ntime=" << "clip.mov: decoding video 1234KB-é";
        QTest::newRow("inner spaces kept") << "size= N/A  x time=" << "clip.mov: decoding video N/A  X";
    }
    void Progress()
    {
        QFETCH(QString, Text);
        QFETCH(QString, Status);
        const std::optional<QString> Shown = ProgressText("clip.mov", Text);
        // isNull, not isEmpty, is the mark for "no progress", which is why those rows hold
        // QString() and not "".
        QCOMPARE(Shown.has_value(), !Status.isNull());
        if (Shown)
            QCOMPARE(*Shown, Status);
    }

    void ConverterArgumentsPerPage()
    {
        // Each path is one list entry, so its spaces need no quotes. FFmpeg applies options to the
        // file named after them, so the output options must stand between the input and the
        // output. Page 1 has none, which leaves the format to the .mov extension.
        QCOMPARE(ConverterArguments("/in/a b.mov", Traits(DirectionOfPage(0)).OutputOptions, "/out/a b.wmv"),
                 (QStringList{"-i", "/in/a b.mov", "-y", "-f", "asf", "-vcodec", "wmv2", "-acodec", "wmav2",
                              "/out/a b.wmv"}));
        QCOMPARE(ConverterArguments("/in/a.wmv", Traits(DirectionOfPage(1)).OutputOptions, "/out/a.mov"),
                 (QStringList{"-i", "/in/a.wmv", "-y", "/out/a.mov"}));
        QCOMPARE(ConverterPath("/opt/tavrelo/"), QStringLiteral("/opt/tavrelo/tavrelo.dll"));
    }

    // Every step that tells the directions apart asks the same question of the page.
    void DirectionsOfPages()
    {
        QCOMPARE(DirectionOfPage(0), TDirection::MovToWmv);
        QCOMPARE(DirectionOfPage(1), TDirection::WmvToMov);
        QCOMPARE(Traits(TDirection::MovToWmv).OutputExtension, QStringLiteral(".wmv"));
        QCOMPARE(Traits(TDirection::WmvToMov).OutputExtension, QStringLiteral(".mov"));
    }

    void Signature_data()
    {
        QTest::addColumn<QByteArray>("Contents");
        QTest::addColumn<bool>("Passes");
        const QByteArray Good = ConverterImage("#!/bin/sh\nexit 0\n", BuildSignature());
        QTest::newRow("the build's layout") << Good << true;
        QTest::newRow("longer file") << Good + QByteArray(5000, 'z') << true;
        QTest::newRow("2047 bytes") << Good.left(2047) << false;
        // Long enough to reach offset 1154, the last one changed below, but still refused:
        // matching bytes do not make up for a file that is too short.
        QTest::newRow("1155 bytes, signature inside") << Good.left(1155) << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("zeros") << QByteArray(2048, '\0') << false;
        QTest::newRow("spaces") << QByteArray(2048, ' ') << false;
        // Adding one changes the byte whatever its value, so each row differs from the accepted
        // contents in exactly one place.
        for (int Offset : {1124, 1134, 1144, 1154}) {
            QByteArray Changed = Good;
            Changed[Offset] = char(Changed[Offset] + 1);
            QTest::newRow(qPrintable(QStringLiteral("offset %1 differs").arg(Offset))) << Changed << false;
        }
        // One byte is added in front and one dropped at the end, so the length stays the same and
        // only the position of the signature can make the check fail.
        QByteArray Shifted = Good;
        Shifted.prepend('#');
        Shifted.chop(1);
        QTest::newRow("signature one byte late") << Shifted << false;
    }
    void Signature()
    {
        QFETCH(QByteArray, Contents);
        QFETCH(bool, Passes);
        QTemporaryDir Folder;
        const QString Path = WriteFile(Folder.filePath("tavrelo.dll"), Contents);
        QCOMPARE(CheckCodecSignature(Path, BuildSignature()), Passes);
    }

    // Whatever cannot be read as a file yields false, the same answer as a wrong signature: a
    // missing path, a folder, a file without read permission.
    void SignatureOfWhatCannotBeRead()
    {
        QTemporaryDir Folder;
        QVERIFY(!CheckCodecSignature(Folder.filePath("missing"), BuildSignature()));
        QVERIFY(!CheckCodecSignature(Folder.path(), BuildSignature()));
        const QString Locked = WriteFile(Folder.filePath("locked"),
                                         ConverterImage("#!/bin/sh\n", BuildSignature()));
        // An empty set of flags takes away all permissions, the owner's included. The file can
        // still be removed with its folder, since deleting depends on the folder's permissions.
        QFile::setPermissions(Locked, QFileDevice::Permissions());
        QVERIFY(CheckCodecSignature(Locked, BuildSignature()) == (::geteuid() == 0)); // root reads it anyway
        // While this object lives, the locked file must be refused even when root runs the suite,
        // so it has to come after the check that expects root to succeed.
        const TWithoutFileOverride AsAnyUser;
        QVERIFY(!CheckCodecSignature(Locked, BuildSignature()));
        // A file's size can be looked up without permission to read it, yet FileSizeOf must give
        // none here.
        QVERIFY(!FileSizeOf(Locked).has_value());
        QVERIFY(FileExists(Locked)); // there, but not to be read
    }

    void FileLookups()
    {
        QTemporaryDir Folder;
        // The leading dot makes the file hidden on Unix, and a QDir listing without QDir::Hidden
        // would leave it out; the lookups must find it all the same.
        const QString File = WriteFile(Folder.filePath(".hidden.mov"), "12345");
        QCOMPARE(FindEntrySize(File), std::optional<qint64>(5));
        QVERIFY(FindEntrySize(Folder.path()).has_value()); // folders count too
        QVERIFY(!FindEntrySize(Folder.filePath("none")).has_value());
        QVERIFY(FileExists(File));
        QVERIFY(!FileExists(Folder.path()));
        QVERIFY(!FileExists(QString()));
        QVERIFY(FolderExists(Folder.path()));
        QVERIFY(!FolderExists(File));
        QCOMPARE(FileSizeOf(File), std::optional<qint64>(5));
        QVERIFY(!FileSizeOf(Folder.filePath("none")));
    }

    // Cut to 32 bits, 4294967306 would become 10, so both lookups have to carry the size in 64
    // bits.
    void SizeOfAFileOf4GiBAndMore()
    {
        QTemporaryDir Folder;
        const QString Path = Folder.filePath("big.wmv");
        QFile Big(Path);
        QVERIFY(Big.open(QIODevice::WriteOnly));
        QVERIFY(Big.resize(4294967296LL + 10)); // sparse: no real disk use
        Big.close();
        QCOMPARE(FileSizeOf(Path), std::optional<qint64>(4294967306LL));
        QCOMPARE(FindEntrySize(Path), std::optional<qint64>(4294967306LL));
    }
};

// Starts a QCoreApplication only, so the tests need no display. The moc include below is required
// because a class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(TTextParts)
#include "tst_textparts.moc"
