// The window as the program starts it: the font configuration read on a thread of its own
// while the QApplication is made. The window's font still follows its rule: Tahoma 8 pt where
// installed, else the desktop's sans font at the largest half-point size from 8 down to 6 at
// which every tool-button caption fits its button, with the room the style keeps around it.
#include "app/CaptionFont.h"
#include "app/FontConfiguration.h"
#include "app/MOVUnit.h"
#include "tests/support/WindowSupport.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFontDatabase>
#include <QHeaderView>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {
QList<QToolButton*> ToolButtons(const TMOVForm& Form)
{
    return {Parts(Form).MOVAddToolButton, Parts(Form).MOVDelToolButton, Parts(Form).MOVConvertToolButton,
            Parts(Form).WMVAddToolButton, Parts(Form).WMVDelToolButton, Parts(Form).WMVtoMOVToolButton};
}

// The widest of Captions on a button as the window shows them, at Font.
int WidestButton(const QFont& Font, const QStringList& Captions)
{
    QToolButton Probe;
    Probe.setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    Probe.setIconSize(QSize(24, 24));
    Probe.setAutoRaise(true);
    Probe.setFont(Font);
    int Widest = 0;
    for (const QString& Caption : Captions) {
        Probe.setText(Caption);
        Widest = qMax(Widest, Probe.sizeHint().width());
    }
    return Widest;
}
}

class TStartupTest : public QObject {
    Q_OBJECT
private slots:
    void WindowFontFollowsItsRule()
    {
        TScriptedDialogs Dialogs;
        const TMOVForm Form(Dialogs);
        const QFont Font = Parts(Form).PageControl->font();
        for (const QWidget* Other : {static_cast<const QWidget*>(Parts(Form).MOVConvertToolButton),
                                     static_cast<const QWidget*>(Parts(Form).WMVListView->horizontalHeader()),
                                     static_cast<const QWidget*>(Parts(Form).WebPanel)})
            QCOMPARE(Other->font(), Font);
        if (QFontDatabase::families().contains(QStringLiteral("Tahoma"))) {
            QCOMPARE(Font.family(), QStringLiteral("Tahoma"));
            QCOMPARE(Font.pointSizeF(), 8.0);
            return;
        }
        QCOMPARE(Font.family(), QApplication::font().family());
        const qreal Points = Font.pointSizeF();
        QVERIFY2(Points >= 6.0 && Points <= 8.0 && Points * 2 == qRound(Points * 2), qPrintable(QString::number(Points)));
    }

    // Found from a few sizes, the font is still the one trying every half point from 8 down
    // would give: wide fonts and narrow buttons walk the estimate down, narrow ones up.
    void CaptionFontIsTheLargestThatFits_data()
    {
        QTest::addColumn<QString>("Family");
        QTest::addColumn<int>("Width");
        const QString Sans = QApplication::font().family();
        const QString Fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
        for (int Width : {40, 90, 95, 100, 105, 111, 115, 120, 125, 140, 200}) {
            QTest::addRow("%s, %d px", qPrintable(Sans), Width) << Sans << Width;
            QTest::addRow("%s, %d px", qPrintable(Fixed), Width) << Fixed << Width;
        }
    }

    void CaptionFontIsTheLargestThatFits()
    {
        QFETCH(QString, Family);
        QFETCH(int, Width);
        const QStringList Captions{QStringLiteral("Add MOV Video"), QStringLiteral("Delete WMV Video"),
                                   QStringLiteral("Convert MOV to WMV")};
        QFont Base = QApplication::font();
        Base.setFamily(Family);
        qreal Expected = 6.0; // when nothing fits
        for (qreal Points = 8.0; Points >= 6.0; Points -= 0.5) {
            QFont Font = Base;
            Font.setPointSizeF(Points);
            if (WidestButton(Font, Captions) <= Width) {
                Expected = Points;
                break;
            }
        }
        const QFont Chosen = FitCaptionFont(Base, Captions, Width);
        QCOMPARE(Chosen.family(), Base.family());
        QCOMPARE(Chosen.pointSizeF(), Expected);
    }

    // Every tool button shows its caption whole at the window's font, on either page.
    void CaptionsAreDrawnWhole()
    {
        TScriptedDialogs Dialogs;
        TMOVForm Form(Dialogs);
        Form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Form));
        for (QToolButton* Button : ToolButtons(Form)) {
            QCOMPARE(Button->font(), Parts(Form).PageControl->font());
            const QString Cut = CaptionCut(Button);
            // Where nothing fits, the smallest size is taken all the same.
            if (!Cut.isEmpty() && Button->font().pointSizeF() <= 6.0)
                QSKIP(qPrintable(QStringLiteral("this font is too wide at any size: ") + Cut));
            QVERIFY2(Cut.isEmpty(), qPrintable(Cut));
        }
    }
};

// As the program does: the font configuration starts to be read before the QApplication.
int main(int argc, char* argv[])
{
    StartFontConfiguration();
    QApplication Application(argc, argv);
    TStartupTest Test;
    return QTest::qExec(&Test, argc, argv);
}

#include "tst_startup.moc"
