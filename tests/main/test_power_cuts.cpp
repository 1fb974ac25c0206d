// A power cut at any point of every command that puts a set of files: the
// folder keeps only what reached the disk (see tests/power_cut.h), and the
// program starts on it. Whatever the start says of the set is what the files
// hold, and after a second start the set is all old or all new.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include "base/file_calls.h"
#include "main/set_outcome_form.h"
#include "platform/testing/scripted_desktop.h"
#include "platform/testing/text_printer.h"
#include "tests/main/set_commands.h"
#include "tests/power_cut.h"
#include "tests/support.h"

using namespace mv;
using namespace mv::testing;

namespace {

QStringList setOf(const FolderState& s, const QStringList& names) {
    QStringList out;
    for (const QString& n : names) out << (s.contains(n) ? s[n].bytes.toHex() : QString("-"));
    return out;
}

QStringList startOn(const QString& folder) {
    platform::ScriptedDesktop desk;
    platform::TextPrinter printer;
    MainForm w(desk, printer, folder);
    w.load();
    return desk.messageTexts();
}

}  // namespace

class TestPowerCuts : public QObject {
    Q_OBJECT

  private slots:
    void startSaysWhatTheFilesHold_data();
    void startSaysWhatTheFilesHold();
};

void TestPowerCuts::startSaysWhatTheFilesHold_data() {
    QTest::addColumn<QString>("command");
    for (const char* c :
         {"DESARROLLAR", "Red-13", "Red-13 with a limit", "sector", "identity", "AD243"})
        QTest::newRow(c) << QString::fromLatin1(c);
}

void TestPowerCuts::startSaysWhatTheFilesHold() {
    QFETCH(QString, command);
    const Command c = commandOf(command);
    LoadedWindow win;
    c.prepare(win);
    const QString folder = win.form.dire;
    QStringList names;
    for (const QString& f : c.files(win.form)) names << QFileInfo(f).fileName();
    CallLog log(folder, {QStringLiteral("mv.lock")});
    log.start();
    c.run(win);
    log.stop();
    win.form.bloqueoCarpeta.reset();
    QVERIFY(log.calls() > 8);
    QVERIFY(setOf(log.initial(), names) != setOf(log.final(), names));

    // A reduction of several passes puts each pass as a set of its own.
    const qsizetype n = log.calls();
    const auto journalAt = [&](qsizetype k) { return log.at(k).contains(kJournalFileName); };
    int states = 0;
    for (qsizetype k = 1; k <= n + 1; ++k) {
        for (const FolderState& cut : log.cutStates(k)) {
            // The put the cut fell in: the one whose journal it kept, else
            // the one under way at the cut, else the next.
            qsizetype from = k, to = k;
            if (cut.contains(kJournalFileName)) {
                const quint64 journal = cut[kJournalFileName].inode;
                from = 1;
                while (log.at(from).value(kJournalFileName).inode != journal) ++from;
                to = from--;
                while (to <= n && log.at(to).value(kJournalFileName).inode == journal) ++to;
            } else {
                while (from > 0 && journalAt(from)) --from;
                if (!journalAt(k))
                    while (to <= n && !journalAt(to)) ++to;
                while (to <= n && journalAt(to)) ++to;
            }
            const QStringList old = setOf(log.at(from), names), fresh = setOf(log.at(to), names);
            ++states;
            QVERIFY(buildState(folder, cut));
            const QStringList told = startOn(folder);
            const QStringList now = setOf(folderState(folder), names);
            const QString is = now == old ? "old" : now == fresh ? "new" : "mixed";
            const QString said = saysOf(told);
            QString cutNames;
            for (auto it = cut.begin(); it != cut.end(); ++it)
                cutNames += it.key() + (it->bytes.isEmpty() ? "(empty) " : " ");
            const QString trace = QStringLiteral("cut before call %1 of %2 [%3]: %4, said %5 | %6")
                                      .arg(k)
                                      .arg(n)
                                      .arg(cutNames, is, said, told.join('|'));
            if (said == "new" || said == "old") QVERIFY2(said == is, qPrintable(trace));
            if (said == "half" || is == "mixed") QVERIFY2(said == "half", qPrintable(trace));
            // A set that cannot be settled names each file with what it holds.
            for (const QString& m : told)
                for (qsizetype i = 0; i < names.size(); ++i) {
                    const QString line = QStringLiteral("  ") + names[i] + QStringLiteral(": ");
                    if (m.contains(line + "es el nuevo"))
                        QVERIFY2(now[i] == fresh[i], qPrintable(trace));
                    if (m.contains(line + "es el anterior"))
                        QVERIFY2(now[i] == old[i], qPrintable(trace));
                }
            startOn(folder);
            const QStringList then = setOf(folderState(folder), names);
            QVERIFY2(then == old || then == fresh, qPrintable(trace + " | after a second start"));
        }
    }
    QVERIFY(states > n);
}

QTEST_GUILESS_MAIN(TestPowerCuts)
#include "test_power_cuts.moc"
