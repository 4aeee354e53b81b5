#pragma once
#include "desktop/DesktopBus.h"

#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QString>
#include <functional>

class QDBusPendingCallWatcher;

// Keeps the machine from sleeping while converters run: the desktop portal's Inhibit (suspend
// and idle) on the session bus, or where there is no portal, or it refuses or does not answer,
// logind's "sleep:idle" block on the system bus, whose descriptor is held as long. With
// neither, one line goes to the log and nothing else changes. Every call is asynchronous with a
// short timeout, so a hanging bus or service never holds up the window; at most one
// inhibition is held or asked for at a time, however fast Take and Release follow each other.
class TSleepInhibitor : public QObject {
    Q_OBJECT
public:
    // Empty addresses: the session and the system bus.
    explicit TSleepInhibitor(const QString& SessionAddress = QString(), const QString& SystemAddress = QString(),
                             int TimeoutMs = 3000, QObject* Parent = nullptr);
    // Releases what is held.
    ~TSleepInhibitor() override;

    // Wants the machine kept awake from now on; asks once, however often called.
    void Take();
    // No longer wants it: what is held is released, an answer still on its way is released on
    // arrival.
    void Release();

    // An inhibition is held now (for tests and the log): by the portal, by logind, or none.
    enum class THeld { None, Portal, Logind };
    THeld Held() const;
    // A service has been asked and has not answered yet.
    bool IsAsking() const { return State == TState::AskingPortal || State == TState::AskingLogind; }
    // Says, instead of the log, the one time that neither service keeps the machine awake.
    void SetTellNothingKeepsAwake(std::function<void()> Tell) { TellNothingKeepsAwake = std::move(Tell); }

signals:
    // What is held changed, or the asking ended without anything held.
    void Changed();

private:
    // Why the machine stays awake, as the desktop may show it.
    static QString Why();
    enum class TState { Idle, AskingPortal, AskingLogind, HeldByPortal, HeldByLogind, Unavailable };

    void AskPortal();
    void NoPortal();
    void AskLogind();
    void PortalAnswered(QDBusPendingCallWatcher* Call);
    void LogindAnswered(QDBusPendingCallWatcher* Call);
    void ClosePortalRequest(const QString& Handle);

    TLazyBus SessionBus;
    TLazyBus SystemBus;
    int Timeout;
    TState State = TState::Idle;
    bool Wanted = false;
    bool Logged = false; // the one line said when neither service keeps the machine awake
    std::function<void()> TellNothingKeepsAwake;
    QString PortalHandle;
    QDBusUnixFileDescriptor LogindFd;
};
