// A later start brings the window to the front on Wayland, where only the compositor decides it:
// run on a compositor of its own (Wayland.sh, KWin, which refuses the focus to a window that
// asks without a valid token), over a private bus. The suite's window is the first start;
// another program's window covers it and has the keyboard, as when the user went to a file
// manager; the built program, started with that program's token, is the later start.
#include "BuildSettings.h"
#include "app/FirstShow.h"
#include "app/OneWindow.h"
#include "journal/BatchJournal.h"
#include "tests/support/WindowSupport.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QDateTime>
#include <QTimer>
#include <QWindow>
#include <QFileDialog>
#include <QMessageBox>
#include <QToolButton>
#include <QTest>
#include <cstdio>

namespace {
const QString ApplicationId = QString::fromLatin1(BuildSettings::ApplicationId);

// The window in front, as the compositor tells it to both programs.
bool InFront(const TMOVForm& Form, const TCoveringWindow& Cover)
{
    return QApplication::activeWindow() == &Form && QGuiApplication::applicationState() == Qt::ApplicationActive &&
           !Cover.HasKeyboard();
}
}

class TRaiseTest : public QObject {
    Q_OBJECT

    // The suite's window as the first start, shown and then covered by another program's
    // window, which took the keyboard from it.
    struct TCoveredStart : TWindowFixture {
        TOneWindow OneWindow;
        TCoveringWindow Cover;
        bool Covered = false;
        TCoveredStart()
        {
            Input(QStringLiteral("a.mov"));
            Input(QStringLiteral("b.wmv"));
            if (OneWindow.HandOver({}) || !OneWindow.OwnsName() || !ShowActive(*Form))
                return;
            OneWindow.Serve(*Form);
            // The user is elsewhere as Wayland tells it: the window lost the keyboard.
            Covered = Cover.Open() &&
                      WaitUntil([this] { return QGuiApplication::applicationState() != Qt::ApplicationActive; });
        }
    };

private slots:
    void initTestCase()
    {
        QVERIFY2(QGuiApplication::platformName().startsWith(QLatin1String("wayland")),
                 qPrintable(QGuiApplication::platformName()));
    }

    // The later start's files join the window in every case; it comes to the front only with a
    // token its launcher was granted, and a start without one, or with one refused, says nothing.
    void ALaterStartRaisesTheWindowWithItsToken_data()
    {
        QTest::addColumn<QString>("Token"); // XDG_ACTIVATION_TOKEN of the later start; {granted}: the cover's
        QTest::addColumn<bool>("Raised");
        QTest::newRow("the launcher's token") << "{granted}" << true;
        QTest::newRow("no token") << "" << false;
        QTest::newRow("a token the compositor never gave") << "forged-1" << false;
    }
    void ALaterStartRaisesTheWindowWithItsToken()
    {
        QFETCH(QString, Token);
        QFETCH(bool, Raised);
        TCoveredStart First;
        QVERIFY(First.Covered);
        QVERIFY(!InFront(*First.Form, First.Cover));

        QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
        Environment.remove(QStringLiteral("XDG_ACTIVATION_TOKEN"));
        if (!Token.isEmpty())
            Environment.insert(QStringLiteral("XDG_ACTIVATION_TOKEN"),
                               Token == u"{granted}" ? First.Cover.Token() : Token);
        QProcess Later;
        Later.setProcessEnvironment(Environment);
        Later.setWorkingDirectory(First.InputDir);
        Later.start(BuiltProgramDir() + QStringLiteral("tavrelo"), {QStringLiteral("a.mov"), QStringLiteral("b.wmv")});
        QVERIFY(WaitUntil([&] { return Later.state() == QProcess::NotRunning; }));
        QCOMPARE(Later.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(Later.readAllStandardError()), QString());
        QVERIFY(WaitUntil([&] { return First.OneWindow.WaitingFiles().isEmpty(); }));
        CompareAddedFiles(First, {QStringLiteral("{in}/a.mov")}, {QStringLiteral("{in}/b.wmv")}, 0, QString());
        if (Raised) {
            QVERIFY(WaitUntil([&] { return InFront(*First.Form, First.Cover); }));
        } else {
            // Refused: the compositor leaves the other program in front.
            QTest::qWait(500);
            QVERIFY(!InFront(*First.Form, First.Cover));
            QVERIFY(First.Cover.HasKeyboard());
        }
        // The token went to the compositor alone, not to the converters the window starts.
        QVERIFY(!qEnvironmentVariableIsSet("XDG_ACTIVATION_TOKEN"));
    }

    // A desktop that starts the program by D-Bus hands the token in the call's platform data,
    // under either name.
    void TheTokenComesInPlatformData_data()
    {
        QTest::addColumn<QString>("Method");
        QTest::addColumn<QString>("Key");
        QTest::newRow("Open, activation-token") << "Open"
                                                << "activation-token";
        QTest::newRow("Open, desktop-startup-id") << "Open"
                                                  << "desktop-startup-id";
        QTest::newRow("Activate, activation-token") << "Activate"
                                                    << "activation-token";
        QTest::newRow("Activate, desktop-startup-id") << "Activate"
                                                      << "desktop-startup-id";
    }
    void TheTokenComesInPlatformData()
    {
        QFETCH(QString, Method);
        QFETCH(QString, Key);
        TCoveredStart First;
        QVERIFY(First.Covered);
        QDBusMessage Call = QDBusMessage::createMethodCall(ApplicationId, TOneWindow::ObjectPath(),
                                                           QStringLiteral("org.freedesktop.Application"), Method);
        if (Method == u"Open")
            Call << QStringList{QUrl::fromLocalFile(First.Input(QStringLiteral("a.mov"))).toString()};
        Call << QVariantMap{{Key, First.Cover.Token()}};
        const QDBusMessage Reply = QDBusConnection::sessionBus().call(Call, QDBus::BlockWithGui, 5000);
        QCOMPARE(Reply.type(), QDBusMessage::ReplyMessage);
        QVERIFY(WaitUntil([&] { return InFront(*First.Form, First.Cover); }));
        if (Method == u"Open")
            QVERIFY(WaitUntil([&] { return First.Form->ListModel(TDirection::MovToWmv).rowCount() == 1; }));
    }

    // The compositor places a box over the window only when the box is the window's transient
    // child, and gives it the keyboard; answered, the box gives it back to the window. At the
    // start (a cut-off batch, files that are missing) as later, and Qt's file dialog alike.
    void BoxesStandOverTheWindow_data()
    {
        QTest::addColumn<QString>("When");
        QTest::newRow("the cut-off batch, at the start") << "cut-off batch";
        QTest::newRow("files missing, at the start") << "missing at start";
        QTest::newRow("files missing, the window in use") << "missing later";
        QTest::newRow("the Add dialog") << "add";
    }
    void BoxesStandOverTheWindow()
    {
        QFETCH(QString, When);
        TBatchFolders Folders;
        const QString JournalDir = Folders.Root.filePath(QStringLiteral("state"));
        if (When == u"cut-off batch")
            QVERIFY(WriteCutOffJournal(Folders, JournalDir));
        TQtDialogs Dialogs;
        TMOVForm Form(Dialogs);
        TBatchOptions Options{1, 1000};
        Options.JournalFolder = JournalDir;
        Form.SetBatchOptions(Options);

        QWindow* Parent = nullptr;
        bool Focused = false;
        const auto Seen = [&](QDialog* Box) {
            Parent = Box->windowHandle()->transientParent();
            Focused = WaitUntil([&] { return QGuiApplication::focusWindow() == Box->windowHandle(); }, 5000);
            Box->reject();
        };
        std::shared_ptr<bool> Answered = When == u"add" ? WhenShown<QFileDialog>(Seen) : WhenShown<QMessageBox>(Seen);
        const QString Missing = Folders.Root.filePath(QStringLiteral("gone.mov"));
        if (When == u"missing later" || When == u"add") {
            QVERIFY(ShowActive(Form));
            QTimer::singleShot(0, &Form, [&] {
                if (When == u"add")
                    Parts(Form).MOVAddToolButton->click();
                else
                    Form.AddFilesFromCommandLine({Missing});
            });
        } else {
            // As the program starts.
            ShowThen(Form, [&] {
                Form.OfferCutOffBatch();
                Form.AddFilesFromCommandLine(When == u"missing at start" ? QStringList{Missing} : QStringList{});
            });
        }
        QVERIFY(WaitUntil([&] { return *Answered; }, 15000));
        QCOMPARE(Parent, Form.windowHandle());
        QVERIFY(Focused);
        QVERIFY(WaitUntil([&] { return QGuiApplication::focusWindow() == Form.windowHandle(); }, 5000));
    }
};

int main(int argc, char* argv[])
{
    // The suite's bus stands for the session's before anything of Qt could reach for one.
    TPrivateBus Bus;
    if (Bus.Address.isEmpty()) {
        std::fprintf(stderr, "tst_raise: cannot start dbus-daemon (apt-get install dbus-daemon)\n");
        return 1;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", Bus.Address.toUtf8());
    QApplication Application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tavrelo"));
    QGuiApplication::setDesktopFileName(ApplicationId);
    TRaiseTest Test;
    return QTest::qExec(&Test, argc, argv);
}

#include "tst_raise.moc"
