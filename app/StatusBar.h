#pragma once
#include "batch/BatchTracker.h"

#include <QLabel>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QSizeGrip;

// A status bar of fixed panels laid out left to right, each with a width and a text; an
// owner-drawn panel is handed to OnDrawPanel instead of showing its text. Panel 0 holds the
// status line: assistive technology reads it as the bar's name and hears each change of it.
// While a batch runs, panel 0 also fills from the left as a progress bar behind its text and
// shows a progress text at its right end, which assistive technology reads as the bar's
// description.
class TStatusBar : public QWidget, public TBatchTracker {
    Q_OBJECT
public:
    struct TPanel {
        int Width = 50;
        QString Text;
        Qt::Alignment Alignment = Qt::AlignLeft;
        bool OwnerDraw = false;
        int Reserve = 0; // room at the right end kept clear of text, for a control laid over it
    };

    explicit TStatusBar(QWidget* Parent = nullptr);

    int PanelCount() const { return int(Panels.size()); }
    void AddPanel(int Width, Qt::Alignment Alignment);
    const TPanel& Panel(int Index) const { return Panels.at(size_t(Index)); }
    void SetPanelWidth(int Index, int Width);
    void SetPanelText(int Index, const QString& Text);
    void SetPanelOwnerDraw(int Index, bool OwnerDraw);
    void SetPanelReserve(int Index, int Width);
    // Lays out Buttons at the right end of panel 0, whose text keeps clear of those shown, and
    // Link over the last panel, less the grip's room: a layout of the bar's own, following
    // its width.
    void SetControls(const QList<QWidget*>& Buttons, QWidget* Link);

    // A panel's drawing rectangle, from the status bar's own top-left corner; its right and
    // bottom lie just outside it, as left + width and top + height.
    struct TPanelRect { int Left, Top, Right, Bottom; };
    TPanelRect PanelRect(int Index) const;

    // The text as the panel draws it, on one line (control characters drawn as spaces): when
    // the whole does not fit, what follows the last ": " (the converter's size text) is
    // shortened in its middle first, so that the part before it (a file name) stays whole;
    // then the name in its middle. Beside it the progress text stays whole while the name
    // keeps enough of itself to be known by.
    QString DrawnText(int Index) const;

    // How much of the batch is done, 0 to 1: panel 0 fills that share of its width. Cleared,
    // it does not fill.
    void SetProgress(double Done);
    void ClearProgress();
    std::optional<double> Progress() const { return Fraction; }
    // The filled part of panel 0, from the status bar's top-left corner; empty when cleared.
    QRect ProgressRect() const;
    // The text beside the status line, such as "2 of 5 · about 1 min left".
    void SetProgressText(const QString& Text);
    const QString& ProgressText() const { return Extra; }
    // The progress text as panel 0 draws it, at its right end; empty when the panel has no
    // room for it beside the status line, which keeps the room it needs.
    QString DrawnProgressText() const;

    // What assistive technology reads: panel 0's whole text.
    QString AccessibleText() const;

    // A batch's figures: the fill and the progress text follow them; cleared at its end.
    void BatchProgressed(const TBatchFigures& Figures) override;
    void BatchFinished() override;

    std::function<void(TStatusBar*, int, const TPanelRect&)> OnDrawPanel;

signals:
    void Resized();

protected:
    bool event(QEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QRect TextRect(int Index) const;
    // The progress text as drawn beside the status line, and the width panel 0 leaves the
    // status line: the whole text, else its last part (the time left), else its first (which
    // file of how many); nothing when none of them has room, or there is none.
    struct TExtraFit {
        QString Text;
        int StatusWidth;
    };
    std::optional<TExtraFit> FittingExtra() const;
    // Shows a shortened panel's whole text in a tip at GlobalPos; false when it is whole.
    bool ShowTip(int Index, const QPoint& GlobalPos);

    std::vector<TPanel> Panels;
    std::optional<double> Fraction;
    QString Extra;
    QPoint TipPos;
    QSizeGrip* SizeGrip;
    QList<QWidget*> Buttons;
    QWidget* Link = nullptr;
};

// The web-site link that lies over the status bar's last panel: a flat label that reports a
// click. Assistive technology sees a link whose press action clicks it.
class TLinkPanel : public QLabel {
    Q_OBJECT
public:
    explicit TLinkPanel(const QString& Text, QWidget* Parent = nullptr);
    void Click() { emit Clicked(); }
signals:
    void Clicked();
protected:
    void mouseReleaseEvent(QMouseEvent* Event) override;
};
