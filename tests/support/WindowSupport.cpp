#include "tests/support/WindowSupport.h"

#include "app/MOVUnit.h"
#include "app/VideoListRows.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

void TScriptedDialogs::ShowMessage(QWidget*, const QString& Text, const QString& Caption, TMessageIcon Icon,
                                   const QString& Details)
{
    Messages.push_back({Text, Caption, Icon, Details});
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
