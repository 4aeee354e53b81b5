// The screenshots of the program's window for the software centres, made by the real window
// on an X server (scripts/tavrelo screenshots runs it under Xvfb, at each scale and language):
// a batch in progress, then the same batch finished with a failed row's reason in its tooltip.
// tavrelo-screenshots FOLDER SUFFIX writes FOLDER/batch-in-progress<SUFFIX>.png and
// FOLDER/batch-finished<SUFFIX>.png. The converter is a stand-in that says what FFmpeg says,
// so that the rows hold still where the pictures want them. With "scenes" after them it
// writes, in place of those, the scenes a change of the window's look is checked in, each in
// Qt's own boxes: a batch of twenty with a long file first (scene-long-first), its end behind
// the success box (scene-end), a cut-off batch taken up at "9 of 20" (scene-recovery), and a
// watched folder, caught up and with a file arriving (scene-watching).
#include "BuildSettings.h"
#include "app/Dialogs.h"
#include "app/MOVUnit.h"
#include "batch/BatchJournal.h"
#include "app/SvgIcon.h"
#include "app/Translations.h"
#include "batch/VideoListModel.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WindowSupport.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QMessageBox>
#include <QAbstractButton>
#include <deque>
#include <QPixmap>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <cstdio>

namespace {
// The videos of the batch, in list order: how long each is and how far its converter gets
// before the picture is taken ("done": at once; "waits": not started, three run at once).
struct TClip {
    const char* Name;
    const char* Duration;
    const char* Reached;
    const char* Size;
};
const TClip Clips[] = {
    {"Lisbon, day one.mov", "00:04:12.00", "done", "38400"},
    {"Sintra palace.mov", "00:06:40.00", "00:04:50.00", "44150"},
    {"Porto harbour.mov", "00:03:05.00", "00:01:10.00", "10690"},
    {"Birthday cake.mov", "00:09:30.00", "00:01:02.00", "9470"},
    {"Beach at dusk.mov", "", "waits", ""},
};

// What the converter says, by its input's name: the opening lines FFmpeg writes, then a
// progress line; a row that is not done waits for the file "open" beside the converter's
// folder. The last video fails halfway, as a damaged file does (a full disk would pause the
// batch instead).
QByteArray SceneScript()
{
    QByteArray Cases;
    for (const TClip& Clip : Clips) {
        if (QByteArray(Clip.Reached) == "waits")
            continue;
        const QByteArray Reached = QByteArray(Clip.Reached) == "done" ? QByteArray(Clip.Duration) : QByteArray(Clip.Reached);
        Cases += "'" + QByteArray(Clip.Name) + "') D=" + Clip.Duration + "; T=" + Reached + "; K=" + Clip.Size
                 + (QByteArray(Clip.Reached) == "done" ? "; Done=1" : "; Done=") + ";;\n";
    }
    return "S=$(dirname \"$0\")/..\nfor Last; do :; done\nName=$(basename \"$2\")\n"
           "case \"$Name\" in\n" + Cases +
           "*) D=00:07:45.00; T=00:05:31.00; K=40960; Full=1;;\n"
           "esac\n"
           "echo \"Input #0, mov,mp4,m4a,3gp,3g2,mj2, from '$2':\"\n"
           "echo \"  Duration: $D, start: 0.000000, bitrate: 9641 kb/s\"\n"
           "echo \"  Stream #0:0(und): Video: h264 (High), yuv420p, 1920x1080, 9472 kb/s, 29.97 fps\"\n"
           "printf 'frame= 8701 fps=251 q=4.0 size=%8dkB time=%s bitrate=1250.3kbits/s speed=8.37x\\r' \"$K\" \"$T\"\n"
           "if [ -z \"$Done\" ]; then while [ ! -e \"$S/open\" ]; do sleep 0.05; done; fi\n"
           "if [ -n \"$Full\" ]; then\n"
           "  echo \"[h264 @ 0x55d0c8] Invalid NAL unit size\"; echo \"$2: Invalid data found when processing input\"; exit 1\n"
           "fi\n"
           "printf video > \"$Last\"\n";
}

// Runs the event loop for Ms, as the program's own would run while the user looks.
void Idle(int Ms)
{
    QTest::qWait(Ms);
}

// The window as the X server shows it, with Also (a tooltip) when it is open.
bool Save(const TMOVForm& Form, const QString& File, const QWidget* Also = nullptr)
{
    QRect Area = Form.frameGeometry();
    if (Also)
        Area = Area.united(Also->frameGeometry());
    const QPixmap Picture = Form.screen()->grabWindow(0, Area.x(), Area.y(), Area.width(), Area.height());
    if (!Picture.save(File, "PNG")) {
        std::fprintf(stderr, "tavrelo-screenshots: cannot write %s\n", qPrintable(File));
        return false;
    }
    std::printf("%s: %dx%d\n", qPrintable(File), Picture.width(), Picture.height());
    return true;
}

// The tooltip Qt shows, once it is up.
QWidget* ShownToolTip()
{
    for (QWidget* Window : QApplication::topLevelWidgets())
        if (Window->inherits("QTipLabel") && Window->isVisible())
            return Window;
    return nullptr;
}
}

// Qt's own boxes, the folders answered as a user would choose them.
struct TSceneDialogs : TQtDialogs {
    std::deque<QString> Folders;
    bool BrowseFolder(QWidget*, const QString&, const QString&, QString& Chosen) override
    {
        if (Folders.empty())
            return false;
        Chosen = Folders.front();
        Folders.pop_front();
        return true;
    }
};

// The stand-in for the scenes: "Long*" works on a 12-minute 720p file, telling a long size,
// until the file "open" appears; the others are done at once.
QByteArray ScenesScript()
{
    return "S=$(dirname \"$0\")/..\nfor Last; do :; done\nName=$(basename \"$2\")\n"
           "echo \"Input #0, mov,mp4,m4a,3gp,3g2,mj2, from '$2':\"\n"
           "case \"$Name\" in\n"
           "Long*) echo '  Duration: 00:12:00.00, start: 0.000000, bitrate: 5000 kb/s'\n"
           "  printf 'frame= 9001 fps=61 q=4.0 size=  1048576KiB time=00:05:00.00 bitrate=28000.0kbits/s speed=2.1x\\r'\n"
           "  while [ ! -e \"$S/open\" ]; do sleep 0.05; done;;\n"
           "*) echo '  Duration: 00:00:20.00, start: 0.000000, bitrate: 900 kb/s'; sleep 0.3\n"
           "  printf 'frame= 500 fps=250 q=4.0 size=     2048kB time=00:00:20.00 bitrate=838.9kbits/s\\r';;\n"
           "esac\n"
           "printf video > \"$Last\"\n";
}

bool StageScenes(const QDir& Work, const QString& Folder, const QString& Suffix)
{
    const QString Videos = Work.filePath(QStringLiteral("scenes"));
    const QString Out = Work.filePath(QStringLiteral("scenes-out"));
    const QString Watched = Work.filePath(QStringLiteral("watched"));
    const QString App = Work.filePath(QStringLiteral("app/"));
    for (const QString& Each : {Videos, Out, Watched})
        QDir().mkpath(Each);
    WriteFile(App + QStringLiteral("scene.sh"), ScenesScript());
    QStringList Files{WriteFile(Videos + QStringLiteral("/Long_720p_trip_along_the_coast.mov"), QByteArray(1 << 20, '\0'))};
    for (int Clip = 1; Clip < 20; ++Clip)
        Files << WriteFile(Videos + QString::asprintf("/Train_to_Faro_%02d.mov", Clip), QByteArray(1 << 16, '\0'));
    const auto Shot = [&](const TMOVForm& Form, const QString& Name, const QWidget* Also = nullptr) {
        return Save(Form, Folder + QStringLiteral("/scene-") + Name + Suffix + QStringLiteral(".png"), Also);
    };
    bool Saved = true;
    {
        // A long file first, nineteen short ones after it, as many at once as there are cores.
        TSceneDialogs Dialogs;
        Dialogs.Folders = {Out};
        TMOVForm Form(Dialogs);
        Form.SetProgramFolder(App);
        Form.SetBatchOptions({4, 500});
        Form.show();
        Form.AddFilesFromCommandLine(Files);
        if (!QTest::qWaitForWindowExposed(&Form))
            return false;
        Form.MOVConvertToolButtonClick();
        Idle(6000);
        Saved = Shot(Form, QStringLiteral("long-first")) && Saved;
        // Its end, behind the success box.
        bool Told = false;
        WhenShown<QMessageBox>([&](QMessageBox* Box) {
            Idle(400);
            Told = Shot(Form, QStringLiteral("end"), Box);
            Box->buttons().constFirst()->click();
        }, 30000);
        WriteFile(Work.filePath(QStringLiteral("open")), "");
        WaitUntil([&] { return !Form.IsBusy(); }, 30000);
        Saved = Told && Saved;
    }
    QFile::remove(Work.filePath(QStringLiteral("open")));
    {
        // A batch of twenty cut off after nine, taken up: its count goes on from there.
        const QString Journals = Work.filePath(QStringLiteral("state"));
        QDir(Out).removeRecursively();
        QDir().mkpath(Out);
        std::vector<TJournalRow> Rows;
        std::rotate(Files.begin(), Files.begin() + 1, Files.begin() + 10); // the long one tenth
        for (const QString& File : Files) {
            TJournalRow Row;
            Row.InputFile = File;
            Row.Size = QFileInfo(File).size();
            Row.ModifiedMs = QFileInfo(File).lastModified().toMSecsSinceEpoch();
            Rows.push_back(Row);
        }
        auto Journal = TBatchJournal::Create(Journals, TDirection::MovToWmv, Out, Rows);
        for (int Row = 0; Row < 9; ++Row) {
            const QString Made = Out + u'/' + QFileInfo(Files.at(Row)).completeBaseName() + QStringLiteral(".wmv");
            WriteFile(Made, "video");
            Journal->RowStarted(Row, Made);
            Journal->RowMade(Row, Made);
        }
        Journal.reset(); // left as a killed program leaves it: not ended
        TSceneDialogs Dialogs;
        TMOVForm Form(Dialogs);
        Form.SetProgramFolder(App);
        TBatchOptions Options{1, 500};
        Options.JournalFolder = Journals;
        Form.SetBatchOptions(Options);
        Form.show();
        if (!QTest::qWaitForWindowExposed(&Form))
            return false;
        WhenShown<QMessageBox>([&](QMessageBox* Box) {
            Idle(300);
            Saved = Shot(Form, QStringLiteral("recovery-asked"), Box) && Saved;
            const QString Continue = QCoreApplication::translate("TMOVForm", "Continue");
            for (QAbstractButton* Button : Box->buttons())
                if (Button->text().remove(u'&') == Continue)
                    return Button->click();
            Box->buttons().constFirst()->click();
        });
        Form.OfferCutOffBatch();
        Idle(4500);
        Saved = Shot(Form, QStringLiteral("recovery")) && Saved;
        Form.close();
    }
    {
        // A watched folder: caught up, then a file on its way in.
        TSceneDialogs Dialogs;
        Dialogs.Folders = {Watched, Out};
        TMOVForm Form(Dialogs);
        Form.SetProgramFolder(App);
        Form.SetStateFolder(Work.filePath(QStringLiteral("watch-state")));
        Form.show();
        if (!QTest::qWaitForWindowExposed(&Form))
            return false;
        WriteFile(Watched + QStringLiteral("/Ferry_to_Cacilhas.mov"), QByteArray(1 << 16, '\0'));
        Form.WatchClick(TDirection::MovToWmv);
        Idle(12500);
        Saved = Shot(Form, QStringLiteral("watching")) && Saved;
        WriteFile(Watched + QStringLiteral("/Tram_28.mov"), QByteArray(1 << 16, '\0'));
        Idle(1500);
        Saved = Shot(Form, QStringLiteral("watching-arriving")) && Saved;
        Form.close();
    }
    return Saved;
}

int main(int argc, char* argv[])
{
    QApplication Application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tavrelo"));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(BuildSettings::ProgramVersion));
    InstallTranslations();
    QApplication::setDesktopFileName(QString::fromUtf8(BuildSettings::ApplicationId));
    QApplication::setWindowIcon(SvgIcon(QStringLiteral(":/icons/tavrelo.svg")));
    const QStringList Arguments = QCoreApplication::arguments();
    const bool Scenes = Arguments.size() == 4 && Arguments.at(3) == u"scenes";
    if (Arguments.size() != 3 && !Scenes) {
        std::fprintf(stderr, "usage: tavrelo-screenshots FOLDER SUFFIX [scenes]\n");
        return 2;
    }
    const QString Folder = Arguments.at(1);
    const QString Suffix = Arguments.at(2);

    // One fixed place with a short name, so that the pictures show the same paths whenever
    // they are made, and the names of the videos in them; a folder of that name that is not
    // this program's own is left alone.
    QDir Work(QDir::tempPath() + QStringLiteral("/Tavrelo"));
    const QString Mark = Work.filePath(QStringLiteral(".tavrelo-screenshots"));
    if (Work.exists() && !QFileInfo::exists(Mark)) {
        std::fprintf(stderr, "tavrelo-screenshots: %s is in the way\n", qPrintable(Work.path()));
        return 1;
    }
    Work.removeRecursively();
    const QString Videos = Work.path();
    const QString Converted = Videos + QStringLiteral("/Converted");
    if (!QDir().mkpath(Work.filePath(QStringLiteral("app"))) || !QDir().mkpath(Converted)) {
        std::fprintf(stderr, "tavrelo-screenshots: cannot make %s\n", qPrintable(Work.path()));
        return 1;
    }
    WriteFile(Mark, "");
    WriteFile(Work.filePath(QStringLiteral("app/scene.sh")), SceneScript());
    WriteFakeConverter(Work.filePath(QStringLiteral("app/")), "exec /bin/sh \"$(dirname \"$0\")/scene.sh\" \"$@\"\n");
    QStringList Files;
    for (const TClip& Clip : Clips)
        Files << WriteFile(Videos + u'/' + QString::fromUtf8(Clip.Name), QByteArray(4 << 20, '\0'));

    if (Scenes) {
        const bool Staged = StageScenes(Work, Folder, Suffix);
        Work.removeRecursively();
        return Staged ? 0 : 1;
    }
    TScriptedDialogs Dialogs;
    Dialogs.FolderAnswers.push_back(Converted);
    bool Saved = false;
    {
        TMOVForm Form(Dialogs);
        Form.SetProgramFolder(Work.filePath(QStringLiteral("app/")));
        // Three at once, so that the last row still waits in the first picture.
        Form.SetBatchOptions({3, 1000});
        Form.show();
        Form.AddFilesFromCommandLine(Files);
        if (!QTest::qWaitForWindowExposed(&Form)) {
            std::fprintf(stderr, "tavrelo-screenshots: the window was never shown\n");
            return 1;
        }
        Form.MOVConvertToolButtonClick();
        // Long enough for the time left to be told.
        Idle(5500);
        Saved = Save(Form, Folder + QStringLiteral("/batch-in-progress") + Suffix + QStringLiteral(".png"));

        WriteFile(Work.filePath(QStringLiteral("open")), "");
        if (!WaitUntil([&] { return !Form.IsBusy(); }, 20000)) {
            std::fprintf(stderr, "tavrelo-screenshots: the batch did not end\n");
            return 1;
        }
        // The pointer rests on the failed row's output, as a user asking why.
        QTableView* List = Parts(Form).MOVListView;
        const QModelIndex Failed = List->model()->index(List->model()->rowCount() - 1, TVideoListModel::OutputColumn);
        List->scrollTo(Failed);
        const QPoint At = List->visualRect(Failed).center();
        QHelpEvent Hover(QEvent::ToolTip, At, List->viewport()->mapToGlobal(At));
        QCoreApplication::sendEvent(List->viewport(), &Hover);
        Idle(500);
        QWidget* Tip = ShownToolTip();
        if (!Tip)
            std::fprintf(stderr, "tavrelo-screenshots: the failed row showed no reason\n");
        // Where Qt puts it on a screen that ends with the window, as on a small laptop's.
        else if (const QRect Window = Form.frameGeometry(); Tip->frameGeometry().right() > Window.right())
            Tip->move(qMax(Window.left(), Window.right() - Tip->frameGeometry().width()), Tip->y());
        Idle(300);
        Saved = Tip && Saved && Save(Form, Folder + QStringLiteral("/batch-finished") + Suffix + QStringLiteral(".png"), Tip);
    }
    Work.removeRecursively();
    return Saved ? 0 : 1;
}
