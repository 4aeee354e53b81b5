#pragma once
#include "batch/BatchTracker.h"
#include "BuildSettings.h"
#include "batch/BatchRun.h"

#include <QDBusConnection>
#include <QHash>
#include <QLoggingCategory>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <vector>

class QDBusMessage;
class QSocketNotifier;

// What goes wrong with the bus beyond what the user sees: "tavrelo.bus" in QT_LOGGING_RULES.
Q_DECLARE_LOGGING_CATEGORY(BusLog)

// How long a start waits for the bus at most: a bus answers in milliseconds, and a start that
// waits longer falls back to a window of its own.
inline constexpr int BusTimeoutMs = BuildSettings::BusTimeoutMs;

// A connection to the bus at Address (empty: the session bus), made within TimeoutMs; nothing
// without a bus, or when it did not answer in time. A bus that does not answer holds Qt's bus
// thread, so once one was given up every later attempt gives up at once.
std::optional<QDBusConnection> ConnectBus(const QString& Address, int TimeoutMs = BusTimeoutMs);
// A bus was given up: Qt's bus thread may still wait on it, and would hold the program's end.
bool BusGivenUp();

// The desktop's services on D-Bus: the task bar's progress and a notification at a batch's end.
// Nothing connects until first used, so start-up pays nothing; nothing is ever waited for, and
// without a bus or a service nothing shows and nothing is reported. An empty BusAddress means the
// session bus; the tests give a bus of their own.

// A bus connection made on first use. Qt's own connect waits without end for a bus that takes
// the connection and never answers (a stopped dbus-daemon), so the bus is first asked, without
// waiting, to answer a greeting within a few seconds; only then does Qt connect. A bus that
// cannot be reached is not tried again, and what was to go over it is dropped.
class TLazyBus : public QObject {
public:
    explicit TLazyBus(const QString& BusAddress);
    ~TLazyBus() override;
    // Runs Act with the connection: now when it is made, once it is when it is being made (in
    // the order asked), never without a bus.
    void Use(std::function<void(QDBusConnection&)> Act);

private:
    enum class TState { Idle, Probing, Up, Down };
    void StartProbe();
    void ProbeAnswered(bool Alive);
    void ConnectNow();
    void CloseProbe();

    QString Address; // empty: the session bus
    TState State = TState::Idle;
    std::optional<QDBusConnection> Bus;
    std::vector<std::function<void(QDBusConnection&)>> Waiting;
    int ProbeFd = -1;
    QSocketNotifier* ProbeWatch = nullptr;
    QTimer ProbeTimer;
};

// The program's progress and the number of files left on its task-bar button, through the
// launcher-entry interface that KDE Plasma, the Ubuntu dock, Dash to Dock and others show. The
// entry is named by QGuiApplication::desktopFileName().
class TLauncherEntry : public QObject, public TBatchTracker {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.Unity.LauncherEntry")
public:
    explicit TLauncherEntry(const QString& BusAddress = QString(), QObject* Parent = nullptr);

    // Shows the fraction of the batch done (0 to 1) and the files left. An update goes out only
    // when the whole percent or the count changes, so a tick each second does not flood the bus.
    void Show(double Fraction, int FilesLeft);
    // Hides progress and count; sends nothing when they are not shown.
    void Clear();
    void BatchProgressed(const TBatchFigures& Figures) override { Show(Figures.Fraction, Figures.FilesLeft); }
    void BatchFinished() override { Clear(); }

public slots:
    // A dock that starts later asks for the figures last sent.
    Q_SCRIPTABLE QVariantMap Query() const;

private:
    void SendUpdate();

    TLazyBus Bus;
    bool Registered = false;
    bool Visible = false;
    int Percent = 0;
    int Left = 0;
};

// A desktop notification that a batch has ended, whose action opens the output folder.
class TDesktopNotifier : public QObject {
    Q_OBJECT
public:
    explicit TDesktopNotifier(const QString& BusAddress = QString(), QObject* Parent = nullptr);

    // Says how the batch ended (End: Finished, Stopped or StartFailed) and how many files were
    // converted, failed and were not converted; offers to open OutputFolder when a file was
    // converted.
    void NotifyBatchEnded(TBatchEnd End, const TBatchTally& Tally, const QString& OutputFolder);

signals:
    // The user chose the notification or its Open Folder action.
    void OpenFolderRequested(const QString& Folder);

private slots:
    void ActionInvoked(uint Id, const QString& ActionKey, const QDBusMessage& Message);
    void NotificationClosed(uint Id, uint Reason, const QDBusMessage& Message);

private:
    void Notify(QDBusConnection& Connection, TBatchEnd End, const TBatchTally& Tally, const QString& OutputFolder);

    // A notification the server showed: who showed it and the folder it offers.
    struct TShown {
        QString Server;
        QString Folder;
    };

    TLazyBus Bus;
    bool Listening = false;
    QHash<uint, TShown> Shown;
};
