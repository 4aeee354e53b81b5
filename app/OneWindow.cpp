#include "app/OneWindow.h"

#include "BuildSettings.h"
#include "desktop/DesktopBus.h"
#include "desktop/HandOver.h"
#include "app/MOVUnit.h"

#include <QApplication>
#include <QDBusMessage>
#include <QScreen>
#include <qpa/qplatformnativeinterface.h>
#include <utility>

namespace {
const QString ApplicationInterface = QStringLiteral("org.freedesktop.Application");
constexpr uint DoNotQueue = 4;    // RequestName: fail rather than wait in line for the name
constexpr uint PrimaryOwner = 1;  // its answers
constexpr uint NameExists = 3;
constexpr uint AlreadyOwner = 4;
// While files wait, how often the window is looked at again.
constexpr int RetryMs = 200;

QString ApplicationId()
{
    return QString::fromUtf8(BuildSettings::ApplicationId);
}

const QString TokenKey = QStringLiteral("activation-token");
const QString StartupIdKey = QStringLiteral("desktop-startup-id");

// On X11 a window may take the focus for a user's action no older than the one the start-up ID
// carries ("..._TIME<server time>"): Qt's next activation request names that time.
void TakeStartupTime(const QString& StartupId)
{
    const qsizetype At = StartupId.lastIndexOf(QLatin1String("_TIME"));
    bool Read = false;
    const quint32 Time = At < 0 ? 0 : StartupId.mid(At + 5).toUInt(&Read);
    QPlatformNativeInterface* Native = QGuiApplication::platformNativeInterface();
    if (!Read || Time == 0 || !Native)
        return;
    using TSetTime = void (*)(QScreen*, quint32);
    for (const char* Name : {"setapptime", "setappusertime"})
        // Qt hands the function out under a type of its own, by which it is not called.
        if (auto Set =
                reinterpret_cast<TSetTime>(reinterpret_cast<void (*)()>(Native->nativeResourceFunctionForScreen(Name))))
            Set(QGuiApplication::primaryScreen(), Time);
}
}

QVariantMap TOneWindow::StartActivation()
{
    QVariantMap Data;
    if (qEnvironmentVariableIsSet("XDG_ACTIVATION_TOKEN"))
        Data.insert(TokenKey, qEnvironmentVariable("XDG_ACTIVATION_TOKEN"));
    if (qEnvironmentVariableIsSet("DESKTOP_STARTUP_ID"))
        Data.insert(StartupIdKey, qEnvironmentVariable("DESKTOP_STARTUP_ID"));
    return Data;
}

QString TOneWindow::ActivationToken(const QVariantMap& PlatformData)
{
    const QString Token = PlatformData.value(TokenKey).toString();
    return Token.isEmpty() ? PlatformData.value(StartupIdKey).toString() : Token;
}

TOneWindow::TOneWindow(const QString& BusAddress, QObject* Parent) : QObject(Parent), Address(BusAddress)
{
    Retry.setSingleShot(true);
    Retry.setInterval(RetryMs);
    connect(&Retry, &QTimer::timeout, this, &TOneWindow::AddWaitingFiles);
}

TOneWindow::~TOneWindow()
{
    if (!Owner)
        return;
    Bus->unregisterService(ApplicationId());
    Bus->unregisterObject(ObjectPath());
}

QString TOneWindow::ObjectPath()
{
    return QLatin1Char('/') + ApplicationId().replace(QLatin1Char('.'), QLatin1Char('/'));
}

bool TOneWindow::HandOver(const QStringList& Files, const QVariantMap& Activation)
{
    Bus = ConnectBus(Address);
    if (!Bus)
        return false;
    // Served before the name is owned, so that a call that comes with the name finds it.
    const bool Registered = Bus->registerObject(ObjectPath(), this, QDBusConnection::ExportScriptableSlots);
    // One request decides between two starts at the same moment: the bus gives the name to one.
    QDBusMessage Request = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                          QStringLiteral("/org/freedesktop/DBus"),
                                                          QStringLiteral("org.freedesktop.DBus"),
                                                          QStringLiteral("RequestName"));
    Request << ApplicationId() << DoNotQueue;
    const QDBusMessage Answer = Bus->call(Request, QDBus::Block, BusTimeoutMs);
    const uint Code = Answer.type() == QDBusMessage::ReplyMessage ? Answer.arguments().value(0).toUInt() : 0;
    if (Registered && (Code == PrimaryOwner || Code == AlreadyOwner)) {
        Owner = true;
        return false;
    }
    if (Registered)
        Bus->unregisterObject(ObjectPath());
    if (Code != NameExists) {
        qCWarning(BusLog, "cannot own %s on the bus (%s); this start is a window of its own",
                  qPrintable(ApplicationId()), qPrintable(Answer.errorMessage()));
        return false;
    }
    // As addresses, so that any name (newlines, bytes of no encoding) goes through intact.
    QStringList Uris;
    for (const QString& File : Files)
        Uris << HandOverAddress(File);
    QDBusMessage Call = QDBusMessage::createMethodCall(ApplicationId(), ObjectPath(), ApplicationInterface,
                                                       Files.isEmpty() ? QStringLiteral("Activate")
                                                                       : QStringLiteral("Open"));
    if (!Files.isEmpty())
        Call << Uris;
    Call << Activation;
    const QDBusMessage Reply = Bus->call(Call, QDBus::Block, BusTimeoutMs);
    if (Reply.type() == QDBusMessage::ReplyMessage)
        return true;
    // The owner hangs, or went just now: these files are not lost, they get a window here.
    qCWarning(BusLog, "the window that owns %s did not answer (%s); this start is a window of its own",
              qPrintable(ApplicationId()), qPrintable(Reply.errorMessage()));
    return false;
}

void TOneWindow::Serve(TMOVForm& Window)
{
    Form = &Window;
}

void TOneWindow::Activate(const QVariantMap& PlatformData)
{
    Platform = PlatformData;
    // After the answer has gone: the caller must not wait for what the window does.
    QMetaObject::invokeMethod(this, &TOneWindow::Raise, Qt::QueuedConnection);
}

void TOneWindow::Open(const QStringList& Uris, const QVariantMap& PlatformData)
{
    Platform = PlatformData;
    // An address of another place is no file: the window names it among those left out.
    for (const QString& Uri : Uris)
        Waiting << HandedOverFile(Uri).value_or(Uri);
    QMetaObject::invokeMethod(
        this,
        [this] {
            Raise();
            AddWaitingFiles();
        },
        Qt::QueuedConnection);
}

void TOneWindow::ActivateAction(const QString& ActionName, const QVariantList&, const QVariantMap&)
{
    sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("no action %1").arg(ActionName));
}

void TOneWindow::Raise()
{
    if (!Form)
        return;
    // A compositor or window manager brings the window to the front only for the permission a
    // launcher gave the later start; it reaches Qt as it would reach a program so started: on
    // Wayland in the environment, which Qt's activation request hands to the compositor
    // (xdg_activation_v1), on X11 as the time of the user's action.
    const QString Token = ActivationToken(Platform);
    const bool Wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    if (Wayland && !Token.isEmpty())
        qputenv("XDG_ACTIVATION_TOKEN", Token.toUtf8());
    else
        qunsetenv("XDG_ACTIVATION_TOKEN"); // none, or an X11 ID: Qt must not take it for a token
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        TakeStartupTime(Platform.value(StartupIdKey).toString());
    Form->setWindowState(Form->windowState() & ~Qt::WindowMinimized);
    Form->show();
    Form->raise();
    Form->activateWindow();
    // A token is good for one activation, and the converters the window starts get none.
    qunsetenv("XDG_ACTIVATION_TOKEN");
}

void TOneWindow::AddWaitingFiles()
{
    if (!Form || Waiting.isEmpty())
        return;
    // A batch works through the lists' rows, and a box waits for its answer: the files join
    // once both are over, in the order they came.
    if (Form->IsBusy() || QApplication::activeModalWidget()) {
        Retry.start();
        return;
    }
    Form->AddFilesFromCommandLine(std::exchange(Waiting, {}));
}
