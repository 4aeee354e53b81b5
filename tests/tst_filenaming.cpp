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

QTEST_GUILESS_MAIN(TFileNamingTest)
#include "tst_filenaming.moc"
