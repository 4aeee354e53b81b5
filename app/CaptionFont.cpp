#include "app/CaptionFont.h"

#include <QFontMetrics>
#include <QToolButton>
#include <algorithm>
#include <cmath>

namespace {
constexpr qreal LargestPoints = 8.0;
constexpr qreal SmallestPoints = 6.0;
constexpr qreal PointStep = 0.5;

// The width the widest caption asks of a button at Font, and that caption.
struct TWidest {
    int ButtonWidth = 0;
    QString Caption;
};

TWidest Widest(QToolButton& Probe, const QFont& Font, const QStringList& Captions)
{
    Probe.setFont(Font);
    TWidest Result;
    for (const QString& Caption : Captions) {
        Probe.setText(Caption);
        const int Width = Probe.sizeHint().width();
        if (Width > Result.ButtonWidth)
            Result = {Width, Caption};
    }
    return Result;
}
}

QFont FitCaptionFont(QFont Base, const QStringList& Captions, int Width)
{
    QToolButton Probe;
    Probe.setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    Probe.setIconSize(QSize(24, 24));
    Probe.setAutoRaise(true);
    // Each size tried makes a font engine of its own, which costs start-up time: the search
    // starts where the widths at 8 pt, scaled, put the answer, and walks from there.
    Base.setPointSizeF(LargestPoints);
    const TWidest AtLargest = Widest(Probe, Base, Captions);
    if (AtLargest.ButtonWidth <= Width)
        return Base;
    const int Text = QFontMetrics(Base).size(Qt::TextShowMnemonic, AtLargest.Caption).width();
    const int Room = Width - (AtLargest.ButtonWidth - Text); // the style's room is the same at any size
    const qreal Estimate = Text > 0 ? std::floor(LargestPoints * Room / Text / PointStep) * PointStep : 0;
    qreal Points = std::clamp(Estimate, SmallestPoints, LargestPoints - PointStep);
    auto Fits = [&](qreal Size) {
        QFont Font = Base;
        Font.setPointSizeF(Size);
        return Widest(Probe, Font, Captions).ButtonWidth <= Width;
    };
    // Hinting keeps widths from scaling exactly: up while the next size fits, else down until
    // one does.
    if (Fits(Points)) {
        while (Points + PointStep < LargestPoints && Fits(Points + PointStep))
            Points += PointStep;
    } else {
        while (Points > SmallestPoints && !Fits(Points - PointStep))
            Points -= PointStep;
        Points = std::max(Points - PointStep, SmallestPoints);
    }
    Base.setPointSizeF(Points);
    return Base;
}
