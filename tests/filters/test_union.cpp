// The union of two developments and the image copy, from the main window's menu.
#include <QDir>
#include <QtTest>

#include "base/staged_file.h"
#include "filters/union.h"
#include "tests/filters/developments.h"
#include "tests/support.h"

using namespace mv;
using namespace mv::testing;

namespace {

// n distinct columns: the first n of the 81.
QByteArray firstColumns(int n) {
    // Each column takes 15 bytes, so firstColumns(19) is the first 285 bytes of columns81();
    // QByteArray::left hands back the whole array when n passes 81, so no more than 81 columns can
    // come from here.
    return columns81().left(15 * n);
}

// Writes two files into tmp: a as a development, and b as a 14-byte literal header followed by 40
// columns. The tests then queue the answers the file dialogs will give and click a menu item.
struct UnionWindow : LoadedWindow {
    QString a, b;  // two developments of 100 and 40 columns
    QByteArray aColumns, bColumns;
    UnionWindow() {
        // 81 + 19 = 100 columns (1500 bytes), so a repeats its first 19 columns; the union keeps
        // such repeats.
        aColumns = columns81() + firstColumns(19);
        bColumns = firstColumns(40);
        a = tmp.filePath(QStringLiteral("desarrollo.qub"));
        // The lower-case ".qub" of a and the mixed-case stem of b check that the stem is taken
        // whatever the case; the headers come out as DESARROLLO and OTRO.
        b = tmp.filePath(QStringLiteral("Otro.QUB"));
        writeBytes(a, developmentBytes(aColumns));
        // b's header bytes are arbitrary: the union takes only its columns, and names it by its
        // file name.
        writeBytes(b, QByteArray("HEADERBYTES123") + bColumns);
    }
    // Each dialog the form opens takes the next entry in order; a std::nullopt entry acts as a
    // cancelled dialog, and cancelEndsWithNothingWritten relies on that.
    void choose(std::initializer_list<std::optional<QString>> files) {
        for (const auto& f : files) desk.files.push_back(f);
    }
};

}  // namespace

class TestUnion : public QObject {
    Q_OBJECT
  private slots:
    void headerOfAStem_data();
    void headerOfAStem();
    void unionOfTwo();
    void unionFileAsEitherSource_data();
    void unionFileAsEitherSource();
    void sameFileTwice();
    void cancelEndsWithNothingWritten_data();
    void cancelEndsWithNothingWritten();
    void notADevelopmentIsRefused_data();
    void notADevelopmentIsRefused();
    void noCombination();
    void imageIsAByteCopy();
    void imageRefusals();
    void failedWriteLeavesTheOldFile();
};

// A header is always 14 bytes: the stem in upper case, cut to 14 characters or padded with zero
// bytes, in the Windows-1252 encoding.
void TestUnion::headerOfAStem_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QByteArray>("header");
    QTest::newRow("short") << "abc.QUB" << QByteArray("ABC") + QByteArray(11, '\0');
    // Every ".QUB" is removed, not only the last, so "x.qub.QUB" leaves "X" plus 13 zeros.
    QTest::newRow("every .QUB out") << "x.qub.QUB" << QByteArray("X") + QByteArray(13, '\0');
    // The 22-character stem is cut to its first 14: J, O, R, N, A, D, A, the hyphen, T, R, E, I,
    // N, T.
    QTest::newRow("long") << "jornada-treinta-y-ocho.QUB" << QByteArray("JORNADA-TREINT");
    // Ó becomes the single byte 0xD3, so the five characters take five bytes and 9 zeros pad them.
    QTest::newRow("accented") << "Unión.QUB" << QByteArray("UNI\xd3N") + QByteArray(9, '\0');
    // Ω has no Windows-1252 byte and is written as '?', while the rest is still upper-cased.
    QTest::newRow("outside 1252") << "Ωmega.QUB" << QByteArray("?MEGA") + QByteArray(9, '\0');
}

void TestUnion::headerOfAStem() {
    QFETCH(QString, title);
    QTEST(unionHeader(unionStem(title)), "header");
}

// a then b: 14 header bytes + 100·15 + 40·15 = 2114 bytes. The header comes from the first file's
// name, and the count napuestas becomes 140. napuestasAnt keeps the 12 set here and is shown as
// "Ant.=  12".
void TestUnion::unionOfTwo() {
    UnionWindow w;
    w.form.napuestasAnt = 12;
    // cd1's filter is changed beforehand so the check at the end shows that the union sets the
    // combination filter again; the two dialogs leave cd1.FileName alone.
    w.form.cd1.Filter = QStringLiteral("antes");
    const QString combination = w.form.cd1.FileName;
    w.choose({w.a, w.b});
    QVERIFY(click(w.form, QStringLiteral("mnuUnión")));
    const QByteArray out = readBytes(w.form.archUnion);
    QCOMPARE(out.size(), 2114);
    QCOMPARE(out, QByteArray("DESARROLLO") + QByteArray(4, '\0') + w.aColumns + w.bColumns);
    QCOMPARE(w.form.tbla2.text(3, 0), QStringLiteral(" Unión: DESARROLLO + OTRO=  140"));
    QCOMPARE(w.form.Text8(3).text, QStringLiteral("Ant.=  12"));
    QCOMPARE(w.form.napuestasAnt, 12);
    QCOMPARE(w.form.napuestas, 140);
    QCOMPARE(w.form.modoLista, 1);
    QCOMPARE(w.form.cd1.FileName, combination);
    QCOMPARE(w.form.cd1.Filter,
             QStringLiteral("Combinaciones 1X2(*.VAC)|*.VAC|All Files (*.*)|*.*"));
    // Exactly two dialogs open, one per source, and the second starts in form.dire.
    QCOMPARE(w.desk.fileRequests.size(), 2);
    QCOMPARE(w.desk.fileRequests[0].dialogTitle,
             QStringLiteral("  Abrir Archivos de Desarrollos ..."));
    QCOMPARE(w.desk.fileRequests[0].filter,
             QStringLiteral("Desarrollos 1X2(*.QUB)|*.QUB|All Files (*.*)|*.*"));
    QCOMPARE(w.desk.fileRequests[1].initDir, w.form.dire);
    QVERIFY(w.form.Label2.caption.startsWith(
        QStringLiteral("                           Unir Archivos de Apuestas\r\n")));
    QCOMPARE(w.form.Label2.caption.count(QStringLiteral("\r\n")), 3);
    // A successful union shows no message box; its explanation goes to Label2 instead.
    QCOMPARE(w.desk.messages.size(), 0);
}

void TestUnion::unionFileAsEitherSource_data() {
    QTest::addColumn<bool>("first");
    QTest::newRow("first") << true;
    QTest::newRow("second") << false;
}

// The union file is read whole before it is overwritten, so its 70 old columns reach the new file
// in either position. When it comes first, its own name gives the header "J01U".
void TestUnion::unionFileAsEitherSource() {
    UnionWindow w;
    QFETCH(bool, first);
    // An older union, longer than the new one will be.
    const QByteArray old = firstColumns(70);
    writeBytes(w.form.archUnion, QByteArray("OLD") + QByteArray(11, '\0') + old);
    if (first)
        w.choose({w.form.archUnion, w.b});
    else
        w.choose({w.b, w.form.archUnion});
    QVERIFY(click(w.form, QStringLiteral("mnuUnión")));
    const QByteArray header = first ? QByteArray("J01U") + QByteArray(10, '\0')
                                    : QByteArray("OTRO") + QByteArray(10, '\0');
    const QByteArray columns = first ? old + w.bColumns : w.bColumns + old;
    // The file is compared whole, so any stale bytes left after the last written column would fail
    // this check.
    QCOMPARE(readBytes(w.form.archUnion), header + columns);  // ends after its last column
}

// With the same file chosen twice, the result is a byte copy of b, its "HEADERBYTES123" header
// included, and the count stays 40 instead of 80.
void TestUnion::sameFileTwice() {
    UnionWindow w;
    w.choose({w.b, w.b});
    QVERIFY(click(w.form, QStringLiteral("mnuUnión")));
    QCOMPARE(readBytes(w.form.archUnion), readBytes(w.b));
    QCOMPARE(w.form.Label2.caption,
             QStringLiteral(" Si los dos archivos son iguales, solo cambia el nombre del 1º, "
                            "quedandose con las mismas apuestas."));
    QCOMPARE(w.form.tbla2.text(3, 0), QStringLiteral(" Unión: OTRO + OTRO=  40"));
}

void TestUnion::cancelEndsWithNothingWritten_data() {
    QTest::addColumn<int>("chosen");
    QTest::newRow("first dialog") << 0;
    QTest::newRow("second dialog") << 1;
}

// Cancelling either dialog leaves the old union file, resets the summary row to "Unión   =", and
// puts cd1 back as it was. No dialog opens after a cancelled one, so there are chosen + 1
// requests.
void TestUnion::cancelEndsWithNothingWritten() {
    UnionWindow w;
    QFETCH(int, chosen);
    writeBytes(w.form.archUnion, "old");
    w.form.cd1.Filter = QStringLiteral("antes");
    const QString combination = w.form.cd1.FileName;
    if (chosen)
        w.choose({w.a, std::nullopt});
    else
        w.choose({std::nullopt});
    QVERIFY(click(w.form, QStringLiteral("mnuUnión")));
    QCOMPARE(readBytes(w.form.archUnion), QByteArray("old"));
    QCOMPARE(w.form.tbla2.text(3, 0), QStringLiteral("Unión   ="));
    QCOMPARE(w.form.cd1.FileName, combination);
    QCOMPARE(w.form.cd1.Filter, QStringLiteral("antes"));
    QCOMPARE(w.desk.fileRequests.size(), chosen + 1);
}

void TestUnion::notADevelopmentIsRefused_data() {
    QTest::addColumn<bool>("first");         // the bad file is chosen first
    QTest::addColumn<bool>("text");          // a text file, else a damaged development
    QTest::addColumn<int>("damagedColumn");  // the column the message names
    QTest::newRow("text second") << false << true << 1;
    QTest::newRow("text first") << true << true << 1;
    QTest::newRow("damaged first, its last column") << true << false << 40;
}

// Either chosen file is checked before anything is written: the old union stays.
void TestUnion::notADevelopmentIsRefused() {
    QFETCH(bool, first);
    QFETCH(bool, text);
    QFETCH(int, damagedColumn);
    UnionWindow w;
    writeBytes(w.form.archUnion, "old");
    // Quoted lines in the combination text format, which is not a development.
    const QByteArray vac =
        "\"1X2\"\r\n\"1  \"\r\n\"X  \"\r\n\"2  \"\r\n\"1  \"\r\n\"1  \"\r\n\"1  \"\r\n";
    QString bad;
    if (text) {
        bad = w.tmp.filePath(QStringLiteral("J01.VAC"));
        writeBytes(bad, vac);
    } else {
        // Match 15 of the last column holds a code of no match.
        QByteArray damaged = developmentBytes(w.bColumns);
        // 14 header bytes + 15·39 reach the start of column 40, and a further 14 reach its last
        // byte, the 15th match.
        damaged[14 + 15 * 39 + 14] = '0';
        bad = w.b;
        writeBytes(bad, damaged);
    }
    if (first)
        w.choose({bad, w.a});
    else
        w.choose({w.a, bad});
    QVERIFY(click(w.form, QStringLiteral("mnuUnión")));
    QCOMPARE(w.desk.messageTexts(),
             QStringList{QStringLiteral("El archivo ") + bad +
                         QStringLiteral(" no es un desarrollo válido: la apuesta %1 tiene signos "
                                        "que no son de su partido.")
                             .arg(damagedColumn)});
    QCOMPARE(readBytes(w.form.archUnion), QByteArray("old"));
    QCOMPARE(w.form.tbla2.text(3, 0), QStringLiteral("Unión   ="));
}

// With no combination open the union stops at once with a message, before any file dialog.
void TestUnion::noCombination() {
    UnionWindow w;
    w.form.archUnion.clear();
    QVERIFY(click(w.form, QStringLiteral("mnuUnión")));
    QCOMPARE(w.desk.messageTexts(), QStringList{" Falta Abrir Combinación!!"});
    QCOMPARE(w.desk.fileRequests.size(), 0);
}

// The image is a byte copy under form.dire + "imagenu.QUB". A warning precedes the dialog and a
// confirmation follows it, so two messages appear.
void TestUnion::imageIsAByteCopy() {
    UnionWindow w;
    // A development with a piece of a column after its last: copied as it is.
    writeBytes(w.b, readBytes(w.b) + "abc");
    const QString combination = w.form.cd1.FileName;
    w.choose({w.b});
    QVERIFY(click(w.form, QStringLiteral("mnuImagen")));
    QCOMPARE(readBytes(w.form.dire + QStringLiteral("imagenu.QUB")), readBytes(w.b));
    QCOMPARE(w.desk.messages.size(), 2);
    QCOMPARE(w.desk.messages[0].title, QStringLiteral("CREAR UN ARCHIVO IMAGEN DE OTRO!!!"));
    QCOMPARE(w.desk.messages[0].text,
             QStringLiteral("  Crea una imagen del archivo\r\n  que desee, para poder unirlo "
                            "después \r\n  a otro archivo.\r\n  Solo podrá haber un archivo "
                            "imagen\r\n  llamado <<imagenu.QUB>>, que se \r\n  unirá en SEGUNDO "
                            "lugar.\r\n"));
    QCOMPARE(w.desk.messages[0].icon, platform::Icon::Exclamation);
    QCOMPARE(w.desk.messages[1].text, QStringLiteral("IMAGEN REALIZADA!!"));
    QCOMPARE(w.desk.messages[1].title, QStringLiteral(" "));
    QCOMPARE(w.desk.fileRequests[0].dialogTitle, QStringLiteral("ABRIR DESARROLLOS EXISTENTES"));
    QCOMPARE(w.desk.fileRequests[0].filter,
             QStringLiteral("Desarrollos 1X2 (*.QUB)|*.QUB|All Files (*.*)|*.*"));
    QCOMPARE(w.form.cd1.FileName, combination);

    // Then joined in second place.
    w.choose({w.a, w.form.dire + QStringLiteral("imagenu.QUB")});
    QVERIFY(click(w.form, QStringLiteral("mnuUnión")));
    QCOMPARE(w.form.tbla2.text(3, 0), QStringLiteral(" Unión: DESARROLLO + IMAGENU=  140"));
}

// A cancelled dialog leaves only the warning, 1 message. A damaged development then adds a second
// warning and the refusal, 3 in all. Neither case touches the existing image.
void TestUnion::imageRefusals() {
    UnionWindow w;
    const QString image = w.form.dire + QStringLiteral("imagenu.QUB");
    writeBytes(image, "old");
    w.choose({std::nullopt});
    QVERIFY(click(w.form, QStringLiteral("mnuImagen")));
    QCOMPARE(w.desk.messages.size(), 1);
    QByteArray bad = developmentBytes(w.bColumns);
    bad[14 + 15 * 39 + 14] = '0';
    writeBytes(w.b, bad);
    w.choose({w.b});
    QVERIFY(click(w.form, QStringLiteral("mnuImagen")));
    QCOMPARE(w.desk.messages.size(), 3);
    QCOMPARE(w.desk.messages[2].text,
             QStringLiteral("El archivo ") + w.b +
                 QStringLiteral(" no es un desarrollo válido: la apuesta 40 tiene signos que no "
                                "son de su partido."));
    QCOMPARE(readBytes(image), QByteArray("old"));
}

// The room is cut to 500 bytes, below the 2114 bytes of the union and the 1514 bytes of the image,
// so both writes fail. Each limit is lifted right after its click, so a failing QCOMPARE cannot
// leave it in place.
void TestUnion::failedWriteLeavesTheOldFile() {
    UnionWindow w;
    writeBytes(w.form.archUnion, "old");
    w.choose({w.a, w.b});
    DiskFile::setRoomForTesting(500);
    QVERIFY(click(w.form, QStringLiteral("mnuUnión")));
    DiskFile::setRoomForTesting(-1);
    QCOMPARE(w.desk.messages.size(), 1);
    QVERIFY(w.desk.messages[0].text.startsWith(QStringLiteral("No queda espacio en el disco")));
    QCOMPARE(readBytes(w.form.archUnion), QByteArray("old"));
    QCOMPARE(w.form.tbla2.text(3, 0), QStringLiteral("Unión   ="));

    const QString image = w.form.dire + QStringLiteral("imagenu.QUB");
    writeBytes(image, "old");
    w.choose({w.a});
    DiskFile::setRoomForTesting(500);
    QVERIFY(click(w.form, QStringLiteral("mnuImagen")));
    DiskFile::setRoomForTesting(-1);
    QVERIFY(w.desk.messages.last().text.startsWith(QStringLiteral("No queda espacio")));
    QCOMPARE(readBytes(image), QByteArray("old"));
    // After both failed writes, no file matching "~mv*" is left in the temporary folder.
    QCOMPARE(QDir(w.tmp.path()).entryList({QStringLiteral("~mv*")}, QDir::Files), QStringList());
}

QTEST_GUILESS_MAIN(TestUnion)
#include "test_union.moc"
