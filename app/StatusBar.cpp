#include "app/StatusBar.h"

#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSizeGrip>
#include <QStyleOption>
#include <QToolTip>

namespace {
constexpr int GripSize = 15;
// Between the status line and the progress text.
constexpr int ProgressTextGap = 12;
// Beside the progress text, a shortened file name keeps at least this many characters.
constexpr int ShortestName = 10;
// The share of the highlight colour in the fill, light enough for the text over it.
constexpr double FillStrength = 0.4;

// The status bar reads as one: a status bar named by its status line, described by its
// progress text.
class TStatusBarAccessible : public QAccessibleWidget {
public:
    explicit TStatusBarAccessible(TStatusBar* Bar) : QAccessibleWidget(Bar, QAccessible::StatusBar) {}
    QString text(QAccessible::Text Kind) const override
    {
        if (Kind == QAccessible::Name)
            return Bar()->AccessibleText();
        if (Kind == QAccessible::Description)
            return Bar()->ProgressText();
        return QAccessibleWidget::text(Kind);
    }

private:
    const TStatusBar* Bar() const { return static_cast<const TStatusBar*>(widget()); }
};

// The link reads as a link named by its text; pressing it does what a click does. It has no
// focus action: it stays out of the Tab order.
class TLinkPanelAccessible : public QAccessibleWidget {
public:
    explicit TLinkPanelAccessible(TLinkPanel* Link) : QAccessibleWidget(Link, QAccessible::Link) {}
    QString text(QAccessible::Text Kind) const override
    {
        if (Kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return Link()->text();
        return QAccessibleWidget::text(Kind);
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& Action) override
    {
        if (Action == pressAction() && Link()->isEnabled())
            Link()->Click();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    TLinkPanel* Link() const { return static_cast<TLinkPanel*>(widget()); }
};

QAccessibleInterface* AccessibleFactory(const QString& ClassName, QObject* Object)
{
    if (ClassName == QLatin1String(TStatusBar::staticMetaObject.className()))
        return new TStatusBarAccessible(static_cast<TStatusBar*>(Object));
    if (ClassName == QLatin1String(TLinkPanel::staticMetaObject.className()))
        return new TLinkPanelAccessible(static_cast<TLinkPanel*>(Object));
    return nullptr;
}

void InstallAccessibleFactory()
{
    static const bool Installed = (QAccessible::installFactory(AccessibleFactory), true);
    Q_UNUSED(Installed);
}

// Text shortened to Width. A status line "NAME: what the converter says" loses the middle of
// what the converter says first (its size text), so that the file name stays whole. A name
// too long for that loses its middle instead, the rest whole behind it while the name keeps
// enough of itself to be known by; else the rest is only an ellipsis behind what room the name
// has. Any other text, or one with no room even for that, loses its start.
QString ElidedText(const QString& Text, const QFontMetrics& Metrics, int Width)
{
    if (Metrics.horizontalAdvance(Text) <= Width)
        return Text;
    const qsizetype Split = Text.lastIndexOf(QLatin1String(": "));
    if (Split > 0) {
        const QString Name = Text.left(Split + 2);
        const QString Rest = Metrics.elidedText(Text.mid(Split + 2), Qt::ElideMiddle,
                                                Width - Metrics.horizontalAdvance(Name));
        if (Rest.size() > 1 && Metrics.horizontalAdvance(Name + Rest) <= Width)
            return Name + Rest;
        const auto NameBefore = [&](const QString& Tail) {
            const QString Head =
                Metrics.elidedText(Text.left(Split), Qt::ElideMiddle, Width - Metrics.horizontalAdvance(Tail));
            return Metrics.horizontalAdvance(Head + Tail) <= Width ? Head : QString();
        };
        // The name's characters left, less the ellipsis (and the space a translation may put
        // before the colon).
        if (const QString Head = NameBefore(Text.mid(Split)); Head.trimmed().size() - 1 >= ShortestName)
            return Head + Text.mid(Split);
        const QString Tail = QStringLiteral(": \u2026");
        if (const QString Head = NameBefore(Tail); !Head.isEmpty())
            return Head + Tail;
    }
    return Metrics.elidedText(Text, Qt::ElideLeft, Width);
}

// Text on one line: a converter's line ends and other control characters become spaces.
QString OneLine(QString Text)
{
    for (QChar& Letter : Text) {
        const QChar::Category Kind = Letter.category();
        if (Kind == QChar::Other_Control || Kind == QChar::Separator_Line || Kind == QChar::Separator_Paragraph)
            Letter = u' ';
    }
    return Text;
}

// Whether Drawn, Text shortened to a narrower room, still says what Text says: whole, or with
// its file name left, whole or with enough of it to know it by.
bool StillReads(const QString& Text, const QString& Drawn)
{
    if (Drawn == Text)
        return true;
    const qsizetype Split = Text.lastIndexOf(QLatin1String(": "));
    if (Split <= 0)
        return false;
    if (Drawn.startsWith(QStringView(Text).left(Split + 2)))
        return true;
    // The name's characters left, less the ellipsis.
    const qsizetype DrawnSplit = Drawn.lastIndexOf(QLatin1String(": "));
    return DrawnSplit > 0 && Drawn.left(DrawnSplit).trimmed().size() - 1 >= ShortestName;
}

QColor Mixed(const QColor& First, const QColor& Second, double FirstShare)
{
    const auto Mix = [&](float A, float B) { return float(FirstShare) * A + float(1 - FirstShare) * B; };
    return QColor::fromRgbF(Mix(First.redF(), Second.redF()), Mix(First.greenF(), Second.greenF()),
                            Mix(First.blueF(), Second.blueF()));
}
}

TStatusBar::TStatusBar(QWidget* Parent) : QWidget(Parent), SizeGrip(new QSizeGrip(this))
{
    InstallAccessibleFactory();
    SizeGrip->resize(GripSize, GripSize);
}

void TStatusBar::AddPanel(int Width, Qt::Alignment Alignment)
{
    Panels.push_back({Width, QString(), Alignment, false, 0});
    update();
}

void TStatusBar::SetPanelWidth(int Index, int Width)
{
    if (Panels.at(size_t(Index)).Width == Width)
        return;
    Panels.at(size_t(Index)).Width = Width;
    update();
}

void TStatusBar::SetPanelText(int Index, const QString& Text)
{
    QString& Current = Panels.at(size_t(Index)).Text;
    if (Current == Text)
        return;
    const bool TipShown = QToolTip::isVisible() && QToolTip::text() == OneLine(Current);
    Current = Text;
    update();
    // A tip open over the panel follows its text.
    if (TipShown && !ShowTip(Index, TipPos))
        QToolTip::hideText();
    if (Index == 0) {
        // Screen readers learn of the new status line as a change of the bar's name.
        QAccessibleEvent Changed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&Changed);
    }
}

void TStatusBar::SetPanelOwnerDraw(int Index, bool OwnerDraw)
{
    Panels.at(size_t(Index)).OwnerDraw = OwnerDraw;
    update();
}

void TStatusBar::SetPanelReserve(int Index, int Width)
{
    if (Panels.at(size_t(Index)).Reserve == Width)
        return;
    Panels.at(size_t(Index)).Reserve = Width;
    update();
}

void TStatusBar::SetControls(const QList<QWidget*>& NewButtons, QWidget* NewLink)
{
    Buttons = NewButtons;
    Link = NewLink;
    auto* Row = new QHBoxLayout(this);
    // Inside the panels' frames: panel 0's right edge, then the last panel's left one.
    Row->setContentsMargins(0, 3, GripSize + 2, 2);
    Row->setSpacing(0);
    Row->addStretch(1);
    for (QWidget* Button : Buttons) {
        Button->setParent(this);
        Row->addWidget(Button);
        Button->installEventFilter(this); // shown or hidden: the text's room follows
    }
    Row->addSpacing(4);
    Link->setParent(this);
    Link->setFixedWidth(qMax(0, Panels.back().Width - 4 - GripSize));
    Row->addWidget(Link);
}

bool TStatusBar::eventFilter(QObject* Watched, QEvent* Event)
{
    const QEvent::Type Kind = Event->type();
    if (Kind == QEvent::Move || Kind == QEvent::Resize)
        update();
    if (Kind == QEvent::ShowToParent || Kind == QEvent::HideToParent) {
        int Width = 0;
        for (QWidget* Button : Buttons)
            if (!Button->isHidden())
                Width += Button->sizeHint().width();
        SetPanelReserve(0, Width);
    }
    return QWidget::eventFilter(Watched, Event);
}

TStatusBar::TPanelRect TStatusBar::PanelRect(int Index) const
{
    int Left = 0;
    for (int Before = 0; Before < Index; ++Before)
        Left += qMax(0, Panels.at(size_t(Before)).Width);
    const int Width = qMax(0, Panels.at(size_t(Index)).Width);
    // Inside the panel's sunken frame.
    return {Left + 2, 3, Left + Width - 2, height() - 2};
}

QRect TStatusBar::TextRect(int Index) const
{
    const TPanelRect Inner = PanelRect(Index);
    int Reserve = Panels.at(size_t(Index)).Reserve;
    // The buttons as laid out now: a longer word ("Resume") widens them.
    if (Index == 0)
        for (QWidget* Button : Buttons)
            if (!Button->isHidden() && Button->width() > 0)
                Reserve = qMax(Reserve, Inner.Right - Button->x());
    return QRect(Inner.Left + 2, Inner.Top, Inner.Right - Inner.Left - 4 - Reserve, Inner.Bottom - Inner.Top);
}

QString TStatusBar::DrawnText(int Index) const
{
    const QString Text = OneLine(Panels.at(size_t(Index)).Text);
    const std::optional<TExtraFit> Beside = Index == 0 ? FittingExtra() : std::nullopt;
    return ElidedText(Text, fontMetrics(), Beside ? Beside->StatusWidth : TextRect(Index).width());
}

std::optional<TStatusBar::TExtraFit> TStatusBar::FittingExtra() const
{
    if (Extra.isEmpty() || Panels.empty())
        return std::nullopt;
    const QFontMetrics Metrics = fontMetrics();
    const QString Whole = OneLine(Extra);
    const QStringList Parts = Whole.split(QStringLiteral(" · "));
    QStringList Choices{Whole};
    if (Parts.size() > 1)
        Choices << Parts.constLast() << Parts.constFirst();
    const QString Text = OneLine(Panels.front().Text);
    for (const QString& Choice : Choices) {
        const int Width = TextRect(0).width() - ProgressTextGap - Metrics.horizontalAdvance(Choice);
        if (Width < 0)
            continue;
        // The progress text goes first: the status line keeps what it shows without it.
        const QString Drawn = ElidedText(Text, Metrics, Width);
        if (Metrics.horizontalAdvance(Drawn) <= Width && StillReads(Text, Drawn))
            return TExtraFit{Choice, Width};
    }
    return std::nullopt;
}

void TStatusBar::SetProgress(double Done)
{
    const double Bounded = Done > 0 ? qMin(Done, 1.0) : 0.0; // NaN reads as nothing done
    if (Fraction == Bounded)
        return;
    Fraction = Bounded;
    update();
}

void TStatusBar::ClearProgress()
{
    if (!Fraction)
        return;
    Fraction.reset();
    update();
}

QRect TStatusBar::ProgressRect() const
{
    if (!Fraction || Panels.empty())
        return QRect();
    const TPanelRect Inner = PanelRect(0);
    const int Filled = qRound(*Fraction * qMax(0, Inner.Right - Inner.Left));
    return QRect(Inner.Left, Inner.Top, Filled, Inner.Bottom - Inner.Top);
}

void TStatusBar::SetProgressText(const QString& Text)
{
    if (Extra == Text)
        return;
    Extra = Text;
    update();
    // Heard only when the words change, as the status line is.
    QAccessibleEvent Changed(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&Changed);
}

QString TStatusBar::DrawnProgressText() const
{
    const std::optional<TExtraFit> Beside = FittingExtra();
    return Beside ? Beside->Text : QString();
}

void TStatusBar::BatchProgressed(const TBatchFigures& Figures)
{
    // A watch that has caught up only waits: its status line says so, with nothing to fill.
    if (Figures.CaughtUp) {
        BatchFinished();
        return;
    }
    SetProgress(Figures.Fraction);
    SetProgressText(FiguresText(Figures));
}

void TStatusBar::BatchFinished()
{
    ClearProgress();
    SetProgressText(QString());
}

QString TStatusBar::AccessibleText() const
{
    return Panels.empty() ? QString() : Panels.front().Text;
}

bool TStatusBar::ShowTip(int Index, const QPoint& GlobalPos)
{
    const TPanel& Current = Panels.at(size_t(Index));
    const QString Whole = OneLine(Current.Text);
    if (Current.OwnerDraw || DrawnText(Index) == Whole)
        return false;
    TipPos = GlobalPos;
    QToolTip::showText(GlobalPos, Whole, this, TextRect(Index));
    return true;
}

bool TStatusBar::event(QEvent* Event)
{
    if (Event->type() != QEvent::ToolTip)
        return QWidget::event(Event);
    // A shortened text shows whole in a tip over its panel.
    const auto* Help = static_cast<QHelpEvent*>(Event);
    for (int Index = 0; Index < PanelCount(); ++Index)
        if (TextRect(Index).contains(Help->pos()) && ShowTip(Index, Help->globalPos()))
            return true;
    QToolTip::hideText();
    Event->ignore();
    return true;
}

void TStatusBar::paintEvent(QPaintEvent*)
{
    QPainter Painter(this);
    Painter.fillRect(rect(), palette().window());
    for (int Index = 0; Index < PanelCount(); ++Index) {
        const TPanelRect Inner = PanelRect(Index);
        const QRect Frame(Inner.Left - 1, Inner.Top - 1, Inner.Right - Inner.Left + 2, Inner.Bottom - Inner.Top + 2);
        if (Frame.width() > 2) {
            Painter.setPen(palette().color(QPalette::Mid));
            Painter.drawLine(Frame.topLeft(), Frame.topRight());
            Painter.drawLine(Frame.topLeft(), Frame.bottomLeft());
            Painter.setPen(palette().color(QPalette::Light));
            Painter.drawLine(Frame.bottomLeft(), Frame.bottomRight());
            Painter.drawLine(Frame.topRight(), Frame.bottomRight());
        }
        if (Index == 0 && Fraction)
            Painter.fillRect(ProgressRect(), Mixed(palette().color(QPalette::Highlight),
                                                   palette().color(QPalette::Window), FillStrength));
        const TPanel& Current = Panels.at(size_t(Index));
        if (Current.OwnerDraw) {
            if (OnDrawPanel)
                OnDrawPanel(this, Index, Inner);
            continue;
        }
        Painter.setPen(palette().color(QPalette::WindowText));
        QRect Room = TextRect(Index);
        if (Index == 0) {
            if (const std::optional<TExtraFit> Beside = FittingExtra()) {
                Painter.drawText(Room, int(Qt::AlignRight | Qt::AlignVCenter) | Qt::TextSingleLine, Beside->Text);
                Room.setWidth(Beside->StatusWidth);
            }
        }
        Painter.drawText(Room, int(Current.Alignment | Qt::AlignVCenter) | Qt::TextSingleLine, DrawnText(Index));
    }
}

void TStatusBar::resizeEvent(QResizeEvent*)
{
    SizeGrip->move(width() - SizeGrip->width(), height() - SizeGrip->height());
    emit Resized();
}

TLinkPanel::TLinkPanel(const QString& Text, QWidget* Parent) : QLabel(Text, Parent)
{
    InstallAccessibleFactory();
}

void TLinkPanel::mouseReleaseEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()))
        Click();
    QLabel::mouseReleaseEvent(Event);
}
