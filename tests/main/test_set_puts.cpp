// Every command that replaces several files at once, through its window, on a
// disk that fails at each of the command's file calls in turn: once, twice in
// a row, or for good until the program has ended. In the session the message
// is true to the files, at the end and at the next start too; and once the
// disk works, every file of the set is old or every one is new, nothing of
// the put is left behind, and a second start has nothing to say.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

#include "base/file_calls.h"
#include "base/staged_file.h"
#include "main/V1ravudS.h"
#include "main/set_outcome_form.h"
#include "model/kinds.h"
#include "model/limit_code.h"
#include "platform/testing/scripted_desktop.h"
#include "platform/testing/text_printer.h"
#include "tests/main/set_commands.h"
#include "tests/support.h"

using namespace mv;
using namespace mv::testing;

class TestSetPuts : public QObject {
    Q_OBJECT

  private slots:
    void cleanup() { failFileCallsForTesting(0); }
    void failureAtEveryCallOfEveryCommand_data();
    void failureAtEveryCallOfEveryCommand();
    void halfPutSetShowsNoFigures_data();
    void halfPutSetShowsNoFigures();
    void everyFileOfTheSetSyncedBeforeItTakesItsName_data();
    void everyFileOfTheSetSyncedBeforeItTakesItsName();
};

void TestSetPuts::failureAtEveryCallOfEveryCommand_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("error");
    QTest::newRow("a folder's first DESARROLLAR") << "first DESARROLLAR" << EIO;
    QTest::newRow("DESARROLLAR, EIO") << "DESARROLLAR" << EIO;
    QTest::newRow("DESARROLLAR, full disk") << "DESARROLLAR" << ENOSPC;
    QTest::newRow("Red-13") << "Red-13" << EIO;
    QTest::newRow("Red-13 with a limit, EIO") << "Red-13 with a limit" << EIO;
    QTest::newRow("Red-13 with a limit, full disk") << "Red-13 with a limit" << ENOSPC;
    QTest::newRow("sector, three passes") << "sector" << EIO;
    QTest::newRow("identity, three passes") << "identity" << ENOSPC;
    QTest::newRow("AD243") << "AD243" << EIO;
}

void TestSetPuts::failureAtEveryCallOfEveryCommand() {
    QFETCH(QString, command);
    QFETCH(int, error);
    const Command c = commandOf(command);
    // The old set, the new one, and the calls of the command on a clean disk.
    // A reduction of several passes whose later pass fails puts the passes
    // before it: the sets of one and of two passes are new sets too.
    QStringList before;
    QList<QStringList> after;
    qint64 calls = 0;
    const bool passes = command == "sector" || command == "identity";
    for (const QString& count : passes ? QStringList{"03", "02", "01"} : QStringList{""}) {
        LoadedWindow win;
        c.prepare(win);
        if (!count.isEmpty()) win.form.Text19.text = count;
        win.desk.messages.clear();
        before = contents(c.files(win.form), win.form.dire);
        const qint64 start = fileCallsForTesting();
        c.run(win);
        if (after.isEmpty()) calls = fileCallsForTesting() - start;
        after << contents(c.files(win.form), win.form.dire);
        QVERIFY2(saysOf(win.desk.messageTexts()).isEmpty(),
                 qPrintable(win.desk.messageTexts().join('|')));
        QVERIFY(before != after.last());
    }
    QVERIFY(calls > 8);

    enum Pattern { Once, TwiceInARow, ForGood };
    int ended[2] = {0, 0};
    for (qint64 call = 1; call <= calls; ++call) {
        for (const Pattern pattern : {Once, TwiceInARow, ForGood}) {
            const QString at = QStringLiteral("call %1 of %2, %3: ")
                                   .arg(call)
                                   .arg(calls)
                                   .arg(QStringList{"once", "twice", "for good"}[pattern]);
            LoadedWindow win;
            V1ravudS& w = win.form;
            c.prepare(win);
            QVERIFY2(contents(c.files(w), w.dire) == before, qPrintable(at));
            win.desk.messages.clear();
            const QString folder = w.dire;
            const QStringList files = c.files(w);
            const auto state = [&] {
                const QStringList now = contents(files, folder);
                return now == before         ? QStringLiteral("old")
                       : after.contains(now) ? QStringLiteral("new")
                                             : QStringLiteral("mixed");
            };
            // What a message said of the set holds for the files as they are.
            const auto check = [&](const QStringList& told, const QString& when) {
                const QString said = saysOf(told);
                const QString now = state();
                const QString trace = at + when + ": " + now + " | " + told.join('|');
                if (said == "half")
                    QVERIFY2(now == "mixed" || QFile::exists(folder + kJournalFileName),
                             qPrintable(trace));
                else if (!said.isEmpty())
                    QVERIFY2(said == now, qPrintable(trace));
                if (now == "mixed") QVERIFY2(said == "half", qPrintable(trace));
            };
            if (pattern == ForGood)
                failFileCallsForTesting(call, 1 << 30, error);
            else if (pattern == TwiceInARow)
                failFileCallsForTesting({call, call + 1}, error);
            else
                failFileCallsForTesting(call, 1, error);
            c.run(win);
            check(win.desk.messageTexts(), QStringLiteral("session"));
            if (QTest::currentTestFailed()) return;
            // The session ends, leaving without saving.
            win.desk.messages.clear();
            win.desk.answers.push_back(platform::Answer::No);
            w.mnuSalir_Click();
            check(win.desk.messageTexts(), QStringLiteral("end"));
            w.bloqueoCarpeta.reset();
            failFileCallsForTesting(0);
            // The next start, on a disk that works, and the one after it.
            QStringList told;
            {
                platform::ScriptedDesktop desk;
                platform::TextPrinter printer;
                MainForm next(desk, printer, folder);
                next.load();
                told = desk.messageTexts();
            }
            check(told, QStringLiteral("start"));
            const QString now = state();
            QVERIFY2(now != "mixed", qPrintable(at + "mixed after the start"));
            QVERIFY2(!QFile::exists(folder + kJournalFileName), qPrintable(at));
            QVERIFY2(leftovers(folder).isEmpty(), qPrintable(at + leftovers(folder).join(' ')));
            QVERIFY2(!readBytes(folder + kRunRecordFileName).contains("reemplazando 1"),
                     qPrintable(at));
            {
                platform::ScriptedDesktop desk;
                platform::TextPrinter printer;
                MainForm again(desk, printer, folder);
                again.load();
                QVERIFY2(desk.messages.isEmpty(), qPrintable(at + desk.messageTexts().join('|')));
            }
            if (QTest::currentTestFailed()) return;
            ++ended[now == "new"];
        }
    }
    QVERIFY(ended[0] > 0 && ended[1] > 0);
}

void TestSetPuts::halfPutSetShowsNoFigures_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("file");         // the disk fails for good from its rename on
    QTest::addColumn<QStringList>("figures");  // the cells that showed the old set's
    const QStringList development{"Text8(1)", "Text8(2)", "tabla3:1", "tbla2:5"};
    for (const char* file : {"J01-.QUB", "mv.tmp", "J01.QUB", "mv.est"})
        QTest::newRow(qPrintable(QStringLiteral("Red-13 with a limit, ") + file))
            << "Red-13 with a limit" << file << development;
    QTest::newRow("sector, ipaso.riv") << "sector"
                                       << "ipaso.riv" << QStringList{"Text10(1)", "tbla2:1"};
}

// A set that the disk left half put is neither the old set nor the new one:
// the window shows no figures of either, and no development is marked as the
// one they are of.
void TestSetPuts::halfPutSetShowsNoFigures() {
    QFETCH(QString, command);
    QFETCH(QString, file);
    QFETCH(QStringList, figures);
    const Command c = commandOf(command);
    qint64 rename = 0;
    {
        LoadedWindow win;
        c.prepare(win);
        qint64 n = 0;
        watchFileCallsForTesting([&](FileCall kind, const QString& path) {
            ++n;
            if (kind == FileCall::Rename && QFileInfo(path).fileName() == file && rename == 0)
                rename = n;
        });
        c.run(win);
        watchFileCallsForTesting({});
    }
    QVERIFY(rename > 0);
    LoadedWindow win;
    V1ravudS& w = win.form;
    c.prepare(win);
    // The old set's figures, such as an earlier run of the command shows them.
    w.tbla2.setText(5, 0, QStringLiteral("Red.13 Tp( 4:1234)= 9 de 81 Puro"));
    const auto shown = [&w](const QString& name) {
        const QStringList cell = name.split(QLatin1Char(':'));
        if (cell.size() == 2)
            return (cell[0] == "tabla3" ? w.tabla3 : w.tbla2).text(cell[1].toInt(), 0);
        return static_cast<TextBox*>(w.control(name))->text;
    };
    for (const QString& name : figures) QVERIFY2(!shown(name).isEmpty(), qPrintable(name));
    win.desk.messages.clear();
    failFileCallsForTesting(rename, 1 << 30, EIO);
    c.run(win);
    failFileCallsForTesting(0);
    QCOMPARE(saysOf(win.desk.messageTexts()), QStringLiteral("half"));
    for (const QString& name : figures)
        QVERIFY2(shown(name).isEmpty(), qPrintable(name + ": " + shown(name)));
    if (command != "sector") QCOMPARE(w.List20(1).listIndex, -1);
}

void TestSetPuts::everyFileOfTheSetSyncedBeforeItTakesItsName_data() {
    QTest::addColumn<QString>("command");
    for (const char* command : {"first DESARROLLAR", "DESARROLLAR", "Red-13", "Red-13 with a limit",
                                "sector", "identity", "AD243"})
        QTest::newRow(command) << QString::fromLatin1(command);
}

// A power cut after a new file took its target's name must leave the new
// content there, not an empty or an old one: the whole set is on the disk
// before the set is called new.
void TestSetPuts::everyFileOfTheSetSyncedBeforeItTakesItsName() {
    QFETCH(QString, command);
    const Command c = commandOf(command);
    LoadedWindow win;
    c.prepare(win);
    win.desk.messages.clear();
    QStringList set;
    for (const QString& f : c.files(win.form)) set << QFileInfo(f).absoluteFilePath();
    const QStringList before = contents(set, win.form.dire);
    // The targets whose newest file was synced, and those named unsynced.
    QStringList synced, named, unsynced;
    watchFileCallsForTesting([&](FileCall kind, const QString& path) {
        const QString file = QFileInfo(path).absoluteFilePath();
        if (kind == FileCall::Create) synced.removeAll(file);
        if (kind == FileCall::Sync) synced << file;
        if (kind == FileCall::Rename && set.contains(file)) {
            named << file;
            if (!synced.contains(file)) unsynced << file;
        }
    });
    c.run(win);
    watchFileCallsForTesting({});
    QVERIFY2(saysOf(win.desk.messageTexts()).isEmpty(),
             qPrintable(win.desk.messageTexts().join('|')));
    // Every new file of the set took its name by a rename (a removed one did not).
    const QStringList after = contents(set, win.form.dire);
    for (int k = 0; k < set.size(); ++k)
        if (after[k] != before[k] && after[k] != "-")
            QVERIFY2(named.contains(set[k]), qPrintable(set[k]));
    QVERIFY2(unsynced.isEmpty(), qPrintable(unsynced.join(' ')));
}

QTEST_GUILESS_MAIN(TestSetPuts)
#include "test_set_puts.moc"
