// The journal of a put of several files: whatever call of the put, of its
// settling, of the session's end or of the next start fails, and however
// often, every target ends old or every target ends new, what the outcome says
// is what the disk holds, and once the disk works nothing is left behind.
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <memory>

#include "base/content_sum.h"
#include "base/file_calls.h"
#include "base/file_errors.h"
#include "base/journal.h"
#include "base/staged_file.h"
#include "base/workers.h"
#include "tests/small_disk.h"
#include "tests/support.h"

using namespace mv;
using namespace mv::testing;

namespace {

// A folder with a set to put: targets that hold old files, one that has none
// yet, and one file the set removes; optionally a target in another folder.
struct SetFolder {
    QTemporaryDir tmp;
    QString journal;
    QStringList targets;               // replaced or made
    QString removed;                   // removed by the set, "" for none
    QMap<QString, QByteArray> before;  // every file of the set as it was, "-" for none
    std::vector<std::unique_ptr<StagedFile>> staged;

    SetFolder(int files, bool withRemoval, bool otherFolder) {
        journal = tmp.filePath(QStringLiteral("mv.dia"));
        for (int k = 0; k < files; ++k) {
            const QString t = tmp.filePath(QStringLiteral("f%1.dat").arg(k));
            targets << t;
            if (k + 1 < files) writeBytes(t, oldBytes(t));  // the last one is new
        }
        if (otherFolder) {
            QDir(tmp.path()).mkpath(QStringLiteral("otra"));
            const QString t = tmp.filePath(QStringLiteral("otra/g.dat"));
            writeBytes(t, oldBytes(t));
            targets << t;
        }
        if (withRemoval) {
            removed = tmp.filePath(QStringLiteral("fuera.dat"));
            writeBytes(removed, oldBytes(removed));
        }
        for (const QString& t : targets + QStringList{removed})
            if (!t.isEmpty()) before[t] = contents(t);
    }
    static QByteArray contents(const QString& t) {
        return QFile::exists(t) ? readBytes(t) : QByteArray("-");
    }
    static QByteArray oldBytes(const QString& t) {
        return "old " + QFileInfo(t).fileName().toUtf8();
    }
    static QByteArray newBytes(const QString& t) {
        return "new bytes of " + QFileInfo(t).fileName().toUtf8();
    }
    // Stages and finishes every new file, outside the calls counted.
    bool stage() {
        staged.clear();
        for (const QString& t : targets) {
            auto f = std::make_unique<StagedFile>(t);
            const QByteArray b = newBytes(t);
            if (!f->open() || f->device().write(b) != b.size() || !f->finish()) return false;
            staged.push_back(std::move(f));
        }
        return true;
    }
    SetOutcome put() {
        std::vector<StagedFile*> files;
        for (auto& f : staged) files.push_back(f.get());
        return putSet(journal, files, removed.isEmpty() ? QStringList() : QStringList{removed});
    }
    // What the files of the set hold: "old", "new" or "mixed".
    QString state() const {
        bool allOld = true, allNew = true;
        for (auto it = before.begin(); it != before.end(); ++it) {
            const QByteArray now = contents(it.key());
            allOld = allOld && now == it.value();
            allNew = allNew && now == (it.key() == removed ? QByteArray("-") : newBytes(it.key()));
        }
        return allOld   ? QStringLiteral("old")
               : allNew ? QStringLiteral("new")
                        : QStringLiteral("mixed");
    }
    // Staged names and second names left in the set's folders.
    QStringList leftovers() const {
        QStringList out;
        for (const QString& folder : {tmp.path(), tmp.filePath(QStringLiteral("otra"))})
            for (const QString& n : QDir(folder).entryList(QDir::Files | QDir::Hidden))
                if (n.startsWith(QLatin1String("~mv"))) out << n;
        return out;
    }
    // A start: the journal settled, then the staged files no journal lists go.
    Settling start() {
        const Settling s = settleJournal(journal);
        removeStagedLeftovers(tmp.path(), journal);
        removeStagedLeftovers(tmp.filePath(QStringLiteral("otra")), journal);
        return s;
    }
};

// Renames over an existing file, as the put does.
bool moveOver(const QString& from, const QString& to) {
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

QString onDiskName(SetOnDisk d) {
    switch (d) {
        case SetOnDisk::Old:
            return QStringLiteral("old");
        case SetOnDisk::New:
            return QStringLiteral("new");
        case SetOnDisk::HalfDone:
            return QStringLiteral("half");
        case SetOnDisk::Unknown:
            break;
    }
    return QStringLiteral("unknown");
}

quint64 sumOf(const QByteArray& bytes) {
    ContentSum sum;
    sum.add(bytes.constData(), bytes.size());
    return sum.value();
}

// Writes a journal by hand.
void writeJournal(const QString& path, bool back, const QList<JournalStep>& steps) {
    Journal j;
    j.back = back;
    j.steps = steps;
    writeBytes(path, j.toBytes());
}

}  // namespace

class TestJournal : public QObject {
    Q_OBJECT
    // Any plain name may be a target here: the program's own rule is tested
    // where it is made.
    void initTestCase() { setSetFileRule(nullptr); }

  private slots:
    void stagedNamesAreTheProgramsAlone_data();
    void stagedNamesAreTheProgramsAlone();
    void cleanPutLeavesTheNewSetAndNothingElse_data();
    void cleanPutLeavesTheNewSetAndNothingElse();
    void failuresAnywhereEndOldOrNew_data();
    void failuresAnywhereEndOldOrNew();
    void settlingFollowsTheJournal_data();
    void settlingFollowsTheJournal();
    void journalThatCannotBeReadKeepsEverything();
    void journalNamingWhatIsNotItsOwnTouchesNothing_data();
    void journalNamingWhatIsNotItsOwnTouchesNothing();
    void setGoesOnBesideAJournalThatCannotBeSettled();
    void stepAlreadyOnDiskIsDone();
    void stagedFilesThatCouldNotGoAreTold();
    void fileWhereNoneWasIsNeverCalledOld();
    void earlierSetIsSettledBeforeTheNext();
    void diskWithoutSecondNamesStillGoesForward();
    void targetNamedFromTheWorkingFolderIsListedWhole();
    void oldRoomIsFreedAtOnceOnAFullDisk();
};

// The program's staged names carry check letters: every name it makes is
// its own, and names a player may give are not, whatever they look like.
void TestJournal::stagedNamesAreTheProgramsAlone_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("own");
    QTest::newRow("a player's notes") << "~mvnotas" << false;
    QTest::newRow("a player's year") << "~mv2025" << false;
    QTest::newRow("a player's list") << "~mvlista" << false;
    QTest::newRow("a player's list with an ending") << "~mvlista.txt" << false;
    QTest::newRow("the older staged form") << "~mvab12" << false;
    QTest::newRow("the shape without its check") << "~mvabcde.aaa" << false;
    QTest::newRow("capitals") << "~MVABCDE.XYZ" << false;
    QTest::newRow("a program's file") << "mv.tmp" << false;
}

void TestJournal::stagedNamesAreTheProgramsAlone() {
    QFETCH(QString, name);
    QFETCH(bool, own);
    QCOMPARE(isStagedName(name), own);
    // The names the program makes, as many as a long session would.
    QTemporaryDir tmp;
    for (int k = 0; k < 200; ++k) {
        const QString made = freeStagedName(tmp.filePath(QStringLiteral("J01.QUB")));
        QVERIFY2(isStagedName(made), qPrintable(made));
        QCOMPARE(made.size(), 12);  // an 8.3 name
    }
    // A killed write's leftover goes at the start; the player's file stays.
    writeBytes(tmp.filePath(name), "the player's");
    StagedFile killed(tmp.filePath(QStringLiteral("J01.QUB")));
    QVERIFY(killed.open());
    killed.handOver();  // as a killed program leaves it
    const QString leftover = QFileInfo(killed.temporary()).fileName();
    removeStagedLeftovers(tmp.path(), tmp.filePath(QStringLiteral("mv.dia")));
    QVERIFY(!QFile::exists(tmp.filePath(leftover)));
    QCOMPARE(readBytes(tmp.filePath(name)), QByteArray("the player's"));
}

void TestJournal::cleanPutLeavesTheNewSetAndNothingElse_data() {
    QTest::addColumn<int>("files");
    QTest::addColumn<bool>("removal");
    QTest::addColumn<bool>("otherFolder");
    QTest::newRow("two files, one new") << 2 << false << false;
    QTest::newRow("four files and a removal") << 4 << true << false;
    QTest::newRow("three files, one in another folder: refused") << 3 << false << true;
}

void TestJournal::cleanPutLeavesTheNewSetAndNothingElse() {
    QFETCH(int, files);
    QFETCH(bool, removal);
    QFETCH(bool, otherFolder);
    SetFolder f(files, removal, otherFolder);
    QCOMPARE(f.state(), QStringLiteral("old"));
    QVERIFY(f.stage());
    const SetOutcome o = f.put();
    if (otherFolder) {
        // A journal names files of its own folder alone: a set reaching
        // outside it is not put at all.
        QCOMPARE(o.onDisk, SetOnDisk::Old);
        QCOMPARE(o.failure.kind, FailureKind::Refused);
        f.staged.clear();
        QCOMPARE(f.state(), QStringLiteral("old"));
        QVERIFY(!QFile::exists(f.journal));
        QCOMPARE(f.leftovers(), QStringList());
        return;
    }
    QVERIFY2(!o.failure, qPrintable(o.failure.reason));
    QCOMPARE(o.onDisk, SetOnDisk::New);
    QVERIFY(o.cleared);
    QCOMPARE(f.state(), QStringLiteral("new"));
    QVERIFY(!QFile::exists(f.journal));
    QCOMPARE(f.leftovers(), QStringList());
    QVERIFY(!f.start().found);
}

// The disk fails at a call of the put, and again (or for good) at a later
// call: of the put's own settling, of the session's end, or of the next start.
// Whenever an outcome says Old or New the targets are so; a later settling
// never turns them the other way; and once the disk works the start leaves
// them all old or all new, with no journal and no staged file, and a second
// start finds nothing.
void TestJournal::failuresAnywhereEndOldOrNew_data() {
    QTest::addColumn<int>("files");
    QTest::addColumn<bool>("removal");
    QTest::addColumn<bool>("otherFolder");
    QTest::addColumn<int>("error");
    QTest::newRow("four files and a removal, EIO") << 4 << true << false << EIO;
    QTest::newRow("three files, full disk") << 3 << false << false << ENOSPC;
}

void TestJournal::failuresAnywhereEndOldOrNew() {
    QFETCH(int, files);
    QFETCH(bool, removal);
    QFETCH(bool, otherFolder);
    QFETCH(int, error);
    qint64 calls = 0;
    {
        SetFolder clean(files, removal, otherFolder);
        QVERIFY(clean.stage());
        failFileCallsForTesting(0);
        const qint64 start = fileCallsForTesting();
        QVERIFY(!clean.put().failure);
        calls = fileCallsForTesting() - start;
    }
    QVERIFY(calls > 10);
    // The failures of a case: numbered calls from the put's first, and a
    // range from a call on that fails for good until the disk works again.
    struct Case {
        QList<qint64> once;
        qint64 forGoodFrom = 0;
    };
    QList<std::pair<QString, Case>> cases;
    for (qint64 k = 1; k <= calls; ++k) {
        cases.append({QStringLiteral("once at %1").arg(k), {{k}, 0}});
        cases.append({QStringLiteral("three in a row from %1").arg(k), {{k, k + 1, k + 2}, 0}});
        cases.append({QStringLiteral("for good from %1").arg(k), {{}, k}});
        for (qint64 then = k + 1; then <= k + calls; ++then)
            cases.append({QStringLiteral("at %1 and %2").arg(k).arg(then), {{k, then}, 0}});
    }
    int ended[2] = {0, 0};  // old, new
    for (const auto& [name, c] : cases) {
        SetFolder f(files, removal, otherFolder);
        QVERIFY(f.stage());
        if (c.forGoodFrom > 0)
            failFileCallsForTesting(c.forGoodFrom, 1 << 30, error);
        else
            failFileCallsForTesting(c.once, error);
        // The put, the session's end and a start, each on the failing disk.
        QStringList said;
        const SetOutcome put = f.put();
        said << onDiskName(put.onDisk);
        const auto check = [&](const SetOnDisk onDisk, const QString& when) {
            if (onDisk == SetOnDisk::Old || onDisk == SetOnDisk::New)
                QVERIFY2(f.state() == onDiskName(onDisk),
                         qPrintable(name + ", " + when + ": said " + onDiskName(onDisk) +
                                    ", found " + f.state()));
        };
        check(put.onDisk, QStringLiteral("put"));
        f.staged.clear();  // the window lets go of its staged files
        const Settling end = settleJournal(f.journal);
        if (end.found) {
            said << onDiskName(end.outcome.onDisk);
            check(end.outcome.onDisk, QStringLiteral("end"));
        }
        const Settling start = f.start();
        if (start.found) {
            said << onDiskName(start.outcome.onDisk);
            check(start.outcome.onDisk, QStringLiteral("start"));
        }
        // The disk works again: the next start settles whatever is left.
        failFileCallsForTesting(0);
        const Settling last = f.start();
        if (last.found) said << onDiskName(last.outcome.onDisk);
        const QString state = f.state();
        const QString trace = name + QStringLiteral(": ") + said.join(QStringLiteral(" > ")) +
                              QStringLiteral(" > ") + state;
        QVERIFY2(state != QStringLiteral("mixed"), qPrintable(trace));
        QVERIFY2(!QFile::exists(f.journal), qPrintable(trace));
        QVERIFY2(f.leftovers().isEmpty(), qPrintable(trace + " " + f.leftovers().join(' ')));
        QVERIFY2(!f.start().found, qPrintable(trace));
        // Once a settling said old or new, that is what stays.
        for (const QString& s : said)
            if (s == QLatin1String("old") || s == QLatin1String("new"))
                QVERIFY2(s == state, qPrintable(trace));
        ++ended[state == QLatin1String("new")];
    }
    failFileCallsForTesting(0);
    QVERIFY(ended[0] > 0 && ended[1] > 0);
}

// Journals left as a program cut off leaves them, settled by the one rule:
// nothing taken and every target its old file, back untouched (the journal
// goes first, and what it lists once that is on the disk); something taken
// and every new file whole, forward; a new file incomplete, back while every
// old file is still held, with "atras" on the disk before anything is
// undone; "atras", back whatever the staged files say; neither way, nothing
// moves. A step is taken only by what its target holds, never by which
// names are missing.
void TestJournal::settlingFollowsTheJournal_data() {
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("ends");  // "old", "new" or "stays"
    QTest::addColumn<QString>("way");   // "untouched", "back", "forward" or ""
    QTest::newRow("nothing taken yet") << "untaken"
                                       << "old"
                                       << "untouched";
    QTest::newRow("the first taken, all whole") << "first taken"
                                                << "new"
                                                << "forward";
    QTest::newRow("all taken, a second name gone") << "all taken"
                                                   << "new"
                                                   << "forward";
    QTest::newRow("the first taken, the second's new file short") << "short"
                                                                  << "old"
                                                                  << "back";
    QTest::newRow("the first taken, short, it had no old file") << "short, none"
                                                                << "old"
                                                                << "back";
    QTest::newRow("going back, staged files still whole") << "atras"
                                                          << "old"
                                                          << "back";
    QTest::newRow("short, and the old file taken without a second name") << "lost"
                                                                         << "stays"
                                                                         << "";
    QTest::newRow("short, and the taken one's second name gone") << "second gone"
                                                                 << "stays"
                                                                 << "";
    QTest::newRow("a staged name vanished, nothing taken") << "staged vanished"
                                                           << "old"
                                                           << "untouched";
    QTest::newRow("the first taken, the second's staged name vanished") << "taken, vanished"
                                                                        << "old"
                                                                        << "back";
    QTest::newRow("a target cut half put, nothing taken") << "half put"
                                                          << "old"
                                                          << "back";
    QTest::newRow("a target that held the new bytes already") << "identical"
                                                              << "old"
                                                              << "untouched";
}

void TestJournal::settlingFollowsTheJournal() {
    QFETCH(QString, shape);
    QFETCH(QString, ends);
    QFETCH(QString, way);
    QTemporaryDir tmp;
    const QString journal = tmp.filePath("mv.dia");
    const QString a = tmp.filePath("a.dat"), b = tmp.filePath("b.dat");
    const QString sa = freeStagedName(a), sb = freeStagedName(b);
    const QString oa = freeStagedName(a), ob = freeStagedName(b);
    const bool hadA = shape != "short, none";
    const QByteArray oldA = shape == "identical" ? "new a" : "old a";
    JournalStep first{false, 5, sumOf("new a"), sa, hadA ? oa : QStringLiteral("-"), a};
    JournalStep second{false, 5, sumOf("new b"), sb, ob, b};
    if (shape == "lost") first.second = QStringLiteral("?");
    // The old files, each with its second name.
    if (hadA) writeBytes(a, oldA);
    writeBytes(b, "old b");
    if (hadA && shape != "lost") writeBytes(tmp.filePath(oa), oldA);
    writeBytes(tmp.filePath(ob), "old b");
    // The new files, staged or taken.
    writeBytes(tmp.filePath(sa), "new a");
    const bool shortB = shape == "short" || shape == "short, none" || shape == "lost" ||
                        shape == "second gone" || shape == "identical";
    writeBytes(tmp.filePath(sb), shortB ? QByteArray("ne") : QByteArray("new b"));
    const QStringList untaken = {"untaken", "atras", "staged vanished", "half put", "identical"};
    if (!untaken.contains(shape)) QVERIFY(moveOver(tmp.filePath(sa), a));
    if (shape == "all taken") {
        QVERIFY(moveOver(tmp.filePath(sb), b));
        QVERIFY(QFile::remove(tmp.filePath(oa)));
    }
    if (shape == "second gone") QVERIFY(QFile::remove(tmp.filePath(oa)));
    if (shape == "staged vanished" || shape == "half put") QVERIFY(QFile::remove(tmp.filePath(sa)));
    if (shape == "taken, vanished") QVERIFY(QFile::remove(tmp.filePath(sb)));
    // A file that is neither: its bytes never reached the disk before a cut.
    if (shape == "half put") writeBytes(a, "");
    writeJournal(journal, shape == "atras", {first, second});

    QList<std::pair<FileCall, QString>> calls;
    watchFileCallsForTesting([&](FileCall kind, const QString& path) {
        calls.append({kind, path});
    });
    const Settling s = settleJournal(journal);
    watchFileCallsForTesting({});
    QVERIFY(s.found);
    QCOMPARE(s.outcome.targets, (QStringList{a, b}));
    if (ends == "stays") {
        // Set aside, and nothing it lists goes while it is there.
        QCOMPARE(s.outcome.onDisk, SetOnDisk::Unknown);
        QVERIFY(!QFile::exists(journal));
        QCOMPARE(s.outcome.setAsideAs, journal + ".descartado");
        QVERIFY(QFile::exists(s.outcome.setAsideAs));
        QCOMPARE(s.outcome.states, (QVector<FileOnDisk>{FileOnDisk::New, FileOnDisk::Old}));
        QCOMPARE(readBytes(a), QByteArray("new a"));
        QCOMPARE(readBytes(b), QByteArray("old b"));
        removeStagedLeftovers(tmp.path(), journal);
        QVERIFY(QFile::exists(tmp.filePath(sb)));
        QVERIFY(QFile::exists(tmp.filePath(ob)));
        return;
    }
    QVERIFY2(!s.outcome.failure, qPrintable(s.outcome.failure.reason));
    QCOMPARE(onDiskName(s.outcome.onDisk), ends);
    QVERIFY(!QFile::exists(journal));
    if (ends == "new") {
        QCOMPARE(readBytes(a), QByteArray("new a"));
        QCOMPARE(readBytes(b), QByteArray("new b"));
    } else {
        if (hadA)
            QCOMPARE(readBytes(a), oldA);
        else
            QVERIFY(!QFile::exists(a));
        QCOMPARE(readBytes(b), QByteArray("old b"));
    }
    QCOMPARE(QDir(tmp.path()).entryList({"~mv*"}, QDir::Files), QStringList());
    // The way it took, told by its calls.
    const auto first_ = [&calls](FileCall kind, const QStringList& paths) {
        for (qsizetype k = 0; k < calls.size(); ++k)
            if (calls[k].first == kind && paths.contains(calls[k].second)) return k;
        return qsizetype(calls.size());
    };
    const qsizetype journalRenamed = first_(FileCall::Rename, {journal});
    const qsizetype targetRenamed = first_(FileCall::Rename, {a, b});
    const qsizetype journalRemoved = first_(FileCall::Remove, {journal});
    const QStringList listed = {tmp.filePath(sa), tmp.filePath(sb), tmp.filePath(oa),
                                tmp.filePath(ob)};
    if (way == "untouched") {
        // The journal goes, that reaches the disk, and only then what it listed.
        QCOMPARE(journalRenamed, calls.size());
        QCOMPARE(targetRenamed, calls.size());
        QVERIFY(journalRemoved < calls.size());
        const qsizetype synced = first_(FileCall::SyncFolder, {tmp.path()});
        QVERIFY2(synced > journalRemoved, qPrintable(QString::number(synced)));
        QVERIFY(first_(FileCall::Remove, listed) > synced);
        QVERIFY(!s.targetsChanged);
    } else if (way == "back") {
        // Going back is on the disk before any target is touched.
        if (shape != "atras") QVERIFY(journalRenamed < targetRenamed);
        QVERIFY(targetRenamed < calls.size());
    }
}

// A journal that cannot be read says nothing of its files: the settling
// moves none, sets it aside, and no staged file goes while it is there.
void TestJournal::journalThatCannotBeReadKeepsEverything() {
    QTemporaryDir tmp;
    const QString journal = tmp.filePath("mv.dia");
    const QString staged = tmp.filePath(freeStagedName(tmp.filePath("a.dat")));
    writeBytes(staged, "new a");
    writeBytes(tmp.filePath("a.dat"), "old a");
    writeBytes(journal, "Morvalen diario 2\nsentido adelante\nponer 5 x");
    const Settling s = settleJournal(journal);
    QVERIFY(s.found);
    QCOMPARE(s.outcome.onDisk, SetOnDisk::Unknown);
    QVERIFY(s.outcome.damaged);
    QVERIFY(s.outcome.failure);
    QCOMPARE(readBytes(journal + ".descartado"),
             QByteArray("Morvalen diario 2\nsentido adelante\nponer 5 x"));
    removeStagedLeftovers(tmp.path(), journal);
    QVERIFY(QFile::exists(staged));
    QCOMPARE(readBytes(tmp.filePath("a.dat")), QByteArray("old a"));
    // Once the player removes it, the staged file goes at the next tidying.
    QVERIFY(QFile::remove(journal + ".descartado"));
    removeStagedLeftovers(tmp.path(), journal);
    QVERIFY(!QFile::exists(staged));
}

// A journal that names a file no set of the program's may hold, in any of
// its places, is not played: the player's file stays where it is, and so do
// the set's own files.
void TestJournal::journalNamingWhatIsNotItsOwnTouchesNothing_data() {
    QTest::addColumn<QString>("shape");
    QTest::newRow("a player's file as a staged name") << "staged";
    QTest::newRow("a player's file as a second name, going back") << "second";
    QTest::newRow("a target in a folder below") << "below";
    QTest::newRow("a target above the folder") << "above";
    QTest::newRow("the same target twice") << "twice";
    QTest::newRow("the set-aside journal as target") << "aside";
    QTest::newRow("an older journal") << "older";
}

void TestJournal::journalNamingWhatIsNotItsOwnTouchesNothing() {
    QFETCH(QString, shape);
    QTemporaryDir tmp;
    QVERIFY(QDir(tmp.path()).mkpath("d/sub"));
    const QString d = tmp.filePath("d/");
    const QString journal = d + "mv.dia";
    const QString a = d + "a.dat", b = d + "b.dat";
    const QString sa = freeStagedName(a), ob = freeStagedName(b);
    // The player's files, all holding bytes a step could take for its own.
    const QStringList players = {d + "notas.txt", d + "sub/a.dat", tmp.filePath("a.dat"),
                                 d + "mv.dia.descartado"};
    for (const QString& p : players) writeBytes(p, "new a");
    writeBytes(a, "old a");
    writeBytes(b, "new b");  // b taken: its staged file went, its old one is held
    writeBytes(d + ob, "old b");
    writeBytes(d + sa, "new a");
    const QByteArray sumA = QByteArray::number(sumOf("new a"), 16).rightJustified(16, '0');
    const QByteArray sumB = QByteArray::number(sumOf("new b"), 16).rightJustified(16, '0');
    const QByteArray takenB =
        "poner 5 " + sumB + ' ' + freeStagedName(b).toUtf8() + ' ' + ob.toUtf8() + " b.dat\n";
    QByteArray text = "Morvalen diario 2\nsentido adelante\n";
    if (shape == "staged")
        text += "poner 5 " + sumA + " notas.txt - a.dat\n" + takenB + "fin 2\n";
    else if (shape == "second")
        text = "Morvalen diario 2\nsentido atras\nponer 5 " + sumA + ' ' + sa.toUtf8() +
               " notas.txt a.dat\nfin 1\n";
    else if (shape == "below")
        text += "poner 5 " + sumA + ' ' + sa.toUtf8() + " - sub/a.dat\n" + takenB + "fin 2\n";
    else if (shape == "above")
        text += "poner 5 " + sumA + ' ' + sa.toUtf8() + " - ../a.dat\n" + takenB + "fin 2\n";
    else if (shape == "twice")
        text += "poner 5 " + sumA + ' ' + sa.toUtf8() + " - a.dat\nborrar 0 - - - a.dat\n" +
                takenB + "fin 3\n";
    else if (shape == "aside")
        text += "borrar 0 - - - mv.dia.descartado\n" + takenB + "fin 2\n";
    else
        text = "Morvalen diario 1\nsentido atras\nponer 5 " + sa.toUtf8() + " - " +
               tmp.filePath("a.dat").toUtf8() + "\nfin 1\n";
    writeBytes(journal, text);

    const Settling s = settleJournal(journal);
    removeStagedLeftovers(d, journal);
    QCOMPARE(s.outcome.onDisk, SetOnDisk::Unknown);
    QVERIFY(s.outcome.damaged);
    QVERIFY(!s.outcome.setAsideAs.isEmpty());
    QCOMPARE(readBytes(s.outcome.setAsideAs), text);
    for (const QString& p : players) QCOMPARE(readBytes(p), QByteArray("new a"));
    QCOMPARE(readBytes(a), QByteArray("old a"));
    QCOMPARE(readBytes(b), QByteArray("new b"));
    QCOMPARE(readBytes(d + ob), QByteArray("old b"));
    QCOMPARE(readBytes(d + sa), QByteArray("new a"));
}

// A journal that can go neither way is set aside with every name it lists,
// and the next set is put beside it.
void TestJournal::setGoesOnBesideAJournalThatCannotBeSettled() {
    QTemporaryDir tmp;
    const QString journal = tmp.filePath("mv.dia");
    const QString a = tmp.filePath("a.dat"), b = tmp.filePath("b.dat");
    const QString sb = freeStagedName(b), ob = freeStagedName(b);
    // a taken without a second name, b's new file short: neither way.
    writeBytes(a, "new a");
    writeBytes(b, "old b");
    writeBytes(tmp.filePath(ob), "old b");
    writeBytes(tmp.filePath(sb), "ne");
    writeJournal(journal, false,
                 {{false, 5, sumOf("new a"), freeStagedName(a), QStringLiteral("?"), a},
                  {false, 5, sumOf("new b"), sb, ob, b}});
    // The next set, on a file of its own and on b.
    const QString c = tmp.filePath("c.dat");
    writeBytes(c, "old c");
    StagedFile nc(c), nb(b);
    for (auto [f, bytes] : {std::pair{&nc, QByteArray("new c")}, {&nb, QByteArray("newer b")}})
        QVERIFY(f->open() && f->device().write(bytes) == bytes.size() && f->finish());
    const SetOutcome o = putSet(journal, {&nc, &nb});
    QVERIFY2(!o.failure, qPrintable(o.failure.reason));
    QCOMPARE(o.onDisk, SetOnDisk::New);
    QCOMPARE(readBytes(c), QByteArray("new c"));
    QCOMPARE(readBytes(b), QByteArray("newer b"));
    QVERIFY(!QFile::exists(journal));
    QVERIFY(QFile::exists(journal + ".descartado"));
    // What the set-aside journal lists stays, the old b among them.
    removeStagedLeftovers(tmp.path(), journal);
    QCOMPARE(readBytes(tmp.filePath(ob)), QByteArray("old b"));
    QVERIFY(QFile::exists(tmp.filePath(sb)));
    QCOMPARE(readBytes(a), QByteArray("new a"));
}

// A step whose result is on the disk already asks nothing of the disk: a put
// whose journal could not go, and whose settling then meets the disk failing
// again, still finds its removal done and its set new.
void TestJournal::stepAlreadyOnDiskIsDone() {
    qint64 journalRemoved = 0;
    {
        SetFolder clean(2, true, false);
        QVERIFY(clean.stage());
        qint64 n = 0;
        watchFileCallsForTesting([&](FileCall kind, const QString& path) {
            ++n;
            if (kind == FileCall::Remove && path == clean.journal) journalRemoved = n;
        });
        QVERIFY(!clean.put().failure);
        watchFileCallsForTesting({});
    }
    QVERIFY(journalRemoved > 0);
    SetFolder f(2, true, false);
    QVERIFY(f.stage());
    failFileCallsForTesting({journalRemoved, journalRemoved + 1}, EIO);
    const SetOutcome o = f.put();
    failFileCallsForTesting(0);
    QCOMPARE(o.onDisk, SetOnDisk::New);
    QCOMPARE(f.state(), QStringLiteral("new"));
}

// A put that fails before its journal is on the disk removes its staged
// files; one that will not go is told as left to tidy.
void TestJournal::stagedFilesThatCouldNotGoAreTold() {
    qint64 link = 0;
    {
        SetFolder clean(2, false, false);
        QVERIFY(clean.stage());
        qint64 n = 0;
        watchFileCallsForTesting([&](FileCall kind, const QString&) {
            ++n;
            if (kind == FileCall::Link && !link) link = n;
        });
        QVERIFY(!clean.put().failure);
        watchFileCallsForTesting({});
    }
    QVERIFY(link > 0);
    SetFolder f(2, false, false);
    QVERIFY(f.stage());
    const QString staged = f.staged[0]->temporary();
    failFileCallsForTesting({link, link + 1}, EIO);
    const SetOutcome o = f.put();
    failFileCallsForTesting(0);
    QCOMPARE(o.onDisk, SetOnDisk::Old);
    QVERIFY(o.failure);
    QVERIFY(!o.cleared);
    QVERIFY(QFile::exists(staged));
    QCOMPARE(f.state(), QStringLiteral("old"));
}

// A target that had no file and now holds one that is not the set's new file
// is neither old nor new: the journal is set aside, and that file stays.
void TestJournal::fileWhereNoneWasIsNeverCalledOld() {
    QTemporaryDir tmp;
    const QString journal = tmp.filePath("mv.dia");
    const QString a = tmp.filePath("a.dat"), b = tmp.filePath("b.dat");
    const QString sb = freeStagedName(b), ob = freeStagedName(b);
    writeBytes(a, "xx");  // where a had no file, one that is not the new a
    writeBytes(b, "new b");
    writeBytes(tmp.filePath(ob), "old b");
    writeJournal(journal, false,
                 {{false, 5, sumOf("new a"), freeStagedName(a), QStringLiteral("-"), a},
                  {false, 5, sumOf("new b"), sb, ob, b}});
    const Settling s = settleJournal(journal);
    QCOMPARE(s.outcome.onDisk, SetOnDisk::Unknown);
    QCOMPARE(s.outcome.states, (QVector<FileOnDisk>{FileOnDisk::Neither, FileOnDisk::New}));
    QCOMPARE(readBytes(a), QByteArray("xx"));
    QCOMPARE(readBytes(b), QByteArray("new b"));
}

// A set left unsettled is settled before the next is put; one that still
// cannot be keeps the next from being put at all.
void TestJournal::earlierSetIsSettledBeforeTheNext() {
    // The call that puts the first target, on a clean put.
    qint64 firstPut = 0;
    {
        SetFolder clean(2, false, false);
        QVERIFY(clean.stage());
        qint64 n = 0;
        watchFileCallsForTesting([&](FileCall kind, const QString& path) {
            ++n;
            if (kind == FileCall::Rename && clean.targets.contains(path) && !firstPut) firstPut = n;
        });
        QVERIFY(!clean.put().failure);
        watchFileCallsForTesting({});
    }
    QVERIFY(firstPut > 0);
    // The put and its settling fail from there on.
    SetFolder f(2, false, false);
    QVERIFY(f.stage());
    failFileCallsForTesting(firstPut, 1 << 30, EIO);
    const SetOutcome first = f.put();
    failFileCallsForTesting(0);
    f.staged.clear();
    QCOMPARE(first.onDisk, SetOnDisk::Old);
    QVERIFY(!first.cleared);
    QVERIFY(QFile::exists(f.journal));
    // The next put settles the first one, then goes in.
    QVERIFY(f.stage());
    const SetOutcome second = f.put();
    QVERIFY2(!second.failure, qPrintable(second.failure.reason));
    QCOMPARE(f.state(), QStringLiteral("new"));
    f.staged.clear();
    QVERIFY(!QFile::exists(f.journal));
    QCOMPARE(f.leftovers(), QStringList());
}

// A disk that gives no second names (a FAT stick): the old files cannot be
// kept, so the set cannot go back once a target is taken, but a failure at
// any call after that still ends with the new set whole.
void TestJournal::diskWithoutSecondNamesStillGoesForward() {
    // The calls that make second names, on a clean put.
    QList<qint64> links;
    qint64 calls = 0;
    {
        SetFolder clean(3, true, false);
        QVERIFY(clean.stage());
        qint64 n = 0;
        watchFileCallsForTesting([&](FileCall kind, const QString&) {
            ++n;
            if (kind == FileCall::Link) links << n;
        });
        QVERIFY(!clean.put().failure);
        watchFileCallsForTesting({});
        calls = n;
    }
    QCOMPARE(links.size(), 3);  // two old targets and the removed file
    for (qint64 call = links.last() + 1; call <= calls + 1; ++call) {
        SetFolder f(3, true, false);
        QVERIFY(f.stage());
        QList<qint64> failing = links;
        failFileCallsForTesting(failing, EPERM);
        // The disk also fails once at `call`, or not at all past the last.
        if (call <= calls) {
            failing << call;
            failFileCallsForTesting(failing, EPERM);
        }
        const SetOutcome o = f.put();
        failFileCallsForTesting(0);
        f.staged.clear();
        const QString at = QStringLiteral("call %1: ").arg(call);
        if (o.onDisk == SetOnDisk::Old || o.onDisk == SetOnDisk::New)
            QVERIFY2(f.state() == onDiskName(o.onDisk), qPrintable(at + f.state()));
        f.start();
        QVERIFY2(f.state() != "mixed", qPrintable(at));
        QVERIFY2(!QFile::exists(f.journal), qPrintable(at));
        QVERIFY2(f.leftovers().isEmpty(), qPrintable(at + f.leftovers().join(' ')));
    }
}

// A target named from the working folder is listed by its whole path: the
// settling of a put that failed part-way can read the journal and finish it.
void TestJournal::targetNamedFromTheWorkingFolderIsListedWhole() {
    QTemporaryDir tmp;
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(tmp.path()));
    const auto back = qScopeGuard([&] { QDir::setCurrent(before); });
    writeBytes(tmp.filePath("a.dat"), "old a");
    writeBytes(tmp.filePath("b.dat"), "old b");
    StagedFile a(QStringLiteral("a.dat")), b(QStringLiteral("b.dat"));
    for (StagedFile* f : {&a, &b}) {
        QVERIFY(f->open());
        QCOMPARE(f->device().write("new"), qint64(3));
        QVERIFY(f->finish());
    }
    // The second target's put fails, and so does the settling's first try.
    qint64 n = 0, second = 0;
    watchFileCallsForTesting([&](FileCall kind, const QString& path) {
        ++n;
        if (kind == FileCall::Rename && path.endsWith(QLatin1String("b.dat"))) second = n;
    });
    {
        QTemporaryDir other;
        writeBytes(other.filePath("a.dat"), "old a");
        writeBytes(other.filePath("b.dat"), "old b");
        StagedFile ca(other.filePath("a.dat")), cb(other.filePath("b.dat"));
        for (StagedFile* f : {&ca, &cb}) {
            QVERIFY(f->open() && f->device().write("new") == 3 && f->finish());
        }
        n = 0;
        QVERIFY(!putSet(other.filePath("mv.dia"), {&ca, &cb}).failure);
    }
    watchFileCallsForTesting({});
    QVERIFY(second > 0);
    failFileCallsForTesting({second, second + 1}, EIO);
    const SetOutcome o = putSet(tmp.filePath("mv.dia"), {&a, &b});
    failFileCallsForTesting(0);
    QCOMPARE(o.onDisk, SetOnDisk::HalfDone);
    const Settling s = settleJournal(tmp.filePath("mv.dia"));
    QCOMPARE(s.outcome.onDisk, SetOnDisk::New);
    QCOMPARE(readBytes(tmp.filePath("a.dat")), QByteArray("new"));
    QCOMPARE(readBytes(tmp.filePath("b.dat")), QByteArray("new"));
    QVERIFY(!QFile::exists(tmp.filePath("mv.dia")));
}

// On a disk short of room the old files' blocks are freed as their last
// names go, before the journal does: nothing holds them open for a thread to
// let go of later. The disk is a small memory one, where the machine lets a
// test make it.
void TestJournal::oldRoomIsFreedAtOnceOnAFullDisk() {
    const SmallDisk disk(24);
    if (!disk.mounted()) QSKIP("no small disk can be made here");
    const QString target = disk.filePath("J01.QUB"), journal = disk.filePath("mv.dia");
    writeBytes(target, QByteArray(10 << 20, 'o'));
    StagedFile fresh(target);
    QVERIFY(fresh.open());
    QCOMPARE(fresh.device().write(QByteArray(10 << 20, 'n')), qint64(10 << 20));
    QVERIFY(fresh.finish());
    int held = -1;
    watchFileCallsForTesting([&](FileCall kind, const QString& path) {
        if (kind == FileCall::Remove && path == journal) held = disk.heldOpen();
    });
    holdDetachedWorkForTesting(true);  // what is let go of beside would still be held
    const SetOutcome o = putSet(journal, {&fresh});
    holdDetachedWorkForTesting(false);
    watchFileCallsForTesting({});
    QVERIFY2(!o.failure, qPrintable(o.failure.reason));
    QCOMPARE(held, 0);
}

QTEST_GUILESS_MAIN(TestJournal)
#include "test_journal.moc"
