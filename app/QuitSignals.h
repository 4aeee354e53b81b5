#pragma once
#include <QObject>

class QSocketNotifier;
class TMOVForm;

// SIGTERM (the session's logout), SIGHUP (the terminal gone) and SIGINT (Ctrl+C), taken in the
// event loop instead of ending the process where it stands: the handler only writes the
// signal's number into a pipe, which the loop reads. The default handlers come back when it
// goes.
class TQuitSignals : public QObject {
    Q_OBJECT
public:
    explicit TQuitSignals(QObject* Parent = nullptr);
    ~TQuitSignals() override;

signals:
    void Received(int Signal);

private:
    QSocketNotifier* Watch = nullptr;
};

// Such a signal ends the program as closing its window does: the converters at work are ended
// and their cut-off outputs deleted, then the event loop, any box's included, quits. Its batch
// is left for the next start to take up.
void CloseOnQuitSignals(TMOVForm& Form);
