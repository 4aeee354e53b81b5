#include "app/StatusBar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSizeGrip>
#include <QStyleOption>

namespace {
constexpr int GripSize = 15;
}

TStatusBar::TStatusBar(QWidget* Parent) : QWidget(Parent), SizeGrip(new QSizeGrip(this))
{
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
    Panels.at(size_t(Index)).Text = Text;
    update();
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
        const QRect TextRect(Inner.Left + 2, Inner.Top, Inner.Right - Inner.Left - 4, Inner.Bottom - Inner.Top);
        Painter.setPen(palette().color(QPalette::WindowText));
        Painter.drawText(TextRect, int(Current.Alignment | Qt::AlignVCenter) | Qt::TextSingleLine, Current.Text);
    }
}

void TStatusBar::resizeEvent(QResizeEvent*)
{
    SizeGrip->move(width() - SizeGrip->width(), height() - SizeGrip->height());
    emit Resized();
}

void TLinkPanel::mouseReleaseEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()))
        emit Clicked();
    QLabel::mouseReleaseEvent(Event);
}
