// The window as the program starts it: the font configuration read on a thread of its own
// while the QApplication is made. The window's font still follows its rule: Tahoma 8 pt where
// installed, else the desktop's sans font at the largest half-point size from 8 down to 6 at
// which every tool-button caption fits its button, with the room the style keeps around it.
#include "app/FontConfiguration.h"
#include "app/MOVUnit.h"
#include "tests/support/WindowSupport.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHeaderView>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace {
// Whether every tool-button caption fits its button at a size: the button, in that font, asks
// for no more width than it has.
bool CaptionsFit(const TMOVForm& Form, QFont Font, qreal Points)
{
    Font.setPointSizeF(Points);
    for (QToolButton* Button : {Parts(Form).MOVAddToolButton, Parts(Form).MOVDelToolButton, Parts(Form).MOVConvertToolButton,
                                Parts(Form).WMVAddToolButton, Parts(Form).WMVDelToolButton, Parts(Form).WMVtoMOVToolButton}) {
        const QFont Kept = Button->font();
        Button->setFont(Font);
        const bool Fits = Button->sizeHint().width() <= Button->maximumWidth();
        Button->setFont(Kept);
        if (!Fits)
            return false;
    }
    return true;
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
        // Where nothing fits, the smallest size is taken all the same.
        if (Points > 6.0)
            QVERIFY(CaptionsFit(Form, Font, Points));
        if (Points < 8.0)
            QVERIFY2(!CaptionsFit(Form, Font, Points + 0.5), "a larger size fits as well");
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
