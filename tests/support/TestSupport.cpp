#include "tests/support/TestSupport.h"

#include "app/MOVUnit.h"
#include "BuildSettings.h"

#include "batch/VideoLists.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTableWidget>
#include <QFile>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTimer>

void TScriptedDialogs::ShowMessage(QWidget*, const QString& Text, const QString& Caption, TMessageIcon Icon)
{
    Messages.push_back({Text, Caption, Icon});
    if (WhileMessageShown)
        WhileMessageShown(Messages.back());
}

bool TScriptedDialogs::OpenFile(QWidget*, const TOpenFileOptions& Options, QString& FileName)
{
    OpenRequests.push_back(Options);
    if (OpenAnswers.empty())
        return false;
    const std::optional<QString> Answer = OpenAnswers.front();
    OpenAnswers.pop_front();
    if (!Answer)
        return false;
    FileName = *Answer;
    return true;
}

bool TScriptedDialogs::BrowseFolder(QWidget*, const QString& Title, const QString& Folder, QString& Chosen)
{
    FolderRequests.push_back({Title, Folder});
    if (FolderAnswers.empty())
        return false;
    const std::optional<QString> Answer = FolderAnswers.front();
    FolderAnswers.pop_front();
    if (!Answer)
        return false;
    Chosen = *Answer;
    return true;
}

void TScriptedDialogs::OpenUrl(const QUrl& Address)
{
    Urls.push_back(Address);
}

QByteArray ConverterImage(const QByteArray& Script, const std::array<std::uint8_t, 4>& Signature)
{
    QByteArray Image = Script;
    if (!Image.endsWith('\n'))
        Image += '\n';
    Q_ASSERT(Image.size() < 1100);
    Image += '#';
    Image += QByteArray(2047 - Image.size(), '#');
    Image += '\n';
    const int Offsets[4] = {1124, 1134, 1144, 1154};
    for (int Index = 0; Index < 4; ++Index)
        Image[Offsets[Index]] = char(Signature[size_t(Index)]);
    return Image;
}

std::array<std::uint8_t, 4> BuildSignature()
{
    return BuildSettings::ConverterSignature;
}

QString WriteFakeConverter(const QString& Folder, const QByteArray& Script)
{
    const QString Path = Folder + QStringLiteral("tavrelo.dll");
    WriteFile(Path, ConverterImage("#!/bin/sh\n" + Script, BuildSignature()));
    QFile::setPermissions(Path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                    QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    return Path;
}

QString WriteFile(const QString& Path, const QByteArray& Contents)
{
    QFile File(Path);
    if (!File.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(Path));
    File.write(Contents);
    return Path;
}

QStringList RecordedArguments(const QString& Path)
{
    QFile File(Path);
    if (!File.open(QIODevice::ReadOnly))
        return {};
    QStringList Arguments;
    for (const QByteArray& Word : File.readAll().split('\0'))
        Arguments << QFile::decodeName(Word);
    if (!Arguments.isEmpty())
        Arguments.removeLast(); // after the last terminator
    return Arguments;
}

QByteArray ShellQuoted(const QString& Path)
{
    QByteArray Quoted = QFile::encodeName(Path);
    Quoted.replace('\'', "'\\''");
    return '\'' + Quoted + '\'';
}

QList<QWidget*> LockedControls(const TMOVForm& Form)
{
    return {Form.PageControl, Form.MOVAddToolButton, Form.MOVDelToolButton, Form.WMVtoMOVToolButton,
            Form.WMVAddToolButton, Form.WMVDelToolButton, Form.MOVConvertToolButton};
}

bool RunBatch(TMOVForm& Form, int TimeoutMs)
{
    QElapsedTimer Clock;
    Clock.start();
    while (Clock.elapsed() < TimeoutMs) {
        if (!Form.Timer->isActive() && !Form.IsBusy())
            return true;
        QTest::qWait(10);
        if (Form.Timer->isActive())
            Form.TimerTimer();
    }
    return false;
}

QString BuiltProgramDir() { return QStringLiteral(TAVRELO_TEST_PROGRAM_DIR "/"); }
QString FfprobePath() { return QStringLiteral(TAVRELO_TEST_FFPROBE); }
QString FfmpegPath() { return QString::fromUtf8(BuildSettings::FfmpegPath); }

TRunResult RunProgram(const QString& Program, const QStringList& Arguments, const QProcessEnvironment& Environment)
{
    QProcess Process;
    Process.setProcessEnvironment(Environment);
    Process.setProcessChannelMode(QProcess::MergedChannels);
    Process.start(Program, Arguments);
    TRunResult Result;
    if (!Process.waitForStarted(10000) || !Process.waitForFinished(60000)) {
        Process.kill();
        Process.waitForFinished();
        Result.Output = QStringLiteral("did not run: ") + Process.errorString();
        return Result;
    }
    Result.Output = QString::fromUtf8(Process.readAll());
    Result.ExitCode = Process.exitStatus() == QProcess::NormalExit ? Process.exitCode() : -1;
    return Result;
}

TWindowFixture::TWindowFixture() : Form(std::make_unique<TMOVForm>(Dialogs))
{
    for (const QString& Folder : {ConverterDir, InputDir, OutputDir})
        QDir().mkpath(Folder);
    Form->AppDir = ConverterDir;
}

TWindowFixture::~TWindowFixture() = default;

QString TWindowFixture::Input(const QString& Name)
{
    return WriteFile(InputDir + u'/' + Name, "input");
}

QStringList TWindowFixture::OutputColumn(int Page) const
{
    const QTableWidget* List = Page == 0 ? Form->MOVListView : Form->WMVListView;
    QStringList Outputs;
    for (int Row = 0; Row < List->rowCount(); ++Row)
        Outputs << RowText(List, Row, ::OutputColumn);
    return Outputs;
}

QString TWindowFixture::StatusText() const
{
    return Form->StatusBar->Panel(0).Text;
}
