// What the program says of a set of files put as one, in the session, at its
// end and at the next start: the player's files and what each holds, one
// piece of advice, never a working name; and the tidying around it, which
// removes the program's leftovers and nothing a set-aside journal lists.
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "base/content_sum.h"
#include "base/journal.h"
#include "base/staged_file.h"
#include "main/run_record.h"
#include "main/set_outcome_form.h"
#include "model/kinds.h"
#include "platform/testing/scripted_desktop.h"
#include "platform/testing/text_printer.h"
#include "tests/main/child_combination.h"
#include "tests/support.h"

using namespace mv;
using namespace mv::testing;

namespace {

const SetWords kWords{QStringLiteral("Los desarrollos se han puesto en su sitio"),
                      QStringLiteral("No se pudieron poner en su sitio los desarrollos"),
                      QStringLiteral("Se han conservado los desarrollos anteriores.")};

Failure failed(FailureKind kind, const QString& reason) {
    return failureOf(kind, QStringLiteral("/d/J01.QUB"), reason);
}

}  // namespace

class TestSetMessages : public QObject {
    Q_OBJECT

  private slots:
    void composerSaysWhatIsOnDisk_data();
    void composerSaysWhatIsOnDisk();
    void startSetsAsideASetThatCannotBeSettled();
    void tidyingRemovesLeftoversAndNothingListed();
};

void TestSetMessages::composerSaysWhatIsOnDisk_data() {
    QTest::addColumn<QString>("moment");  // "session", "end" or "start"
    QTest::addColumn<int>("onDisk");
    QTest::addColumn<int>("failure");  // FailureKind of the put's or settling's failure
    QTest::addColumn<bool>("cleared");
    QTest::addColumn<bool>("changed");  // whether the settling changed a target
    QTest::addColumn<bool>("damaged");
    QTest::addColumn<QStringList>("says");
    QTest::addColumn<QStringList>("never");
    const QStringList working{QStringLiteral("~mv"), QStringLiteral("se cerró")};
    const int none = int(FailureKind::None), put = int(FailureKind::Put),
              unconfirmed = int(FailureKind::Unconfirmed), read = int(FailureKind::Read);
    QTest::newRow("session, old kept")
        << "session" << int(SetOnDisk::Old) << put << true << false << false
        << QStringList{kWords.notPut + ":\r\nsin sitio", kWords.kept} << working;
    QTest::newRow("session, new but unconfirmed")
        << "session" << int(SetOnDisk::New) << unconfirmed << true << false << false
        << QStringList{kWords.put + ", pero el disco no confirmó el cambio"}
        << working + QStringList{kWords.notPut};
    QTest::newRow("session, half done")
        << "session" << int(SetOnDisk::HalfDone) << put << false << false << false
        << QStringList{QStringLiteral("al terminar, o al iniciarse de nuevo")} << working;
    QTest::newRow("session, neither way")
        << "session" << int(SetOnDisk::Unknown) << put << false << false << false
        << QStringList{QStringLiteral("  J01.QUB: es el nuevo"),
                       QStringLiteral("  mv.tmp: es el anterior"),
                       QStringLiteral("  mvc.QUB: no está completo"),
                       QStringLiteral("apartado como mv.dia.descartado"),
                       QStringLiteral("Repita el último trabajo")}
        << working;
    QTest::newRow("start, settled new, the disk did not confirm it")
        << "start" << int(SetOnDisk::New) << unconfirmed << true << true << false
        << QStringList{QStringLiteral("son los nuevos, pero el disco no confirmó el cambio"),
                       QStringLiteral("La última vez, el programa no terminó")}
        << working + QStringList{QStringLiteral("No se pudieron poner en orden")};
    QTest::newRow("start, old kept")
        << "start" << int(SetOnDisk::Old) << none << true << false << false
        << QStringList{QStringLiteral("se han conservado los anteriores")} << working;
    QTest::newRow("start, a damaged journal")
        << "start" << int(SetOnDisk::Unknown) << read << false << false << true
        << QStringList{QStringLiteral("está dañado, o no es de este programa"),
                       QStringLiteral("no se ha tocado ningún archivo")}
        << working + QStringList{QStringLiteral("La última vez")};
    QTest::newRow("end, in place before, tidied")
        << "end" << int(SetOnDisk::New) << none << true << false << false << QStringList{}
        << QStringList{QStringLiteral("medio poner")};
    QTest::newRow("end, in place before, tidying left")
        << "end" << int(SetOnDisk::New) << put << false << false << false
        << QStringList{QStringLiteral("quitará al iniciarse de nuevo")}
        << working + QStringList{QStringLiteral("medio poner"), QStringLiteral("al terminar")};
    QTest::newRow("end, still half done")
        << "end" << int(SetOnDisk::HalfDone) << put << false << true << false
        << QStringList{QStringLiteral("durante la sesión"),
                       QStringLiteral("los pondrá en orden al iniciarse de nuevo")}
        << working + QStringList{QStringLiteral("al terminar")};
}

void TestSetMessages::composerSaysWhatIsOnDisk() {
    QFETCH(QString, moment);
    QFETCH(int, onDisk);
    QFETCH(int, failure);
    QFETCH(bool, cleared);
    QFETCH(bool, changed);
    QFETCH(bool, damaged);
    QFETCH(QStringList, says);
    QFETCH(QStringList, never);
    SetOutcome o;
    o.onDisk = SetOnDisk(onDisk);
    o.cleared = cleared;
    o.damaged = damaged;
    if (FailureKind(failure) != FailureKind::None)
        o.failure = failed(FailureKind(failure), QStringLiteral("sin sitio"));
    if (o.onDisk == SetOnDisk::Unknown && !damaged) {
        o.targets = QStringList{"/d/J01.QUB", "/d/mv.tmp", "/d/mvc.QUB"};
        o.states = {FileOnDisk::New, FileOnDisk::Old, FileOnDisk::Neither};
    } else if (!damaged) {
        o.targets = QStringList{"/d/J01.QUB", "/d/mv.tmp"};
    }
    o.setAsideAs =
        o.onDisk == SetOnDisk::Unknown ? QStringLiteral("/d/mv.dia.descartado") : QString();
    QString text;
    if (moment == "session") {
        text = setOutcomeText(o, kWords);
    } else {
        Settling s;
        s.found = true;
        s.outcome = o;
        s.targetsChanged = changed;
        text = settlingText(s, moment == "end" ? SetMoment::End : SetMoment::Start);
    }
    if (says.isEmpty()) QCOMPARE(text, QString());
    for (const QString& part : says) QVERIFY2(text.contains(part), qPrintable(text));
    for (const QString& part : never) QVERIFY2(!text.contains(part), qPrintable(text));
}

// A journal of the program's form whose set can go neither way: the start
// sets it aside and touches nothing, says what each file holds, and the
// record vouches for nothing it names until a new development is put.
void TestSetMessages::startSetsAsideASetThatCannotBeSettled() {
    QTemporaryDir tmp;
    const QString data = tmp.path() + QLatin1Char('/');
    {
        platform::ScriptedDesktop desk;
        platform::TextPrinter printer;
        MainForm w(desk, printer, data);
        w.load();
        setChildCombination(w, 3);
        w.Command1_Click();
        QVERIFY(w.desarrolloPuesto);
    }
    QVERIFY(!RunRecord::read(data + kRunRecordFileName).replacing);
    // mv.tmp taken on a disk without second names, mv.est's new file short.
    const QByteArray pure = readBytes(data + kPureFileName);
    const QByteArray record = readBytes(data + kRunRecordFileName);
    const QString stagedPure = freeStagedName(data + kPureFileName);
    const QString stagedRecord = freeStagedName(data + kRunRecordFileName);
    const QString oldRecord = freeStagedName(data + kRunRecordFileName);
    writeBytes(data + stagedRecord, "Morv");
    QCOMPARE(::link(QFile::encodeName(data + kRunRecordFileName).constData(),
                    QFile::encodeName(data + oldRecord).constData()),
             0);
    const QByteArray journal = "Morvalen diario 2\nsentido adelante\nponer " +
                               QByteArray::number(pure.size()) + ' ' + sumText(pure) + ' ' +
                               stagedPure.toUtf8() + " ? mv.tmp\nponer 40 " +
                               sumText(QByteArray(40, 'r')) + ' ' + stagedRecord.toUtf8() + ' ' +
                               oldRecord.toUtf8() + " mv.est\nfin 2\n";
    writeBytes(data + kJournalFileName, journal);
    QTest::qWait(10);  // the record written after the journal is the newer by its time

    platform::ScriptedDesktop desk;
    platform::TextPrinter printer;
    MainForm w(desk, printer, data);
    w.load();
    QCOMPARE(desk.messages.size(), 1);
    const QString told = desk.messages[0].text;
    QVERIFY2(told.contains(QStringLiteral("  mv.tmp: es el nuevo")) &&
                 told.contains(QStringLiteral("  mv.est: es el anterior")) &&
                 told.contains(QStringLiteral("mv.dia.descartado")) && !told.contains("~mv"),
             qPrintable(told));
    QCOMPARE(readBytes(data + kPureFileName), pure);
    QCOMPARE(readBytes(data + kRunRecordFileName), record);
    QCOMPARE(readBytes(data + "mv.dia.descartado"), journal);
    QVERIFY(QFile::exists(data + stagedRecord) && QFile::exists(data + oldRecord));
    // The record vouches for nothing while the set-aside journal may name it.
    QVERIFY(RunRecord::read(data + kRunRecordFileName).replacing);
    desk.messages.clear();
    setChildCombination(w, 3);
    w.Command1_Click();
    QVERIFY2(desk.messages.isEmpty(), qPrintable(desk.messageTexts().join('|')));
    QVERIFY(w.desarrolloPuesto);
    QVERIFY(!RunRecord::read(data + kRunRecordFileName).replacing);
    // What it lists stays through the development's tidying.
    QVERIFY(QFile::exists(data + stagedRecord) && QFile::exists(data + oldRecord));
}

// DESARROLLAR and the session's end remove the staged files a run left,
// those of the program's own form that no journal lists; a player's file of
// a like name, and what a set-aside journal lists, stay.
void TestSetMessages::tidyingRemovesLeftoversAndNothingListed() {
    QTemporaryDir tmp;
    const QString data = tmp.path() + QLatin1Char('/');
    platform::ScriptedDesktop desk;
    platform::TextPrinter printer;
    MainForm w(desk, printer, data);
    w.load();
    setChildCombination(w, 3);
    const QString leftover = data + freeStagedName(data + "J01.QUB");
    const QString listed = freeStagedName(data + "J01.QUB");
    writeBytes(leftover, "a run's leftover");
    writeBytes(data + listed, "held for a set aside");
    writeBytes(data + "~mvnotas", "notas");
    writeBytes(data + "mv.dia.descartado", "Morvalen diario 2\nsentido adelante\nponer 5 " +
                                               sumText("nuevo") + ' ' + listed.toUtf8() +
                                               " - J01.QUB\nfin 1\n");
    w.Command1_Click();
    QVERIFY(w.desarrolloPuesto);
    QVERIFY(!QFile::exists(leftover));
    QVERIFY(QFile::exists(data + listed));
    QCOMPARE(readBytes(data + "~mvnotas"), QByteArray("notas"));
    // One more left during the session goes when it ends.
    writeBytes(leftover, "another leftover");
    desk.answers.push_back(platform::Answer::No);
    w.mnuSalir_Click();
    QVERIFY(w.programEnded);
    QVERIFY(!QFile::exists(leftover));
    QVERIFY(QFile::exists(data + listed));
    QCOMPARE(readBytes(data + "~mvnotas"), QByteArray("notas"));
}

QTEST_GUILESS_MAIN(TestSetMessages)
#include "test_set_messages.moc"
