#pragma once
#include <QString>
#include <QStringList>
#include <QUrl>

class QWidget;

enum class TMessageIcon { Information, Error };

// What an open-file dialog is asked for: its filters and the suffix added to typed names.
struct TOpenFileOptions {
    QStringList Filters;
    QString DefaultSuffix;
};

// Everything the window asks of the user or the desktop in a dialog of its own. The real
// one shows Qt's dialogs; tests give one that answers from a script.
class TDialogs {
public:
    virtual ~TDialogs() = default;
    // A modal message owned by Owner, with one OK button; Details, when given, are there to be
    // unfolded for a list too long for the message itself.
    virtual void ShowMessage(QWidget* Owner, const QString& Text, const QString& Caption, TMessageIcon Icon,
                             const QString& Details = QString()) = 0;
    // A modal message with OK and one more button, Action; true when Action was chosen. Esc
    // and the box's close button answer as OK does.
    virtual bool AskMessage(QWidget* Owner, const QString& Text, const QString& Caption, TMessageIcon Icon,
                            const QString& Action)
    {
        ShowMessage(Owner, Text, Caption, Icon);
        (void)Action;
        return false;
    }
    // A modal question with two buttons, Yes first and the default; true when Yes was chosen.
    // Esc and the box's close button answer No.
    virtual bool AskChoice(QWidget* Owner, const QString& Text, const QString& Caption, const QString& Yes,
                           const QString& No)
    {
        ShowMessage(Owner, Text, Caption, TMessageIcon::Information);
        (void)Yes;
        (void)No;
        return false;
    }
    // The files picked, in order: several chosen in the list, or one typed name, which need not
    // exist. Empty when cancelled.
    virtual QStringList OpenFiles(QWidget* Owner, const TOpenFileOptions& Options) = 0;
    // A folder, opening at Folder; a path may be typed. False when cancelled.
    virtual bool BrowseFolder(QWidget* Owner, const QString& Title, const QString& Folder, QString& Chosen) = 0;
    // Hands a web address to the desktop; what comes of it is not looked at.
    virtual void OpenUrl(const QUrl& Address) = 0;
};

class TQtDialogs : public TDialogs {
public:
    bool AskMessage(QWidget* Owner, const QString& Text, const QString& Caption, TMessageIcon Icon,
                    const QString& Action) override;
    void ShowMessage(QWidget* Owner, const QString& Text, const QString& Caption, TMessageIcon Icon,
                     const QString& Details = QString()) override;
    bool AskChoice(QWidget* Owner, const QString& Text, const QString& Caption, const QString& Yes,
                   const QString& No) override;
    QStringList OpenFiles(QWidget* Owner, const TOpenFileOptions& Options) override;
    bool BrowseFolder(QWidget* Owner, const QString& Title, const QString& Folder, QString& Chosen) override;
    void OpenUrl(const QUrl& Address) override;
};

// Asks for a folder through the dialogs, opening at Folder; on a choice with a path the path
// goes into Folder and the answer is true, otherwise Folder stays as it was.
bool SelectFolder(TDialogs& Dialogs, QWidget* Owner, const QString& Title, QString& Folder);
