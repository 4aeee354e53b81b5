#include "app/VideoRowDelegate.h"

#include "app/SvgIcon.h"
#include "batch/VideoListModel.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace {
constexpr int BarHeight = 8;
constexpr int Margin = 3;
constexpr QSize MarkSize(16, 16);

bool IsOutputCell(const QModelIndex& Index)
{
    return Index.column() == TVideoListModel::OutputColumn;
}

TVideoRowState StateOf(const QModelIndex& Index)
{
    return TVideoRowState(Index.data(TVideoListModel::StateRole).toInt());
}

const QIcon& MadeIcon()
{
    static const QIcon Icon = SvgIcon(QStringLiteral(":/icons/made.svg"));
    return Icon;
}
}

void TVideoRowDelegate::initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const
{
    QStyledItemDelegate::initStyleOption(Option, Index);
    if (!IsOutputCell(Index))
        return;
    const QStyle* Style = Option->widget ? Option->widget->style() : QApplication::style();
    const auto Mark = [Option](const QIcon& Icon) {
        Option->icon = Icon;
        Option->features |= QStyleOptionViewItem::HasDecoration;
        Option->decorationSize = Option->decorationSize.isValid() ? Option->decorationSize.boundedTo(MarkSize) : MarkSize;
    };
    switch (StateOf(Index)) {
    case TVideoRowState::Made:
        // A check mark before its path: done at a glance.
        Mark(MadeIcon());
        break;
    case TVideoRowState::Failed:
        // Its mark, and why on one line; the tip and the description hold it whole.
        Mark(Style->standardIcon(QStyle::SP_MessageBoxCritical));
        Option->text = Index.data(Qt::AccessibleDescriptionRole).toString().simplified();
        Option->features |= QStyleOptionViewItem::HasDisplay;
        break;
    case TVideoRowState::Queued:
    case TVideoRowState::Arriving:
        // Its turn to come, in the quieter colour of a text not yet a result.
        Option->text = Index.data(Qt::AccessibleDescriptionRole).toString();
        Option->features |= QStyleOptionViewItem::HasDisplay;
        Option->palette.setColor(QPalette::Text, Option->palette.color(QPalette::PlaceholderText));
        Option->font.setItalic(true);
        break;
    default:
        break;
    }
}

QStyleOptionViewItem TVideoRowDelegate::CellOption(const QModelIndex& Index, const QWidget* View) const
{
    QStyleOptionViewItem Option;
    Option.widget = View;
    if (View) {
        Option.palette = View->palette();
        Option.font = View->font();
    }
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
    Painter->save();
    // The bar as on every other row; on the selection's colour its frame and figure take the
    // selection's text colour, so that they stand out from it.
    Painter->setPen(Colours.color(Selected ? QPalette::HighlightedText : QPalette::Mid));
    Painter->setBrush(Colours.color(QPalette::Base));
    Painter->drawRect(Bar.adjusted(0, 0, -1, -1));
    if (Progress.isValid()) {
        const int Filled = qRound(Progress.toDouble() * (Bar.width() - 2));
        Painter->fillRect(QRect(Bar.left() + 1, Bar.top() + 1, Filled, Bar.height() - 2), Colours.color(QPalette::Highlight));
        Painter->setPen(Colours.color(Selected ? QPalette::HighlightedText : QPalette::Text));
        Painter->drawText(QRect(Bar.right() + Margin, Option.rect.top(), TextWidth, Option.rect.height()),
                          int(Qt::AlignRight | Qt::AlignVCenter), Percent);
    }
    Painter->restore();
}
