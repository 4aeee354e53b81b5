// Whole batches as a user runs them: files added with the Add button, Convert pressed, a folder
// chosen, and the window's own one-second timer driving the real launcher and FFmpeg.
#include "tests/support/TestSupport.h"

#include "app/MOVUnit.h"
#include "batch/VideoLists.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {
constexpr int BatchTimeoutMs = 60000;
const QString SuccessText = QStringLiteral("Success conversion, Output files save in the output folder.");

// A one-second clip with picture and sound, made by FFmpeg with the given codecs and muxer.
bool MakeClip(const QString& Path, const QStringList& Codecs)
{
    const QStringList Arguments = QStringList{"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                              "testsrc=size=160x120:rate=10", "-f", "lavfi", "-i",
                                              "sine=frequency=440:sample_rate=22050", "-t", "1"}
                                  + Codecs + QStringList{Path};
    const TRunResult Made = RunProgram(FfmpegPath(), Arguments);
    if (Made.ExitCode != 0)
        qWarning("could not make %s: %s", qPrintable(Path), qPrintable(Made.Output));
    return Made.ExitCode == 0 && QFileInfo(Path).size() > 0;
}

// What ffprobe finds in a file.
struct TProbe {
    QString Format;
    QMap<QString, QString> Codecs; // codec type ("video", "audio") to codec name
    double Duration = 0;
};

TProbe Probe(const QString& Path)
{
    const TRunResult Run = RunProgram(FfprobePath(),
        {"-v", "error", "-show_entries", "format=format_name,duration:stream=codec_name,codec_type", "-of",
         "default=nw=1", Path});
    TProbe Found;
    if (Run.ExitCode != 0)
        return Found;
    QString CodecName;
    for (const QString& Line : Run.Output.split(u'\n', Qt::SkipEmptyParts)) {
        const QString Key = Line.section(u'=', 0, 0);
        const QString Value = Line.section(u'=', 1);
        if (Key == QLatin1String("codec_name"))
            CodecName = Value;
        else if (Key == QLatin1String("codec_type"))
            Found.Codecs.insert(Value, CodecName);
        else if (Key == QLatin1String("format_name"))
            Found.Format = Value;
        else if (Key == QLatin1String("duration"))
            Found.Duration = Value.toDouble();
    }
    return Found;
}

QByteArray ReadAll(const QString& Path)
{
    QFile File(Path);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("(unreadable)");
}

QStringList OutputTexts(const QTableWidget* List)
{
    QStringList Texts;
    for (int Row = 0; Row < List->rowCount(); ++Row)
        Texts << RowText(List, Row, OutputColumn);
    return Texts;
}

QStringList FolderEntries(const QString& Folder)
{
    return QDir(Folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Adds each file through the Add button and the file dialog, as a user does.
void AddThroughButton(TScriptedDialogs& Dialogs, QToolButton* AddButton, const QStringList& Files)
{
    for (const QString& File : Files) {
        Dialogs.OpenAnswers.push_back(File);
        QTest::mouseClick(AddButton, Qt::LeftButton);
    }
}

// The status texts seen while a batch runs, polled as often as a user might glance at it.
class TStatusWatch {
public:
    explicit TStatusWatch(TMOVForm& Form) : Form(Form) {}
    // Notes the current text; true when the batch is over.
    bool PollDone()
    {
        const QString Text = Form.StatusBar->Panel(0).Text;
        if (!Text.isEmpty() && !Seen.contains(Text))
            Seen << Text;
        return !Form.IsBusy() && !Form.Timer->isActive();
    }
    QStringList Seen;

private:
    TMOVForm& Form;
};

// Every text seen is one the batch should show for one of the inputs, and each input was
// seen starting or decoding.
void CheckStatusTexts(const QStringList& Seen, const QStringList& InputNames)
{
    for (const QString& Name : InputNames) {
        const QString Start = Name + QStringLiteral(": start to decode video ...");
        const QRegularExpression Decoding(QStringLiteral("^") + QRegularExpression::escape(Name) +
                                          QStringLiteral(": decoding video \\d+KB$"));
        bool Shown = false;
        for (const QString& Text : Seen)
            Shown = Shown || Text == Start || Decoding.match(Text).hasMatch();
        QVERIFY2(Shown, qPrintable(Name + QStringLiteral(" never shown; seen: ") + Seen.join(u'|')));
    }
    for (const QString& Text : Seen) {
        bool Known = false;
        for (const QString& Name : InputNames)
            Known = Known || Text == Name + QStringLiteral(": start to decode video ...") ||
                    QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(Name) +
                                       QStringLiteral(": decoding video \\d+KB$"))
                        .match(Text)
                        .hasMatch();
        QVERIFY2(Known, qPrintable(QStringLiteral("unexpected status text: ") + Text));
    }
}

// After a batch: the controls are free again and no converter is left.
void CheckUnlocked(TMOVForm& Form)
{
    QVERIFY(!Form.IsBusy());
    QVERIFY(!Form.Timer->isActive());
    QCOMPARE(Form.StatusBar->Panel(0).Text, QString());
    QCOMPARE(Form.CurrentIndex, -1);
    QVERIFY(Form.PageControl->isEnabled());
    for (QToolButton* Button : {Form.MOVAddToolButton, Form.MOVDelToolButton, Form.MOVConvertToolButton,
                                Form.WMVAddToolButton, Form.WMVDelToolButton, Form.WMVtoMOVToolButton})
        QVERIFY(Button->isEnabled());
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QVERIFY(!Form.ProcessInfo.IsRunning());
}

void CheckWmv(const QString& Path)
{
    const TProbe Found = Probe(Path);
    QCOMPARE(Found.Format, QStringLiteral("asf"));
    QCOMPARE(Found.Codecs.value(QStringLiteral("video")), QStringLiteral("wmv2"));
    QCOMPARE(Found.Codecs.value(QStringLiteral("audio")), QStringLiteral("wmav2"));
    // The whole clip, not a run cut short.
    QVERIFY2(Found.Duration > 0.8 && Found.Duration < 1.5, qPrintable(QString::number(Found.Duration)));
}

void CheckMov(const QString& Path)
{
    const TProbe Found = Probe(Path);
    QVERIFY2(Found.Format.split(u',').contains(QStringLiteral("mov")), qPrintable(Found.Format));
    QVERIFY(Found.Codecs.contains(QStringLiteral("video")));
    QVERIFY(Found.Codecs.contains(QStringLiteral("audio")));
    QVERIFY2(Found.Duration > 0.8 && Found.Duration < 1.5, qPrintable(QString::number(Found.Duration)));
}

const QStringList MovH264 = {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac"};
const QStringList MovMpeg4 = {"-c:v", "mpeg4", "-c:a", "aac"};
const QStringList MovPcm = {"-c:v", "mpeg4", "-c:a", "pcm_s16le"};
const QStringList Wmv = {"-f", "asf", "-vcodec", "wmv2", "-acodec", "wmav2"};
}

class TEndToEndTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void MOVBatchToWMV();
    void WMVBatchToMOV();
    void BatchGoesOnPastClipFfmpegCannotRead();
};

void TEndToEndTest::initTestCase()
{
    QVERIFY2(QFileInfo(BuiltProgramDir() + QStringLiteral("tavrelo.dll")).isExecutable(),
             qPrintable(BuiltProgramDir()));
    QVERIFY2(QFileInfo(FfprobePath()).isExecutable(), qPrintable(FfprobePath()));
}

void TEndToEndTest::MOVBatchToWMV()
{
    QTemporaryDir Work;
    QVERIFY(Work.isValid());
    const QString Inputs = Work.filePath(QStringLiteral("my videos"));
    const QString Outputs = Work.filePath(QStringLiteral("converted"));
    QVERIFY(QDir().mkpath(Inputs));
    QVERIFY(QDir().mkpath(Outputs));
    const QStringList Names{QStringLiteral("première prise.mov"), QStringLiteral("taken.mov"), QStringLiteral("third.mov")};
    const QStringList Clips{Inputs + u'/' + Names[0], Inputs + u'/' + Names[1], Inputs + u'/' + Names[2]};
    QVERIFY(MakeClip(Clips[0], MovH264));
    QVERIFY(MakeClip(Clips[1], MovMpeg4));
    QVERIFY(MakeClip(Clips[2], MovPcm));
    // An earlier output of the same name must be left as it is.
    const QString Earlier = WriteFile(Outputs + QStringLiteral("/taken.wmv"), "an earlier output");

    TScriptedDialogs Dialogs;
    TMOVForm Form(Dialogs);
    Form.AppDir = BuiltProgramDir();
    Form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Form));

    AddThroughButton(Dialogs, Form.MOVAddToolButton, Clips);
    QCOMPARE(Form.MOVListView->rowCount(), 3);
    Dialogs.FolderAnswers.push_back(Outputs);
    QTest::mouseClick(Form.MOVConvertToolButton, Qt::LeftButton);

    QCOMPARE(Dialogs.FolderRequests.size(), size_t(1));
    QCOMPARE(Dialogs.FolderRequests[0].Title, QStringLiteral("Select folder to save WMV files."));
    QCOMPARE(Dialogs.FolderRequests[0].Folder, Inputs);
    QVERIFY(Form.IsBusy());
    TStatusWatch Watch(Form);
    QTRY_VERIFY_WITH_TIMEOUT(Watch.PollDone(), BatchTimeoutMs);

    const QStringList Expected{Outputs + QStringLiteral("/première prise.wmv"), Outputs + QStringLiteral("/taken(1).wmv"),
                               Outputs + QStringLiteral("/third.wmv")};
    QCOMPARE(Dialogs.Messages,
             (std::vector<TShownMessage>{{SuccessText, QStringLiteral("INFORMATION"), TMessageIcon::Information}}));
    QCOMPARE(OutputTexts(Form.MOVListView), Expected);
    for (const QString& Output : Expected)
        CheckWmv(Output);
    QCOMPARE(ReadAll(Earlier), QByteArray("an earlier output"));
    QCOMPARE(FolderEntries(Outputs), (QStringList{"première prise.wmv", "taken(1).wmv", "taken.wmv", "third.wmv"}));
    // The inputs are only read.
    QCOMPARE(FolderEntries(Inputs), (QStringList{Names[0], Names[1], Names[2]}));
    CheckStatusTexts(Watch.Seen, Names);
    CheckUnlocked(Form);
}

void TEndToEndTest::WMVBatchToMOV()
{
    QTemporaryDir Work;
    QVERIFY(Work.isValid());
    const QString Outputs = Work.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(Outputs));
    const QStringList Names{QStringLiteral("party.wmv"), QStringLiteral("clip 2.wmv")};
    const QStringList Clips{Work.filePath(Names[0]), Work.filePath(Names[1])};
    for (const QString& Clip : Clips)
        QVERIFY(MakeClip(Clip, Wmv));
    // Both the plain name and "(1)" are taken: the output gets "(2)".
    WriteFile(Outputs + QStringLiteral("/clip 2.mov"), "older");
    WriteFile(Outputs + QStringLiteral("/clip 2(1).mov"), "older still");

    TScriptedDialogs Dialogs;
    TMOVForm Form(Dialogs);
    Form.AppDir = BuiltProgramDir();
    Form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Form));
    Form.PageControl->setCurrentIndex(1);

    AddThroughButton(Dialogs, Form.WMVAddToolButton, Clips);
    QCOMPARE(Form.WMVListView->rowCount(), 2);
    Dialogs.FolderAnswers.push_back(Outputs);
    QTest::mouseClick(Form.WMVtoMOVToolButton, Qt::LeftButton);

    QCOMPARE(Dialogs.FolderRequests.size(), size_t(1));
    QCOMPARE(Dialogs.FolderRequests[0].Title, QStringLiteral("Select folder to save MOV files."));
    QVERIFY(Form.IsBusy());
    TStatusWatch Watch(Form);
    QTRY_VERIFY_WITH_TIMEOUT(Watch.PollDone(), BatchTimeoutMs);

    const QStringList Expected{Outputs + QStringLiteral("/party.mov"), Outputs + QStringLiteral("/clip 2(2).mov")};
    QCOMPARE(Dialogs.Messages,
             (std::vector<TShownMessage>{{SuccessText, QStringLiteral("INFORMATION"), TMessageIcon::Information}}));
    QCOMPARE(OutputTexts(Form.WMVListView), Expected);
    for (const QString& Output : Expected)
        CheckMov(Output);
    QCOMPARE(ReadAll(Outputs + QStringLiteral("/clip 2.mov")), QByteArray("older"));
    QCOMPARE(ReadAll(Outputs + QStringLiteral("/clip 2(1).mov")), QByteArray("older still"));
    // The other page's list is not touched.
    QCOMPARE(Form.MOVListView->rowCount(), 0);
    QCOMPARE(Form.PageControl->currentIndex(), 1);
    CheckStatusTexts(Watch.Seen, Names);
    CheckUnlocked(Form);
}

// A file FFmpeg cannot read gets the error and no output; the rows after it are still converted.
void TEndToEndTest::BatchGoesOnPastClipFfmpegCannotRead()
{
    QTemporaryDir Work;
    QVERIFY(Work.isValid());
    const QString Outputs = Work.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(Outputs));
    const QString Good1 = Work.filePath(QStringLiteral("good1.mov"));
    const QString Broken = Work.filePath(QStringLiteral("broken.mov"));
    const QString Good2 = Work.filePath(QStringLiteral("good2.mov"));
    QVERIFY(MakeClip(Good1, MovMpeg4));
    QVERIFY(MakeClip(Good2, MovMpeg4));
    // The start of a real clip, cut off before FFmpeg can find its streams.
    WriteFile(Broken, ReadAll(Good1).left(24));

    TScriptedDialogs Dialogs;
    TMOVForm Form(Dialogs);
    Form.AppDir = BuiltProgramDir();
    AddThroughButton(Dialogs, Form.MOVAddToolButton, {Good1, Broken, Good2});
    QCOMPARE(Form.MOVListView->rowCount(), 3);
    Dialogs.FolderAnswers.push_back(Outputs);
    QTest::mouseClick(Form.MOVConvertToolButton, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!Form.IsBusy() && !Form.Timer->isActive(), BatchTimeoutMs);

    QCOMPARE(Dialogs.Messages,
             (std::vector<TShownMessage>{
                 {QStringLiteral("Can't decode file."), QStringLiteral("INFORMATION"), TMessageIcon::Error},
                 {SuccessText, QStringLiteral("INFORMATION"), TMessageIcon::Information}}));
    QCOMPARE(OutputTexts(Form.MOVListView),
             (QStringList{Outputs + QStringLiteral("/good1.wmv"), QString(), Outputs + QStringLiteral("/good2.wmv")}));
    CheckWmv(Outputs + QStringLiteral("/good1.wmv"));
    CheckWmv(Outputs + QStringLiteral("/good2.wmv"));
    QCOMPARE(FolderEntries(Outputs), (QStringList{"good1.wmv", "good2.wmv"}));
    CheckUnlocked(Form);
}

QTEST_MAIN(TEndToEndTest)
#include "tst_endtoend.moc"
