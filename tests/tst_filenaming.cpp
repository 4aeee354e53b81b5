// Naming a finished file never replaces another, whichever way the file system allows: the
// program's own disk and a tmpfs, each way alone.
#include "platform/FileNaming.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <functional>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

using TNaming = std::function<int(const QString&, const QString&)>;
Q_DECLARE_METATYPE(TNaming)

namespace {
QByteArray Contents(const QString& Path)
{
    QFile File(Path);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("(none)");
}
}

class TFileNamingTest : public QObject {
    Q_OBJECT
private slots:
    void NamesAFreeName_data();
    void NamesAFreeName();
    void NeverReplacesAnother_data() { NamesAFreeName_data(); }
    void NeverReplacesAnother();
    void NeverWritesThroughALink_data() { NamesAFreeName_data(); }
    void NeverWritesThroughALink();
    void AFullDiskOfNames_data();
    void AFullDiskOfNames();
    void ALinkWhoseReplyWasLost();
};

void TFileNamingTest::NamesAFreeName_data()
{
    QTest::addColumn<QString>("Base");
    QTest::addColumn<TNaming>("Naming");
    const QList<QPair<const char*, TNaming>> Ways{{"as the program does", NameFileNoReplace},
                                                  {"by a link", NameFileByLink},
                                                  {"by a file of its own", NameFileByPlaceholder}};
    for (const char* Base : {"", "/dev/shm"})
        for (const auto& [Name, Way] : Ways)
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(*Base ? "tmpfs" : "the test's disk", Name)))
                << QString::fromLatin1(Base) << Way;
}

void TFileNamingTest::NamesAFreeName()
{
    QFETCH(QString, Base);
    QFETCH(TNaming, Naming);
    QTemporaryDir Folder(Base.isEmpty() ? QDir::tempPath() + "/naming-XXXXXX" : Base + "/naming-XXXXXX");
    QVERIFY(Folder.isValid());
    const QString Hidden = WriteFile(Folder.filePath(".tavrelo-host-1-1.wmv"), "whole");
    QCOMPARE(Naming(Hidden, Folder.filePath("clip.wmv")), 0);
    QCOMPARE(Contents(Folder.filePath("clip.wmv")), QByteArray("whole"));
    QVERIFY(!QFile::exists(Hidden));
    QCOMPARE(QDir(Folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"clip.wmv"});
}

void TFileNamingTest::NeverReplacesAnother()
{
    QFETCH(QString, Base);
    QFETCH(TNaming, Naming);
    QTemporaryDir Folder(Base.isEmpty() ? QDir::tempPath() + "/naming-XXXXXX" : Base + "/naming-XXXXXX");
    QVERIFY(Folder.isValid());
    const QString Hidden = WriteFile(Folder.filePath(".tavrelo-host-1-1.wmv"), "ours");
    const QString Taken = WriteFile(Folder.filePath("clip.wmv"), "the user's");
    QCOMPARE(Naming(Hidden, Taken), EEXIST);
    QCOMPARE(Contents(Taken), QByteArray("the user's"));
    QCOMPARE(Contents(Hidden), QByteArray("ours"));
}

void TFileNamingTest::NeverWritesThroughALink()
{
    QFETCH(QString, Base);
    QFETCH(TNaming, Naming);
    QTemporaryDir Folder(Base.isEmpty() ? QDir::tempPath() + "/naming-XXXXXX" : Base + "/naming-XXXXXX");
    QVERIFY(Folder.isValid());
    const QString Hidden = WriteFile(Folder.filePath(".tavrelo-host-1-1.wmv"), "ours");
    QVERIFY(::symlink(qPrintable(Folder.filePath("elsewhere.wmv")), qPrintable(Folder.filePath("clip.wmv"))) == 0);
    QCOMPARE(Naming(Hidden, Folder.filePath("clip.wmv")), EEXIST);
    QVERIFY(!QFile::exists(Folder.filePath("elsewhere.wmv")));
    QCOMPARE(Contents(Hidden), QByteArray("ours"));
}


// NFS answers a retried link whose first reply was lost with EEXIST, the name already holding
// the file: named all the same, once, and the hidden name goes.
void TFileNamingTest::ALinkWhoseReplyWasLost()
{
    QTemporaryDir Folder(QDir::tempPath() + "/naming-XXXXXX");
    QVERIFY(Folder.isValid());
    const QString Hidden = WriteFile(Folder.filePath(".tavrelo-host-1-1.wmv"), "whole");
    QVERIFY(::link(qPrintable(Hidden), qPrintable(Folder.filePath("clip.wmv"))) == 0);
    QCOMPARE(NameFileByLink(Hidden, Folder.filePath("clip.wmv")), 0);
    QCOMPARE(Contents(Folder.filePath("clip.wmv")), QByteArray("whole"));
    QCOMPARE(QDir(Folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"clip.wmv"});
}

void TFileNamingTest::AFullDiskOfNames_data()
{
    QTest::addColumn<TNaming>("Naming");
    QTest::addColumn<int>("Error");
    // A tmpfs counts a hard link against its files: with none left, the link fails (its blocks
    // full, it does not); the file keeps its hidden name and the caller tells a full disk.
    QTest::newRow("by a link") << TNaming(NameFileByLink) << ENOSPC;
    QTest::newRow("as the program does") << TNaming(NameFileNoReplace) << 0;
}

// On a tmpfs of its own (mounted in a namespace of the test's, in a child) whose files are all
// taken: the naming either fails, leaving the hidden file whole and the name free, or names it.
void TFileNamingTest::AFullDiskOfNames()
{
    QFETCH(TNaming, Naming);
    QFETCH(int, Error);
    QTemporaryDir Folder;
    QVERIFY(Folder.isValid());
    const QByteArray Dir = QFile::encodeName(Folder.path());
    const uid_t Uid = ::getuid();
    const gid_t Gid = ::getgid();
    const pid_t Child = ::fork();
    QVERIFY(Child >= 0);
    if (Child == 0) {
        auto Put = [](const char* Path, const QByteArray& Text) {
            const int Fd = ::open(Path, O_WRONLY);
            const bool Done = Fd >= 0 && ::write(Fd, Text.constData(), size_t(Text.size())) == Text.size();
            if (Fd >= 0)
                ::close(Fd);
            return Done;
        };
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !Put("/proc/self/setgroups", "deny")
            || !Put("/proc/self/uid_map", "0 " + QByteArray::number(Uid) + " 1")
            || !Put("/proc/self/gid_map", "0 " + QByteArray::number(Gid) + " 1")
            || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount("tmpfs", Dir.constData(), "tmpfs", 0, "size=1m,nr_inodes=4") != 0)
            ::_exit(90);
        const QString Hidden = Folder.filePath(".tavrelo-host-1-1.wmv");
        const QString Name = Folder.filePath("clip.wmv");
        QFile Whole(Hidden);
        if (!Whole.open(QIODevice::WriteOnly) || Whole.write("whole") != 5)
            ::_exit(91);
        Whole.close();
        // Every file the tmpfs allows taken.
        for (int Each = 0;; ++Each) {
            const int Fd = ::open(QFile::encodeName(Folder.filePath(QString::number(Each))).constData(),
                                  O_WRONLY | O_CREAT | O_EXCL, 0600);
            if (Fd < 0)
                break;
            ::close(Fd);
        }
        const int Told = Naming(Hidden, Name);
        if (Told != Error)
            ::_exit(92);
        const QString Kept = Told == 0 ? Name : Hidden;
        if (Contents(Kept) != "whole" || QFile::exists(Told == 0 ? Hidden : Name))
            ::_exit(93);
        ::_exit(0);
    }
    int Status = 0;
    QCOMPARE(::waitpid(Child, &Status, 0), Child);
    QVERIFY(WIFEXITED(Status));
    // 90: no tmpfs of its own; 92: another answer than expected; 93: the files are not as they
    // should be.
    QCOMPARE(WEXITSTATUS(Status), 0);
}

QTEST_GUILESS_MAIN(TFileNamingTest)
#include "tst_filenaming.moc"
