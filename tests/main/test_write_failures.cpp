// Every writer meets a disk that fails at each of its file calls in turn: a
// short write followed by an error, or a create, sync, close or rename that
// fails. The old files stay whole, the failure is told with its reason, and
// nothing is reported as done.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <bitset>
#include <cerrno>
#include <functional>
#include <optional>

#include "analysis/history.h"
#include "analysis/scrutiny.h"
#include "base/atomic_file.h"
#include "base/file_calls.h"
#include "base/staged_file.h"
#include "filters/reductions.h"
#include "filters/runs.h"
#include "filters/sums.h"
#include "filters/union.h"
#include "main/combination_file.h"
#include "main/settings_file.h"
#include "model/devfile.h"
#include "output/ad243.h"
#include "output/bets_text.h"
#include "output/disk.h"
#include "tests/filters/developments.h"
#include "tests/output/ad243_fixtures.h"
#include "tests/support.h"

using namespace mv;
using namespace mv::testing;

namespace {

// The reason text that goes with ENOSPC. A call failed by failCallForTesting with no error code
// must end in a message holding this text, and, where a Failure is returned, in systemError
// ENOSPC.
const QString kNoRoom = QStringLiteral("No queda espacio en el disco");

// What a writer said: whether it reported its work as done, and its message.
struct Said {
    // Only the combination and settings writers pass a Failure. The other writers are judged by
    // done, their message and the bytes left on disk.
    Said(bool done, const QString& error, std::optional<Failure> failure = std::nullopt)
        : done(done), error(error), failure(std::move(failure)) {}
    // For a writer with two or more targets, done together with a message means the put was
    // settled forward: every target holds new bytes.
    bool done = false;
    // Several writers join two reasons into this text, so the kNoRoom check finds the failure
    // whichever of the two carries it.
    QString error;
    // Of the writers that tell it: the failure, whose file and system error
    // are checked too.
    std::optional<Failure> failure;
};

// A writer run in `dir`, whose files are prepared there beforehand; `targets`
// are the files it replaces.
struct Writer {
    QStringList targets;
    // Run once with no failure and then once per failing call index. It may rely only on the files
    // prepare has just rewritten in dir.
    std::function<Said(const QString& dir)> run;
};

// Joins with '/', the same form used when building the paths compared with Failure::file, so the
// two strings can match exactly.
QString in(const QString& dir, const char* name) {
    return dir + QLatin1Char('/') + QLatin1String(name);
}

// The combination name goes last, after the defaults. failedSyncIsNotSaved looks for that name to
// tell which of two writes the file holds.
QStringList settingsItems(const QString& combination) {
    return QStringList(defaultSettingsItems()) << combination;
}

// Built once. prepare writes it as J01.QUB before every run, so no run sees a source left changed
// by an earlier failing run.
const QByteArray kSource = developmentBytes(columns81());

// Each name listed in failureAtEveryCall_data has a branch here. Any other name gives a Writer
// with no targets and an empty run.
Writer writerOf(const QString& name) {
    if (name == "sector reduction" || name == "identity reduction") {
        const bool sector = name == "sector reduction";
        // Two targets, so a failure after part of the put may be settled forward. mv.dia is handed
        // in as a file, yet it must never exist after a failing run.
        return {{"Jz.QUB", "ipaso.riv"}, [sector](const QString& dir) {
                    const ReductionFiles files{in(dir, "J01.QUB"), in(dir, "Jz.QUB"),
                                               in(dir, "ipaso.riv"), in(dir, "mv.dia")};
                    ReductionSettings s;
                    s.start = 1;
                    s.end = 81;
                    if (sector)
                        s.sector = readSectorCode(QStringLiteral("0040084"));
                    else
                        s.forbidden = forbiddenCounts(identityCode(QStringLiteral("CDE")));
                    const ReductionOutcome o =
                        sector ? runSectorReduction(files, s) : runIdentityReduction(files, s);
                    // A put that met a failure and was settled forward is done,
                    // and tells it.
                    return Said{o.written && !o.failure, o.failure.reason + o.put.failure.reason};
                }};
    }
    if (name == "union")
        return {{"Ju.QUB"}, [](const QString& dir) {
                    // Both inputs are the same prepared J01.QUB.
                    const UnionResult r = uniteDevelopments(in(dir, "J01.QUB"), in(dir, "J01.QUB"),
                                                            in(dir, "Ju.QUB"), QByteArray());
                    return Said{!r.failure, r.failure.reason};
                }};
    if (name == "runs filter")
        return {{"Jr.QUB"}, [](const QString& dir) {
                    const RunFilterResult r =
                        filterRuns(in(dir, "J01.QUB"), in(dir, "Jr.QUB"), {"1", "", ""});
                    return Said{!r.failure, r.failure.reason};
                }};
    if (name == "sums filter")
        return {{"Js.QUB"}, [](const QString& dir) {
                    // With every bit set, no sum value is left out of keep.
                    std::bitset<31> keep;
                    keep.set();
                    const ValueFilterResult r =
                        filterValues(ValueMode::Sums, keep, in(dir, "J01.QUB"), in(dir, "Js.QUB"));
                    return Said{!r.failure, r.failure.reason};
                }};
    if (name == "import")
        return {{"Ji.QUB"}, [](const QString& dir) {
                    // bets.txt is written by prepare with two lines of fifteen signs each.
                    const BetsImport r = importBetsText(in(dir, "bets.txt"), in(dir, "Ji.QUB"));
                    return Said{!r.failure, r.failure.reason};
                }};
    if (name == "export")
        return {{"morvalen.TXT"}, [](const QString& dir) {
                    const BetsExport r =
                        exportBetsText(in(dir, "J01.QUB"), in(dir, "morvalen.TXT"), true);
                    return Said{!r.failure, r.failure.reason};
                }};
    if (name == "AD243 file")
        return {{"ordenado.qub", "ad243"}, [](const QString& dir) {
                    const Ad243Outcome r = generateAd243(in(dir, "fxb.QUB"), QStringLiteral("1  "),
                                                         Ad243Fields{"09", "121002", "12", "34567"},
                                                         in(dir, "ordenado.qub"), in(dir, "ad243"),
                                                         {}, in(dir, "mv.dia"));
                    return Said{r.written(), r.failure.reason + r.put.failure.reason};
                }};
    if (name == "prize code file")
        return {{"lpremiosmv.ltt"}, [](const QString& dir) {
                    DevelopmentReader reader;
                    // If fxb.QUB cannot be opened, the run is not done and returns the reader's
                    // own reason.
                    if (!reader.open(in(dir, "fxb.QUB")))
                        return Said{false, reader.failure().reason};
                    const ScrutinyOutcome o = scrutinizeToPrizeCodes(
                        reader, codeResult(QStringList(15, QStringLiteral("1"))),
                        in(dir, "lpremiosmv.ltt"), "FP fxb.QUB\r\n");
                    return Said{!o.failure, o.failure.reason};
                }};
    if (name == "history")
        return {{"Fquinielas06.dat"}, [](const QString& dir) {
                    // The target is also the file appended to. Its old bytes come from prepare,
                    // and after a failed append they must be exactly those bytes again.
                    const HistoryAppend r =
                        appendHistory(in(dir, "Fquinielas06.dat"),
                                      QStringLiteral("1 X 2 1 1 1 1 1 1 1 1 1 1 1 X "));
                    return Said{!r.failure, r.failure.reason};
                }};
    if (name == "combination")
        // The values of a freshly loaded window: a combination the program
        // itself would save.
        return {{"J02.VAC"},
                [values = LoadedWindow().form.valoresCombinacion()](const QString& dir) {
                    const Failure f = writeCombinationFile(in(dir, "J02.VAC"), values);
                    // Passing the Failure as well lets the test check its kind, file and
                    // systemError.
                    return Said{!f, f.reason, f};
                }};
    if (name == "settings")
        return {{"configmv.cfg"}, [](const QString& dir) {
                    const Failure f =
                        writeSettingsFile(in(dir, "configmv.cfg"), settingsItems("J01.VAC"));
                    return Said{!f, f.reason, f};
                }};
    if (name == "copy to the removable disk")
        return {{"AD243"}, [](const QString& dir) {
                    const Failure f = copyToDisk(in(dir, "fxb.QUB"), in(dir, "AD243"));
                    // No Failure is passed, so only the message and the bytes left on disk are
                    // checked for this writer.
                    return Said{!f, f.reason};
                }};
    // An empty Writer, with no targets and an empty run.
    return {};
}

// The files every writer starts from; the targets hold old bytes of their own.
void prepare(const QString& dir, const QStringList& targets) {
    // Every input is rewritten before every run, so a run that failed part-way cannot change what
    // the next call index starts from.
    writeBytes(in(dir, "J01.QUB"), kSource);
    writeBytes(in(dir, "fxb.QUB"), developmentOf(fxbColumns()));
    writeBytes(in(dir, "bets.txt"), "1X21X21X21X21X2\r\n111111111111111\r\n");
    // Each target's old bytes name the target itself. That way a target left holding another
    // file's bytes also fails the comparison.
    for (const QString& t : targets) writeBytes(dir + '/' + t, "old " + t.toLatin1());
}

// Hidden files are listed too. Any name that isStagedName accepts counts as a staged file that a
// writer left behind.
QStringList leftovers(const QString& dir) {
    QStringList out;
    for (const QString& n : QDir(dir).entryList(QDir::Files | QDir::Hidden))
        if (isStagedName(n)) out << n;
    return out;
}

}  // namespace

class TestWriteFailures : public QObject {
    Q_OBJECT

  private slots:
    // Runs after every row. If a failed check returns before the reset in the loop, failure
    // injection could otherwise stay on for the next test.
    void cleanup() { DiskFile::failCallForTesting(-1); }
    void failureAtEveryCall_data();
    void failureAtEveryCall();
    void shortWriteIsNeverFollowedByMore();
    void failedSyncIsNotSaved_data();
    void failedSyncIsNotSaved();
};

void TestWriteFailures::failureAtEveryCall_data() {
    QTest::addColumn<QString>("writer");
    for (const char* name : {"sector reduction", "identity reduction", "union", "runs filter",
                             "sums filter", "import", "export", "AD243 file", "prize code file",
                             "history", "combination", "settings", "copy to the removable disk"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestWriteFailures::failureAtEveryCall() {
    QFETCH(QString, writer);
    const Writer w = writerOf(writer);
    QTemporaryDir tmp;
    const QString dir = tmp.path();

    // A clean run, to count its calls.
    prepare(dir, w.targets);
    DiskFile::failCallForTesting(-1);
    const Said clean = w.run(dir);
    // The number of DiskFile calls made by the clean run. It bounds the loop below, which fails
    // each of those calls once.
    const int calls = DiskFile::callsForTesting();
    QVERIFY2(clean.done, qPrintable(clean.error));
    // Guards against a writer that makes almost no DiskFile calls, which would leave few call
    // indices to fail.
    QVERIFY(calls > 2);

    // Each pass fails a different call: index 0 on the first pass, up to calls - 1 on the last.
    for (int call = 0; call < calls; ++call) {
        prepare(dir, w.targets);
        // Each target starts readable and writable by its owner, whatever permissions the previous
        // pass left on it.
        for (const QString& t : w.targets)
            QFile::setPermissions(dir + '/' + t, QFile::ReadOwner | QFile::WriteOwner);
        DiskFile::failCallForTesting(call);
        const Said said = w.run(dir);
        // Reset at once, so the reads done by the checks below are not failed in turn.
        DiskFile::failCallForTesting(-1);
        const QString at = QStringLiteral("call %1 of %2: ").arg(call).arg(calls);
        // Every failing run must name the failure, even one that is then reported as done.
        QVERIFY2(said.error.contains(kNoRoom), qPrintable(at + said.error));
        QVERIFY(!QFile::exists(in(dir, "mv.dia")));
        QVERIFY2(leftovers(dir).isEmpty(), qPrintable(at + leftovers(dir).join(' ')));
        // A set of files whose put failed part-way is settled forward: done,
        // every file new, and the failure told all the same.
        if (said.done && w.targets.size() > 1) {
            for (const QString& t : w.targets)
                QVERIFY2(readBytes(dir + '/' + t) != "old " + t.toLatin1(), qPrintable(at + t));
            continue;
        }
        QVERIFY2(!said.done, qPrintable(at + "reported as done"));
        if (const std::optional<Failure>& f = said.failure) {
            // Write and Put are the accepted kinds, matching the Write-until-whole, Put-after rule
            // in test_devfile.
            QVERIFY2(f->kind == FailureKind::Write || f->kind == FailureKind::Put,
                     qPrintable(at + f->reason));
            // The failure must name the first target. targets.value(0) gives an empty string when
            // there are no targets.
            QCOMPARE(f->file, dir + '/' + w.targets.value(0));
            QVERIFY2(f->systemError == ENOSPC, qPrintable(at + QString::number(f->systemError)));
        }
        for (const QString& t : w.targets)
            QVERIFY2(readBytes(dir + '/' + t) == "old " + t.toLatin1(), qPrintable(at + t));
        QVERIFY2(leftovers(dir).isEmpty(), qPrintable(at + leftovers(dir).join(' ')));
    }
}

void TestWriteFailures::shortWriteIsNeverFollowedByMore() {
    QTemporaryDir tmp;
    DiskFile f;
    QVERIFY(f.create(tmp.filePath("f")));
    DiskFile::failCallForTesting(0);  // the first write: half of it, then no room
    // Of the 100 bytes asked for, 50 reach the file, and the write still returns -1.
    QCOMPARE(f.write(QByteArray(100, 'a')), qint64(-1));
    QCOMPARE(QFileInfo(tmp.filePath("f")).size(), qint64(50));
    DiskFile::failCallForTesting(-1);
    // The disk has room again, but what the file holds is not known: no more goes in.
    QCOMPARE(f.write(QByteArray(100, 'a')), qint64(-1));
    // After a short write, sync refuses as well, so the half-written file is never reported as
    // saved.
    QVERIFY(!f.sync());
    QCOMPARE(QFileInfo(tmp.filePath("f")).size(), qint64(50));
    // The first failure's reason is the one kept, through every later refusal.
    QVERIFY2(f.errorString().startsWith(kNoRoom), qPrintable(f.errorString()));
}

void TestWriteFailures::failedSyncIsNotSaved_data() {
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("reason");
    // Each row pairs an errno with the reason text that the failed write's message must begin
    // with.
    QTest::newRow("no room") << int(ENOSPC) << kNoRoom;
    QTest::newRow("disk error") << int(EIO)
                                << QStringLiteral("Error de lectura o escritura en el disco");
}

void TestWriteFailures::failedSyncIsNotSaved() {
    QFETCH(int, error);
    QFETCH(QString, reason);
    QTemporaryDir tmp;
    const QString path = tmp.filePath("configmv.cfg");
    // A Failure that tests false means success. This first write leaves old bytes holding J01.VAC.
    QVERIFY(!writeSettingsFile(path, settingsItems("J01.VAC")));
    const QByteArray old = readBytes(path);
    // create, write, sync: the sync fails.
    DiskFile::failCallForTesting(2, error);
    const Failure failed = writeSettingsFile(path, settingsItems("J02.VAC"));
    DiskFile::failCallForTesting(-1);
    QVERIFY2(failed.reason.startsWith(reason), qPrintable(failed.reason));
    // The sync fails before the new file is put in place, so the kind is Write, not Put.
    QCOMPARE(failed.kind, FailureKind::Write);
    QCOMPARE(failed.file, path);
    QCOMPARE(failed.systemError, error);
    QCOMPARE(readBytes(path), old);
    // Read-only between uses, whatever happened.
    QVERIFY(!(QFile::permissions(path) & QFile::WriteOwner));
    // A write after the failure succeeds even though the file was left read-only, so nothing from
    // the failed run blocks the next save.
    QVERIFY(!writeSettingsFile(path, settingsItems("J02.VAC")));
    QVERIFY(readBytes(path).contains("J02.VAC"));
    QVERIFY(!(QFile::permissions(path) & QFile::WriteOwner));
}

QTEST_GUILESS_MAIN(TestWriteFailures)
#include "test_write_failures.moc"
