#pragma once
#include "batch/BatchTracker.h"
#include "BuildSettings.h"
#include "batch/BatchRun.h"

#include <QDBusConnection>
#include <QHash>
#include <QLoggingCategory>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <vector>

// What the desktop's services could not do for the program: "tavrelo.desktop".
Q_DECLARE_LOGGING_CATEGORY(DesktopLog)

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
// Before anything of Qt's reaches the session bus: one that takes the connection and does not
// answer the greeting of its authentication within TimeoutMs is given up for the whole process,
// and the process's own address of it then fails at once. True when it was given up.
bool GiveUpSessionBusIfHung(int TimeoutMs = BusTimeoutMs);

// The desktop's services on D-Bus: the task bar's progress and a notification at a batch's end.
// Nothing connects until first used, so start-up pays nothing; nothing is ever waited for, and
// without a bus or a service nothing shows and nothing is reported. An empty BusAddress means the
// session bus; the tests give a bus of their own.

// A bus connection made on first use: the session bus, the system bus, or the bus at an address.
// Qt's own connect waits without end for a bus that takes the connection and never answers (a
// stopped dbus-daemon), so the bus is first asked, without waiting, to answer a greeting within a
// few seconds; only then does Qt connect. A bus that cannot be reached is not tried again, and
// what was to go over it is dropped, or done without it where the caller says how.
class TLazyBus : public QObject {
public:
    explicit TLazyBus(const QString& BusAddress, QDBusConnection::BusType Type = QDBusConnection::SessionBus);
    ~TLazyBus() override;
    // Runs Act with the connection: now when it is made, once it is when it is being made (in
    // the order asked). Without a bus, Without runs instead (now, or once the bus is given up).
    void Use(std::function<void(QDBusConnection&)> Act, std::function<void()> Without = {});

private:
    enum class TState { Idle, Probing, Up, Down };
    struct TWaiting {
        std::function<void(QDBusConnection&)> Act;
        std::function<void()> Without;
    };
    void StartProbe();
    void ProbeAnswered(bool Alive);
    void ConnectNow();
    void CloseProbe();
    void GiveUpWaiting();

    QString Address; // empty: the bus of BusType
    QDBusConnection::BusType BusType;
    TState State = TState::Idle;
    std::optional<QDBusConnection> Bus;
    std::vector<TWaiting> Waiting;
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
    // converted, failed and were not converted; offers to open OutputFolder, with the files made
    // (Made) selected, when a file was converted.
    void NotifyBatchEnded(TBatchEnd End, const TBatchTally& Tally, const QString& OutputFolder,
                          const QStringList& Made = {});

    // Says that the batch waits for space on the output folder's disk.
    void NotifyDiskFull(const QString& Text);

signals:
    // The user chose the notification or its Open Folder action.
    void OpenFolderRequested(const QString& Folder, const QStringList& Made);

private slots:
    void ActionInvoked(uint Id, const QString& ActionKey, const QDBusMessage& Message);
    void NotificationClosed(uint Id, uint Reason, const QDBusMessage& Message);

private:
    void Notify(QDBusConnection& Connection, TBatchEnd End, const TBatchTally& Tally, const QString& OutputFolder,
                const QStringList& Made);

    // A notification the server showed: who showed it and the folder it offers.
    struct TShown {
        QString Server;
        QString Folder;
        QStringList Made;
    };

    TLazyBus Bus;
    bool Listening = false;
    QHash<uint, TShown> Shown;
};

// The file manager, asked to show files selected in their folder (FileManager1's ShowItems, as
// Dolphin, Nautilus, Nemo, Caja, Thunar and others answer it). Where none answers in time, or
// it refuses, OpenFolderInstead tells to open the folder as a plain address.
class TFileManager : public QObject {
    Q_OBJECT
public:
    explicit TFileManager(const QString& BusAddress = QString(), int TimeoutMs = 8000, QObject* Parent = nullptr);

    // Shows Files selected in the file manager; Folder opens instead without one. No files:
    // the folder opens at once.
    void ShowItems(const QStringList& Files, const QString& Folder);

signals:
    void OpenFolderInstead(const QString& Folder);

private:
    void Ask(QDBusConnection& Connection, const QStringList& Files, const QString& Folder);

    TLazyBus Bus;
    int Timeout;
};
