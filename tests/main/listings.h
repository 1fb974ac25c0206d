// The listings of the main window, each with something to print: a pure
// development of winning columns, the result they win and the general column.
// Tests that print every listing share it.
#pragma once

#include <QStringList>
#include <QtTest>

#include "analysis/analysis_form.h"
#include "base/text.h"
#include "model/devfile.h"
#include "model/kinds.h"
#include "platform/testing/scripted_desktop.h"
#include "program/mainform.h"
#include "tests/support.h"

namespace mv::testing {

inline const QString kAllOnes = QString(15, QLatin1Char('1'));

// A development file of `n` copies of the column of ones.
inline QByteArray onesDevelopment(int n) {
    QByteArray bytes(kHeaderBytes, 'H');
    QByteArray column;
    encodeColumn(kAllOnes, &column);
    for (int i = 0; i < n; ++i) bytes += column;
    return bytes;
}

// The listings by the control or menu that prints them.
inline const QStringList kListings = {
    QStringLiteral("prize list"),  QStringLiteral("Ctrl+P"),    QStringLiteral("behaviour test"),
    QStringLiteral("development"), QStringLiteral("Command71"), QStringLiteral("Command69")};

// Prices, the matchday, the developments and the result every listing needs.
inline void prepareListings(MainForm& form) {
    const char* prices[] = {"0.5", "500000", "60000", "900", "120", "9", "5"};
    for (int k = 0; k <= 6; ++k) {
        form.cfglo.Text1(k).text = QString::fromLatin1(prices[k]);
        form.costes[k] = Val(form.cfglo.Text1(k).text);
    }
    form.Text11.text = QStringLiteral("09");
    form.Text25.text = QStringLiteral("[sello]");
    writeBytes(form.dire + kPureFileName, onesDevelopment(30));
    writeBytes(form.dire + QStringLiteral("mvc.QUB"), onesDevelopment(30));
    for (int k = 1; k <= 15; ++k) form.tab15.setText(k, 0, QStringLiteral("1"));
    setColumn(form.tabla, 2, kAllOnes);
    form.setChosenKind(0, 0);
}

// Prints one of kListings, or the listing of another control or menu by name.
inline void runListing(MainForm& form, platform::ScriptedDesktop& desk, const QString& listing) {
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
        QVERIFY(click(form, listing));
    }
}

}  // namespace mv::testing
