#pragma once
#include <QStyledItemDelegate>

// Draws a video list's cells from its row store, each state of a row its own look in its
// output cell: a row waiting its turn (or a watched file not yet complete) says so in a quieter
// italic; a running row holds a thin progress bar with its percentage (none while the input's
// duration is unknown); a made row a check mark and its output path; a failed row an error
// mark and why. The model's own text of the cell stays the output path, empty until made.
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
