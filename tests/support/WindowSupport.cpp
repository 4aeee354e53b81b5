/*
 * Gives the window's tests scripted dialogs, lookups of the form's components, checks on lists and
 * button captions, and a second program that takes the keyboard. A fixture owns the dialogs and
 * builds the form on them. A test therefore queues its answers first, then triggers an action,
 * then reads what the dialogs recorded. Components are found by object name, and a missing one
 * ends the test program. Waits return false when time runs out, so the caller has to check the
 * result.
 */
#include "tests/support/WindowSupport.h"

#include "journal/BatchJournal.h"

#include "app/MOVUnit.h"
#include "app/VideoListRows.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QElapsedTimer>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

// The message is recorded before the hook runs, so a hook already finds it at the end of Messages.
void TScriptedDialogs::ShowMessage(QWidget*, const QString& Text, const QString& Caption, TMessageIcon Icon,
                                   const QString& Details)
{
    Messages.push_back({Text, Caption, Icon, Details});
    if (WhileMessageShown)
        WhileMessageShown(Messages.back());
}

// The answer is taken after ShowMessage returns, so a hook running while the message is open can
// still queue the answer to this very question. With nothing queued the extra button counts as not
// chosen.
bool TScriptedDialogs::AskMessage(QWidget* Owner, const QString& Text, const QString& Caption, TMessageIcon Icon,
                                  const QString& Action)
{
    ActionsOffered.push_back(Action);
    ShowMessage(Owner, Text, Caption, Icon);
    if (ActionAnswers.empty())
        return false;
    const bool Chosen = ActionAnswers.front();
    ActionAnswers.pop_front();
    return Chosen;
}

// The No label is not recorded. A test sees the Yes label in ActionsOffered and an Information
// message in Messages.
bool TScriptedDialogs::AskChoice(QWidget* Owner, const QString& Text, const QString& Caption, const QString& Yes,
                                 const QString&)
{
    return AskMessage(Owner, Text, Caption, TMessageIcon::Information, Yes);
}

// A request uses up one queued answer, even when that answer is an empty list. The options are
// recorded first, so a cancelled request leaves its trace too.
QStringList TScriptedDialogs::OpenFiles(QWidget*, const TOpenFileOptions& Options)
{
    OpenRequests.push_back(Options);
    if (OpenAnswers.empty())
        return {};
    const QStringList Answer = OpenAnswers.front();
    OpenAnswers.pop_front();
    return Answer;
}

// There are two ways to cancel: no answer left, or a queued nullopt, which is used up. With
// {nullopt, "/out"} the first request is cancelled and the second gets "/out". Chosen is written
// on success only, so a caller's value survives a cancel.
bool TScriptedDialogs::BrowseFolder(QWidget*, const QString& Title, const QString& Folder, QString& Chosen)
{
    FolderRequests.push_back({Title, Folder});
    // The hook runs before the queue is looked at, so it may still supply the answer.
    if (WhileFolderAsked)
        WhileFolderAsked();
    if (FolderAnswers.empty())
        return false;
    const std::optional<QString> Answer = FolderAnswers.front();
    FolderAnswers.pop_front();
    if (!Answer)
        return false;
    Chosen = *Answer;
    return true;
}

void TScriptedDialogs::OpenUrl(const QUrl& Address)
{
    Urls.push_back(Address);
}

namespace {
// qFatal ends the program, so a pointer returned from here is not null and the tests use it
// unchecked.
template <class T>
T* Named(const TMOVForm& Form, const char* Name)
{
    T* Found = Form.findChild<T*>(QLatin1String(Name));
    if (!Found)
        qFatal("the window has no component %s", Name);
    return Found;
}
}

// The macros turn the component lists into lookups. Outside the pages the member's own name is the
// object name; for a page part the name comes from PageDesign for that direction. A component
// added to a list is thus declared and looked up with no change here.
TFormParts::TFormParts(const TMOVForm& Form)
{
#define TAVRELO_FIND_PART(Type, Name) Name = Named<Type>(Form, #Name);
    TAVRELO_FORM_COMPONENTS(TAVRELO_FIND_PART)
#undef TAVRELO_FIND_PART
    for (TDirection Direction : AllDirections) {
        TPageParts& Parts = Pages[std::size_t(Direction)];
#define TAVRELO_FIND_PAGE_PART(Type, Role) Parts.Role = Named<Type>(Form, PageDesign(Direction).Role);
        TAVRELO_PAGE_PARTS(TAVRELO_FIND_PAGE_PART)
#undef TAVRELO_FIND_PAGE_PART
    }
    // The named shortcuts are copies of pointers held in Pages, so they have to be set after the
    // loop has filled it.
    const TPageParts& Mov = Page(TDirection::MovToWmv);
    MOVAddToolButton = Mov.AddToolButton;
    MOVDelToolButton = Mov.DelToolButton;
    MOVConvertToolButton = Mov.ConvertToolButton;
    MOVListView = Mov.ListView;
    const TPageParts& Wmv = Page(TDirection::WmvToMov);
    WMVAddToolButton = Wmv.AddToolButton;
    WMVDelToolButton = Wmv.DelToolButton;
    WMVtoMOVToolButton = Wmv.ConvertToolButton;
    WMVListView = Wmv.ListView;
}

// The tab bar stands for the page control, and the lists are left out.
QList<QWidget*> TFormParts::LockedControls() const
{
    QList<QWidget*> Controls{PageControl->tabBar()};
    for (const TPageParts& Each : Pages)
        Controls << Each.AddToolButton << Each.DelToolButton << Each.ConvertToolButton;
    return Controls;
}

QStringList ListedVideos(const QTableView* List)
{
    QStringList Names;
    for (int Row = 0; Row < List->model()->rowCount(); ++Row)
        Names << RowText(List, Row, VideoColumn);
    return Names;
}

QString InFolder(QString Text, const QString& Folder)
{
    return Text.replace(QStringLiteral("{in}"), Folder);
}

QStringList InFolder(QStringList Texts, const QString& Folder)
{
    for (QString& Text : Texts)
        Text = InFolder(Text, Folder);
    return Texts;
}

// A failed QCOMPARE returns from this function, not from the test that called it, which runs on
// with the failure already recorded.
void CompareAddedFiles(const TWindowFixture& Fixture, const QStringList& MOVRows, const QStringList& WMVRows,
                       int Page, const QString& Message)
{
    const TFormParts Part(*Fixture.Form);
    const QString& In = Fixture.InputDir;
    QCOMPARE(ListedVideos(Part.MOVListView), InFolder(MOVRows, In));
    QCOMPARE(ListedVideos(Part.WMVListView), InFolder(WMVRows, In));
    QCOMPARE(Part.PageControl->currentIndex(), Page);
    // The rows were compared above, so the expected list's size is the real one: with three rows
    // the selected index must be 2.
    if (!WMVRows.isEmpty())
        QCOMPARE(SelectedRow(Part.WMVListView), WMVRows.size() - 1);
    // The whole record is compared, so an extra message fails the test as a missing one does.
    // Details is left empty and must be empty in the shown message as well.
    std::vector<TShownMessage> Expected;
    if (!Message.isEmpty())
        Expected.push_back({InFolder(Message, In), QStringLiteral("INFORMATION"), TMessageIcon::Information});
    QCOMPARE(Fixture.Dialogs.Messages, Expected);
}

// A form without a batch counts as finished, so a batch that ended before this call also gives
// true.
bool RunBatch(TMOVForm& Form, int TimeoutMs)
{
    return !Form.Batch() || FinishBatch(*Form.Batch(), TimeoutMs);
}

// Dialogs is declared before Form, so it exists when the form is built on it and outlives the form
// at the end.
TWindowFixture::TWindowFixture() : Form(std::make_unique<TMOVForm>(Dialogs))
{
    Form->SetProgramFolder(ConverterDir);
    // One converter at a time unless a test asks for more.
    Form->SetBatchOptions({1, 1000});
}

TWindowFixture::~TWindowFixture() = default;

QStringList TWindowFixture::OutputColumn(int Page) const
{
    const QTableView* List = Page == 0 ? Parts(*Form).MOVListView : Parts(*Form).WMVListView;
    QStringList Outputs;
    // The :: is needed: inside this method the plain name would mean the method itself, not the
    // column.
    for (int Row = 0; Row < List->model()->rowCount(); ++Row)
        Outputs << RowText(List, Row, ::OutputColumn);
    return Outputs;
}

QString TWindowFixture::StatusText() const
{
    return Parts(*Form).StatusBar->Panel(0).Text;
}

namespace {
// The rectangle the button's style draws its caption in: the button less its frame.
QRect CaptionRect(QToolButton* Button)
{
    // initStyleOption is protected in QToolButton. The using-declaration makes it reachable, and
    // the member pointer still has the base class's type, so it can be called on a plain
    // QToolButton.
    struct TOpen : QToolButton {
        using QToolButton::initStyleOption;
    };
    QStyleOptionToolButton Option;
    (Button->*&TOpen::initStyleOption)(&Option);
    const int Frame = Button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &Option, Button);
    return Button->style()
        ->subControlRect(QStyle::CC_ToolButton, &Option, QStyle::SC_ToolButton, Button)
        .adjusted(Frame, Frame, -Frame, -Frame);
}

// The pixels the caption changes: the button drawn with and without it.
QRect DrawnCaption(QToolButton* Button)
{
    // Comparing two grabs leaves out the frame, icon and background, which are the same in both.
    // The caption is put back once the second grab is taken.
    const QImage With = Button->grab().toImage();
    const QString Caption = Button->text();
    Button->setText(QString());
    const QImage Without = Button->grab().toImage();
    Button->setText(Caption);
    // Uniting a null rectangle with a pixel gives that pixel, so Drawn needs no starting value and
    // stays null when nothing differs.
    QRect Drawn;
    for (int Y = 0; Y < With.height(); ++Y)
        for (int X = 0; X < With.width(); ++X)
            if (With.pixel(X, Y) != Without.pixel(X, Y))
                Drawn |= QRect(X, Y, 1, 1);
    // In widget pixels, whatever the device pixel ratio.
    const qreal Ratio = With.devicePixelRatio();
    return QRect(QPoint(int(Drawn.left() / Ratio), int(Drawn.top() / Ratio)),
                 QPoint(int(Drawn.right() / Ratio), int(Drawn.bottom() / Ratio)));
}

// The pixels Text covers drawn alone in Font: what the whole caption looks like.
QRect InkOf(const QString& Text, const QFont& Font)
{
    const QFontMetrics Metrics(Font);
    // A line's height is left free on each side, so strokes reaching past the text's advance still
    // land in the image. At a height of 15 the image is 45 high with the baseline at 30.
    QImage Image(Metrics.horizontalAdvance(Text) + 2 * Metrics.height(), 3 * Metrics.height(), QImage::Format_RGB32);
    Image.fill(Qt::white);
    QPainter Painter(&Image);
    Painter.setFont(Font);
    Painter.setPen(Qt::black);
    Painter.drawText(Metrics.height(), 2 * Metrics.height(), Text);
    Painter.end();
    QRect Ink;
    // Partly covered edge pixels count as ink too, since anything but pure white does.
    for (int Y = 0; Y < Image.height(); ++Y)
        for (int X = 0; X < Image.width(); ++X)
            if (Image.pixel(X, Y) != qRgb(255, 255, 255))
                Ink |= QRect(X, Y, 1, 1);
    return Ink;
}

QString RectText(const QRect& Rect)
{
    return QStringLiteral("%1x%2 at %3,%4").arg(Rect.width()).arg(Rect.height()).arg(Rect.x()).arg(Rect.y());
}
}

// The measured width is checked first, as a cheap test with a clearer message; the drawn pixels
// are compared after that.
QString CaptionCut(QToolButton* Button)
{
    const QRect Room = CaptionRect(Button);
    const int Needed = QFontMetrics(Button->font()).horizontalAdvance(Button->text());
    if (Needed > Room.width())
        return QStringLiteral("'%1' needs %2 pixels, has %3").arg(Button->text()).arg(Needed).arg(Room.width());
    // Drawn inside the button's frame, and as wide and high as the whole text drawn alone: a
    // caption shortened or cut by the button's edges is smaller.
    const QRect Drawn = DrawnCaption(Button);
    const QRect Whole = InkOf(Button->text(), Button->font());
    // One pixel of difference is accepted, as DrawnCaption rounds down to whole widget pixels. For
    // a whole width of 40, 39 passes and 38 fails.
    if (Drawn.isEmpty() || !Room.contains(Drawn) || qAbs(Drawn.width() - Whole.width()) > 1 ||
        qAbs(Drawn.height() - Whole.height()) > 1)
        return QStringLiteral("'%1' drawn as %2 in %3; whole it is %4x%5")
            .arg(Button->text(), RectText(Drawn), RectText(Room))
            .arg(Whole.width())
            .arg(Whole.height());
    return {};
}

bool ShowActive(QWidget& Window, int TimeoutMs)
{
    Window.show();
    Window.activateWindow();
    return WaitUntil(
        [&Window] {
            return QApplication::activeWindow() == &Window &&
                   QGuiApplication::applicationState() == Qt::ApplicationActive;
        },
        TimeoutMs);
}

TCoveringWindow::TCoveringWindow()
{
    // Reading whole lines leaves a half-received one in the process's buffer until the rest comes.
    // Trimming drops the line end, which the exact comparisons in HasKeyboard rely on.
    QObject::connect(&Process, &QProcess::readyReadStandardOutput, [this] {
        while (Process.canReadLine())
            Lines << QString::fromUtf8(Process.readLine()).trimmed();
    });
    // Standard output carries the lines parsed here, so the program's errors go to the test's own
    // error output.
    Process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

// Closing its input is the request to end; a program still there after five seconds is killed. The
// process has to be over within this body, since Lines is destroyed before Process, whose handler
// appends to it.
TCoveringWindow::~TCoveringWindow()
{
    if (Process.state() == QProcess::NotRunning)
        return;
    Process.closeWriteChannel();
    if (!Process.waitForFinished(5000))
        Process.kill();
    Process.waitForFinished(5000);
}

bool TCoveringWindow::Open()
{
    Process.start(QStringLiteral(TAVRELO_TEST_COVERING_WINDOW), {});
    // The keyboard and the token may be reported in either order, so both are asked for on each
    // check.
    return WaitUntil([this] { return HasKeyboard() && !Token().isEmpty(); });
}

QString TCoveringWindow::Token() const
{
    // The prefix is six characters long, so "token abc" gives "abc". The first token reported is
    // the one returned.
    for (const QString& Line : Lines)
        if (Line.startsWith(QLatin1String("token ")))
            return Line.mid(6);
    return QString();
}

// The latest report decides, so the lines are read from the end. After "focus", "left", "token x"
// the answer is false, as it is before any report.
bool TCoveringWindow::HasKeyboard() const
{
    for (qsizetype Index = Lines.size() - 1; Index >= 0; --Index)
        if (Lines[Index] == u"focus" || Lines[Index] == u"left")
            return Lines[Index] == u"focus";
    return false;
}

bool WriteCutOffJournal(TBatchFolders& Folders, const QString& JournalDir)
{
    std::vector<TJournalRow> Rows;
    for (const QString Name : {"a.mov", "b.mov"}) {
        TJournalRow Row;
        Row.InputFile = Folders.Input(Name);
        // Size and time are read from the input files themselves, so the rows describe the files
        // as they are on disk.
        Row.Size = QFileInfo(Row.InputFile).size();
        Row.ModifiedMs = QFileInfo(Row.InputFile).lastModified().toMSecsSinceEpoch();
        Rows.push_back(Row);
    }
    auto Journal = TBatchJournal::Create(JournalDir, TDirection::MovToWmv, Folders.OutputDir, Rows);
    if (!Journal)
        return false;
    // Row 0 is started and never reported as finished, which is the state of a batch cut off at
    // work.
    Journal->RowStarted(0, Folders.Output(QStringLiteral("a.wmv")));
    return true;
}
