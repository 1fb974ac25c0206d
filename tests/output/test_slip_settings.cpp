// The slip-printer settings in the settings file: how items 1 to 5 read, the
// file of defaults, and the ten lines the settings frame saves.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <functional>

#include "base/file_mode.h"
#include "base/quoted_values.h"
#include "main/settings_file.h"
#include "output/slip_settings.h"
#include "tests/support.h"

using namespace mv;
using namespace mv::testing;

namespace {

// Items 6 to 15 of a settings line, added after the first five under test: the text item, eight
// prices and an empty quoted last item.
const QString kRest =
    QStringLiteral(",\"pqmtrwvlkzxnbc8471h260m38152ab\",0.5,500000,60000,900,120,9,5,5,\"\"");

SlipSettingsFile fromLine(const QString& firstFive) {
    SlipSettingsFile f;
    // On fewer than 14 items it only warns and still returns whatever was filled.
    const bool ok = slipSettingsFromItems(readQuotedValues(firstFive + kRest), &f);
    if (!ok) qWarning("fewer than 14 items");
    return f;
}

}  // namespace

class TestSlipSettings : public QObject {
    Q_OBJECT

  private slots:
    // Runs after every test function, so an injected EPERM never reaches the next test even when a
    // check fails while it is set.
    void cleanup() { failFileModeForTesting(0); }
    void protectionThatCannotChangeIsTold_data();
    void protectionThatCannotChangeIsTold();
    void itemsRead_data();
    void itemsRead();
    void everyLayoutGivesTheSameSettings();
    void defaultFile();
    void savedFileReadsBack_data();
    void savedFileReadsBack();
    void unstorableBoxesAreRefused_data();
    void unstorableBoxesAreRefused();
};

void TestSlipSettings::itemsRead_data() {
    QTest::addColumn<QString>("items");
    QTest::addColumn<qint64>("vertical");
    QTest::addColumn<QString>("bold");
    QTest::addColumn<double>("size");
    QTest::addColumn<qint64>("step");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<qint64>("lateral");
    QTest::addColumn<qint64>("fine");
    // Item 1 is the vertical block, item 2 bold and size, item 3 step and mark, items 4 and 5
    // lateral and fine.
    QTest::newRow("defaults") << "2080,\"True 09\",\"000640»\",0,0" << qint64(2080) << "True" << 9.0
                              << qint64(640) << "»" << qint64(0) << qint64(0);
    QTest::newRow("False12") << "2180,\"False12\",\"000600*\",-140,80" << qint64(2180) << "False"
                             << 12.0 << qint64(600) << "*" << qint64(-140) << qint64(80);
    // A size of 13 reads as 9.
    QTest::newRow("True 13") << "2080,\"True 13\",\"000640o\",0,0" << qint64(2080) << "True" << 9.0
                             << qint64(640) << "o" << qint64(0) << qint64(0);
    // A step of 50 reads as 640, and a leading 't' reads as bold.
    QTest::newRow("step 50") << "2080,\"t 10\",\"000050x\",0,0" << qint64(2080) << "True" << 10.0
                             << qint64(640) << "x" << qint64(0) << qint64(0);
    // Without a mark the last character of item 3, '0', is taken as the mark.
    QTest::newRow("no mark") << "2080,\"N 1\",\"000700\",0,0" << qint64(2080) << "False" << 1.0
                             << qint64(700) << "0" << qint64(0) << qint64(0);
    QTest::newRow("size 1 stays") << "2080,\"True  1\",\"000640x\",0,0" << qint64(2080) << "True"
                                  << 1.0 << qint64(640) << "x" << qint64(0) << qint64(0);
    // 2079.6 rounds to 2080, an empty item 2 reads as not bold with size 0, "000640.5ab" gives
    // step 640 and mark "b", "1234567" keeps its first six digits, and −3.5 rounds to −4.
    QTest::newRow("rounded, lateral cut to 6")
        << "2079.6,\"\",\"000640.5ab\",\"1234567\",-3.5" << qint64(2080) << "False" << 0.0
        << qint64(640) << "b" << qint64(123456) << qint64(-4);
    // Values past the range of 32-bit integers are clamped to 2147483647 and −2147483648.
    QTest::newRow("huge") << "9e99,\"True 09\",\"999999x\",0,-9e99" << qint64(2147483647) << "True"
                          << 9.0 << qint64(999999) << "x" << qint64(0) << qint64(-2147483648LL);
}

void TestSlipSettings::itemsRead() {
    QFETCH(QString, items);
    const SlipSettings s = fromLine(items).settings;
    QTEST(s.bloqueVertical, "vertical");
    QTEST(s.negrita, "bold");
    QTEST(s.tamFuente, "size");
    QTEST(s.pasoApuesta, "step");
    QTEST(s.signoMarca, "mark");
    QTEST(s.bloqueLateral, "lateral");
    QTEST(s.verticalidad, "fine");
}

void TestSlipSettings::everyLayoutGivesTheSameSettings() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("configmv.cfg"));
    // The same settings in three layouts: one line, item 6 followed by one item per line, and
    // every item quoted on its own line with blanks before the numbers.
    const QList<QByteArray> files{
        defaultSlipSettingsBytes(QString(), QStringLiteral("J01.VAC")),
        "2080,\"True "
        "09\",\"000640\xBB\",0,0,\"pqmtrwvlkzxnbc8471h260m38152ab\"\r\n0.5\r\n500000\r\n"
        "60000\r\n900\r\n120\r\n9\r\n5\r\n5\r\n\"J01.VAC\"\r\n",
        "\"2080\"\r\n\"True 09\"\r\n\"000640\xBB\"\r\n\"0\"\r\n\"0\"\r\n"
        "\"pqmtrwvlkzxnbc8471h260m38152ab\"\r\n\" .5\"\r\n\" 500000\"\r\n\" 60000\"\r\n\" 900\"\r\n"
        "\" 120\"\r\n\" 9\"\r\n\" 5\"\r\n\" 5\"\r\n\"J01.VAC\"\r\n",
    };
    for (const QByteArray& bytes : files) {
        QFile f(path);
        // The file may be left without owner write permission; it is added back before rewriting,
        // and on the first pass, with no file yet, nothing is set.
        f.setPermissions(f.permissions() | QFile::WriteOwner);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        const SlipSettingsRead got = readSlipSettings(path);
        QCOMPARE(got.failure.kind, FailureKind::None);
        QVERIFY(!got.missing);
        const SlipSettingsFile& read = got.file;
        QCOMPARE(read.settings.signoMarca, QStringLiteral("»"));
        QCOMPARE(read.settings.bloqueVertical, qint64(2080));
        QCOMPARE(read.preciosAjustes,
                 (std::array<double, 8>{0.5, 500000, 60000, 900, 120, 9, 5, 5}));
        QCOMPARE(read.item6, kSettingsText);
    }
}

void TestSlipSettings::defaultFile() {
    // The first argument does not show in the bytes; item 6 is the same fixed text either way.
    QCOMPARE(defaultSlipSettingsBytes(QStringLiteral("short"), QStringLiteral("J01.VAC")),
             QByteArray("2080,\"True 09\",\"000640\xBB\",0,0,\"pqmtrwvlkzxnbc8471h260m38152ab\","
                        "0.5,500000,60000,900,120,9,5,5,\"J01.VAC\"\r\n"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("configmv.cfg"));
    // A null Failure means success; the new file is left without owner write permission.
    QVERIFY(!writeDefaultSlipSettings(path, QString(), QString()));
    QVERIFY(!(QFile(path).permissions() & QFile::WriteOwner));
    // A file that is there is never replaced by defaults.
    QFile f(path);
    // The test makes the file writable again to put damaged content in it.
    f.setPermissions(f.permissions() | QFile::WriteOwner);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("damaged");
    f.close();
    // Over a file that is there the call reports no failure and leaves the content as it was.
    QVERIFY(!writeDefaultSlipSettings(path, QString(), QString()));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("damaged"));
}

void TestSlipSettings::savedFileReadsBack_data() {
    // The boxes in order feed item 1, the step, bold, the mark, the size, lateral and fine.
    QTest::addColumn<QStringList>("boxes");  // 1, 3, 4, 5, 6, 7, 8
    QTest::addColumn<QString>("line1");
    QTest::addColumn<QString>("markInForce");
    QTest::addColumn<double>("sizeInForce");
    QTest::addColumn<QString>("markRead");
    QTest::newRow("as typed") << QStringList{"2180", "700", "F", "*", "10", "-140", "-80"}
                              << "\"2180\",\"False10\",\"000700*\",\"-140\",\"-80\","
                              << "*" << 10.0 << "*";
    QTest::newRow("step 50") << QStringList{"2080", "50", "T", "»", "9", "0", "0"}
                             << "\"2080\",\"True 09\",\"000050»\",\"0\",\"0\","
                             << "»" << 9.0 << "»";
    // A two-character mark is stored whole after the step; the settings in force take its first
    // character, and reading the file back takes its last.
    QTest::newRow("mark ab") << QStringList{"2080", "640", "True", "ab", "8", "0", "0"}
                             << "\"2080\",\"True 08\",\"000640ab\",\"0\",\"0\","
                             << "a" << 8.0 << "b";
    // An empty mark becomes "x", and an empty bold box and a size of 20 give "False09".
    QTest::newRow("mark empty") << QStringList{"2080", "640", "", "", "20", "0", "0"}
                                << "\"2080\",\"False09\",\"000640x\",\"0\",\"0\","
                                << "x" << 9.0 << "x";
    // Text in the step box is stored as typed, followed by the mark.
    QTest::newRow("size 1, step text") << QStringList{" .5", "paso", "r", "o", "1", "1e3", "12"}
                                       << "\" .5\",\"True 01\",\"pasoo\",\"1e3\",\"12\","
                                       << "o" << 1.0 << "o";
}

void TestSlipSettings::savedFileReadsBack() {
    QFETCH(QStringList, boxes);
    QFETCH(QString, line1);
    SlipSettingsBoxes b{boxes[0], boxes[1], boxes[2], boxes[3], boxes[4], boxes[5], boxes[6]};
    const SlipSettings inForce = slipSettingsFromBoxes(&b);
    QTEST(inForce.signoMarca, "markInForce");
    QTEST(inForce.tamFuente, "sizeInForce");
    // slipSettingsFromBoxes writes back into the boxes, so the mark box is never left empty.
    QCOMPARE(b.mark.isEmpty(), false);
    const std::array<double, 8> precios{0.5, 500000, 60000, 900, 120, 9, 5, 5};
    QByteArray bytes;
    QVERIFY(!savedSlipSettingsBytes(b, inForce, kSettingsText, precios, QStringLiteral("J01.VAC"),
                                    &bytes));
    const QString text = QString::fromLatin1(bytes);
    // Splitting on CRLF gives 11 parts, the last empty: ten lines, each ended.
    QCOMPARE(text.split(QStringLiteral("\r\n")).size(), 11);  // ten lines, each ended
    // The first line holds the first six items, every one quoted.
    QCOMPARE(text.section(QStringLiteral("\r\n"), 0, 0),
             line1 + QStringLiteral("\"pqmtrwvlkzxnbc8471h260m38152ab\""));
    QCOMPARE(text.section(QStringLiteral("\r\n"), 1, 9),
             QStringLiteral("0.5\r\n500000\r\n60000\r\n900\r\n120\r\n9\r\n5\r\n5\r\n\"J01.VAC\""));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("configmv.cfg"));
    QVERIFY(!replaceSlipSettingsFile(path, bytes));
    const SlipSettingsRead got = readSlipSettings(path);
    QCOMPARE(got.failure.kind, FailureKind::None);
    QVERIFY(!got.missing);
    const SlipSettingsFile& read = got.file;
    QCOMPARE(read.preciosAjustes, precios);
    QTEST(read.settings.signoMarca, "markRead");
    QCOMPARE(read.settings.bloqueVertical, inForce.bloqueVertical);
    QCOMPARE(read.settings.negrita, inForce.negrita);
    // And the main window's reader takes the same fifteen items.
    const QStringList items = readSettingsFile(path).items;
    QCOMPARE(items.size(), 15);
    QCOMPARE(items[14], QStringLiteral("J01.VAC"));
}

void TestSlipSettings::unstorableBoxesAreRefused_data() {
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QString>("error");
    QTest::newRow("quote") << "\""
                           << "Signo a usar no puede llevar comillas (\").";
    QTest::newRow("tab") << "\t"
                         << "Signo a usar no puede llevar caracteres de control.";
    QTest::newRow("not in Windows-1252")
        << "ő"
        << "Signo a usar lleva el carácter «ő», que el archivo de configuración no puede "
           "guardar.";
}

void TestSlipSettings::unstorableBoxesAreRefused() {
    QFETCH(QString, mark);
    SlipSettingsBoxes b{"2080", "640", "T", mark, "9", "0", "0"};
    const SlipSettings s = slipSettingsFromBoxes(&b);
    QByteArray bytes;
    const Failure refused = savedSlipSettingsBytes(b, s, kSettingsText, {}, QString(), &bytes);
    QCOMPARE(refused.kind, FailureKind::Refused);
    QTEST(refused.reason, "error");
}

// The three writers of the settings file, under a system that refuses to
// change the file's write permission.
void TestSlipSettings::protectionThatCannotChangeIsTold_data() {
    QTest::addColumn<QString>("writer");
    QTest::addColumn<bool>("existing");
    // Three writers, with and without a file already there: five rows, since the defaults over a
    // file are left out.
    for (const char* writer : {"settings", "slip settings", "slip defaults"})
        for (bool existing : {false, true}) {
            // The defaults never go over a file that is there.
            if (existing && QByteArray(writer) == "slip defaults") continue;
            QTest::addRow("%s, %s", writer, existing ? "over a file" : "new file")
                << QString::fromLatin1(writer) << existing;
        }
}

void TestSlipSettings::protectionThatCannotChangeIsTold() {
    QFETCH(QString, writer);
    QFETCH(bool, existing);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("configmv.cfg"));
    const QByteArray old = "old";
    if (existing) {
        writeBytes(path, old);
        // The file that is there is made read-only first, so the writer must lift the protection
        // before writing.
        QVERIFY(!protectSettingsFile(path));
    }
    // Each writer reports in `unprotected` a file it wrote but could not protect again.
    const std::function<Failure(Failure*)> write = [&](Failure* unprotected) {
        if (writer == QLatin1String("settings"))
            return writeSettingsFile(path, QStringList(defaultSettingsItems()) << "J01.VAC",
                                     unprotected);
        if (writer == QLatin1String("slip settings"))
            return replaceSlipSettingsFile(path, "new", unprotected);
        return writeDefaultSlipSettings(path, kSettingsText, "J01.VAC", unprotected);
    };
    // Changes of the file mode fail with EPERM only during the write; the checks afterwards run
    // without it.
    failFileModeForTesting(EPERM);
    Failure unprotected;
    const Failure failed = write(&unprotected);
    failFileModeForTesting(0);
    // Over a read-only file the protection cannot be lifted, so the write fails with the file, the
    // error number and a message, and nothing changes.
    if (existing) {
        // The file stays as it was, read-only: nothing is written.
        QCOMPARE(failed.kind, FailureKind::Write);
        QCOMPARE(failed.file, path);
        QCOMPARE(failed.systemError, EPERM);
        QCOMPARE(failed.reason, QStringLiteral("No se puede quitar la protección contra escritura "
                                               "de configmv.cfg: No tiene permiso"));
        QVERIFY(!unprotected);
        QCOMPARE(readBytes(path), old);
        QVERIFY(!(QFile::permissions(path) & QFile::WriteOwner));
        return;
    }
    // Written, and left writable: said so.
    QVERIFY2(!failed, qPrintable(failed.reason));
    // The slip-settings writer stores the given bytes "new"; the other two write a list ending
    // with "J01.VAC".
    QVERIFY(readBytes(path).contains(writer == QLatin1String("slip settings") ? "new" : "J01.VAC"));
    QCOMPARE(unprotected.kind, FailureKind::Write);
    QCOMPARE(unprotected.systemError, EPERM);
    QCOMPARE(unprotected.reason, QStringLiteral("El archivo configmv.cfg ha quedado sin protección "
                                                "contra escritura (No tiene permiso)."));
    QVERIFY(QFile::permissions(path) & QFile::WriteOwner);
}

QTEST_APPLESS_MAIN(TestSlipSettings)
#include "test_slip_settings.moc"
