// The start of a batch: the Convert buttons, the converter check and the output names.
#include "app/MOVUnit.h"

#include "BuildSettings.h"
#include "app/Messages.h"
#include "app/VideoListRows.h"
#include "batch/OutputName.h"
#include "converter/ConverterCommand.h"
#include "converter/ConverterSignature.h"
#include "platform/Files.h"

#include <QTabWidget>
#include <QTableWidget>

// Either button requires a non-empty list, a converter that passes its checks and an existing
// output folder before any row is touched. Only the first row is started here; the timer-driven
// steps take the batch on through CurrentIndex, InputFile and OutputFile.
void TMOVForm::MOVConvertToolButtonClick() { ConvertClick(TDirection::MovToWmv); }
void TMOVForm::WMVtoMOVToolButtonClick() { ConvertClick(TDirection::WmvToMov); }

void TMOVForm::ConvertClick(TDirection Direction)
{
    QTableWidget* List = ListOf(Direction);
    if (List->rowCount() == 0) {
        ShowInformation(Traits(Direction).NoFileText, TMessageIcon::Information);
        return;
    }
    if (!CheckCodec())
        return;
    if (!SelectFolder(Dialogs, this, Traits(Direction).FolderTitle, OutputDir))
        return;
    if (!FolderExists(OutputDir)) {
        ShowError(Messages::FolderMissing(OutputDir));
        return;
    }
    // Old results must go: StartNextRow reads a filled output cell as a sign that this batch made
    // the file.
    for (int Row = 0; Row < List->rowCount(); ++Row)
        SetRowText(List, Row, OutputColumn, QString());
    // StartNextRow increments before it reads, so row 0 has to be set up here; with three rows it
    // then takes 1 and 2.
    CurrentIndex = 0;
    InputFile = RowText(List, 0, VideoColumn);
    InputName = ExtractFileName(InputFile);
    OutputFile = GetOutputFileName(InputName);
    if (!OutputFile.isEmpty())
        StartConversion();
}

bool TMOVForm::CheckCodec()
{
    const QString Path = ConverterPath(AppDir);
    if (!FileExists(Path) || !CheckCodecSignature(Path, BuildSettings::ConverterSignature)) {
        ShowError(Messages::ConverterError());
        return false;
    }
    // Without the FFmpeg it hands over to, every file would fail on its own.
    if (!ExecutableFileExists(FfmpegFile)) {
        // The box shows the same text as for a failed signature, so this log line tells them
        // apart.
        qWarning("tavrelo: the converter's FFmpeg %s is missing or not executable", qPrintable(FfmpegFile));
        ShowError(Messages::ConverterError());
        return false;
    }
    return true;
}

QString TMOVForm::GetOutputFileName(const QString& FileName) const
{
    // Without the leading :: the name would find this one-argument member instead of the free
    // function.
    return ::GetOutputFileName(OutputDir, FileName, Traits(ActiveDirection()).OutputExtension, FileExists);
}
