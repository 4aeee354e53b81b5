#pragma once
#include <QStyledItemDelegate>

// Draws a video list's cells from its row store: a running row's output cell holds a thin
// progress bar with its percentage (none while the input's duration is unknown), a failed
// row's an error mark; the cell's text stays the output path, empty until it is made.
class TVideoRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
    // The cell as it is drawn, bar aside: its text, icon and the like.
    QStyleOptionViewItem CellOption(const QModelIndex& Index, const QWidget* View) const;
    // The bar's rectangle inside a cell's, and where its percentage goes.
    static QRect BarRect(const QRect& Cell, int TextWidth);

protected:
    void initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const override;
};
