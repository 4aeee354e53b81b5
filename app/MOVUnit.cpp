// The window's design, start and close, resize, busy state, status line and web link.
#include "app/MOVUnit.h"

#include "BuildSettings.h"
#include "journal/BatchJournal.h"
#include "app/CaptionFont.h"
#include "app/FontConfiguration.h"
#include "batch/Messages.h"
#include "app/SvgIcon.h"
#include "app/VideoListRows.h"
#include "app/VideoRowDelegate.h"
#include "batch/VideoListModel.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTabWidget>
#include <QTableView>
#include <QShortcut>
#include <QTabBar>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int ButtonWidth = 111;
constexpr int ButtonHeight = 44;
constexpr int SeparatorWidth = 8;
constexpr int LinkPanelWidth = 150;

QString WatchCaption()
{
    return TMOVForm::tr("Watch Folder");
}

bool IsCjkFamily(const QString& Family)
{
    const QList<QFontDatabase::WritingSystem> Systems = QFontDatabase::writingSystems(Family);
    for (auto System : {QFontDatabase::Japanese, QFontDatabase::SimplifiedChinese, QFontDatabase::TraditionalChinese,
                        QFontDatabase::Korean})
        if (Systems.contains(System))
            return true;
    return false;
}

// Tahoma 8 pt where installed; else the desktop's sans font, at 8 pt or as much smaller as
// it takes for every tool-button caption to fit its button. A CJK font the locale prefers is
// the fallback of the desktop's Latin one at the same size, never the font of the Latin
// letters: paths and buttons keep the room they have in every other language.
QFont WindowFont()
{
    WaitForFontConfiguration();
    QFont Font = QApplication::font();
    if (QFontDatabase::families().contains(QStringLiteral("Tahoma"))) {
        Font.setFamily(QStringLiteral("Tahoma"));
    } else if (const QString Resolved = QFontInfo(Font).family(); IsCjkFamily(Resolved)) {
        // The desktop's own choice for Latin text, else a common one that is installed.
        const QStringList Installed = QFontDatabase::families();
        for (const QString& Latin : {LatinSansFamily(), QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans"),
                                     QStringLiteral("Liberation Sans")})
            if (!Latin.isEmpty() && Installed.contains(Latin) && !IsCjkFamily(Latin)) {
                Font.setFamilies({Latin, Resolved});
                break;
            }
    }
    QStringList Captions;
    for (TDirection Direction : AllDirections)
        Captions << Traits(Direction).ButtonCaptions;
    Captions << WatchCaption();
    return FitCaptionFont(Font, Captions, ButtonWidth);
}

// Pause and Stop in the status bar: their word keeps a margin each side in any script, where
// the style's own room is a few pixels around glyphs as wide as CJK ones.
class TPanelButton : public QToolButton {
public:
    using QToolButton::QToolButton;
    QSize sizeHint() const override
    {
        constexpr int TextMargin = 8;
        QSize Size = QToolButton::sizeHint();
        Size.setWidth(std::max(Size.width(), fontMetrics().horizontalAdvance(text()) + 2 * TextMargin));
        return Size;
    }
};

QWidget* Separator(QWidget* Parent)
{
    auto* Gap = new QWidget(Parent);
    Gap->setFixedWidth(SeparatorWidth);
    return Gap;
}

QToolButton* ToolButton(QWidget* Parent, const QString& Caption, const QIcon& Icon)
{
    auto* Button = new QToolButton(Parent);
    Button->setText(Caption);
    Button->setIcon(Icon);
    Button->setIconSize(QSize(24, 24));
    Button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    Button->setFixedSize(ButtonWidth, ButtonHeight);
    Button->setAutoRaise(true);
    return Button;
}

QTableView* VideoListView(QWidget* Parent, TVideoListModel* Model, int RowHeight, const QFont& Font)
{
    auto* List = new QTableView(Parent);
    // The rows in the window's font whatever the script, so that paths keep their room.
    List->setFont(Font);
    List->setModel(Model);
    List->setItemDelegate(new TVideoRowDelegate(List));
    List->setColumnWidth(0, 200);
    List->setColumnWidth(1, 70);
    List->setColumnWidth(2, 210);
    List->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    List->horizontalHeader()->setHighlightSections(false);
    // The output column takes the rest of the width: no empty strip at the right edge.
    List->horizontalHeader()->setStretchLastSection(true);
    List->verticalHeader()->hide();
    List->verticalHeader()->setMinimumSectionSize(RowHeight);
    List->verticalHeader()->setDefaultSectionSize(RowHeight);
    List->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    List->setShowGrid(true);
    List->setWordWrap(false);
    List->setSelectionBehavior(QAbstractItemView::SelectRows);
    List->setSelectionMode(QAbstractItemView::SingleSelection);
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List->setTabKeyNavigation(false);
    List->setAutoScroll(false); // selecting a row does not scroll to it
    // The selection stays visible when the list has no focus.
    QPalette Colours = List->palette();
    for (auto Role : {QPalette::Highlight, QPalette::HighlightedText})
        Colours.setColor(QPalette::Inactive, Role, Colours.color(QPalette::Active, Role));
    List->setPalette(Colours);
    return List;
}
}

TMOVForm::TMOVForm(TDialogs& DialogsToUse, QWidget* Parent) : QMainWindow(Parent), Dialogs(DialogsToUse)
{
    CreateDesign();
    FormCreate();
    setAcceptDrops(true); // files from a file manager (MOVUnitLists.cpp)
}

TMOVForm::~TMOVForm()
{
    FormDestroy();
    if (CursorSet)
        QApplication::restoreOverrideCursor();
}

namespace {
// The keys of the shown page's Add and Convert buttons; the first of each is the one shown.
const QList<QKeySequence> AddKeys{QKeySequence(Qt::CTRL | Qt::Key_O)};
const QList<QKeySequence> ConvertKeys{QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)};
const QKeySequence WatchKey(Qt::CTRL | Qt::SHIFT | Qt::Key_O);
}

const TPageDesign& PageDesign(TDirection Direction)
{
    static const TPageDesign MovToWmv{"TabSheet1",   "CoolBar",          "ToolBar",
                                      "MOVAddToolButton", "ToolButton3", "MOVDelToolButton",
                                      "ToolButton5", "MOVConvertToolButton", "ToolButton10",
                                      "MOVWatchToolButton", "MOVListView",
                                      ":/icons/tab-mov.svg"};
    static const TPageDesign WmvToMov{"TabSheet2",   "CoolBar1",         "ToolBar1",
                                      "WMVAddToolButton", "ToolButton7", "WMVDelToolButton",
                                      "ToolButton9", "WMVtoMOVToolButton", "ToolButton11",
                                      "WMVWatchToolButton", "WMVListView",
                                      ":/icons/tab-wmv.svg"};
    static const TPageDesign* const Rows[] = {&MovToWmv, &WmvToMov};
    static_assert(std::size(Rows) == DirectionCount);
    return *Rows[std::size_t(Direction)];
}

void TMOVForm::CreatePage(TDirection Direction, const QFont& Font)
{
    const TDirectionTraits& Kind = Traits(Direction);
    const QStringList& Captions = Kind.ButtonCaptions;
    TPage& Record = Page(Direction);
    Record.List = new TVideoListModel(Direction, this);
    Record.OpenDialog = {{tr("%1 Files (*.%2)").arg(Kind.InputKind, Kind.InputExtensions.first()), tr("All Files (*)")},
                         Kind.InputExtensions.first()};
    auto* Sheet = new QWidget;
    Record.TabSheet = Sheet;
    auto* PageLayout = new QVBoxLayout(Sheet);
    PageLayout->setContentsMargins(0, 0, 0, 0);
    PageLayout->setSpacing(0);

    auto* Bar = Record.CoolBar = new QFrame(Sheet);
    Bar->setFrameShape(QFrame::StyledPanel);
    Bar->setFixedHeight(ButtonHeight + 4);
    // The window has no size limits: a narrow window clips the tool bar rather than stopping.
    Bar->setMinimumWidth(1);
    auto* BarLayout = new QHBoxLayout(Bar);
    BarLayout->setContentsMargins(2, 2, 2, 2);
    auto* Tools = Record.ToolBar = new QWidget(Bar);
    auto* ToolsLayout = new QHBoxLayout(Tools);
    ToolsLayout->setContentsMargins(0, 0, 0, 0);
    ToolsLayout->setSpacing(0);
    auto* Add = Record.AddToolButton = ToolButton(Tools, Captions.at(0), ImageList3.at(0));
    Record.Gap1 = Separator(Tools);
    auto* Del = Record.DelToolButton = ToolButton(Tools, Captions.at(1), ImageList3.at(1));
    Record.Gap2 = Separator(Tools);
    auto* Convert = Record.ConvertToolButton = ToolButton(Tools, Captions.at(2), ImageList3.at(2));
    Record.Gap3 = Separator(Tools);
    auto* Watch = Record.WatchToolButton = ToolButton(Tools, WatchCaption(), ImageList3.at(5));
    Watch->setAccessibleName(tr("Watch a folder for %1 files").arg(Kind.InputKind));
    // The captions stay; the tooltips tell the keys.
    const auto WithKey = [](const QString& Caption, const QKeySequence& Key) {
        return QStringLiteral("%1 (%2)").arg(Caption, Key.toString(QKeySequence::NativeText));
    };
    Add->setToolTip(WithKey(Captions.at(0), AddKeys.first()));
    Del->setToolTip(WithKey(Captions.at(1), QKeySequence(Qt::Key_Delete)));
    Convert->setToolTip(WithKey(Captions.at(2), ConvertKeys.first()));
    Watch->setToolTip(WithKey(Watch->accessibleName(), WatchKey));
    for (QWidget* Item : {static_cast<QWidget*>(Add), Record.Gap1, static_cast<QWidget*>(Del), Record.Gap2,
                          static_cast<QWidget*>(Convert), Record.Gap3, static_cast<QWidget*>(Watch)})
        ToolsLayout->addWidget(Item);
    BarLayout->addWidget(Tools);
    BarLayout->addStretch();

    auto* List = Record.ListView = VideoListView(Sheet, Record.List, ImageList6Height, Font);
    Record.Follower = new TRunningRowFollower(List);
    List->setAccessibleName(tr("%1 videos").arg(Traits(Direction).InputKind));
    List->installEventFilter(this);
    List->viewport()->installEventFilter(this); // its right clicks
    // Headers take a font of their own from the desktop unless given one.
    List->horizontalHeader()->setFont(Font);
    PageLayout->addWidget(Bar);
    PageLayout->addWidget(List);
    PageControl->addTab(Sheet, SvgIcon(PageDesign(Direction).TabImage), Kind.TabCaption);

#define TAVRELO_NAME_PAGE_PART(Type, Role) Record.Role->setObjectName(QLatin1String(PageDesign(Direction).Role));
    TAVRELO_PAGE_PARTS(TAVRELO_NAME_PAGE_PART)
#undef TAVRELO_NAME_PAGE_PART

    connect(Add, &QToolButton::clicked, this, [this, Direction] { AddClick(Direction); });
    connect(Del, &QToolButton::clicked, this, [this, Direction] { DeleteClick(Direction); });
    connect(Convert, &QToolButton::clicked, this, [this, Direction] { ConvertClick(Direction); });
    connect(Watch, &QToolButton::clicked, this, [this, Direction] { WatchClick(Direction); });
}

void TMOVForm::CreateDesign()
{
    // The icons live in this static library, which the linker would otherwise drop.
    Q_INIT_RESOURCE(tavrelo);
    setWindowTitle(QStringLiteral("Tavrelo ") + QLatin1String(BuildSettings::ProgramVersion));
    resize(522, 366);

    ImageList3 = {SvgIcon(":/icons/add.svg"), SvgIcon(":/icons/delete.svg"), SvgIcon(":/icons/convert.svg"),
                  SvgIcon(":/icons/gear.svg"), SvgIcon(":/icons/arrow.svg"), SvgIcon(":/icons/watch.svg")};

    auto* Client = new QWidget(this);
    setCentralWidget(Client);
    auto* ClientLayout = new QVBoxLayout(Client);
    ClientLayout->setContentsMargins(0, 0, 0, 0);
    ClientLayout->setSpacing(0);

    // Everything up to the pages needs no font, and is built while the font configuration
    // is still being read on a thread of its own.
    PageControl = new QTabWidget(Client);
    PageControl->setFocusPolicy(Qt::NoFocus);
    PageControl->setIconSize(QSize(24, 24));

    StatusBar = new TStatusBar(Client);
    StatusBar->setFixedHeight(19);
    StatusBar->AddPanel(380, Qt::AlignLeft);
    StatusBar->AddPanel(LinkPanelWidth, Qt::AlignHCenter);
    ClientLayout->addWidget(PageControl, 1);
    ClientLayout->addWidget(StatusBar);

    WebPanel = new TLinkPanel(QString::fromUtf8(BuildSettings::WebHost), Client);
    WebPanel->setAlignment(Qt::AlignCenter);
    WebPanel->setFrameShape(QFrame::NoFrame);
    WebPanel->setCursor(Qt::PointingHandCursor);
    WebPanel->setFocusPolicy(Qt::NoFocus);

    // Real buttons, usable while the controls are locked, as the link is.
    StopToolButton = new TPanelButton(Client);
    StopToolButton->setText(tr("Stop"));
    StopToolButton->setToolTip(tr("Stop the conversion (Esc)"));
    StopToolButton->setFocusPolicy(Qt::NoFocus);
    StopToolButton->hide();
    PauseToolButton = new TPanelButton(Client);
    PauseToolButton->setFocusPolicy(Qt::NoFocus);
    PauseToolButton->hide();
    ShowPaused(false);
    StatusBar->SetControls({PauseToolButton, StopToolButton}, WebPanel);

    const QFont Font = WindowFont();
    // The status line in the window's font, so that the batch's figures have room beside it.
    for (QWidget* Widget : {static_cast<QWidget*>(PageControl), static_cast<QWidget*>(StatusBar), static_cast<QWidget*>(WebPanel),
                            static_cast<QWidget*>(StopToolButton), static_cast<QWidget*>(PauseToolButton)})
        Widget->setFont(Font);
    // In the order of their page indexes, in the window's font: a list's header measures its
    // font as it is made.
    for (TDirection Direction : AllDirections)
        CreatePage(Direction, Font);

    auto* StopKey = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(StopKey, &QShortcut::activated, this, &TMOVForm::StopToolButtonClick);
    // Keys for the shown page's Add and Convert, and for closing; a button locked by a batch
    // takes no click, and so neither does its key.
    const auto OnShownPage = [this](QToolButton* TPageParts::*Button) {
        return [this, Button] { (Page(ActiveDirection()).*Button)->click(); };
    };
    auto* AddKey = new QShortcut(AddKeys.first(), this);
    connect(AddKey, &QShortcut::activated, this, OnShownPage(&TPageParts::AddToolButton));
    auto* ConvertKey = new QShortcut(this);
    ConvertKey->setKeys(ConvertKeys);
    connect(ConvertKey, &QShortcut::activated, this, OnShownPage(&TPageParts::ConvertToolButton));
    auto* WatchShortcut = new QShortcut(WatchKey, this);
    connect(WatchShortcut, &QShortcut::activated, this, OnShownPage(&TPageParts::WatchToolButton));
    auto* CloseKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    connect(CloseKey, &QShortcut::activated, this, &QWidget::close);

#define TAVRELO_NAME_COMPONENT(Type, Name) Name->setObjectName(QStringLiteral(#Name));
    TAVRELO_FORM_COMPONENTS(TAVRELO_NAME_COMPONENT)
#undef TAVRELO_NAME_COMPONENT

    connect(WebPanel, &TLinkPanel::Clicked, this, &TMOVForm::WebPanelClick);
    connect(StopToolButton, &QToolButton::clicked, this, &TMOVForm::StopToolButtonClick);
    connect(PauseToolButton, &QToolButton::clicked, this, &TMOVForm::PauseToolButtonClick);
    connect(StatusBar, &TStatusBar::Resized, this, &TMOVForm::FormResize);
}

void TMOVForm::FormCreate()
{
    AppDir = ExecutableFolder();
    FfmpegFile = QString::fromUtf8(BuildSettings::FfmpegPath);
    // One converter per core this process may use.
    BatchOptions = ProgramBatchOptions(QThread::idealThreadCount());
    BatchOptions.JournalFolder = BatchJournalFolder();
    PageControl->setCurrentIndex(0);
    StatusBar->SetPanelOwnerDraw(1, true);
    // The link has no frame to clear: TLinkPanel draws none.
}

void TMOVForm::closeEvent(QCloseEvent* Event)
{
    FormClose();
    QMainWindow::closeEvent(Event);
}

void TMOVForm::FormClose()
{
    // A close can land while a message box of the batch is open: from here on nothing starts,
    // and no converter outlives the window.
    Closing = true;
    MadeCheck.reset(); // its ffprobes end; the batch stays for the next start
    if (BatchRun)
        BatchRun->Stop(TBatchEnd::Closed);
}

void TMOVForm::FormDestroy()
{
    // Converters still at work are ended, and their cut-off outputs deleted.
    if (BatchRun)
        BatchRun->Stop(TBatchEnd::Closed);
    // The watch asks its batch at its end: it goes first.
    Watching.reset();
    BatchRun.reset();
}

void TMOVForm::FormResize()
{
    StatusBar->SetPanelWidth(0, StatusBar->width() - StatusBar->Panel(1).Width);
}

void TMOVForm::WebPanelClick()
{
    Dialogs.OpenUrl(QUrl(QString::fromUtf8(BuildSettings::WebAddress)));
}

void TMOVForm::SetStatusText(const QString& Text)
{
    StatusBar->SetPanelText(0, Text);
}

void TMOVForm::StopToolButtonClick()
{
    if (IsBusy())
        BatchRun->Stop(TBatchEnd::Stopped);
}

void TMOVForm::PauseToolButtonClick()
{
    if (!IsBusy())
        return;
    if (BatchRun->IsPaused())
        BatchRun->Resume();
    else
        BatchRun->Pause();
}

void TMOVForm::ShowPaused(bool Paused)
{
    const QString Word = Paused ? tr("Resume") : tr("Pause");
    PauseToolButton->setText(Word);
    PauseToolButton->setAccessibleName(Word);
    PauseToolButton->setToolTip(Paused ? tr("Let the conversion go on") : tr("Hold the conversion; Stop still ends it"));
}

void TMOVForm::SetControlsEnabled(bool Enabled)
{
    // The lists stay usable (read, scrolled, their menu); the other page cannot be shown.
    PageControl->tabBar()->setEnabled(Enabled);
    for (int Index = 0; Index < PageControl->count(); ++Index)
        PageControl->setTabEnabled(Index, Enabled || Index == PageControl->currentIndex());
    for (const TPage& Each : Pages)
        for (QToolButton* Button : {Each.AddToolButton, Each.DelToolButton, Each.ConvertToolButton, Each.WatchToolButton})
            Button->setEnabled(Enabled);
    StopToolButton->setVisible(!Enabled);
    PauseToolButton->setVisible(!Enabled);
    if (!Enabled)
        ShowPaused(false);
    ShowBusyCursor(!Enabled);
    if (Enabled)
        SetStatusText(QString());
}

void TMOVForm::ShowBusyCursor(bool Busy)
{
    // Set once, removed once: the override cursor never stacks. The pointer with the busy
    // sign, as the lists stay usable.
    if (Busy == CursorSet)
        return;
    CursorSet = Busy;
    if (Busy)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TMOVForm::ClearBatchStatus()
{
    SetStatusText(QString());
    StatusBar->BatchFinished();
    StopToolButton->hide();
    PauseToolButton->hide();
    ShowBusyCursor(false);
}

bool TMOVForm::IsBusy() const
{
    return BatchRun && BatchRun->IsBusy();
}

TDirection TMOVForm::ActiveDirection() const
{
    return DirectionOfPage(PageControl->currentIndex());
}

TVideoListModel& TMOVForm::ListModel(TDirection Direction) const
{
    return *Page(Direction).List;
}

void TMOVForm::ShowInformation(const QString& Text, TMessageIcon Icon)
{
    Dialogs.ShowMessage(this, Text, Messages::Information(), Icon);
}

void TMOVForm::ShowError(const QString& Text)
{
    Dialogs.ShowMessage(this, Text, Messages::Error(), TMessageIcon::Error);
}
