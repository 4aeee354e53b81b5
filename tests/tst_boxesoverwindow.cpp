// The program's boxes on a real X server with a window manager (openbox), where the window
// manager places each window and gives the focus: a box stands over the window and takes the
// focus from it, and gives it back when answered, at the start (a cut-off batch, files that
// are missing) as later, and when a later start hands files to the window minimised.
#include "tests/support/WindowSupport.h"

#include "app/Dialogs.h"
#include "app/FirstShow.h"
#include "app/MOVUnit.h"
#include "app/OneWindow.h"
#include "journal/BatchJournal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <cstdio>

namespace {
constexpr int SettleMs = 3000;

// What was seen while the box was up.
struct TBoxSeen {
    bool Shown = false;
    QWindow* TransientParent = nullptr;
    bool OverWindow = false;
    QString Where;
    bool Focused = false;
};
}

class TBoxesOverWindowTest : public QObject {
    Q_OBJECT
private slots:
    void TheBoxStandsOverTheWindow_data()
    {
        QTest::addColumn<QString>("When");
        QTest::newRow("the cut-off batch, at the start") << "cut-off batch";
        QTest::newRow("files missing, at the start") << "missing at start";
        QTest::newRow("files missing, the window in use") << "missing later";
        QTest::newRow("files missing, handed to the window minimised") << "handed over";
    }
    void TheBoxStandsOverTheWindow()
    {
        QFETCH(QString, When);
        TBatchFolders Folders;
        const QString JournalDir = Folders.Root.filePath(QStringLiteral("state"));
        if (When == u"cut-off batch")
            QVERIFY(WriteCutOffJournal(Folders, JournalDir));
        TQtDialogs Dialogs;
        TMOVForm Form(Dialogs);
        Form.SetProgramFolder(Folders.ConverterDir);
        TBatchOptions Options{1, 1000};
        Options.JournalFolder = JournalDir;
        Form.SetBatchOptions(Options);

        TBoxSeen Seen;
        auto Answered = WhenShown<QMessageBox>([&](QMessageBox* Box) {
            Seen.Shown = true;
            Seen.TransientParent = Box->windowHandle()->transientParent();
            // Placed by the window manager once mapped; Qt learns where as it is told.
            Seen.OverWindow = QTest::qWaitFor(
                [&] { return Box->isVisible() && Form.frameGeometry().contains(Box->geometry().center()); }, SettleMs);
            const auto Text = [](const QRect& Place) {
                return QStringLiteral("%1,%2 %3x%4")
                    .arg(Place.x())
                    .arg(Place.y())
                    .arg(Place.width())
                    .arg(Place.height());
            };
            Seen.Where =
                QStringLiteral("box at %1, window at %2").arg(Text(Box->geometry()), Text(Form.frameGeometry()));
            Seen.Focused =
                QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == Box->windowHandle(); }, SettleMs);
            // Discard for the cut-off batch, OK otherwise: the button that ends the box as Esc does.
            QAbstractButton* Answer = Box->escapeButton() ? Box->escapeButton() : Box->button(QMessageBox::Ok);
            QTest::mouseClick(Answer, Qt::LeftButton);
        });
        const QString Missing = Folders.Root.filePath(QStringLiteral("gone.mov"));
        TOneWindow OneWindow;
        OneWindow.Serve(Form);
        if (When == u"missing later") {
            Form.show();
            QVERIFY(QTest::qWaitForWindowActive(&Form));
            QTimer::singleShot(0, &Form, [&] { Form.AddFilesFromCommandLine({Missing}); });
        } else if (When == u"handed over") {
            // A later start hands its files over while the window is minimised.
            Form.show();
            QVERIFY(QTest::qWaitForWindowActive(&Form));
            Form.showMinimized();
            QVERIFY(QTest::qWaitFor([&] { return !Form.windowHandle()->isExposed(); }, SettleMs));
            OneWindow.Open({QUrl::fromLocalFile(Missing).toString()}, {});
        } else {
            // As the program starts.
            ShowThen(Form, [&] {
                Form.OfferCutOffBatch();
                Form.AddFilesFromCommandLine(When == u"missing at start" ? QStringList{Missing} : QStringList{});
            });
        }
        QVERIFY(QTest::qWaitFor([&] { return *Answered; }, 15000));
        QVERIFY(Seen.Shown);
        QCOMPARE(Seen.TransientParent, Form.windowHandle());
        QVERIFY2(Seen.OverWindow, qPrintable(Seen.Where));
        QVERIFY(Seen.Focused);
        // Answered, the box gives the focus back to the window.
        QVERIFY(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == Form.windowHandle(); }, SettleMs));
        if (When == u"cut-off batch")
            QVERIFY(!FindRecoverableJournal(JournalDir));
    }
};

int main(int argc, char* argv[])
{
    // The suite's own X server and window manager stand for the desktop's.
    TXServer Server(true);
    if (Server.Display.isEmpty()) {
        std::fprintf(stderr, "tst_boxesoverwindow: no X server: %s\n", qPrintable(Server.Error));
        return 1;
    }
    qputenv("DISPLAY", Server.Display.toUtf8());
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("WAYLAND_DISPLAY");
    QApplication Application(argc, argv);
    TBoxesOverWindowTest Test;
    return QTest::qExec(&Test, argc, argv);
}

#include "tst_boxesoverwindow.moc"
