// One batch through the real window, as a user runs it: the files added to a page, its
// Convert button clicked, the output folder given in the folder dialog. Prints the time from
// the click to the end of the batch, and the gaps before each converter's start since the last
// exit before it, as a thread of its own sees them in /proc (not through the window's timer), and
// the program's peak memory before the click and after the batch. The window runs as many
// converters at once as it would for a user.
//
//   tavrelo-batch-bench [--to-box] [--normal-priority] mov|wmv OUTPUT_FOLDER FILE...
//   prints: batch SECONDS idle KIB peak KIB cpu SECONDS lead MS join MS tail MS check MS longest MS
//           gaps MS MS ...
// where cpu is the processor time of the program and its converters over the batch; lead the
// time from the click to the first converter started after another's end (a long file's
// parts, after its look and probe); join the last converter's own time (a long file's join);
// tail the time from the last converter's end to the end of the batch; check the time the
// checks of the written files took, all together, and the longest of them. With --to-box the
// closing message is Qt's real box, and the batch's time ends at its first paint, as the user
// sees it; a timer then answers it as the user would. --normal-priority runs the converters
// at the program's own priority rather than below it (the yardstick of their politeness).
#include "app/Dialogs.h"
#include "batch/Messages.h"
#include "app/MOVUnit.h"
#include "converter/ConverterRun.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <poll.h>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
using TClock = std::chrono::steady_clock;

// The process's peak resident memory so far, in KiB.
long PeakMemory()
{
    QFile Status(QStringLiteral("/proc/self/status"));
    if (!Status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& Line : Status.readAll().split('\n'))
        if (Line.startsWith("VmHWM:"))
            return Line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Processor time of this process and of its children reaped so far, in seconds.
double ProcessorSeconds()
{
    double Total = 0;
    for (const int Who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage Usage{};
        ::getrusage(Who, &Usage);
        Total += double(Usage.ru_utime.tv_sec + Usage.ru_stime.tv_sec) +
                 double(Usage.ru_utime.tv_usec + Usage.ru_stime.tv_usec) / 1e6;
    }
    return Total;
}

double Seconds(TClock::duration Span)
{
    return std::chrono::duration<double>(Span).count();
}

// A component of the window, found by its name as the tests find it.
template <class T>
T* Component(const TMOVForm& Form, const char* Name)
{
    T* Found = Form.findChild<T*>(QLatin1String(Name));
    if (!Found)
        qFatal("the window has no component %s", Name);
    return Found;
}

// Answers the folder dialog with the output folder and notes the messages. With RealBox, the
// closing message is Qt's own box, whose first paint is noted before it is answered.
class TBenchDialogs : public TQtDialogs {
public:
    explicit TBenchDialogs(QString Folder) : OutputFolder(std::move(Folder)) {}
    bool AskMessage(QWidget* Owner, const QString& Text, const QString& Caption, TMessageIcon Icon,
                    const QString& Action) override
    {
        if (!RealBox || Text != Messages::BatchDone())
            return TDialogs::AskMessage(Owner, Text, Caption, Icon, Action);
        TBoxWatch Watch(*this);
        qApp->installEventFilter(&Watch);
        TQtDialogs::AskMessage(Owner, Text, Caption, Icon, Action);
        Done = true;
        if (OnMessage)
            OnMessage();
        return false;
    }
    void ShowMessage(QWidget*, const QString& Text, const QString&, TMessageIcon, const QString& = QString()) override
    {
        if (Text == Messages::BatchDone())
            Done = true;
        else
            Failures << Text;
        if (OnMessage)
            OnMessage();
    }
    bool AskChoice(QWidget* Owner, const QString& Text, const QString& Caption, const QString& Yes,
                   const QString& No) override
    {
        return TDialogs::AskChoice(Owner, Text, Caption, Yes, No);
    }
    QStringList OpenFiles(QWidget*, const TOpenFileOptions&) override { return {}; }
    bool BrowseFolder(QWidget*, const QString&, const QString&, QString& Chosen) override
    {
        Chosen = OutputFolder;
        return true;
    }
    void OpenUrl(const QUrl&) override {}

    QString OutputFolder;
    bool RealBox = false;
    std::optional<TClock::time_point> BoxPainted;
    bool Done = false;
    QStringList Failures;
    std::function<void()> OnMessage;

private:
    // Notes the box's first paint, then presses its OK as a user would, once the paint is over.
    class TBoxWatch : public QObject {
    public:
        explicit TBoxWatch(TBenchDialogs& Owner) : Dialogs(Owner) {}
        bool eventFilter(QObject* Watched, QEvent* Event) override
        {
            auto* Box = qobject_cast<QMessageBox*>(Watched);
            if (Box && Event->type() == QEvent::Paint && !Dialogs.BoxPainted) {
                Dialogs.BoxPainted = TClock::now();
                QTimer::singleShot(0, Box, [Box] { Box->button(QMessageBox::Ok)->click(); });
            }
            return false;
        }

    private:
        TBenchDialogs& Dialogs;
    };
};

// Watches this process's children from a thread of its own: a new pid in
// /proc/self/task/*/children is a start, its pidfd turning readable its exit. While no child
// runs, the children files are read again every half millisecond, so a start is seen within
// that; while one runs, its exit wakes the thread at once and the files are read only every
// 20 ms (a second child at the same time is still seen), so that the watch takes next to no
// processor time from the conversion it measures.
class TChildWatch {
public:
    struct TChild {
        pid_t Pid;
        TClock::time_point Start;
        TClock::time_point Exit{};
        bool Exited = false;
    };

    TChildWatch() : Thread([this] { Run(); }) {}
    ~TChildWatch() { Stop(); }
    void Stop()
    {
        Stopping = true;
        if (Thread.joinable())
            Thread.join();
    }
    // Valid once stopped.
    const std::vector<TChild>& Children() const { return Found; }

private:
    void Run()
    {
        std::vector<int> TaskFiles;
        std::set<pid_t> Seen;
        std::vector<std::pair<int, size_t>> Open; // pidfd, index in Found
        auto OpenTaskFiles = [&] {
            for (int Fd : TaskFiles)
                ::close(Fd);
            TaskFiles.clear();
            if (DIR* Tasks = ::opendir("/proc/self/task")) {
                while (dirent* Entry = ::readdir(Tasks))
                    if (Entry->d_name[0] != '.') {
                        const std::string Path = std::string("/proc/self/task/") + Entry->d_name + "/children";
                        const int Fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
                        if (Fd >= 0)
                            TaskFiles.push_back(Fd);
                    }
                ::closedir(Tasks);
            }
        };
        OpenTaskFiles();
        auto LastTaskScan = TClock::now();
        while (!Stopping) {
            // New threads are rare; they are looked for now and then.
            if (TClock::now() - LastTaskScan > std::chrono::milliseconds(50)) {
                OpenTaskFiles();
                LastTaskScan = TClock::now();
            }
            for (int Fd : TaskFiles) {
                char Text[4096];
                const ssize_t Length = ::pread(Fd, Text, sizeof Text - 1, 0);
                if (Length <= 0)
                    continue;
                Text[Length] = 0;
                const auto Now = TClock::now();
                for (char* Cursor = Text; *Cursor;) {
                    char* End = nullptr;
                    const long Pid = std::strtol(Cursor, &End, 10);
                    if (End == Cursor)
                        break;
                    Cursor = End;
                    if (Pid <= 0 || !Seen.insert(pid_t(Pid)).second)
                        continue;
                    Found.push_back({pid_t(Pid), Now});
                    const int PidFd = int(::syscall(SYS_pidfd_open, pid_t(Pid), 0));
                    if (PidFd >= 0)
                        Open.emplace_back(PidFd, Found.size() - 1);
                }
            }
            std::vector<pollfd> Polls;
            for (auto [Fd, Index] : Open)
                Polls.push_back({Fd, POLLIN, 0});
            const timespec Wait{0, Open.empty() ? 500'000 : 20'000'000};
            if (::ppoll(Polls.data(), Polls.size(), &Wait, nullptr) > 0) {
                const auto Now = TClock::now();
                for (size_t Item = Polls.size(); Item-- > 0;)
                    if (Polls[Item].revents) {
                        Found[Open[Item].second].Exit = Now;
                        Found[Open[Item].second].Exited = true;
                        ::close(Open[Item].first);
                        Open.erase(Open.begin() + long(Item));
                    }
            }
        }
        for (auto [Fd, Index] : Open)
            ::close(Fd);
        for (int Fd : TaskFiles)
            ::close(Fd);
    }

    std::atomic<bool> Stopping = false;
    std::vector<TChild> Found;
    std::thread Thread;
};
}

int main(int argc, char* argv[])
{
    QApplication Application(argc, argv);
    QStringList Arguments = QApplication::arguments();
    bool ToBox = false;
    while (Arguments.size() > 1 && Arguments.at(1).startsWith(u"--")) {
        if (Arguments.at(1) == u"--to-box")
            ToBox = true;
        else if (Arguments.at(1) == u"--normal-priority")
            SetConverterPriority(TConverterPriority::Normal);
        else
            break;
        Arguments.removeAt(1);
    }
    if (Arguments.size() < 4 || (Arguments.at(1) != u"mov" && Arguments.at(1) != u"wmv")) {
        std::fprintf(stderr, "usage: tavrelo-batch-bench [--to-box] [--normal-priority] mov|wmv OUTPUT_FOLDER FILE...\n");
        return 2;
    }
    const TDirection Direction = Arguments.at(1) == u"mov" ? TDirection::MovToWmv : TDirection::WmvToMov;
    const QStringList Files = Arguments.mid(3);
    TBenchDialogs Dialogs(QDir(Arguments.at(2)).absolutePath());
    Dialogs.RealBox = ToBox;
    TMOVForm Form(Dialogs);
    Form.SetProgramFolder(QStringLiteral(TAVRELO_BENCH_PROGRAM_DIR));
    Component<QTabWidget>(Form, "PageControl")->setCurrentIndex(Traits(Direction).PageIndex);
    for (const QString& File : Files) {
        const QString Path = QDir(File).absolutePath();
        if (Direction == TDirection::MovToWmv)
            Form.AddMOVFile(Path, false);
        else
            Form.AddWMVFile(Path, false);
    }
    Form.show();
    while (!Form.windowHandle() || !Form.windowHandle()->isExposed())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QApplication::processEvents();

    // The batch is over when it is no longer busy (its timer is off with it); right after the
    // closing message this is looked at on every pass of the event loop.
    TClock::time_point Ended{};
    std::function<void()> CheckEnd = [&] {
        if (!Form.IsBusy()) {
            Ended = TClock::now();
            QApplication::quit();
        } else if (Dialogs.Done) {
            QTimer::singleShot(0, &Form, CheckEnd);
        }
    };
    Dialogs.OnMessage = [&] { QTimer::singleShot(0, &Form, CheckEnd); };
    // A batch that ends without its message is seen here.
    QTimer Fallback;
    QObject::connect(&Fallback, &QTimer::timeout, &Form, CheckEnd);
    Fallback.start(100);

    const long IdlePeak = PeakMemory();
    TChildWatch Watch;
    const double ProcessorBefore = ProcessorSeconds();
    const TClock::time_point Clicked = TClock::now();
    Component<QToolButton>(Form, Direction == TDirection::MovToWmv ? "MOVConvertToolButton" : "WMVtoMOVToolButton")
        ->click();
    QApplication::exec();
    Watch.Stop();

    const TClock::time_point End = Dialogs.BoxPainted.value_or(Ended);
    const auto& Children = Watch.Children();
    // The serial steps around a long file's parts, as its converters' starts and ends show them.
    std::optional<TClock::time_point> FirstAfterEnd, LastEnd;
    const TChildWatch::TChild* Last = nullptr;
    for (const auto& Child : Children) {
        if (!Last || Child.Start > Last->Start)
            Last = &Child;
        if (Child.Exited && (!LastEnd || Child.Exit > *LastEnd))
            LastEnd = Child.Exit;
        for (const auto& Done : Children)
            if (Done.Exited && Done.Exit <= Child.Start && (!FirstAfterEnd || Child.Start < *FirstAfterEnd))
                FirstAfterEnd = Child.Start;
    }
    const double LeadMs = FirstAfterEnd ? Seconds(*FirstAfterEnd - Clicked) * 1000 : 0;
    // A lone pass (a long file on too few cores) has no join: nothing ended before it started.
    const bool Joined = Last && Last->Exited && FirstAfterEnd && Last->Start > *FirstAfterEnd;
    const double JoinMs = Joined ? Seconds(Last->Exit - Last->Start) * 1000 : 0;
    const double TailMs = LastEnd ? Seconds(End - *LastEnd) * 1000 : 0;
    const TBatchRun* Batch = Form.Batch();
    std::printf("batch %.4f idle %ld peak %ld cpu %.4f lead %.1f join %.1f tail %.1f check %lld longest %lld gaps",
                Seconds(End - Clicked), IdlePeak, PeakMemory(), ProcessorSeconds() - ProcessorBefore, LeadMs, JoinMs,
                TailMs, Batch ? qlonglong(Batch->CheckMsTotal()) : -1LL, Batch ? qlonglong(Batch->CheckMsLongest()) : -1LL);
    // For each converter started after another's exit, the time from the last exit before it:
    // how long the run it follows stood waiting for it. (Parts that end while others still
    // run wait, rightly, for the last of them; the time from their own ends would count that.)
    for (const auto& Started : Children) {
        std::optional<TClock::time_point> LastExit;
        for (const auto& Done : Children)
            if (Done.Exited && Done.Exit <= Started.Start && (!LastExit || Done.Exit > *LastExit))
                LastExit = Done.Exit;
        if (LastExit)
            std::printf(" %.3f", Seconds(Started.Start - *LastExit) * 1000);
    }
    std::printf("\n");

    // Hidden files count too: a file in parts leaves none of its parts behind.
    const qsizetype Outputs = QDir(Dialogs.OutputFolder).entryList(QDir::Files | QDir::Hidden).size();
    // A long file left alone on several cores takes several converters.
    bool Good = Dialogs.Done && (!ToBox || Dialogs.BoxPainted) && Dialogs.Failures.isEmpty() && Outputs == Files.size()
                && Children.size() >= size_t(Files.size());
    if (!Good)
        std::fprintf(stderr, "tavrelo-batch-bench: the batch did not end well: %s; %lld of %lld outputs, %zu converters%s%s\n",
                     Dialogs.Done ? "completion shown" : "no completion message", qlonglong(Outputs),
                     qlonglong(Files.size()), Children.size(), Dialogs.Failures.isEmpty() ? "" : "; messages: ",
                     qPrintable(Dialogs.Failures.join(u"; ")));
    return Good ? 0 : 1;
}
