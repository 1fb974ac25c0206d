// The generator as a careful user's machine treats it: names that would fall
// on the program's own files, work files damaged between runs, a second copy of
// the program on the same data folder, a run cut off while it put its files in
// place, a full disk, long names, and a copy killed in the middle of a run.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include "base/staged_file.h"
#include "main/V1ravudS.h"
#include "model/kinds.h"
#include "platform/testing/scripted_desktop.h"
#include "platform/testing/text_printer.h"
#include "tests/main/child_combination.h"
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

}  // namespace

class TestReliability : public QObject {
    Q_OBJECT
  private slots:
    void namesOfTheProgramsFilesRefused_data();
    void namesOfTheProgramsFilesRefused();
    void damagedWorkFilesRebuilt_data();
    void damagedWorkFilesRebuilt();
    void secondCopyOnTheSameFolderRefused();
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
    QTest::newRow("the same name in another folder") << "otra/mvc.VAC" << false;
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
    const Developments before = developments(first.form);

    {
        platform::ScriptedDesktop desk;
        platform::TextPrinter printer;
        MainForm second(desk, printer, first.tmp.path());
        second.load();
        setChildCombination(second, 6);
        second.Command1_Click();
        QCOMPARE(desk.messages.size(), 1);
        QCOMPARE(desk.messages[0].title, kWarning);
        QCOMPARE(
            desk.messages[0].text,
            QStringLiteral("La carpeta de datos está en uso por otra copia del programa:\r\n") +
                second.dire + QStringLiteral("\r\nCiérrela antes de desarrollar aquí."));
        QVERIFY(developments(first.form) == before);
        QVERIFY(second.Command1.enabled);  // nothing stays locked
    }

    // Once the first copy is gone, the folder is free again.
    QString folder = first.tmp.path();
    first.form.bloqueoCarpeta.reset();
    platform::ScriptedDesktop desk;
    platform::TextPrinter printer;
    MainForm third(desk, printer, folder);
    third.load();
    setChildCombination(third, 6);
    third.Command1_Click();
    QVERIFY2(desk.messages.isEmpty(), qPrintable(desk.messageTexts().join('|')));
    QCOMPARE(third.Text8(0).text, QStringLiteral("DT=  729"));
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
                 QDir::toNativeSeparators(QFileInfo(w.dire + "x").absolutePath()));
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

    QProcess copy;
    copy.start(child, {win.tmp.path(), QString::number(triples)});
    QVERIFY(copy.waitForStarted());
    int blocks = 0;
    while (blocks < 10 && copy.waitForReadyRead(10000))
        while (copy.canReadLine())
            if (copy.readLine().startsWith("bloque")) ++blocks;
    QVERIFY2(blocks >= 10, qPrintable(QStringLiteral("the copy did not get going: ") +
                                      QString::fromLocal8Bit(copy.readAllStandardError())));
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

QTEST_GUILESS_MAIN(TestReliability)
#include "test_reliability.moc"
