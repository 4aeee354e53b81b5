// Whole batches as a user runs them: files added with the Add button, Convert pressed, a folder
// chosen, and the window's own one-second timer driving the real launcher and FFmpeg.
#include "tests/support/WindowSupport.h"

#include "app/MOVUnit.h"
#include "app/VideoListRows.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <csignal>
#include <sys/resource.h>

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

QByteArray ReadAll(const QString& Path)
{
    QFile File(Path);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("(unreadable)");
}

QStringList OutputTexts(const QTableView* List)
{
    QStringList Texts;
    for (int Row = 0; Row < List->model()->rowCount(); ++Row)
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
        Dialogs.OpenAnswers.push_back({File});
        QTest::mouseClick(AddButton, Qt::LeftButton);
    }
}

// The status texts seen while a batch runs, polled as often as a user might glance at it,
// and told by the batch: with several converters at once, a row that ended before its turn
// has its text on the status line for an instant only.
class TStatusWatch {
public:
    explicit TStatusWatch(TMOVForm& Watched) : Form(Watched)
    {
        QObject::connect(Form.Batch(), &TBatchRun::StatusTextChanged, &Form,
                         [this](const QString& Text) { Note(Text); });
    }
    // Notes the current text; true when the batch is over.
    bool PollDone()
    {
        Note(Parts(Form).StatusBar->Panel(0).Text);
        return !Form.IsBusy();
    }
    void Note(const QString& Text)
    {
        if (!Text.isEmpty() && !Seen.contains(Text))
            Seen << Text;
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
    QVERIFY(Form.Batch() && !Form.Batch()->IsBusy());
    QCOMPARE(Parts(Form).StatusBar->Panel(0).Text, QString());
    QCOMPARE(Form.Batch()->CurrentIndex(), -1);
    QVERIFY(Parts(Form).PageControl->isEnabled());
    for (QToolButton* Button : {Parts(Form).MOVAddToolButton, Parts(Form).MOVDelToolButton, Parts(Form).MOVConvertToolButton,
                                Parts(Form).WMVAddToolButton, Parts(Form).WMVDelToolButton, Parts(Form).WMVtoMOVToolButton})
        QVERIFY(Button->isEnabled());
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QCOMPARE(Form.Batch()->RunningProcessIds(), QList<qint64>());
    QCOMPARE(ChildProcesses(), QList<pid_t>());
}

// The output is a whole clip of the expected container, with the expected codecs (any
// codec where none is named) for both its picture and its sound.
void CheckOutput(const QString& Path, const QString& Format, const QString& Video, const QString& Audio)
{
    QString Error;
    const std::optional<TProbe> Found = Probe(Path, Error);
    QVERIFY2(Found, qPrintable(Path + u' ' + Error));
    QVERIFY2(Found->Format.split(u',').contains(Format), qPrintable(Path + u' ' + Found->Format));
    QVERIFY(Found->Video);
    QVERIFY(Found->Audio);
    if (!Video.isEmpty())
        QCOMPARE(Found->Video->value("codec_name").toString(), Video);
    if (!Audio.isEmpty())
        QCOMPARE(Found->Audio->value("codec_name").toString(), Audio);
    // The whole clip, not a run cut short.
    QVERIFY2(Found->Duration > 0.8 && Found->Duration < 1.5, qPrintable(QString::number(Found->Duration)));
}

void CheckWmv(const QString& Path)
{
    CheckOutput(Path, QStringLiteral("asf"), QStringLiteral("wmv2"), QStringLiteral("wmav2"));
}

const QStringList MovH264 = {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac"};
const QStringList MovMpeg4 = {"-c:v", "mpeg4", "-c:a", "aac"};
const QStringList MovPcm = {"-c:v", "mpeg4", "-c:a", "pcm_s16le"};
const QStringList Wmv = {"-f", "asf", "-vcodec", "wmv2", "-acodec", "wmav2"};
// A phone's HDR video: HEVC, 10 bits, BT.2020 with the HLG or PQ transfer.
QStringList PhoneHdr(const QString& Transfer)
{
    return {"-vf", "zscale=tin=bt709:pin=bt709:min=bt709:t=" + Transfer + ":p=bt2020:m=bt2020nc,format=yuv420p10le",
            "-c:v", "libx265", "-x265-params", "log-level=error", "-tag:v", "hvc1", "-color_primaries", "bt2020",
            "-color_trc", Transfer, "-colorspace", "bt2020nc", "-c:a", "aac"};
}

// One batch through the window, in one direction.
struct TBatchCase {
    int Page;
    QStringList Names;             // inputs, in row order
    QList<QStringList> Codecs;     // how FFmpeg makes each input
    QMap<QString, QByteArray> Earlier; // outputs already in the folder, kept as they are
    QStringList Expected;          // output names, in row order
    QString FolderTitle;
    QString Format, Video, Audio;  // what ffprobe finds in each output
};

const TBatchCase BatchCases[] = {
    // A name beyond ASCII, three codecs, and a name taken by an earlier output.
    {0, {QStringLiteral("première prise.mov"), QStringLiteral("taken.mov"), QStringLiteral("third.mov")},
     {MovH264, MovMpeg4, MovPcm}, {{QStringLiteral("taken.wmv"), "an earlier output"}},
     {QStringLiteral("première prise.wmv"), QStringLiteral("taken(1).wmv"), QStringLiteral("third.wmv")},
     QStringLiteral("Select folder to save WMV files."), QStringLiteral("asf"), QStringLiteral("wmv2"),
     QStringLiteral("wmav2")},
    // Both the plain name and "(1)" taken: the output gets "(2)".
    {1, {QStringLiteral("party.wmv"), QStringLiteral("clip 2.wmv")}, {Wmv, Wmv},
     {{QStringLiteral("clip 2.mov"), "older"}, {QStringLiteral("clip 2(1).mov"), "older still"}},
     {QStringLiteral("party.mov"), QStringLiteral("clip 2(2).mov")},
     QStringLiteral("Select folder to save MOV files."), QStringLiteral("mov"), QString(), QString()},
    // Shapes people's videos have that the target encoders cannot take as they are: an odd
    // frame size (a screen recording), 5.1 sound, 96 kHz 24-bit sound (camera footage).
    {0, {QStringLiteral("screen 321x241.mov"), QStringLiteral("surround.mov"), QStringLiteral("camera 96k.mov")},
     {{"-vf", "scale=321:241", "-c:v", "qtrle", "-c:a", "aac"},
      {"-af", "pan=5.1|c0=c0|c1=c0|c2=c0|c3=c0|c4=c0|c5=c0", "-c:v", "mpeg4", "-c:a", "aac"},
      {"-af", "aresample=96000", "-c:v", "mpeg4", "-c:a", "pcm_s24le"}},
     {},
     {QStringLiteral("screen 321x241.wmv"), QStringLiteral("surround.wmv"), QStringLiteral("camera 96k.wmv")},
     QStringLiteral("Select folder to save WMV files."), QStringLiteral("asf"), QStringLiteral("wmv2"),
     QStringLiteral("wmav2")},
    // Phone clips in HDR, each looked up before its converter turns it into SDR.
    {0, {QStringLiteral("phone HLG.mov"), QStringLiteral("phone PQ.mov")},
     {PhoneHdr(QStringLiteral("arib-std-b67")), PhoneHdr(QStringLiteral("smpte2084"))}, {},
     {QStringLiteral("phone HLG.wmv"), QStringLiteral("phone PQ.wmv")},
     QStringLiteral("Select folder to save WMV files."), QStringLiteral("asf"), QStringLiteral("wmv2"),
     QStringLiteral("wmav2")},
};
}

class TEndToEndTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void BatchThroughTheWindow_data();
    void BatchThroughTheWindow();
    void BatchGoesOnPastClipFfmpegCannotRead();
    void AnOutputCutShortIsAFailedRow();
    void ConvertsWithoutADisplay();
    void WatchesAFolderWithoutADisplay();
};

// tavrelo --convert with the real converter, where no display can be reached: both kinds in one
// call, into an output folder, one name there taken already; a clip FFmpeg cannot read fails
// alone.
void TEndToEndTest::ConvertsWithoutADisplay()
{
    QTemporaryDir Folder;
    const QString In = Folder.filePath(QStringLiteral("in"));
    const QString Out = Folder.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(In) && QDir().mkpath(Out));
    QVERIFY(MakeClip(In + QStringLiteral("/take one.mov"), MovMpeg4));
    QVERIFY(MakeClip(In + QStringLiteral("/party.wmv"), Wmv));
    WriteFile(In + QStringLiteral("/broken.mov"), "not a video");
    WriteFile(Out + QStringLiteral("/party.mov"), "older");
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    for (const char* Name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        Environment.remove(QString::fromLatin1(Name));
    // No bus here keeps the machine awake; not on a terminal, the lines are the files' alone.
    const TRunResult Run = RunProgram(BuiltProgramDir() + QStringLiteral("tavrelo"),
                                      {QStringLiteral("--convert"), QStringLiteral("--output-dir"), Out,
                                       In + QStringLiteral("/take one.mov"), In + QStringLiteral("/broken.mov"),
                                       In + QStringLiteral("/party.wmv")},
                                      Environment);
    QCOMPARE(Run.Output, QStringLiteral("made %1/take one.wmv\nfailed %2/broken.mov: Can't decode file. "
                                        "%2/broken.mov: Invalid data found when processing input\n"
                                        "made %1/party(1).mov\n")
                                            .arg(Out, In));
    QCOMPARE(Run.ExitCode, 1);
    QString Error;
    const std::optional<TProbe> Wmv = Probe(Out + QStringLiteral("/take one.wmv"), Error);
    QVERIFY2(Wmv, qPrintable(Error));
    QCOMPARE(Wmv->Format, QStringLiteral("asf"));
    QVERIFY(Wmv->Video);
    QCOMPARE(Wmv->Video->value(QStringLiteral("codec_name")).toString(), QStringLiteral("wmv2"));
    const std::optional<TProbe> Mov = Probe(Out + QStringLiteral("/party(1).mov"), Error);
    QVERIFY2(Mov, qPrintable(Error));
    QVERIFY(Mov->Format.startsWith(QLatin1String("mov")));
    QCOMPARE(ReadAll(Out + QStringLiteral("/party.mov")), QByteArray("older"));
    QCOMPARE(QDir(Out).entryList(QDir::Files, QDir::Name),
             (QStringList{"party(1).mov", "party.mov", "take one.wmv"}));
}

// tavrelo --watch with the real converter: a MOV copied in slowly, in pauses shorter than the
// quiet time, and a WMV moved in at once, each converted once it is whole, beside its input.
void TEndToEndTest::WatchesAFolderWithoutADisplay()
{
    QTemporaryDir Folder;
    const QString Watched = Folder.filePath(QStringLiteral("drop"));
    QVERIFY(QDir().mkpath(Watched) && QDir().mkpath(Folder.filePath("state")));
    QVERIFY(MakeClip(Folder.filePath(QStringLiteral("take.mov")), MovMpeg4));
    QVERIFY(MakeClip(Folder.filePath(QStringLiteral("party.wmv")), Wmv));
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    for (const char* Name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        Environment.remove(QString::fromLatin1(Name));
    Environment.insert(QStringLiteral("XDG_STATE_HOME"), Folder.filePath("state"));
    Environment.insert(QStringLiteral("TAVRELO_WATCH_QUIET_MS"), QStringLiteral("600"));
    QProcess Watch;
    Watch.setProcessEnvironment(Environment);
    Watch.setProcessChannelMode(QProcess::MergedChannels);
    Watch.start(BuiltProgramDir() + QStringLiteral("tavrelo"), {QStringLiteral("--watch"), Watched});
    QVERIFY(Watch.waitForStarted());
    TProcessGuard Guard(pid_t(Watch.processId()));
    const QByteArray Clip = ReadAll(Folder.filePath(QStringLiteral("take.mov")));
    QFile Slow(Watched + QStringLiteral("/take.mov"));
    QVERIFY(Slow.open(QIODevice::WriteOnly));
    for (qsizetype At = 0; At < Clip.size(); At += Clip.size() / 6 + 1) {
        Slow.write(Clip.mid(At, Clip.size() / 6 + 1));
        Slow.flush();
        QTest::qWait(300);
    }
    Slow.close();
    QVERIFY(QFile::rename(Folder.filePath(QStringLiteral("party.wmv")), Watched + QStringLiteral("/party.wmv")));
    QString Said;
    QTRY_VERIFY2_WITH_TIMEOUT((Said += QString::fromLocal8Bit(Watch.readAll())).count(QStringLiteral("made ")) == 2,
                              qPrintable(Said), BatchTimeoutMs);
    ::kill(pid_t(Watch.processId()), SIGTERM);
    QVERIFY(Watch.waitForFinished(10000));
    QCOMPARE(Watch.exitCode(), 143);
    QVERIFY2(Said.contains(QStringLiteral("made %1/take.wmv\n").arg(Watched)), qPrintable(Said));
    QVERIFY2(Said.contains(QStringLiteral("made %1/party.mov\n").arg(Watched)), qPrintable(Said));
    QString Error;
    const std::optional<TProbe> Made = Probe(Watched + QStringLiteral("/take.wmv"), Error);
    QVERIFY2(Made, qPrintable(Error));
    QCOMPARE(Made->Format, QStringLiteral("asf"));
    QVERIFY(Made->Video && Made->Audio);
    QVERIFY2(Made->Duration > 0.9, qPrintable(QString::number(Made->Duration))); // the whole clip, not a part
    const std::optional<TProbe> Back = Probe(Watched + QStringLiteral("/party.mov"), Error);
    QVERIFY2(Back, qPrintable(Error));
    QVERIFY(Back->Format.startsWith(QLatin1String("mov")));
    QVERIFY(Back->Video && Back->Audio);
    QCOMPARE(QDir(Watched).entryList(QDir::Files, QDir::Name),
             (QStringList{"party.mov", "party.wmv", "take.mov", "take.wmv"}));
}

void TEndToEndTest::initTestCase()
{
    QVERIFY2(QFileInfo(BuiltProgramDir() + QStringLiteral("tavrelo.dll")).isExecutable(),
             qPrintable(BuiltProgramDir()));
    QVERIFY2(QFileInfo(FfprobePath()).isExecutable(), qPrintable(FfprobePath()));
}

void TEndToEndTest::BatchThroughTheWindow_data()
{
    QTest::addColumn<int>("Case");
    QTest::newRow("MOV to WMV") << 0;
    QTest::newRow("WMV to MOV") << 1;
    QTest::newRow("MOV to WMV, shapes the encoders cannot take as they are") << 2;
    QTest::newRow("MOV to WMV, HDR phone clips") << 3;
}

void TEndToEndTest::BatchThroughTheWindow()
{
    QFETCH(int, Case);
    const TBatchCase& Batch = BatchCases[Case];
    QTemporaryDir Work;
    QVERIFY(Work.isValid());
    const QString Inputs = Work.filePath(QStringLiteral("my videos"));
    const QString Outputs = Work.filePath(QStringLiteral("converted"));
    QVERIFY(QDir().mkpath(Inputs));
    QVERIFY(QDir().mkpath(Outputs));
    QStringList Clips;
    for (int Index = 0; Index < Batch.Names.size(); ++Index) {
        Clips << Inputs + u'/' + Batch.Names.at(Index);
        QVERIFY(MakeClip(Clips.last(), Batch.Codecs.at(Index)));
    }
    for (auto Earlier = Batch.Earlier.begin(); Earlier != Batch.Earlier.end(); ++Earlier)
        WriteFile(Outputs + u'/' + Earlier.key(), Earlier.value());

    TScriptedDialogs Dialogs;
    TMOVForm Form(Dialogs);
    Form.SetProgramFolder(BuiltProgramDir());
    // Two converters at once, whatever the machine.
    Form.SetBatchOptions({2, 1000});
    Form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Form));
    Parts(Form).PageControl->setCurrentIndex(Batch.Page);
    QTableView* List = Batch.Page == 0 ? Parts(Form).MOVListView : Parts(Form).WMVListView;
    QTableView* OtherList = Batch.Page == 0 ? Parts(Form).WMVListView : Parts(Form).MOVListView;

    AddThroughButton(Dialogs, Batch.Page == 0 ? Parts(Form).MOVAddToolButton : Parts(Form).WMVAddToolButton, Clips);
    QCOMPARE(List->model()->rowCount(), Clips.size());
    Dialogs.FolderAnswers.push_back(Outputs);
    QTest::mouseClick(Batch.Page == 0 ? Parts(Form).MOVConvertToolButton : Parts(Form).WMVtoMOVToolButton, Qt::LeftButton);

    QCOMPARE(Dialogs.FolderRequests.size(), size_t(1));
    QCOMPARE(Dialogs.FolderRequests[0].Title, Batch.FolderTitle);
    QCOMPARE(Dialogs.FolderRequests[0].Folder, Inputs);
    QVERIFY(Form.IsBusy());
    QCOMPARE(Form.Batch()->RunningCount(), 2);
    TStatusWatch Watch(Form);
    QTRY_VERIFY_WITH_TIMEOUT(Watch.PollDone(), BatchTimeoutMs);

    QStringList Expected;
    for (const QString& Name : Batch.Expected)
        Expected << Outputs + u'/' + Name;
    QCOMPARE(Dialogs.Messages,
             (std::vector<TShownMessage>{{SuccessText, QStringLiteral("INFORMATION"), TMessageIcon::Information}}));
    QCOMPARE(OutputTexts(List), Expected);
    for (const QString& Output : Expected)
        CheckOutput(Output, Batch.Format, Batch.Video, Batch.Audio);
    for (auto Earlier = Batch.Earlier.begin(); Earlier != Batch.Earlier.end(); ++Earlier)
        QCOMPARE(ReadAll(Outputs + u'/' + Earlier.key()), Earlier.value());
    QStringList AllOutputs = Batch.Expected + Batch.Earlier.keys();
    AllOutputs.sort();
    QCOMPARE(FolderEntries(Outputs), AllOutputs);
    // The inputs are only read, and the other page's list is not touched.
    QStringList InputNames = Batch.Names;
    InputNames.sort();
    QCOMPARE(FolderEntries(Inputs), InputNames);
    QCOMPARE(OtherList->model()->rowCount(), 0);
    QCOMPARE(Parts(Form).PageControl->currentIndex(), Batch.Page);
    CheckStatusTexts(Watch.Seen, Batch.Names);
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
    Form.SetProgramFolder(BuiltProgramDir());
    AddThroughButton(Dialogs, Parts(Form).MOVAddToolButton, {Good1, Broken, Good2});
    QCOMPARE(Parts(Form).MOVListView->model()->rowCount(), 3);
    Dialogs.FolderAnswers.push_back(Outputs);
    QTest::mouseClick(Parts(Form).MOVConvertToolButton, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!Form.IsBusy(), BatchTimeoutMs);

    QCOMPARE(Dialogs.Messages.size(), size_t(2));
    // FFmpeg's own words on the broken input are in the box's details and the row's tip.
    QVERIFY2(Dialogs.Messages[0].Details.contains(QStringLiteral("Invalid data found when processing input")),
             qPrintable(Dialogs.Messages[0].Details));
    Dialogs.Messages[0].Details.clear();
    QCOMPARE(Dialogs.Messages,
             (std::vector<TShownMessage>{
                 {QStringLiteral("Can't decode file."), QStringLiteral("INFORMATION"), TMessageIcon::Error},
                 {SuccessText, QStringLiteral("INFORMATION"), TMessageIcon::Information}}));
    QVERIFY2(Parts(Form).MOVListView->model()->index(1, 2).data(Qt::ToolTipRole).toString().startsWith(
                 QStringLiteral("Can't decode file.\n")),
             qPrintable(Parts(Form).MOVListView->model()->index(1, 2).data(Qt::ToolTipRole).toString()));
    QCOMPARE(OutputTexts(Parts(Form).MOVListView),
             (QStringList{Outputs + QStringLiteral("/good1.wmv"), QString(), Outputs + QStringLiteral("/good2.wmv")}));
    CheckWmv(Outputs + QStringLiteral("/good1.wmv"));
    CheckWmv(Outputs + QStringLiteral("/good2.wmv"));
    QCOMPARE(FolderEntries(Outputs), (QStringList{"good1.wmv", "good2.wmv"}));
    CheckUnlocked(Form);
}

// FFmpeg writing into a place that cannot take the whole output (here a file-size limit on
// the converter, as a full disk would stop it) ends as a failed row with nothing left behind.
void TEndToEndTest::AnOutputCutShortIsAFailedRow()
{
    QTemporaryDir Work;
    QVERIFY(Work.isValid());
    const QString Outputs = Work.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(Outputs));
    const QString Clip = Work.filePath(QStringLiteral("five seconds.mov"));
    QVERIFY(RunProgram(FfmpegPath(), {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                      "testsrc=size=640x360:rate=25", "-f", "lavfi", "-i", "sine=frequency=440",
                                      "-t", "5", "-c:v", "mpeg4", "-q:v", "2", "-c:a", "aac", Clip})
                .ExitCode == 0);

    TScriptedDialogs Dialogs;
    TMOVForm Form(Dialogs);
    Form.SetProgramFolder(BuiltProgramDir());
    AddThroughButton(Dialogs, Parts(Form).MOVAddToolButton, {Clip});
    Dialogs.FolderAnswers.push_back(Outputs);
    // The converters inherit the limit; writing past it fails with EFBIG instead of a signal.
    // It stays until the batch is over, since a file may take several converters, started
    // one after another.
    struct rlimit Before {};
    QVERIFY(::getrlimit(RLIMIT_FSIZE, &Before) == 0);
    struct rlimit Small = Before;
    Small.rlim_cur = 100 * 1024;
    const auto OldSignal = std::signal(SIGXFSZ, SIG_IGN);
    QVERIFY(::setrlimit(RLIMIT_FSIZE, &Small) == 0);
    QTest::mouseClick(Parts(Form).MOVConvertToolButton, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!Form.IsBusy(), BatchTimeoutMs);
    ::setrlimit(RLIMIT_FSIZE, &Before);
    std::signal(SIGXFSZ, OldSignal);

    QCOMPARE(Dialogs.Messages.size(), size_t(1));
    // The reason a full disk would give, in the box's details and the row's tip.
    QVERIFY2(Dialogs.Messages[0].Details.contains(QStringLiteral("File too large")),
             qPrintable(Dialogs.Messages[0].Details));
    const QString Tip = Parts(Form).MOVListView->model()->index(0, 2).data(Qt::ToolTipRole).toString();
    QVERIFY2(Tip.startsWith(QStringLiteral("Can't decode file.\n")) && Tip.contains(QStringLiteral("File too large")),
             qPrintable(Tip));
    Dialogs.Messages[0].Details.clear();
    QCOMPARE(Dialogs.Messages, (std::vector<TShownMessage>{
                                   {QStringLiteral("Can't decode file."), QStringLiteral("INFORMATION"), TMessageIcon::Error}}));
    QCOMPARE(OutputTexts(Parts(Form).MOVListView), QStringList{QString()});
    QCOMPARE(FolderEntries(Outputs), QStringList());
    CheckUnlocked(Form);
}

QTEST_MAIN(TEndToEndTest)
#include "tst_endtoend.moc"
