#pragma once
#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

class TMOVForm;

// One window for every start: the first start owns the application's ID on the session bus and
// serves org.freedesktop.Application there, as the desktop's D-Bus activation expects; a later
// start hands its files to that window and ends. Every step on the bus is bounded: without a
// bus, with one that does not answer, or when the owner does not take the files, the start is
// a window of its own. An empty BusAddress means the session bus; the tests give one of their
// own.
class TOneWindow : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    explicit TOneWindow(const QString& BusAddress = QString(), QObject* Parent = nullptr);
    // Gives the ID back: the next start is the window.
    ~TOneWindow() override;

    // Claims the ID, or hands Files (absolute paths; none: the window is only raised) to the
    // window that owns it, with Activation (StartActivation), which lets that window come to
    // the front. True when they were handed over: this start has nothing more to do.
    bool HandOver(const QStringList& Files, const QVariantMap& Activation = {});
    // This start owns the ID.
    bool OwnsName() const { return Owner; }
    // From now on Form is the window: files handed over join its lists as its command line
    // would put them, once neither a batch nor a modal box is in the way, and it is raised.
    void Serve(TMOVForm& Form);
    // Files handed over that wait for the window to be free.
    QStringList WaitingFiles() const { return Waiting; }

    // The object path of the application's ID ("/org/tavrelo/Tavrelo").
    static QString ObjectPath();
    // What the desktop gave this start to bring a window to the front, as the platform data of
    // org.freedesktop.Application names it: the activation token (Wayland, XDG_ACTIVATION_TOKEN)
    // and the start-up ID (X11, DESKTOP_STARTUP_ID). Read before Qt starts, which takes the
    // start-up ID out of the environment on X11.
    static QVariantMap StartActivation();
    // The token in platform data: activation-token, else desktop-startup-id, which launchers
    // that predate the first fill with the same token on Wayland. Empty when there is none.
    static QString ActivationToken(const QVariantMap& PlatformData);

public slots:
    // org.freedesktop.Application: each returns at once; the window does the work after.
    Q_SCRIPTABLE void Activate(const QVariantMap& PlatformData);
    Q_SCRIPTABLE void Open(const QStringList& Uris, const QVariantMap& PlatformData);
    // The program has no actions: every name is refused.
    Q_SCRIPTABLE void ActivateAction(const QString& ActionName, const QVariantList& Parameter,
                                     const QVariantMap& PlatformData);

private:
    void Raise();
    void AddWaitingFiles();

    QString Address;
    std::optional<QDBusConnection> Bus;
    bool Owner = false;
    QPointer<TMOVForm> Form;
    QStringList Waiting;
    QVariantMap Platform; // of the latest call: the activation token a launcher gave
    QTimer Retry;         // looks again while a batch or a box is in the way
};
