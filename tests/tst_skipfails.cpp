// A check that skips itself, as one does when what it needs is missing: the suite must fail,
// never pass (the check skipped_check_fails_its_suite runs it and reads what it says).
#include <QTest>

class TSkipFailsTest : public QObject {
    Q_OBJECT
private slots:
    void ASkippedCheck() { QSKIP("what this check needs is missing"); }
};

QTEST_GUILESS_MAIN(TSkipFailsTest)
#include "tst_skipfails.moc"
