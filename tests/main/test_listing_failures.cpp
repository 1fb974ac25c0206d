// A printer that fails part-way through a listing: the half job is discarded,
// so that the next listing comes out on its own, for every kind of listing.
#include <QtTest>

#include "output/print_form.h"
#include "tests/main/listings.h"
#include "tests/support.h"

using namespace mv;
using namespace mv::testing;

namespace {

struct Window : LoadedWindow {
    Window() { prepareListings(form); }
    void run(const QString& listing) { runListing(form, desk, listing); }
};

}  // namespace

class TestListingFailures : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }
    void failurePartWayDiscardsTheJob_data();
    void failurePartWayDiscardsTheJob();
    void failureAtAnyCallEndsTheListing_data();
    void failureAtAnyCallEndsTheListing();
};

void TestListingFailures::failurePartWayDiscardsTheJob_data() {
    QTest::addColumn<QString>("listing");
    QTest::addColumn<int>("goodCalls");
    for (const QString& listing : kListings)
        for (int good : {3, 6, 9})
            QTest::addRow("%s, %d calls", qPrintable(listing), good) << listing << good;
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

void TestListingFailures::failureAtAnyCallEndsTheListing_data() {
    QTest::addColumn<QString>("listing");
    for (const QString& listing : kListings) QTest::newRow(qPrintable(listing)) << listing;
}

// The printer gives up at each call of the listing in turn, its closing line and
// end of job included, and stays down: one message, and no job is tried after it.
void TestListingFailures::failureAtAnyCallEndsTheListing() {
    QFETCH(QString, listing);
    int calls = 0;
    for (bool whole = false; !whole; ++calls) {
        Window w;
        w.printer.failAfter = calls;
        w.run(listing);
        whole = w.printer.refused == 0;
        if (whole) {
            QCOMPARE(w.printer.documents.size(), 1);
            QVERIFY(w.desk.messages.isEmpty());
            break;
        }
        const QString at = QStringLiteral("failing at call %1").arg(calls);
        QVERIFY2(w.printer.refused == 1, qPrintable(at));
        QVERIFY2(w.desk.messages.size() == 1, qPrintable(at));
        QCOMPARE(w.desk.messages[0].text, w.printer.failure);
        QVERIFY2(w.printer.documents.isEmpty(), qPrintable(at));
        QVERIFY2(w.printer.currentLines().isEmpty(), qPrintable(at));
    }
    QVERIFY(calls > 10);
}

QTEST_GUILESS_MAIN(TestListingFailures)
#include "test_listing_failures.moc"
