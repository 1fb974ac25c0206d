// The AD243 window on screen: opened modally from the main window, the header
// typed, the file generated and shown, hidden with "Ocultar" and shown again
// as it was.
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "gui/formwindow.h"
#include "tests/output/ad243_fixtures.h"
#include "tests/support.h"

using namespace mv;
using namespace mv::testing;
using mv::gui::FormWindow;

namespace {

QString lineText(FormWindow* w, const QString& name) {
    auto* e = w ? qobject_cast<QLineEdit*>(w->widget(name)) : nullptr;
    return e ? e->text() : QStringLiteral("<none>");
}

QStringList listItems(FormWindow* w, const QString& name) {
    QStringList out;
    auto* l = w ? qobject_cast<QListWidget*>(w->widget(name)) : nullptr;
    if (!l) return {QStringLiteral("<none>")};
    for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
    return out;
}

// A row past the end does nothing; the click lands on the item's centre inside the viewport, where
// the list takes mouse input.
void clickItem(FormWindow* w, const QString& name, int row) {
    auto* l = w ? qobject_cast<QListWidget*>(w->widget(name)) : nullptr;
    if (!l || row >= l->count()) return;
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(row)).center());
}

void clickButton(FormWindow* w, const QString& name) {
    if (auto* b = w ? qobject_cast<QPushButton*>(w->widget(name)) : nullptr)
        QTest::mouseClick(b, Qt::LeftButton);
}

// Runs `act` on the AD243 window once it is on screen; after a few tries
// without it, hides the form so that the modal show never waits forever.
void whenShown(MainForm& w, const std::function<void(FormWindow*)>& act, int tries = 100) {
    // Checks every 10 ms. When tries runs out, act still runs, possibly with null, which is why
    // every callback checks ad. The form is then hidden if still shown, which lets the blocked
    // modal show return.
    QTimer::singleShot(10, [&w, act, tries] {
        FormWindow* ad = FormWindow::find(w.EDITaD234);
        // Each retry schedules a new timer with one fewer try.
        if ((!ad || !ad->isVisible()) && tries > 0) return whenShown(w, act, tries - 1);
        act(ad);
        if (w.EDITaD234.isShown()) w.EDITaD234.hide();
    });
}

}  // namespace

class TestGuiAd243 : public QObject {
    Q_OBJECT

  private slots:
    // The Spanish locale gives the decimal comma expected in "24,00€".
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }
    void generateShowHideAndShowAgain();
};

void TestGuiAd243::generateShowHideAndShowAgain() {
    LoadedWindow loaded;
    MainForm& w = loaded.form;
    const QStringList prices{"0.5", "500000", "60000", "900", "120", "9", "5"};
    for (int i = 0; i <= 6; ++i) w.cfglo.Text1(i).text = prices[i];
    // The generator reads its columns from this file in the form's data folder.
    writeBytes(w.dire + "mv.tmp", developmentOf(fxbColumns()));
    w.tabla.setText(15, 2, "1  ");
    FormWindow main(w);
    main.refresh();
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    auto* open = qobject_cast<QPushButton*>(main.widget("Command68"));
    QVERIFY(open);

    QStringList totals, page, caption;
    // Scheduled before the click, because clicking the open button blocks in the modal show until
    // the form is hidden.
    whenShown(w, [&](FormWindow* ad) {
        if (ad) {
            caption << ad->windowTitle();
            const QStringList fields{"09", "121002", "12", "34567"};
            for (int i = 1; i <= 4; ++i) {
                auto* e = qobject_cast<QLineEdit*>(ad->widget(QString("Text20(%1)").arg(i)));
                if (!e) continue;
                // Selecting first makes the typed digits replace what the box already holds
                // instead of being added to it.
                e->selectAll();
                QTest::keyClicks(e, fields[i - 1]);
            }
            // Totals are read after clicking row 0, and the list page after row 1.
            clickItem(ad, "List18", 0);
            totals << lineText(ad, "Text28(0)") << lineText(ad, "Text28(1)")
                   << lineText(ad, "Text28(2)") << lineText(ad, "Text30");
            clickItem(ad, "List18", 1);
            page = listItems(ad, "List3(1)");
            // The checks below require the form to be hidden here but still loaded.
            clickButton(ad, "Command4");
        }
    });
    QTest::mouseClick(open, Qt::LeftButton);

    QCOMPARE(caption, QStringList{"VISUALIZACIÓN DE FILES,    GENERACIÓN, EDICIÓN  DE   AD243"});
    QCOMPARE(totals, (QStringList{"Bol.=      6", "Apu.=     48", "24,00€/3.993 Pt", "08"}));
    // The generated file is compared by its SHA-256 digest, as a hexadecimal string.
    QCOMPARE(sha256Hex(readBytes(w.dire + "ad243")),
             QByteArray("4ee36776194082715520b9ad7f94626f6b990ee2e0207a821a6e663a60f49ad7"));
    // value() returns an empty string for a missing row, so a short list fails the comparison
    // instead of going out of range.
    QCOMPARE(page.value(0), "       1");
    QCOMPARE(page.value(17), "     1");
    QVERIFY(w.EDITaD234.isLoaded());
    QVERIFY(!w.EDITaD234.isShown());

    QStringList again, againTotals;
    // The second show must bring back the same list page and totals, because hiding kept the
    // form's state.
    whenShown(w, [&](FormWindow* ad) {
        again = listItems(ad, "List3(1)");
        againTotals << lineText(ad, "Text28(0)") << lineText(ad, "Text28(1)")
                    << lineText(ad, "Text28(2)") << lineText(ad, "Text30");
        if (ad) ad->close();  // the close box unloads the window
    });
    QTest::mouseClick(open, Qt::LeftButton);
    QCOMPARE(again, page);
    QCOMPARE(againTotals, totals);
    // Closing through the window box unloads the form, unlike the earlier hide.
    QVERIFY(!w.EDITaD234.isLoaded());
}

// QTEST_MAIN creates a full QApplication, which real widgets need.
QTEST_MAIN(TestGuiAd243)
#include "test_gui_ad243.moc"
