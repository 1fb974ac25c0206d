// A journal left in the data folder is read as any file the program did not
// write: whatever it says, the program's start touches no file outside the
// set, the player hears of it once in plain words, and DESARROLLAR still works.
#include <stdio.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "base/content_sum.h"
#include "base/staged_file.h"
#include "main/season_file.h"
#include "main/settings_file.h"
#include "model/kinds.h"
#include "platform/testing/scripted_desktop.h"
#include "platform/testing/text_printer.h"
#include "tests/main/child_combination.h"
#include "tests/support.h"

using namespace mv;
using namespace mv::testing;

namespace {

// A data folder after a development, with the player's files beside it and
// one outside it.
struct Folder {
    QTemporaryDir root;
    QString data, victim;
    QString staged, second;             // names of the program's form, beside the targets
    QMap<QString, QByteArray> players;  // every file that is not the set's, as it was

    Folder() {
        // The trailing slash lets every later path be built as data plus a bare name, as in data +
        // "J01.VAC".
        data = root.filePath(QStringLiteral("datos")) + QLatin1Char('/');
        QDir(root.path()).mkpath(QStringLiteral("datos"));
        // The sibling folder "x" holds the victim file, so a path that leaves the data folder can
        // reach a file the program must never write.
        QDir(root.path()).mkpath(QStringLiteral("x"));
        victim = root.filePath(QStringLiteral("x/victima.txt"));
        writeBytes(victim, "una carta que no es del programa\n");
        {
            // The first window lives only inside this block, so it is destroyed before any file is
            // read back. Developing combination 3 gives the folder the program's own set.
            platform::ScriptedDesktop desk;
            platform::TextPrinter printer;
            MainForm w(desk, printer, data);
            w.load();
            setChildCombination(w, 3);
            w.Command1_Click();
        }
        // Each of these steps runs only if the development left the file out. This ensures the
        // combination, the settings file (a copy of J01.VAC's bytes) and the season file exist
        // before the journals name them as targets.
        if (!QFile::exists(data + "J01.VAC")) writeBytes(data + "J01.VAC", "la combinación\n");
        if (!QFile::exists(data + kSettingsFileName))
            writeBytes(data + kSettingsFileName, readBytes(data + "J01.VAC"));
        if (!QFile::exists(data + kSeasonFileName))
            QFile::copy(QStringLiteral(MORVALEN_DATA_DIR "/") + kSeasonFileName,
                        data + kSeasonFileName);
        // These notes are a player's file whose name looks like the program's own; the last check
        // of the test still expects their exact bytes.
        writeBytes(data + "~mvnotas", "notas del jugador\n");
        // Both staged names are taken from J01.QUB before anything is written, and only the first
        // gets the five bytes "nuevo" that the journals' "poner 5" lines describe.
        staged = freeStagedName(data + "J01.QUB");
        second = freeStagedName(data + "J01.QUB");
        writeBytes(data + staged, "nuevo");
        // Hidden files are listed too. Everything that is not a set file, a staged name or mv.lock
        // is snapshotted. Together with the victim, this is the map that changed() checks.
        for (const QString& name : QDir(data).entryList(QDir::Files | QDir::Hidden))
            if (!isSetFileName(name, false) && !isStagedName(name) && name != "mv.lock")
                players[data + name] = readBytes(data + name);
        players[victim] = readBytes(victim);
    }
    // An empty result means every snapshotted file still exists with the same bytes. A removed
    // file counts as changed, just as a rewritten one does.
    QStringList changed() const {
        QStringList out;
        for (auto it = players.begin(); it != players.end(); ++it)
            if (!QFile::exists(it.key()) || readBytes(it.key()) != it.value()) out << it.key();
        return out;
    }
};

// A journal of the program's own making over the development's record and
// its pure file, both staged and whole, neither taken yet.
QByteArray wellFormed(const Folder& f) {
    // A second staged file is made for mv.tmp with the ten bytes "otro nuevo", matching the "poner
    // 10" line. The journal is then consistent in size and sum for both steps.
    const QString other = freeStagedName(f.data + "mv.tmp");
    writeBytes(f.data + other, "otro nuevo");
    // Each put line reads: size, sum, staged name, second name ("-" for none), target. The "fin 2"
    // line closes the two steps.
    return "Morvalen diario 2\nsentido adelante\nponer 5 " + sumText("nuevo") + ' ' +
           f.staged.toUtf8() + " - J01.QUB\nponer 10 " + sumText("otro nuevo") + ' ' +
           other.toUtf8() + " - mv.tmp\nfin 2\n";
}

}  // namespace

class TestHostileJournals : public QObject {
    Q_OBJECT

  private slots:
    void startTouchesNothingOutsideTheSet_data();
    void startTouchesNothingOutsideTheSet();
};

// The test body picks each case with startsWith or ==, so every shape must keep a prefix that no
// earlier branch of the chain also matches.
void TestHostileJournals::startTouchesNothingOutsideTheSet_data() {
    QTest::addColumn<QString>("shape");
    const char* shapes[] = {
        "the older form going back, a file outside the folder",
        "going forward, a wrong size, a file outside the folder",
        "a target climbing out of the folder",
        "a removal of a file outside the folder",
        "a second name outside the folder, going back",
        "the player's combination as target",
        "the player's settings removed",
        "the season file as target",
        "the player's look-alike notes as staged name, going back",
        "a folder in the journal's place",
        "the data folder itself as target",
        "an empty target",
        "cut short",
        "a bit flipped",
        "longer than a journal may be",
        "a link to the file outside",
        "a link to a journal outside",
        "well formed, a target that is a link to the file outside",
        "well formed, a second name that is a link to the file outside",
        "well formed, one name twice",
    };
    // The shape text serves as both the row name and the only column.
    for (const char* s : shapes) QTest::newRow(s) << QString::fromLatin1(s);
}

void TestHostileJournals::startTouchesNothingOutsideTheSet() {
    QFETCH(QString, shape);
    Folder f;
    const QString journal = f.data + kJournalFileName;
    // The raw bytes of the victim, staged and second names are spliced straight into the journal
    // lines below.
    const QByteArray v = f.victim.toUtf8(), s = f.staged.toUtf8(), o = f.second.toUtf8();
    const QByteArray head = "Morvalen diario 2\nsentido adelante\n";
    const QByteArray back = "Morvalen diario 2\nsentido atras\n";
    const QByteArray nuevo = "poner 5 " + sumText("nuevo") + ' ';
    QByteArray text;
    // The first shape uses version 1 with an absolute victim path as target, so the older form is
    // fed a file outside the folder.
    if (shape.startsWith("the older form"))
        text = "Morvalen diario 1\nsentido atras\nponer 5 " + s + " - " + v + "\nfin 1\n";
    else if (shape.startsWith("going forward, a wrong size"))
        text = head + "poner 99 " + sumText("nuevo") + ' ' + s + " - " + v + "\nfin 1\n";
    else if (shape.startsWith("a target climbing"))
        text = head + nuevo + s + " - " + f.data.toUtf8() + "../x/victima.txt\nfin 1\n";
    else if (shape.startsWith("a removal of a file outside"))
        text = head + "borrar 0 - - - ../x/victima.txt\nfin 1\n";
    else if (shape.startsWith("a second name outside"))
        text = back + nuevo + s + ' ' + v + " mv.tmp\nfin 1\n";
    else if (shape.startsWith("the player's combination"))
        text = head + nuevo + s + " - J01.VAC\nfin 1\n";
    else if (shape.startsWith("the player's settings"))
        text = head + "borrar 0 - - - " + kSettingsFileName.toUtf8() + "\nfin 1\n";
    else if (shape.startsWith("the season file"))
        text = head + nuevo + s + " - " + kSeasonFileName.toUtf8() + "\nfin 1\n";
    else if (shape.startsWith("the player's look-alike"))
        text = back + nuevo + "~mvnotas - mv.tmp\nfin 1\n";
    else if (shape.startsWith("the data folder itself"))
        text = head + nuevo + s + " - .\nfin 1\n";
    else if (shape.startsWith("an empty target"))
        text = head + nuevo + s + " - \nfin 1\n";
    else if (shape == "cut short")
        text = wellFormed(f).chopped(25);
    else if (shape == "a bit flipped") {
        text = wellFormed(f);
        // XOR with 0x10 flips one bit of the middle byte. The header and the line count stay
        // intact while a size, sum or name no longer matches.
        text[text.size() / 2] = char(text[text.size() / 2] ^ 0x10);
    } else if (shape.startsWith("longer than"))
        text = wellFormed(f).replace("\nfin", QByteArray(70 * 1024, ' ') + "\nfin");
    else if (shape.startsWith("well formed, a target that is a link")) {
        // The first step is taken: only the second stands in the way.
        text = wellFormed(f);
        // Renaming the staged file over J01.QUB performs the first step. The removal and link that
        // follow turn the remaining target, mv.tmp, into a link to the victim.
        QVERIFY(::rename(QFile::encodeName(f.data + f.staged).constData(),
                         QFile::encodeName(f.data + "J01.QUB").constData()) == 0);
        QVERIFY(QFile::remove(f.data + "mv.tmp"));
        QVERIFY(QFile::link(f.victim, f.data + "mv.tmp"));
    } else if (shape.startsWith("well formed, a second name that is a link")) {
        QVERIFY(QFile::link(f.victim, f.data + f.second));
        // The journal goes back through a second name that is now a link to the victim.
        text = back + nuevo + s + ' ' + o + " J01.QUB\nfin 1\n";
    } else if (shape.startsWith("well formed, one name twice"))
        text = back + nuevo + s + ' ' + s + " J01.QUB\nfin 1\n";

    if (shape == "a folder in the journal's place")
        QVERIFY(QDir(f.data).mkdir(kJournalFileName));
    else if (shape == "a link to the file outside")
        QVERIFY(QFile::link(f.victim, journal));
    else if (shape == "a link to a journal outside") {
        // The journal written here lies outside the data folder and is well formed. Only the link
        // at the journal's name leads to it.
        const QString elsewhere = f.root.filePath("x/mv.dia");
        writeBytes(elsewhere, wellFormed(f));
        QVERIFY(QFile::link(elsewhere, journal));
    } else {
        QVERIFY(!text.isEmpty());
        writeBytes(journal, text);
    }

    QStringList told;
    {
        platform::ScriptedDesktop desk;
        platform::TextPrinter printer;
        MainForm w(desk, printer, f.data);
        w.load();
        told = desk.messageTexts();
    }
    // The journal did its harm if any snapshotted file outside the set was changed or removed.
    QCOMPARE(f.changed(), QStringList());
    QVERIFY2(!told.isEmpty(), "the player is told of the journal");
    for (const QString& m : told) {
        // No message may name a file of the "~mv" form, and none may use the words "se cerró".
        QVERIFY2(!m.contains(QLatin1String("~mv")), qPrintable(m));
        QVERIFY2(!m.contains(QLatin1String("se cerró")), qPrintable(m));
    }
    // Told once: the next start has nothing to say, and still touches nothing.
    platform::ScriptedDesktop desk;
    platform::TextPrinter printer;
    MainForm w(desk, printer, f.data);
    w.load();
    QVERIFY2(desk.messages.isEmpty(), qPrintable(desk.messageTexts().join('|')));
    QCOMPARE(f.changed(), QStringList());
    // The program still develops. A link at a name of the program's own stops
    // a put until the player takes it away; the start left it as it was.
    setChildCombination(w, 4);
    if (shape.startsWith("well formed, a target that is a link")) {
        QVERIFY(QFileInfo(f.data + "mv.tmp").isSymLink());
        // Told as the link it is, and the file it leads to left alone.
        w.Command1_Click();
        // Exactly one message, about the link, and no write through it. The link is then removed
        // so the next click can put the file.
        QCOMPARE(desk.messages.size(), 1);
        QVERIFY2(desk.messages[0].text.contains(QStringLiteral("hay un enlace")),
                 qPrintable(desk.messages[0].text));
        QCOMPARE(readBytes(f.victim), f.players.value(f.victim));
        desk.messages.clear();
        QVERIFY(QFile::remove(f.data + "mv.tmp"));
    }
    const QByteArray before = readBytes(f.data + "J01.QUB");
    // With the folder as the start left it, the click must develop without any message, set
    // desarrolloPuesto, and leave the victim and the notes byte for byte as snapshotted.
    w.Command1_Click();
    QVERIFY2(desk.messages.isEmpty(), qPrintable(desk.messageTexts().join('|')));
    QVERIFY(w.desarrolloPuesto);
    QVERIFY(readBytes(f.data + "J01.QUB") != before);
    QCOMPARE(readBytes(f.victim), f.players.value(f.victim));
    QCOMPARE(readBytes(f.data + "~mvnotas"), QByteArray("notas del jugador\n"));
}

// The tests need no GUI application; the scripted desktop records every box that is shown.
QTEST_GUILESS_MAIN(TestHostileJournals)
#include "test_hostile_journals.moc"
