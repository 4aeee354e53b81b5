/*
 * The base delegate draws a cell from the option that initStyleOption fills, and paint then lays
 * the bar over a running row's output cell. State and progress are read from the model's roles at
 * each call, so the delegate keeps nothing between cells. CellOption goes through the same
 * initStyleOption without painting, so the two agree on icon and text.
 */
#include "app/VideoRowDelegate.h"

#include "batch/VideoListModel.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace {
constexpr int BarHeight = 8;
constexpr int Margin = 3;

bool IsOutputCell(const QModelIndex& Index)
{
    return Index.column() == TVideoListModel::OutputColumn;
}

TVideoRowState StateOf(const QModelIndex& Index)
{
    return TVideoRowState(Index.data(TVideoListModel::StateRole).toInt());
}
}

void TVideoRowDelegate::initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const
{
    QStyledItemDelegate::initStyleOption(Option, Index);
    if (IsOutputCell(Index) && StateOf(Index) == TVideoRowState::Failed) {
        const QStyle* Style = Option->widget ? Option->widget->style() : QApplication::style();
        Option->icon = Style->standardIcon(QStyle::SP_MessageBoxCritical);
        Option->features |= QStyleOptionViewItem::HasDecoration;
        // Caps the mark at 16 by 16; a smaller decoration size stays as it is.
        Option->decorationSize = Option->decorationSize.boundedTo(QSize(16, 16));
    }
}

QStyleOptionViewItem TVideoRowDelegate::CellOption(const QModelIndex& Index, const QWidget* View) const
{
    QStyleOptionViewItem Option;
    Option.widget = View;
    initStyleOption(&Option, Index);
    return Option;
}

QRect TVideoRowDelegate::BarRect(const QRect& Cell, int TextWidth)
{
    // In a cell 200 wide with a text width of 40, the bar gets 200 - 6 - 43 = 151. A cell too
    // narrow for both gives width 0, never a negative one.
    const int Width = qMax(0, Cell.width() - 2 * Margin - (TextWidth > 0 ? TextWidth + Margin : 0));
    return QRect(Cell.left() + Margin, Cell.top() + (Cell.height() - BarHeight) / 2, Width, BarHeight);
}

void TVideoRowDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const
{
    QStyledItemDelegate::paint(Painter, Option, Index);
    if (!IsOutputCell(Index) || StateOf(Index) != TVideoRowState::Running)
        return;
    const QVariant Progress = Index.data(TVideoListModel::ProgressRole);
    const QString Percent =
        TVideoListModel::PercentText(Progress.isValid() ? std::optional<double>(Progress.toDouble()) : std::nullopt);
    // The percentage keeps one width as it rises, so the bar does not jump.
    const int TextWidth = Option.fontMetrics.horizontalAdvance(QStringLiteral("100 %"));
    const QRect Bar = BarRect(Option.rect, TextWidth);
    const bool Selected = Option.state & QStyle::State_Selected;
    const QPalette& Colours = Option.palette;
    // The view goes on using this painter for other cells, so pen and brush are put back at the
    // end.
    Painter->save();
    Painter->setPen(Colours.color(QPalette::Mid));
    Painter->setBrush(Colours.color(QPalette::Base));
    // An outline drawn with a one-pixel pen reaches one pixel past its rectangle's size, hence the
    // smaller rectangle.
    Painter->drawRect(Bar.adjusted(0, 0, -1, -1));
    if (Progress.isValid()) {
        // The fill lies inside the outline, which takes a pixel on each side: a bar 152 wide at
        // 0.5 fills 75.
        const int Filled = qRound(Progress.toDouble() * (Bar.width() - 2));
        Painter->fillRect(QRect(Bar.left() + 1, Bar.top() + 1, Filled, Bar.height() - 2),
                          Selected ? Colours.color(QPalette::HighlightedText) : Colours.color(QPalette::Highlight));
        Painter->setPen(Colours.color(Selected ? QPalette::HighlightedText : QPalette::Text));
        Painter->drawText(QRect(Bar.right() + Margin, Option.rect.top(), TextWidth, Option.rect.height()),
                          int(Qt::AlignRight | Qt::AlignVCenter), Percent);
    }
    Painter->restore();
}
