#include "app/StatusBar.h"

#include <QAccessibleWidget>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSizeGrip>
#include <QStyleOption>
#include <QToolTip>

namespace {
constexpr int GripSize = 15;

// The status bar reads as one: a status bar named by its status line.
class TStatusBarAccessible : public QAccessibleWidget {
public:
    explicit TStatusBarAccessible(TStatusBar* Bar) : QAccessibleWidget(Bar, QAccessible::StatusBar) {}
    QString text(QAccessible::Text Kind) const override
    {
        if (Kind == QAccessible::Name)
            return static_cast<const TStatusBar*>(widget())->AccessibleText();
        return QAccessibleWidget::text(Kind);
    }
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

// Text shortened to Width: the part before the last ": " loses its middle first, so that
// the rest (the size reached) stays whole; with no room even for that, the start goes.
QString ElidedText(const QString& Text, const QFontMetrics& Metrics, int Width)
{
    if (Metrics.horizontalAdvance(Text) <= Width)
        return Text;
    const qsizetype Split = Text.lastIndexOf(QLatin1String(": "));
    if (Split > 0) {
        const QString Tail = Text.mid(Split);
        const QString Head = Metrics.elidedText(Text.left(Split), Qt::ElideMiddle,
                                                Width - Metrics.horizontalAdvance(Tail));
        if (!Head.isEmpty() && Metrics.horizontalAdvance(Head + Tail) <= Width)
            return Head + Tail;
    }
    return Metrics.elidedText(Text, Qt::ElideLeft, Width);
}
}

TStatusBar::TStatusBar(QWidget* Parent) : QWidget(Parent), SizeGrip(new QSizeGrip(this))
{
    InstallAccessibleFactory();
    SizeGrip->resize(GripSize, GripSize);
}

void TStatusBar::AddPanel(int Width, Qt::Alignment Alignment)
{
    Panels.push_back({Width, QString(), Alignment, false});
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
    const bool TipShown = QToolTip::isVisible() && QToolTip::text() == Current;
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
    return QRect(Inner.Left + 2, Inner.Top, Inner.Right - Inner.Left - 4, Inner.Bottom - Inner.Top);
}

QString TStatusBar::DrawnText(int Index) const
{
    QString Text = Panels.at(size_t(Index)).Text;
    // Drawn on one line, as the painter's single-line flag would.
    Text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return ElidedText(Text, fontMetrics(), TextRect(Index).width());
}

QString TStatusBar::AccessibleText() const
{
    return Panels.empty() ? QString() : Panels.front().Text;
}

bool TStatusBar::ShowTip(int Index, const QPoint& GlobalPos)
{
    const TPanel& Current = Panels.at(size_t(Index));
    if (Current.OwnerDraw || DrawnText(Index) == Current.Text)
        return false;
    TipPos = GlobalPos;
    QToolTip::showText(GlobalPos, Current.Text, this, TextRect(Index));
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
        const TPanel& Current = Panels.at(size_t(Index));
        if (Current.OwnerDraw) {
            if (OnDrawPanel)
                OnDrawPanel(this, Index, Inner);
            continue;
        }
        Painter.setPen(palette().color(QPalette::WindowText));
        Painter.drawText(TextRect(Index), int(Current.Alignment | Qt::AlignVCenter) | Qt::TextSingleLine,
                         DrawnText(Index));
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
