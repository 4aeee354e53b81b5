#include "app/Dialogs.h"

#include <QAbstractItemView>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTextEdit>

void TQtDialogs::ShowMessage(QWidget* Owner, const QString& Text, const QString& Caption, TMessageIcon Icon,
                             const QString& Details)
{
    QMessageBox Box(Icon == TMessageIcon::Error ? QMessageBox::Critical : QMessageBox::Information,
                    Caption, Text, QMessageBox::Ok, Owner);
    if (!Details.isEmpty()) {
        Box.setDetailedText(Details);
        // Selectable by keyboard as well, to be copied; opened at its end, where the last words
        // of a converter are, not at its banner.
        for (QTextEdit* Shown : Box.findChildren<QTextEdit*>()) {
            Shown->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
            Shown->moveCursor(QTextCursor::End);
        }
    }
    Box.exec();
}

bool TQtDialogs::AskMessage(QWidget* Owner, const QString& Text, const QString& Caption, TMessageIcon Icon,
                            const QString& Action)
{
    QMessageBox Box(Icon == TMessageIcon::Error ? QMessageBox::Critical : QMessageBox::Information,
                    Caption, Text, QMessageBox::Ok, Owner);
    QPushButton* ActionButton = Box.addButton(Action, QMessageBox::ActionRole);
    Box.setDefaultButton(QMessageBox::Ok);
    // With a second button Qt finds no escape button by itself: Esc and the close button
    // would do nothing.
    Box.setEscapeButton(QMessageBox::Ok);
    Box.exec();
    return Box.clickedButton() == ActionButton;
}

bool TQtDialogs::AskChoice(QWidget* Owner, const QString& Text, const QString& Caption, const QString& Yes,
                           const QString& No)
{
    QMessageBox Box(QMessageBox::Information, Caption, Text, QMessageBox::NoButton, Owner);
    QPushButton* YesButton = Box.addButton(Yes, QMessageBox::AcceptRole);
    QPushButton* NoButton = Box.addButton(No, QMessageBox::RejectRole);
    Box.setDefaultButton(YesButton);
    Box.setEscapeButton(NoButton);
    Box.exec();
    return Box.clickedButton() == YesButton;
}

// Qt's own dialogs rather than the desktop's: they behave alike everywhere, typed paths included.
QStringList TQtDialogs::OpenFiles(QWidget* Owner, const TOpenFileOptions& Options)
{
    QFileDialog Dialog(Owner);
    Dialog.setOption(QFileDialog::DontUseNativeDialog);
    Dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // ExistingFiles would refuse a typed name that is not there. AnyFile takes one, and its
    // views, set as ExistingFiles sets them, let several files be picked as well.
    Dialog.setFileMode(QFileDialog::AnyFile);
    for (QAbstractItemView* View : Dialog.findChildren<QAbstractItemView*>())
        if (View->objectName() == u"listView" || View->objectName() == u"treeView")
            View->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Dialog.setNameFilters(Options.Filters);
    Dialog.setDefaultSuffix(Options.DefaultSuffix);
    if (Dialog.exec() != QDialog::Accepted)
        return {};
    return Dialog.selectedFiles();
}

bool TQtDialogs::BrowseFolder(QWidget* Owner, const QString& Title, const QString& Folder, QString& Chosen)
{
    QFileDialog Dialog(Owner, Title);
    Dialog.setOption(QFileDialog::DontUseNativeDialog);
    Dialog.setAcceptMode(QFileDialog::AcceptOpen);
    Dialog.setFileMode(QFileDialog::Directory);
    Dialog.setOption(QFileDialog::ShowDirsOnly);
    // A folder that has gone opens at its nearest existing parent, not at the working folder.
    QString Start = Folder;
    while (!Start.isEmpty() && !QFileInfo(Start).isDir() && QFileInfo(Start).path() != Start)
        Start = QFileInfo(Start).path();
    if (!Start.isEmpty())
        Dialog.setDirectory(Start);
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
        return false;
    Chosen = Dialog.selectedFiles().constFirst();
    return true;
}

void TQtDialogs::OpenUrl(const QUrl& Address)
{
    QDesktopServices::openUrl(Address);
}

bool SelectFolder(TDialogs& Dialogs, QWidget* Owner, const QString& Title, QString& Folder)
{
    QString Chosen;
    if (!Dialogs.BrowseFolder(Owner, Title, Folder, Chosen) || Chosen.isEmpty())
        return false;
    Folder = Chosen;
    return true;
}
