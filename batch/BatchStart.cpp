/*
 * Starts a batch from either tool button: both handlers pass their own list and texts to
 * ConvertClick. It goes on only with rows in the list, a codec that passes its check and an
 * existing folder. The form's members then describe row 0, and StartConversion is called.
 */
#include "app/MOVUnit.h"
#include "BuildSettings.h"
#include "batch/Files.h"
#include "batch/OutputName.h"
#include "batch/Signature.h"
#include "batch/VideoLists.h"
#include "converter/ConverterCommand.h"

#include <QTabWidget>
#include <QTableWidget>

// Folder is both the dialog's starting folder and the result, and a cancelled or empty choice
// leaves it as it was.
bool SelectFolder(TDialogs& Dialogs, QWidget* Owner, const QString& Title, QString& Folder)
{
    QString Chosen;
    if (!Dialogs.BrowseFolder(Owner, Title, Folder, Chosen) || Chosen.isEmpty())
        return false;
    Folder = Chosen;
    return true;
}

void TMOVForm::MOVConvertToolButtonClick()
{
    ConvertClick(MOVListView, QStringLiteral("Please select one MOV file."),
                 QStringLiteral("Select folder to save WMV files."));
}

void TMOVForm::WMVtoMOVToolButtonClick()
{
    ConvertClick(WMVListView, QStringLiteral("Please select one WMV file."),
                 QStringLiteral("Select folder to save MOV files."));
}

void TMOVForm::ConvertClick(QTableWidget* List, const QString& EmptyText, const QString& FolderTitle)
{
    if (List->rowCount() == 0) {
        ShowInformation(EmptyText, TMessageIcon::Information);
        return;
    }
    if (!CheckCodec())
        return;
    if (!SelectFolder(Dialogs, this, FolderTitle, OutputDir))
        return;
    if (!FolderExists(OutputDir)) {
        ShowError(QStringLiteral("Directory \"") + OutputDir + QStringLiteral("\" don't exists."));
        return;
    }
    // Clears the results of an earlier run in every row before the first one starts.
    for (int Row = 0; Row < List->rowCount(); ++Row)
        SetRowText(List, Row, OutputColumn, QString());
    // The order matters: each name is derived from the one before, and OutputFile also needs the
    // OutputDir chosen above.
    CurrentIndex = 0;
    InputFile = RowText(List, 0, VideoColumn);
    InputName = ExtractFileName(InputFile);
    OutputFile = GetOutputFileName(InputName);
    // An empty name means that every candidate is taken, so nothing starts.
    if (!OutputFile.isEmpty())
        StartConversion();
}

bool TMOVForm::CheckCodec()
{
    const QString Path = ConverterPath(AppDir);
    if (FileExists(Path) && CheckCodecSignature(Path, BuildSettings::ConverterSignature))
        return true;
    ShowError(QStringLiteral("Video Codec error, please reinstall."));
    return false;
}

QString TMOVForm::GetOutputFileName(const QString& FileName) const
{
    // The leading :: reaches the free function; without it the name would find this member.
    return ::GetOutputFileName(OutputDir, FileName, OutputExtension(PageControl->currentIndex()), FileExists);
}
