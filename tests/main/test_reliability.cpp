// The generator as a careful user's machine treats it: names that would fall
// on the program's own files, work files damaged between runs, a second copy of
// the program on the same data folder, a run cut off while it put its files in
// place, a full disk, long names, and a copy killed in the middle of a run.
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include "base/file_calls.h"
#include "base/folder_lock.h"
#include "base/staged_file.h"
#include "main/V1ravudS.h"
#include "main/data_folder.h"
#include "main/set_outcome_form.h"
#include "model/kinds.h"
#include "platform/testing/scripted_desktop.h"
#include "platform/testing/text_printer.h"
#include "tests/child_program.h"
#include "tests/main/child_combination.h"
#include "tests/small_disk.h"
#include "tests/support.h"

using namespace mv;
using namespace mv::testing;

namespace {

const QString kWarning = QStringLiteral("   A V I S O");

QString pure(const V1ravudS& w) {
    return w.dire + kPureFileName;
}
QString groups(const V1ravudS& w) {
    return w.dire + kGroupsFileName;
}

// The files of the data folder that are not the program's lock.
QStringList filesOf(const QString& folder) {
    QStringList out = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    out.removeAll(kLockFileName);
    return out;
}

QStringList leftovers(const QString& folder) {
    QStringList out;
    for (const QString& f : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (isStagedName(f)) out << f;
    return out;
}

// Every file of a folder with its bytes.
QMap<QString, QByteArray> snapshot(const QString& folder) {
    QMap<QString, QByteArray> out;
    for (const QString& f : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        out[f] = readBytes(QDir(folder).filePath(f));
    return out;
}

struct Developments {
    QByteArray pure, groups, final;
    bool operator==(const Developments&) const = default;
};
Developments developments(const V1ravudS& w) {
    return {readBytes(pure(w)), readBytes(groups(w)), readBytes(w.archFinal)};
}

// A change that restarts at the groups stage, or at the base-column stage.
void change(V1ravudS& w, const QString& file) {
    if (file == kPureFileName)
        w.Text4(5).text = QStringLiteral("012");
    else
        w.Text4(13).text = QStringLiteral("01234");
}

// Copies of the program killed at a file call, each on a folder of its own that
// starts as the folder of a complete development of `triples` triples.
struct KilledCopies {
    QTemporaryDir root;
    QMap<QString, QByteArray> start;  // the first folder's files
    QString child = QCoreApplication::applicationDirPath() + QStringLiteral("/generate_child");

    // Develops the first folder; false when that went wrong.
    bool developFirst(int triples) {
        const QString old = root.filePath(QStringLiteral("old"));
        QDir().mkpath(old);
        platform::ScriptedDesktop desk;
        platform::TextPrinter printer;
        MainForm w(desk, printer, old);
        w.load();
        setChildCombination(w, triples);
        w.Command1_Click();
        start = snapshot(old);
        return desk.messages.isEmpty() && QFileInfo::exists(child);
    }
    // A new folder holding the first folder's files.
    QString fresh(const QString& name) {
        const QString folder = root.filePath(name);
        QDir().mkpath(folder);
        for (auto it = start.begin(); it != start.end(); ++it)
            writeBytes(folder + QLatin1Char('/') + it.key(), it.value());
        return folder;
    }
    // Runs a copy on `folder` with these arguments after the folder, killed
    // before file call `killAt` (0: never); whether it was killed.
    bool run(const QString& folder, int killAt, const QStringList& arguments) {
        ChildProgram copy;
        copy.start(child, QStringList{folder} + arguments.mid(0, 1) +
                              QStringList{QString::number(killAt)} + arguments.mid(1));
        copy.waitForFinished(60000);
        return copy.killedBySignal();
    }
};

}  // namespace

class TestReliability : public QObject {
    Q_OBJECT
  private slots:
    void namesOfTheProgramsFilesRefused_data();
    void namesOfTheProgramsFilesRefused();
    void damagedWorkFilesRebuilt_data();
    void damagedWorkFilesRebuilt();
    void secondCopyOnTheSameFolderRefused();
    void lockLeftBehindIsTakenOver_data();
    void lockLeftBehindIsTakenOver();
    void lockThatCannotBeTakenSaysWhy();
    void lockOfAFolderThatTakesNoFileSaysWhy_data();
    void lockOfAFolderThatTakesNoFileSaysWhy();
    void startRemovesOnlyItsOwnStagedFiles_data();
    void startRemovesOnlyItsOwnStagedFiles();
    void combinationSavedUnderALookAlikeNameOutlivesTheNextStart();
    void killedAtEveryFileCallLeavesOneWholeSet();
    void failureAtEveryFileCallIsSettledInTheSession_data();
    void failureAtEveryFileCallIsSettledInTheSession();
    void stepThatFailsTwiceIsSettledTheOtherWay_data();
    void stepThatFailsTwiceIsSettledTheOtherWay();
    void reductionTo13KilledAtEveryFileCallKeepsTheFinalDevelopment();
    void interruptedReplacementRebuildsEverything();
    void fullDiskSaysSoAndKeepsTheOldFiles();
    void longNamesWorkAgainAndAgain();
    void killedRunLeavesFilesThatTheNextRunMends();
};

void TestReliability::namesOfTheProgramsFilesRefused_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("refused");
    QTest::newRow("final file on the groups file") << "mvc.VAC" << true;
    QTest::newRow("in other letter case") << "MVC.vac" << true;
    QTest::newRow("the settings file itself") << "configmv.cfg" << true;
    QTest::newRow("the bet file") << "ad243" << true;
    QTest::newRow("a results history file") << "Fquinielas06.dat" << true;
    QTest::newRow("a name of its own") << "mvc2.VAC" << false;
    QTest::newRow("the same name in another folder") << "otra/mvc.VAC" << true;
}

void TestReliability::namesOfTheProgramsFilesRefused() {
    QFETCH(QString, name);
    QFETCH(bool, refused);
    LoadedWindow win;
    V1ravudS& w = win.form;
    QVERIFY(QDir(win.tmp.path()).mkpath(QStringLiteral("otra")));
    setChildCombination(w, 3);
    w.Command1_Click();  // the work files of a first combination
    const Developments before{readBytes(pure(w)), readBytes(groups(w)), QByteArray()};
    const QString count = w.Text8(2).text;
    win.name(name);
    w.Text4(13).text = QStringLiteral("0123");

    w.Command1_Click();

    if (name.contains(QLatin1Char('/'))) {
        // Developments are put in the data folder alone: one named into
        // another folder is refused, and the files there stay as they were.
        QCOMPARE(win.desk.messages.size(), 1);
        QVERIFY2(win.desk.messages[0].text.contains(QStringLiteral("no puede ponerse en su sitio")),
                 qPrintable(win.desk.messages[0].text));
        QVERIFY(!QFileInfo::exists(w.archFinal));
        QCOMPARE(readBytes(pure(w)), before.pure);
        return;
    }
    if (!refused) {
        QVERIFY(win.desk.messages.isEmpty());
        QVERIFY(QFileInfo::exists(w.archFinal));
        return;
    }
    QCOMPARE(win.desk.messages.size(), 1);
    QCOMPARE(win.desk.messages[0].title, kWarning);
    QVERIFY(win.desk.messages[0].text.startsWith(
        QStringLiteral("El nombre de la combinación coincide con un archivo del programa:")));
    QCOMPARE(readBytes(pure(w)), before.pure);
    QCOMPARE(readBytes(groups(w)), before.groups);
    QCOMPARE(w.Text8(2).text, count);  // the first run's count stays
}

void TestReliability::damagedWorkFilesRebuilt_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("damage");
    for (const QString& file : {kPureFileName, kGroupsFileName})
        for (const char* damage : {"random bytes of its length", "random bytes", "truncated",
                                   "emptied", "one wrong code", "gone"})
            QTest::addRow("%s %s", qPrintable(file), damage) << file << QString::fromLatin1(damage);
}

void TestReliability::damagedWorkFilesRebuilt() {
    QFETCH(QString, file);
    QFETCH(QString, damage);
    // The same runs twice: once clean, once with the work file damaged between them.
    LoadedWindow clean, damaged;
    for (LoadedWindow* win : {&clean, &damaged}) {
        setChildCombination(win->form, 5);
        win->form.Command1_Click();
    }
    const QString path = damaged.form.dire + file;
    QByteArray bytes = readBytes(path);
    QRandomGenerator random(7);
    if (damage == "random bytes of its length" || damage == "random bytes") {
        const qsizetype size = damage == "random bytes" ? bytes.size() / 2 + 3 : bytes.size();
        bytes.resize(size);
        for (char& c : bytes) c = char(random.bounded(256));
    } else if (damage == "truncated") {
        bytes.chop(20);
    } else if (damage == "emptied") {
        bytes.clear();
    } else if (damage == "one wrong code") {
        bytes[14 + 15 * 2 + 4] = char(signCode(6, 0));  // match 6's code where match 5's goes
    }
    if (damage == "gone")
        QVERIFY(QFile::remove(path));
    else
        writeBytes(path, bytes);
    for (LoadedWindow* win : {&clean, &damaged}) {
        change(win->form, file);
        win->form.Command1_Click();
        QVERIFY2(win->desk.messages.isEmpty(), qPrintable(win->desk.messageTexts().join('|')));
    }

    QCOMPARE(readBytes(damaged.form.archFinal), readBytes(clean.form.archFinal));
    QVERIFY(developments(damaged.form) == developments(clean.form));
    QCOMPARE(damaged.form.Text8(2).text, clean.form.Text8(2).text);
    QCOMPARE(damaged.form.Text8(1).text, clean.form.Text8(1).text);
    QCOMPARE(leftovers(damaged.tmp.path()), QStringList());
}

void TestReliability::secondCopyOnTheSameFolderRefused() {
    LoadedWindow first;
    setChildCombination(first.form, 4);
    first.form.Command1_Click();
    QVERIFY(first.desk.messages.isEmpty());
    const QMap<QString, QByteArray> before = snapshot(first.tmp.path());

    {
        platform::ScriptedDesktop desk;
        platform::TextPrinter printer;
        MainForm second(desk, printer, first.tmp.path());
        second.load();
        // It says so, names the folder and the way out, and ends.
        QCOMPARE(desk.messages.size(), 1);
        QCOMPARE(desk.messages[0].title, kWarning);
        QCOMPARE(
            desk.messages[0].text,
            QStringLiteral("La carpeta de datos está en uso por otra copia del programa:\r\n") +
                second.dire +
                QStringLiteral("\r\nCierre esa copia, o inicie esta con otra carpeta de "
                               "datos:\r\nmorvalen --datos CARPETA"));
        QVERIFY(second.programEnded);
        QVERIFY(desk.fileRequests.isEmpty());
    }
    QCOMPARE(snapshot(first.tmp.path()), before);  // nothing written, nothing removed

    // Once the first copy is gone, the folder is free again.
    QString folder = first.tmp.path();
    first.form.bloqueoCarpeta.reset();
    platform::ScriptedDesktop desk;
    platform::TextPrinter printer;
    MainForm third(desk, printer, folder);
    third.load();
    QVERIFY(!third.programEnded);
    setChildCombination(third, 6);
    third.Command1_Click();
    QVERIFY2(desk.messages.isEmpty(), qPrintable(desk.messageTexts().join('|')));
    QCOMPARE(third.Text8(0).text, QStringLiteral("DT=  729"));
}

void TestReliability::lockLeftBehindIsTakenOver_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty, as a copy killed while it made it leaves it") << QByteArray();
    QTest::newRow("a process that is gone") << QByteArray("999999999\nmorvalen\notra\n");
    QTest::newRow("damaged") << QByteArray("\xff\xfe\x00garbage", 10);
}

void TestReliability::lockLeftBehindIsTakenOver() {
    QFETCH(QByteArray, content);
    QTemporaryDir tmp;
    writeBytes(tmp.filePath(kLockFileName), content);
    platform::ScriptedDesktop desk;
    platform::TextPrinter printer;
    MainForm w(desk, printer, tmp.path());
    w.load();
    QVERIFY2(desk.messages.isEmpty(), qPrintable(desk.messageTexts().join('|')));
    QVERIFY(!w.programEnded);
    QVERIFY(w.bloqueoCarpeta && w.bloqueoCarpeta->isLocked());
    // And it is held: another take fails.
    FolderLock other(tmp.filePath(kLockFileName));
    QCOMPARE(other.tryLock(), FolderLock::Outcome::InUse);
}

void TestReliability::lockThatCannotBeTakenSaysWhy() {
    QTemporaryDir tmp;
    QVERIFY(QDir(tmp.path()).mkdir(kLockFileName));  // a folder where the lock goes
    platform::ScriptedDesktop desk;
    platform::TextPrinter printer;
    MainForm w(desk, printer, tmp.path());
    w.load();
    QVERIFY(w.programEnded);
    QCOMPARE(desk.messages.size(), 1);
    QCOMPARE(desk.messages[0].text,
             QStringLiteral("No se puede reservar la carpeta de datos:\r\n") + w.dire +
                 QStringLiteral("\r\n") + fileErrorText(EISDIR, w.dire + kLockFileName));
    QVERIFY(!desk.messages[0].text.contains(QStringLiteral("directory")));
}

void TestReliability::lockOfAFolderThatTakesNoFileSaysWhy_data() {
    QTest::addColumn<QString>("folderIs");   // "immutable", or "read-only disk"
    QTest::addColumn<QStringList>("holds");  // the files there before the start
    QTest::addColumn<int>("reason");
    const QStringList files = {QStringLiteral("J01.VAC"), kSeasonFileName};
    for (const QString& is : {QStringLiteral("immutable"), QStringLiteral("read-only disk")}) {
        const int reason = is == QLatin1String("immutable") ? EPERM : EROFS;
        QTest::newRow(qPrintable(is + QStringLiteral(", empty"))) << is << QStringList() << reason;
        QTest::newRow(qPrintable(is + QStringLiteral(", with the player's files")))
            << is << files << reason;
    }
}

// A data folder that takes no new file: the lock is refused with that reason,
// not with the lock file it could not make, and nothing there changes.
void TestReliability::lockOfAFolderThatTakesNoFileSaysWhy() {
    QFETCH(QString, folderIs);
    QFETCH(QStringList, holds);
    QFETCH(int, reason);
    SmallDisk disk(1);
    if (!disk.mounted()) QSKIP("no disk of its own can be mounted here");
    const QString folder = disk.filePath(QStringLiteral("datos"));
    QVERIFY(QDir().mkpath(folder));
    for (const QString& name : holds) writeBytes(folder + QLatin1Char('/') + name, "de antes");
    const QMap<QString, QByteArray> before = snapshot(folder);
    // The folder stands as it is for the start alone, whatever the test finds.
    struct Undo {
        QStringList command;
        ~Undo() {
            if (!command.isEmpty()) QProcess::execute(command.first(), command.mid(1));
        }
    } undo;
    if (folderIs == QLatin1String("immutable")) {
        if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), folder}) != 0)
            QSKIP("no folder can be made immutable here");
        undo.command = {QStringLiteral("chattr"), QStringLiteral("-i"), folder};
    } else {
        QVERIFY(QProcess::execute(QStringLiteral("mount"),
                                  {QStringLiteral("-o"), QStringLiteral("remount,ro"),
                                   disk.filePath(QString()).chopped(1)}) == 0);
    }

    platform::ScriptedDesktop desk;
    platform::TextPrinter printer;
    MainForm w(desk, printer, folder);
    w.load();
    QVERIFY(w.programEnded);
    QCOMPARE(w.startRefusedStatus, kLockFailedStatus);
    QCOMPARE(desk.messages.size(), 1);
    QCOMPARE(desk.messages[0].text,
             QStringLiteral("No se puede reservar la carpeta de datos:\r\n") + w.dire +
                 QStringLiteral("\r\n") + fileErrorText(reason, w.dire + kLockFileName));
    QCOMPARE(snapshot(folder), before);
}

void TestReliability::startRemovesOnlyItsOwnStagedFiles_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("removed");
    // A name the program gives its staged files ("" stands for one made now).
    QTest::newRow("staged") << "" << true;
    // Everything else is the player's, however close its name comes.
    QTest::newRow("the player's notes") << "~mvnotas" << false;
    QTest::newRow("the player's year") << "~mv2025" << false;
    QTest::newRow("the player's list") << "~mvlista" << false;
    QTest::newRow("a staged name of an older copy of the program") << "~mvab12" << false;
    QTest::newRow("a combination's backup") << "J01.VAC.backup" << false;
    QTest::newRow("a combination's copy") << "J01.VAC.copia1" << false;
    QTest::newRow("six letters and digits after a combination") << "J01.VAC.a1B2c3" << false;
    QTest::newRow("a combination saved under a second extension") << "quiniela.VAC.semana" << false;
    QTest::newRow("the settings' old copy") << "configmv.cfg.viejo1" << false;
    QTest::newRow("six letters and digits after the settings") << "configmv.cfg.Zz9Yy8" << false;
    QTest::newRow("a season file's copy") << "mvequipos.TMV.2025ab" << false;
    QTest::newRow("the notes' backup") << "blocdenotas.txt.backup" << false;
    QTest::newRow("six letters and digits after the run record") << "mv.est.q1w2e3" << false;
    QTest::newRow("a backup of the player's") << "notas.backup" << false;
    QTest::newRow("a combination") << "J01.VAC" << false;
    QTest::newRow("a short extension after a combination") << "J02.VAC.abc" << false;
    QTest::newRow("a staged beginning, then more") << "~mvnotours.txt" << false;
    QTest::newRow("a staged beginning, too long") << "~mvabcdef" << false;
    QTest::newRow("a staged beginning, too short") << "~mva" << false;
    QTest::newRow("a staged beginning in capitals") << "~MVAB12" << false;
    QTest::newRow("capitals after a staged beginning") << "~mvAB12" << false;
}

void TestReliability::startRemovesOnlyItsOwnStagedFiles() {
    QFETCH(QString, name);
    QFETCH(bool, removed);
    QTemporaryDir tmp;
    if (name.isEmpty()) name = freeStagedName(tmp.filePath(QStringLiteral("J01.QUB")));
    const QByteArray bytes = "bytes of " + name.toUtf8() + QByteArray("\0\xff\r\n", 4);
    writeBytes(tmp.filePath(name), bytes);
    platform::ScriptedDesktop desk;
    platform::TextPrinter printer;
    MainForm w(desk, printer, tmp.path());
    w.load();
    QVERIFY(!w.programEnded);
    if (removed) {
        QVERIFY(!QFileInfo::exists(tmp.filePath(name)));
    } else {
        QCOMPARE(readBytes(tmp.filePath(name)), bytes);
    }
    QVERIFY2(desk.messages.isEmpty(), qPrintable(desk.messageTexts().join('|')));
}

// A combination the save command takes under a name with a second extension is
// there, as saved, when the program starts again on the folder.
void TestReliability::combinationSavedUnderALookAlikeNameOutlivesTheNextStart() {
    QTemporaryDir tmp;
    const QString saved = tmp.filePath(QStringLiteral("quiniela.VAC.semana"));
    QByteArray bytes;
    {
        platform::ScriptedDesktop desk;
        platform::TextPrinter printer;
        MainForm w(desk, printer, tmp.path());
        w.load();
        setChildCombination(w, 3);
        desk.files.push_back(saved);
        QVERIFY(w.mnuGuardar_Click());
        QVERIFY2(desk.messages.isEmpty(), qPrintable(desk.messageTexts().join('|')));
        bytes = readBytes(saved);
        QVERIFY(bytes.contains("1X2"));
    }
    platform::ScriptedDesktop desk;
    platform::TextPrinter printer;
    MainForm w(desk, printer, tmp.path());
    w.load();
    QCOMPARE(readBytes(saved), bytes);
}

void TestReliability::interruptedReplacementRebuildsEverything() {
    LoadedWindow win;
    V1ravudS& w = win.form;
    setChildCombination(w, 5);
    w.Command1_Click();
    const QString record = w.dire + kRunRecordFileName;
    QByteArray text = readBytes(record);
    QVERIFY(text.contains("reemplazando 0"));
    // As a run killed between its renames leaves it.
    writeBytes(record, text.replace("reemplazando 0", "reemplazando 1"));
    for (int k = 1; k <= 10; ++k) w.rechazos[k] = 1000 + k;
    change(w, kGroupsFileName);  // alone, a restart at the last stage

    w.Command1_Click();

    QVERIFY(win.desk.messages.isEmpty());
    // The groups were counted again: the run began at the pure development.
    QVERIFY(w.rechazos[2] != 1002);
    QVERIFY(readBytes(record).contains("reemplazando 0"));
}

void TestReliability::fullDiskSaysSoAndKeepsTheOldFiles() {
    LoadedWindow win;
    V1ravudS& w = win.form;
    setChildCombination(w, 5);
    w.Command1_Click();
    const Developments before = developments(w);
    const QStringList files = filesOf(win.tmp.path());
    w.Text4(5).text = QStringLiteral("01");

    DiskFile::setRoomForTesting(2000);
    w.Command1_Click();
    DiskFile::setRoomForTesting(-1);

    QCOMPARE(win.desk.messages.size(), 1);
    QCOMPARE(win.desk.messages[0].title, kWarning);
    QCOMPARE(win.desk.messages[0].text,
             QStringLiteral("No queda espacio en el disco de la carpeta ") +
                 QDir::toNativeSeparators(QFileInfo(w.dire + "x").absolutePath()) +
                 QStringLiteral("\r\nSe han conservado los desarrollos anteriores."));
    QVERIFY(developments(w) == before);
    QCOMPARE(filesOf(win.tmp.path()), files);  // no temporary file left
    QVERIFY(w.Command1.enabled);

    // With room again, the same run goes through.
    w.Command1_Click();
    QCOMPARE(win.desk.messages.size(), 1);
    QVERIFY(!(developments(w) == before));
}

void TestReliability::longNamesWorkAgainAndAgain() {
    LoadedWindow win;
    V1ravudS& w = win.form;
    setChildCombination(w, 3);
    // 250 bytes for the final development: as long as a file name may be, less 5.
    win.name(QString(246, QLatin1Char('j')) + QStringLiteral(".VAC"));
    for (int run = 0; run < 3; ++run) {
        w.Text4(13).text = run % 2 ? QStringLiteral("0123") : QStringLiteral("01234");
        w.Command1_Click();
        QVERIFY2(win.desk.messages.isEmpty(), qPrintable(win.desk.messageTexts().join('|')));
        QVERIFY(QFileInfo::exists(w.archFinal));
    }
    QCOMPARE(QFileInfo(w.archFinal).fileName().size(), 250);
}

void TestReliability::killedRunLeavesFilesThatTheNextRunMends() {
    const QString child =
        QCoreApplication::applicationDirPath() + QStringLiteral("/generate_child");
    QVERIFY2(QFileInfo::exists(child), qPrintable(child));
    const int triples = 13;  // some fifty blocks of progress
    LoadedWindow win;
    V1ravudS& w = win.form;
    // A complete run first, so that old files stand when the next is killed.
    setChildCombination(w, 9);
    w.Command1_Click();
    w.bloqueoCarpeta.reset();

    ChildProgram copy;
    QVERIFY(copy.start(child, {win.tmp.path(), QString::number(triples)}, true));
    int blocks = 0;
    for (QByteArray line; blocks < 10 && copy.readLine(&line, 10000);)
        if (line.startsWith("bloque")) ++blocks;
    QVERIFY2(blocks >= 10, qPrintable(QStringLiteral("the copy did not get going: ") +
                                      QString::fromLocal8Bit(copy.available())));
    copy.kill();
    QVERIFY(copy.waitForFinished());
    // It was killed while it wrote its new files, beside the old ones.
    QVERIFY(!leftovers(win.tmp.path()).isEmpty());

    // The next run, on the same folder, gives what a clean run gives; it asks
    // only the long-run question of so many columns.
    setChildCombination(w, triples);
    w.Command1_Click();
    QCOMPARE(win.desk.messages.size(), 1);
    QVERIFY(win.desk.messages[0].title.startsWith(QStringLiteral("Proceso largo")));
    LoadedWindow clean;
    setChildCombination(clean.form, 9);
    clean.form.Command1_Click();
    setChildCombination(clean.form, triples);
    clean.form.Command1_Click();
    QVERIFY(developments(w) == developments(clean.form));
    QCOMPARE(leftovers(win.tmp.path()), QStringList());
    QVERIFY(readBytes(w.dire + kRunRecordFileName).contains("reemplazando 0"));
}

// A copy of the program that replaces a smaller development by a larger one is
// killed before each of its file calls in turn. The next start finds the three
// development files all old or all new, never a mix, with nothing left over,
// and says what it did when it found the replacement half-done.
void TestReliability::killedAtEveryFileCallLeavesOneWholeSet() {
    KilledCopies copies;
    QVERIFY(copies.developFirst(3));
    const QString old = copies.root.filePath(QStringLiteral("old"));
    auto fresh = [&](const QString& name) { return copies.fresh(name); };
    auto set = [](const QString& folder) {
        return QStringList{readBytes(folder + QStringLiteral("/mv.tmp")),
                           readBytes(folder + QStringLiteral("/mvc.QUB")),
                           readBytes(folder + QStringLiteral("/J01.QUB"))};
    };
    auto run = [&](const QString& folder, int killAt) {
        return copies.run(folder, killAt, {QStringLiteral("4")});
    };
    const QStringList oldSet = set(old);
    const QString whole = fresh(QStringLiteral("whole"));
    QVERIFY(!run(whole, 0));
    const QStringList newSet = set(whole);
    QVERIFY(newSet != oldSet);

    int killed = 0, forward = 0, back = 0;
    for (int call = 1; call < 2000; ++call) {
        const QString folder = fresh(QStringLiteral("k%1").arg(call));
        if (!run(folder, call)) break;  // past the last call: the run ended by itself
        ++killed;
        const bool halfDone = QFileInfo::exists(folder + QLatin1Char('/') + kJournalFileName);
        platform::ScriptedDesktop desk;
        platform::TextPrinter printer;
        MainForm w(desk, printer, folder);
        w.load();
        const QStringList now = set(folder);
        QVERIFY2(now == oldSet || now == newSet, qPrintable(QStringLiteral("call %1").arg(call)));
        QCOMPARE(leftovers(folder), QStringList());
        QVERIFY(!QFileInfo::exists(folder + QLatin1Char('/') + kJournalFileName));
        if (halfDone) {
            QCOMPARE(desk.messages.size(), 1);
            QCOMPARE(desk.messages[0].title, kWarning);
            const QString& told = desk.messages[0].text;
            QVERIFY(told.startsWith(
                QStringLiteral("La última vez, el programa no terminó de poner en su sitio estos "
                               "archivos:\r\n  ")));
            QVERIFY2(told.endsWith(now == newSet ? QStringLiteral("son los nuevos.")
                                                 : QStringLiteral("se han conservado los "
                                                                  "anteriores.")),
                     qPrintable(told));
            (now == newSet ? forward : back) += 1;
        } else {
            QVERIFY2(desk.messages.isEmpty(), qPrintable(desk.messageTexts().join('|')));
        }
        // And the next run goes on from there as from a clean folder.
        if (call % 5 == 0) {
            setChildCombination(w, 4);
            w.Command1_Click();
            QVERIFY2(desk.messages.size() <= 1, qPrintable(desk.messageTexts().join('|')));
            QCOMPARE(set(folder), newSet);
        }
        QDir(folder).removeRecursively();
    }
    qInfo("%d kills, %d of them finished forward and %d back at the next start", killed, forward,
          back);
    QVERIFY(killed > 10);
    QVERIFY(forward > 0);  // kills within the put phase were finished forward
}

// A disk that fails at each file call of a run that replaces a development, once:
// the run settles its set before it ends, so the three development files are
// all old or all new, with no step left for the next start and no staged file,
// and the message says which. The next run reads what this one left.
void TestReliability::failureAtEveryFileCallIsSettledInTheSession_data() {
    QTest::addColumn<int>("error");
    QTest::newRow("a read or write error") << EIO;
    QTest::newRow("a full disk") << ENOSPC;
}

void TestReliability::failureAtEveryFileCallIsSettledInTheSession() {
    QFETCH(int, error);
    // The old set, the new one and what the next run makes of the new one.
    auto first = [](LoadedWindow& win) {
        setChildCombination(win.form, 3);
        win.form.Command1_Click();
        setChildCombination(win.form, 4);
    };
    auto next = [](V1ravudS& w) { w.Text4(13).text = QStringLiteral("01234"); };
    Developments old, fresh, following;
    QString count;
    qint64 calls = 0;
    {
        LoadedWindow clean;
        first(clean);
        old = developments(clean.form);
        const qint64 start = fileCallsForTesting();
        clean.form.Command1_Click();
        calls = fileCallsForTesting() - start;
        fresh = developments(clean.form);
        count = clean.form.Text8(2).text;
        next(clean.form);
        clean.form.Command1_Click();
        QVERIFY(clean.desk.messages.isEmpty());
        following = developments(clean.form);
    }
    QVERIFY(!(fresh == old) && !(following == fresh));
    QVERIFY(calls > 20);

    int settledForward = 0;
    for (qint64 call = 1; call <= calls; ++call) {
        const QString at = QStringLiteral("call %1 of %2: ").arg(call).arg(calls);
        LoadedWindow win;
        V1ravudS& w = win.form;
        first(win);
        QVERIFY(developments(w) == old);
        failFileCallsForTesting(call, 1, error);
        w.Command1_Click();
        failFileCallsForTesting(0);
        const Developments now = developments(w);
        QVERIFY2(now == old || now == fresh, qPrintable(at));
        QVERIFY2(!readBytes(w.dire + kRunRecordFileName).contains("reemplazando 1"),
                 qPrintable(at));
        QVERIFY2(leftovers(win.tmp.path()).isEmpty(), qPrintable(at));
        const QStringList told = win.desk.messageTexts();
        if (now == fresh) {
            QVERIFY2(told.isEmpty() ||
                         (told.size() == 1 && told[0].startsWith(QStringLiteral(
                                                  "Los desarrollos se han puesto en su sitio, "))),
                     qPrintable(at + told.join('|')));
            settledForward += !told.isEmpty();
            QCOMPARE(w.Text8(2).text, count);
        } else {
            // A new file not written, or a set put back: nothing says it is new.
            QVERIFY2(told.size() == 1, qPrintable(at + told.join('|')));
            QVERIFY2(!told[0].contains(QStringLiteral("puesto en su sitio")),
                     qPrintable(at + told[0]));
            QVERIFY2(!told[0].contains(QStringLiteral("se cerró")), qPrintable(at + told[0]));
        }
        win.desk.messages.clear();
        next(w);
        w.Command1_Click();
        QVERIFY2(win.desk.messages.isEmpty(), qPrintable(at + win.desk.messageTexts().join('|')));
        // The final file's first bytes carry the last run's last column, which
        // a failed run did not make: the columns are what counts.
        const Developments then = developments(w);
        QVERIFY2(then.pure == following.pure && then.groups == following.groups &&
                     then.final.mid(14) == following.final.mid(14),
                 qPrintable(at));
    }
    QVERIFY(settledForward > 0);
}

// A step of the put that fails again when the settling tries it: a journal
// that cannot go leaves the new set in place, its figures shown, and its
// tidying to the program; a target that cannot be put leaves the set half
// put, and says so. Either way the next run settles it first and builds on
// what it finds, as a clean folder would.
void TestReliability::stepThatFailsTwiceIsSettledTheOtherWay_data() {
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("onDisk");  // "new" or "half"
    QTest::newRow("the journal removed") << kJournalFileName << "new";
    QTest::newRow("the groups development put in place") << kGroupsFileName << "half";
}

void TestReliability::stepThatFailsTwiceIsSettledTheOtherWay() {
    QFETCH(QString, step);
    QFETCH(QString, onDisk);
    const FileCall kind = step == kJournalFileName ? FileCall::Remove : FileCall::Rename;
    auto first = [](LoadedWindow& win) {
        setChildCombination(win.form, 3);
        win.form.Command1_Click();
        setChildCombination(win.form, 4);
    };
    // The calls of the step in a run that fails at `failing`, from its start.
    auto stepCalls = [&](const QList<qint64>& failing) {
        LoadedWindow win;
        first(win);
        const QString path = win.form.dire + step;
        QList<qint64> out;
        qint64 n = 0;
        watchFileCallsForTesting([&](FileCall k, const QString& p) {
            ++n;
            if (k == kind && p == path) out << n;
        });
        failFileCallsForTesting(failing);
        win.form.Command1_Click();
        failFileCallsForTesting(0);
        watchFileCallsForTesting({});
        return out;
    };
    const QList<qint64> clean = stepCalls({});
    QCOMPARE(clean.size(), 1);
    const qint64 once = clean.first();
    const QList<qint64> retried = stepCalls({once});
    QCOMPARE(retried.size(), 2);
    const qint64 again = retried.last();

    LoadedWindow win;
    V1ravudS& w = win.form;
    first(win);
    const Developments old = developments(w);
    const QString count = w.Text8(2).text;
    failFileCallsForTesting({once, again});
    w.Command1_Click();
    failFileCallsForTesting(0);

    // The journal is no file of the player's: its failure is told by its reason.
    const QString reason = step == kJournalFileName ? fileErrorReason(QFileDevice::WriteError, EIO)
                                                    : fileErrorText(EIO, w.dire + step);
    const QStringList told = win.desk.messageTexts();
    QCOMPARE(told.size(), 1);
    QVERIFY(QFileInfo::exists(w.dire + kJournalFileName));
    if (onDisk == "new") {
        QCOMPARE(told[0], QStringLiteral("Los desarrollos se han puesto en su sitio, después de un "
                                         "error del disco:\r\n") +
                              reason + QStringLiteral("\r\n") + tidyingLeftText());
        QVERIFY(!(developments(w) == old));
        QVERIFY(w.Text8(2).text != count);
    } else {
        QCOMPARE(told[0], QStringLiteral("No se pudieron poner en su sitio los desarrollos:\r\n") +
                              reason + QStringLiteral("\r\n") + halfDoneText());
        QCOMPARE(w.Text8(2).text, QString());  // neither set's count
    }
    // The next run settles what was left first, and builds on it.
    LoadedWindow clean2;
    first(clean2);
    clean2.form.Command1_Click();
    win.desk.messages.clear();
    w.Text4(13).text = clean2.form.Text4(13).text = QStringLiteral("01234");
    w.Command1_Click();
    clean2.form.Command1_Click();
    QVERIFY2(win.desk.messages.isEmpty(), qPrintable(win.desk.messageTexts().join('|')));
    QVERIFY(!QFileInfo::exists(w.dire + kJournalFileName));
    QCOMPARE(leftovers(win.tmp.path()), QStringList());
    QCOMPARE(readBytes(w.archFinal).mid(14), readBytes(clean2.form.archFinal).mid(14));
    QCOMPARE(readBytes(groups(w)), readBytes(groups(clean2.form)));
}

// The same for the reduction to 13, which replaces the pure development and has
// the generator make the groups and final ones again from it: whatever call the
// copy is killed at, the final development is there, old or new, and the
// reduced development is either not there yet or whole.
void TestReliability::reductionTo13KilledAtEveryFileCallKeepsTheFinalDevelopment() {
    KilledCopies copies;
    QVERIFY(copies.developFirst(4));
    const QMap<QString, QByteArray>& template_ = copies.start;
    auto fresh = [&](const QString& name) { return copies.fresh(name); };
    auto run = [&](const QString& folder, int killAt) {
        return copies.run(folder, killAt, {QStringLiteral("4"), QStringLiteral("red13")});
    };
    const QString whole = fresh(QStringLiteral("whole"));
    QVERIFY(!run(whole, 0));
    const QByteArray oldFinal = template_.value(QStringLiteral("J01.QUB"));
    const QByteArray newFinal = readBytes(whole + QStringLiteral("/J01.QUB"));
    const QByteArray reduced = readBytes(whole + QStringLiteral("/J01-.QUB"));
    QVERIFY(newFinal != oldFinal);
    QCOMPARE(readBytes(whole + QStringLiteral("/mv.tmp")), reduced);

    int killed = 0;
    for (int call = 1; call < 2000; ++call) {
        const QString folder = fresh(QStringLiteral("k%1").arg(call));
        if (!run(folder, call)) break;
        ++killed;
        platform::ScriptedDesktop desk;
        platform::TextPrinter printer;
        MainForm w(desk, printer, folder);
        w.load();
        const QByteArray final = readBytes(folder + QStringLiteral("/J01.QUB"));
        QVERIFY2(final == oldFinal || final == newFinal, qPrintable(QString::number(call)));
        const QString red13 = folder + QStringLiteral("/J01-.QUB");
        QVERIFY(!QFileInfo::exists(red13) || readBytes(red13) == reduced);
        const QByteArray pure = readBytes(folder + QStringLiteral("/mv.tmp"));
        QVERIFY(pure == template_.value(QStringLiteral("mv.tmp")) || pure == reduced);
        QCOMPARE(leftovers(folder), QStringList());
        QDir(folder).removeRecursively();
    }
    QVERIFY(killed > 10);
}

QTEST_GUILESS_MAIN(TestReliability)
#include "test_reliability.moc"
