// The window's icons look exactly as Qt's SVG icon plugin draws the same files: at the sizes,
// modes and pixel ratios a widget may ask for, as pixmaps and painted.
#include "app/SvgIcon.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QTest>

namespace {
// The last two sizes are not square, so the comparison also covers how a square-fitted picture is
// scaled into an oblong space.
const QList<QSize> Sizes = {{16, 16}, {22, 22}, {24, 24}, {32, 32}, {48, 48}, {24, 16}, {16, 24}};
const QList<qreal> Ratios = {1.0, 1.5, 2.0};

// Paints an icon into a picture of the given pixel ratio, off its origin.
QImage Painted(const QIcon& Icon, qreal Ratio, QIcon::Mode Mode)
{
    // The picture is 40x40 in widget units: 60x60 pixels at a ratio of 1.5 and 80x80 at 2.
    QImage Image(QSize(40, 40) * Ratio, QImage::Format_ARGB32_Premultiplied);
    // Set before the painter is opened, so that the rectangle below is in widget units and scales
    // with the ratio.
    Image.setDevicePixelRatio(Ratio);
    Image.fill(Qt::transparent);
    QPainter Painter(&Image);
    Icon.paint(&Painter, QRect(3, 5, 24, 24), Qt::AlignCenter, Mode);
    return Image;
}
}

class TSvgIconTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Registers the compiled-in resources before a ":/icons/" path is opened. Qt needs this
        // call when the resources sit in a static library.
        Q_INIT_RESOURCE(tavrelo);
        // Without the plugin the comparison would be against nothing.
        QVERIFY(!QIcon(QStringLiteral(":/icons/add.svg")).pixmap(24, 24).isNull());
    }

    void LooksAsThePluginDraws_data()
    {
        QTest::addColumn<QString>("File");
        QTest::addColumn<QIcon::Mode>("Mode");
        const std::pair<QIcon::Mode, const char*> Modes[] = {
            {QIcon::Normal, "normal"}, {QIcon::Active, "active"}, {QIcon::Disabled, "disabled"},
            {QIcon::Selected, "selected"}};
        // Eight files in four modes give 32 rows, each named after its file and mode.
        for (const char* Name : {"add", "delete", "convert", "gear", "arrow", "tab-mov", "tab-wmv", "tavrelo"})
            for (auto [Mode, ModeName] : Modes)
                QTest::addRow("%s %s", Name, ModeName) << QStringLiteral(":/icons/%1.svg").arg(QLatin1String(Name))
                                                       << Mode;
    }

    // Draws each row's icon both ways at 7 sizes and 3 ratios, 21 pairs of pixmaps, and once per
    // ratio through a painter. Images are compared pixel for pixel, with no tolerance.
    void LooksAsThePluginDraws()
    {
        QFETCH(QString, File);
        QFETCH(QIcon::Mode, Mode);
        const QIcon Ours = SvgIcon(File);
        const QIcon Plugins(File);
        // Two icons that both failed to load could compare as equal, so ours must hold something
        // first.
        QVERIFY(!Ours.isNull());
        for (qreal Ratio : Ratios) {
            for (const QSize& Size : Sizes) {
                const QString Where = QStringLiteral("%1x%2 at %3").arg(Size.width()).arg(Size.height()).arg(Ratio);
                QCOMPARE(Ours.actualSize(Size, Mode), Plugins.actualSize(Size, Mode));
                const QPixmap Mine = Ours.pixmap(Size, Ratio, Mode);
                const QPixmap Theirs = Plugins.pixmap(Size, Ratio, Mode);
                // The ratio is checked on its own because comparing two images looks at their size
                // and pixels, not at their device pixel ratio.
                QVERIFY2(Mine.devicePixelRatio() == Theirs.devicePixelRatio(), qPrintable(Where));
                QVERIFY2(Mine.toImage() == Theirs.toImage(), qPrintable(Where));
            }
            QVERIFY2(Painted(Ours, Ratio, Mode) == Painted(Plugins, Ratio, Mode), qPrintable(QString::number(Ratio)));
        }
    }

    void MissingFileIsANullIcon()
    {
        const QString File = QStringLiteral(":/icons/missing.svg");
        // Whether a missing file gives a null icon is left to QIcon, and ours only has to agree.
        // The pixmap must be null either way.
        QCOMPARE(SvgIcon(File).isNull(), QIcon(File).isNull());
        QVERIFY(SvgIcon(File).pixmap(24, 24).isNull());
    }
};

QTEST_MAIN(TSvgIconTest)
#include "tst_svgicon.moc"
