/*
 * Blocks sleep by walking a small state machine through two D-Bus services, the portal first and
 * logind second. Take and Release record in Wanted what the caller wants now, while State records
 * how far the asking has come. The answers arrive later through pending-call watchers, and each
 * handler compares its result with Wanted to decide whether to keep it, give it back or try the
 * next service. What is held is either the portal's request handle or logind's descriptor.
 */
#include "desktop/SleepInhibitor.h"


#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace {
const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString PortalInhibit = QStringLiteral("org.freedesktop.portal.Inhibit");
const QString PortalRequest = QStringLiteral("org.freedesktop.portal.Request");
// The portal's flags: suspend (4) and idle (8); logout and user switch are the user's.
constexpr uint SuspendAndIdle = 4 | 8;
const QString LogindService = QStringLiteral("org.freedesktop.login1");
const QString LogindPath = QStringLiteral("/org/freedesktop/login1");
const QString LogindManager = QStringLiteral("org.freedesktop.login1.Manager");
}

QString TSleepInhibitor::Why()
{
    return tr("Converting videos");
}

TSleepInhibitor::TSleepInhibitor(const QString& SessionAddress, const QString& SystemAddress, int TimeoutMs,
                                 QObject* Parent)
    : QObject(Parent), SessionBus(SessionAddress), SystemBus(SystemAddress, QDBusConnection::SystemBus),
      Timeout(TimeoutMs)
{
}

// The body runs before the members are destroyed, so SessionBus can still carry the portal's
// Close.
TSleepInhibitor::~TSleepInhibitor()
{
    Release();
}

// Asking and Unavailable both read as None.
TSleepInhibitor::THeld TSleepInhibitor::Held() const
{
    return State == TState::HeldByPortal ? THeld::Portal : State == TState::HeldByLogind ? THeld::Logind : THeld::None;
}

void TSleepInhibitor::Take()
{
    Wanted = true;
    // Asking already, or held, or known to be in vain until released.
    if (State == TState::Idle)
        AskPortal();
}

void TSleepInhibitor::Release()
{
    Wanted = false;
    switch (State) {
    case TState::HeldByPortal:
        ClosePortalRequest(PortalHandle);
        PortalHandle.clear();
        break;
    case TState::HeldByLogind:
        LogindFd = QDBusUnixFileDescriptor(); // closing the descriptor ends logind's block
        break;
    case TState::AskingPortal:
    case TState::AskingLogind:
        // State stays as it is, so a Take before the answer only sets Wanted again and the request
        // under way serves it: Take, Release, Take sends one call.
        return; // released when the answer comes
    case TState::Idle:
        return;
    // Back to Idle, so the next Take asks both services again.
    case TState::Unavailable:
        break;
    }
    State = TState::Idle;
    emit Changed();
}

void TSleepInhibitor::AskPortal()
{
    // Set before Use, which may run either function at once: without a bus, NoPortal moves State
    // on before Use returns.
    State = TState::AskingPortal;
    SessionBus.Use(
        [this](QDBusConnection& Bus) {
            QDBusMessage Call =
                QDBusMessage::createMethodCall(PortalService, PortalPath, PortalInhibit, QStringLiteral("Inhibit"));
            // No parent window: the inhibition is the program's, not a dialog's.
            Call << QString() << SuspendAndIdle << QVariantMap{{QStringLiteral("reason"), Why()}};
            auto* Watcher = new QDBusPendingCallWatcher(Bus.asyncCall(Call, Timeout), this);
            connect(Watcher, &QDBusPendingCallWatcher::finished, this, &TSleepInhibitor::PortalAnswered);
        },
        [this] { NoPortal(); });
}

void TSleepInhibitor::NoPortal()
{
    if (Wanted) {
        AskLogind();
    } else {
        State = TState::Idle;
        emit Changed();
    }
}

void TSleepInhibitor::PortalAnswered(QDBusPendingCallWatcher* Call)
{
    Call->deleteLater();
    const QDBusPendingReply<QDBusObjectPath> Reply = *Call;
    if (Reply.isError()) {
        // No portal, a refusal or no answer in time: logind may still do it.
        NoPortal();
        return;
    }
    const QString Handle = Reply.value().path();
    // Release came while the portal was answering, so the new request is closed at once.
    if (!Wanted) {
        ClosePortalRequest(Handle);
        State = TState::Idle;
    } else {
        PortalHandle = Handle;
        State = TState::HeldByPortal;
    }
    emit Changed();
}

// The lambda copies Handle because Use may run it later, when Release has already cleared the
// PortalHandle it was given.
void TSleepInhibitor::ClosePortalRequest(const QString& Handle)
{
    if (Handle.isEmpty())
        return;
    // Nobody waits for the answer: a portal gone meanwhile has released it anyway.
    SessionBus.Use([this, Handle](QDBusConnection& Bus) {
        Bus.asyncCall(QDBusMessage::createMethodCall(PortalService, Handle, PortalRequest, QStringLiteral("Close")),
                      Timeout);
    });
}

void TSleepInhibitor::AskLogind()
{
    State = TState::AskingLogind;
    SystemBus.Use(
        [this](QDBusConnection& Bus) {
            QDBusMessage Call =
                QDBusMessage::createMethodCall(LogindService, LogindPath, LogindManager, QStringLiteral("Inhibit"));
            // In logind's order: what is blocked, who asks, why, and the mode; "block" lasts until
            // the descriptor closes, where "delay" would only postpone sleep briefly.
            Call << QStringLiteral("sleep:idle") << QStringLiteral("Tavrelo") << Why() << QStringLiteral("block");
            auto* Watcher = new QDBusPendingCallWatcher(Bus.asyncCall(Call, Timeout), this);
            connect(Watcher, &QDBusPendingCallWatcher::finished, this, &TSleepInhibitor::LogindAnswered);
        },
        [this] { LogindAnswered(nullptr); });
}

// A null Call means that the system bus could not be reached; Fd then stays invalid and the case
// ends like a refusal.
void TSleepInhibitor::LogindAnswered(QDBusPendingCallWatcher* Call)
{
    QDBusUnixFileDescriptor Fd;
    if (Call) {
        Call->deleteLater();
        const QDBusPendingReply<QDBusUnixFileDescriptor> Reply = *Call;
        if (Reply.isValid() && Reply.value().isValid())
            Fd = Reply.value();
    }
    if (Wanted && Fd.isValid()) {
        // Copies share one descriptor, so it stays open when the local Fd goes.
        LogindFd = Fd;
        State = TState::HeldByLogind;
    } else if (Wanted) {
        if (!Logged && TellNothingKeepsAwake)
            TellNothingKeepsAwake();
        else if (!Logged)
            qCWarning(DesktopLog, "neither the desktop portal nor logind keeps the machine awake: it may sleep "
                                    "during a batch");
        // Never reset, so a later batch that fails the same way says nothing more.
        Logged = true;
        State = TState::Unavailable;
    } else {
        State = TState::Idle; // a descriptor that came too late closes with Fd
    }
    emit Changed();
}
