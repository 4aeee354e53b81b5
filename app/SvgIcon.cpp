#include "app/SvgIcon.h"

#include <QApplication>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>
#include <atomic>
#include <memory>

namespace {
class TSvgIconEngine : public QIconEngine {
public:
    explicit TSvgIconEngine(const QString& FileName) : Source(std::make_shared<TSource>(FileName)) {}

    void paint(QPainter* Painter, const QRect& Rect, QIcon::Mode Mode, QIcon::State State) override
    {
        QSize Size = Rect.size();
        if (Painter->device())
            Size *= Painter->device()->devicePixelRatio();
        Painter->drawPixmap(Rect, pixmap(Size, Mode, State));
    }

    QSize actualSize(const QSize& Size, QIcon::Mode, QIcon::State) override { return FittedSize(Size); }

    QPixmap pixmap(const QSize& Size, QIcon::Mode Mode, QIcon::State) override
    {
        const QSize Fitted = FittedSize(Size);
        if (Fitted.isEmpty())
            return QPixmap();
        // One picture per size and mode; every state looks the same.
        const QString Key = QStringLiteral("tavrelo-svg-%1-%2x%3-%4")
                                .arg(Source->Serial)
                                .arg(Fitted.width())
                                .arg(Fitted.height())
                                .arg(int(Mode));
        QPixmap Picture;
        if (QPixmapCache::find(Key, &Picture))
            return Picture;
        QImage Image(Fitted, QImage::Format_ARGB32_Premultiplied);
        Image.fill(0);
        QPainter Painter(&Image);
        Source->Renderer().render(&Painter);
        Painter.end();
        Picture = QPixmap::fromImage(Image);
        // The other modes come from the style, as for any icon with a normal picture only.
        if (Mode != QIcon::Normal && qobject_cast<QApplication*>(QCoreApplication::instance())) {
            QStyleOption Option;
            Option.palette = QGuiApplication::palette();
            const QPixmap Generated = QApplication::style()->generatedIconPixmap(Mode, Picture, &Option);
            if (!Generated.isNull())
                Picture = Generated;
        }
        QPixmapCache::insert(Key, Picture);
        return Picture;
    }

    QString key() const override { return QStringLiteral("tavrelo-svg"); }
    QIconEngine* clone() const override { return new TSvgIconEngine(*this); }
    bool isNull() override { return !Source->Renderer().isValid(); }

private:
    // The file and, once it is needed, its parsed picture; shared by an icon's copies.
    class TSource {
    public:
        explicit TSource(QString Name) : FileName(std::move(Name)) {}
        // Names this picture in the pixmap cache, where an address could be reused.
        const quint64 Serial = NextSerial++;
        QSvgRenderer& Renderer()
        {
            if (!Parsed)
                Parsed = std::make_unique<QSvgRenderer>(FileName);
            return *Parsed;
        }

    private:
        static inline std::atomic<quint64> NextSerial = 0;
        QString FileName;
        std::unique_ptr<QSvgRenderer> Parsed;
    };

    // The picture's own size, scaled to fit Size with its shape kept.
    QSize FittedSize(const QSize& Size) const
    {
        if (!Source->Renderer().isValid())
            return QSize();
        QSize Fitted = Source->Renderer().defaultSize();
        if (!Fitted.isNull())
            Fitted.scale(Size, Qt::KeepAspectRatio);
        return Fitted.isEmpty() ? QSize() : Fitted;
    }

    std::shared_ptr<TSource> Source;
};
}

QIcon SvgIcon(const QString& FileName)
{
    return QIcon(new TSvgIconEngine(FileName));
}
