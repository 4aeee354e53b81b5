#pragma once
#include "app/Dialogs.h"

#include <QByteArray>
#include <QList>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;
class TMOVForm;

// A message the window showed.
struct TShownMessage {
    QString Text;
    QString Caption;
    TMessageIcon Icon;
    bool operator==(const TShownMessage&) const = default;
};

// Dialogs that answer from a script and record what was asked and shown.
class TScriptedDialogs : public TDialogs {
public:
    std::deque<std::optional<QString>> OpenAnswers;   // nullopt: cancelled
    std::deque<std::optional<QString>> FolderAnswers; // nullopt: cancelled
    std::vector<TShownMessage> Messages;
    std::vector<TOpenFileOptions> OpenRequests;
    struct TFolderRequest { QString Title, Folder; };
    std::vector<TFolderRequest> FolderRequests;
    std::vector<QUrl> Urls;
    // Runs while a message is "open", as a modal loop would let events through.
    std::function<void(const TShownMessage&)> WhileMessageShown;

    void ShowMessage(QWidget* Owner, const QString& Text, const QString& Caption, TMessageIcon Icon) override;
    bool OpenFile(QWidget* Owner, const TOpenFileOptions& Options, QString& FileName) override;
    bool BrowseFolder(QWidget* Owner, const QString& Title, const QString& Folder, QString& Chosen) override;
    void OpenUrl(const QUrl& Address) override;
};

// The bytes of a converter program: Script at the start, padded with a shell comment to
// 2048 bytes, holding Signature at offsets 1124, 1134, 1144 and 1154.
QByteArray ConverterImage(const QByteArray& Script, const std::array<std::uint8_t, 4>& Signature);
// The build's own signature.
std::array<std::uint8_t, 4> BuildSignature();

// Writes an executable fake converter "tavrelo.dll" into Folder (ending in "/") running the
// shell Script; the build's signature. Returns its path.
QString WriteFakeConverter(const QString& Folder, const QByteArray& Script);

// Writes a file with the given contents; returns its path.
QString WriteFile(const QString& Path, const QByteArray& Contents = QByteArray());

// Reads the arguments a fake converter recorded with: printf '%s\0' "$@" > File
QStringList RecordedArguments(const QString& File);

// Quotes a path for a shell script.
QByteArray ShellQuoted(const QString& Path);

// The controls a batch locks, in the order the window locks them.
QList<QWidget*> LockedControls(const TMOVForm& Form);

// Runs the window's ticks until its batch is over (timer off and controls unlocked) or the
// time runs out; returns whether it ended.
bool RunBatch(TMOVForm& Form, int TimeoutMs = 20000);

// Runs a program to its end (at most 60 s) with standard output and error together.
struct TRunResult {
    int ExitCode = -1; // -1: did not start, crashed or timed out
    QString Output;
};
TRunResult RunProgram(const QString& Program, const QStringList& Arguments,
                      const QProcessEnvironment& Environment = QProcessEnvironment::systemEnvironment());

// A window with a converter folder ("app/", its AppDir), an input and an output folder of
// its own; the converter itself is the test's to write.
struct TWindowFixture {
    QTemporaryDir Root;
    QString ConverterDir = Root.filePath("app/");
    QString InputDir = Root.filePath("in");
    QString OutputDir = Root.filePath("out");
    TScriptedDialogs Dialogs;
    std::unique_ptr<TMOVForm> Form;

    TWindowFixture();
    ~TWindowFixture();
    // Writes an input file and returns its path.
    QString Input(const QString& Name);
    QString Output(const QString& Name) const { return OutputDir + u'/' + Name; }
    // The output column of a page's list, row by row.
    QStringList OutputColumn(int Page = 0) const;
    QString StatusText() const;
};

// The real converter launcher and the distribution's tools, as the build found them.
QString BuiltProgramDir();
QString FfprobePath();
QString FfmpegPath();
