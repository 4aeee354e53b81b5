#pragma once
#include <QDBusConnection>
#include <QHash>
#include <QLoggingCategory>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

// What the desktop's services could not do for the program: "tavrelo.desktop".
Q_DECLARE_LOGGING_CATEGORY(DesktopLog)

class QDBusMessage;

// The desktop's services on D-Bus: the task bar's progress and a notification at a batch's end.
// Nothing connects until first used, so start-up pays nothing; nothing is ever waited for, and
// without a bus or a service nothing shows and nothing is reported. An empty BusAddress means the
// session bus; the tests give a bus of their own.

// A bus connection made on first use: the session bus or the system bus (with its usual
// address), or the bus at BusAddress. A bus that cannot be reached is not tried again.
class TLazyBus {
public:
    explicit TLazyBus(const QString& BusAddress, QDBusConnection::BusType Type = QDBusConnection::SessionBus)
        : Address(BusAddress), BusType(Type)
    {
    }
    // The connection, or null without a bus.
    QDBusConnection* Connection();

private:
    QString Address;
    QDBusConnection::BusType BusType;
    bool Attempted = false;
    std::optional<QDBusConnection> Bus;
};

// The program's progress and the number of files left on its task-bar button, through the
// launcher-entry interface that KDE Plasma, the Ubuntu dock, Dash to Dock and others show. The
// entry is named by QGuiApplication::desktopFileName().
class TLauncherEntry : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.Unity.LauncherEntry")
public:
    explicit TLauncherEntry(const QString& BusAddress = QString(), QObject* Parent = nullptr);

    // Shows the fraction of the batch done (0 to 1) and the files left. An update goes out only
    // when the whole percent or the count changes, so a tick each second does not flood the bus.
    void Show(double Fraction, int FilesLeft);
    // Hides progress and count; sends nothing when they are not shown.
    void Clear();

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

    // Says how many files were converted and how many failed; offers to open OutputFolder, with
    // the files made (Made) selected, when a file was converted.
    void NotifyBatchEnded(int Converted, int Failed, const QString& OutputFolder, const QStringList& Made = {});

signals:
    // The user chose the notification or its Open Folder action.
    void OpenFolderRequested(const QString& Folder, const QStringList& Made);

private slots:
    void ActionInvoked(uint Id, const QString& ActionKey, const QDBusMessage& Message);
    void NotificationClosed(uint Id, uint Reason, const QDBusMessage& Message);

private:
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
    TLazyBus Bus;
    int Timeout;
};
