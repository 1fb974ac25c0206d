// A printer that fails part-way through a listing: the half job is discarded,
// so that the next listing comes out on its own, for every kind of listing.
#include <QtTest>

#include "analysis/analysis_form.h"
#include "base/text.h"
#include "model/devfile.h"
#include "model/kinds.h"
#include "output/print_form.h"
#include "tests/support.h"

using namespace mv;
using namespace mv::testing;

namespace {

const QString kAllOnes = QString(15, QLatin1Char('1'));

// A development file of `n` copies of the column of ones.
QByteArray onesDevelopment(int n) {
    QByteArray bytes(kHeaderBytes, 'H');
    QByteArray column;
    encodeColumn(kAllOnes, &column);
    for (int i = 0; i < n; ++i) bytes += column;
    return bytes;
}

struct Window : LoadedWindow {
    Window() {
        const char* prices[] = {"0.5", "500000", "60000", "900", "120", "9", "5"};
        for (int k = 0; k <= 6; ++k) {
            form.cfglo.Text1(k).text = QString::fromLatin1(prices[k]);
            form.costes[k] = Val(form.cfglo.Text1(k).text);
        }
        form.Text11.text = QStringLiteral("09");
        form.Text25.text = QStringLiteral("[sello]");
        // Every listing below has something to print: a pure development of
        // winning columns, the result they win, the general column.
        writeBytes(tmp.filePath(kPureFileName), onesDevelopment(30));
        writeBytes(form.dire + QStringLiteral("mvc.QUB"), onesDevelopment(30));
        for (int k = 1; k <= 15; ++k) form.tab15.setText(k, 0, QStringLiteral("1"));
        setColumn(form.tabla, 2, kAllOnes);
        form.setChosenKind(0, 0);
    }

    void run(const QString& listing) {
        if (listing == QLatin1String("prize list")) {
            form.modoOper = 10;
            escruta(form);
        } else if (listing == QLatin1String("Ctrl+P")) {
            int key = 16;
            QVERIFY(keyPress(form, QStringLiteral("Text1"), key));
        } else if (listing == QLatin1String("behaviour test")) {
            desk.inputs = {QStringLiteral("8")};
            QVERIFY(click(form, QStringLiteral("mnuTescrtinio")));
        } else if (listing == QLatin1String("development")) {
            form.setChosenKind(2, 1);
            QVERIFY(click(form, QStringLiteral("mnuIDesarrollo")));
        } else {
            QVERIFY(click(form, listing));  // Command71, Command69
        }
    }
};

}  // namespace

class TestListingFailures : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }
    void failurePartWayDiscardsTheJob_data();
    void failurePartWayDiscardsTheJob();
};

void TestListingFailures::failurePartWayDiscardsTheJob_data() {
    QTest::addColumn<QString>("listing");
    QTest::addColumn<int>("goodCalls");
    for (const char* listing :
         {"prize list", "Ctrl+P", "behaviour test", "development", "Command71", "Command69"})
        for (int good : {3, 6, 9})
            QTest::addRow("%s, %d calls", listing, good) << QString::fromLatin1(listing) << good;
}

void TestListingFailures::failurePartWayDiscardsTheJob() {
    QFETCH(QString, listing);
    QFETCH(int, goodCalls);
    Window w;
    // The whole listing first, as it prints with a working printer.
    w.run(listing);
    QCOMPARE(w.printer.documents.size(), 1);
    QVERIFY(w.printer.documents[0].pages.value(0).size() > goodCalls);
    const QList<platform::TextPrinter::Document> whole = w.printer.documents;
    w.printer.documents.clear();
    w.desk.messages.clear();

    // The printer gives up part-way: the user is told and no job stays open.
    w.printer.failAfter = goodCalls;
    w.run(listing);
    QCOMPARE(w.desk.messages.size(), 1);
    QCOMPARE(w.desk.messages[0].text, w.printer.failure);
    QVERIFY(w.printer.documents.isEmpty());
    QVERIFY(w.printer.currentLines().isEmpty());
    QCOMPARE(w.printer.aborted.size(), 1);

    // Back to work: the same listing comes out as it did, with nothing in front.
    w.printer.failing = false;
    w.printer.failAfter = -1;
    w.desk.messages.clear();
    w.run(listing);
    QVERIFY(w.desk.messages.isEmpty());
    QCOMPARE(w.printer.documents.size(), 1);
    QCOMPARE(w.printer.documents[0].pages.value(0).mid(0, 2), whole[0].pages.value(0).mid(0, 2));
    QCOMPARE(w.printer.documents[0].pages.size(), whole[0].pages.size());
    QCOMPARE(w.printer.documents[0].pages.value(0).size(), whole[0].pages.value(0).size());
}

QTEST_GUILESS_MAIN(TestListingFailures)
#include "test_listing_failures.moc"
