// The commands that put a set of files, as a player drives them through the
// main window, and what the program says of such a set: the tests of set
// puts share them.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>
#include <functional>

#include "base/staged_file.h"
#include "main/V1ravudS.h"
#include "model/kinds.h"
#include "model/limit_code.h"
#include "tests/main/child_combination.h"
#include "tests/output/ad243_fixtures.h"
#include "tests/support.h"

namespace mv::testing {

// A command that puts a set: how the window is brought to it, the command,
// and the files of its set.
struct Command {
    std::function<void(LoadedWindow&)> prepare;
    std::function<void(LoadedWindow&)> run;
    std::function<QStringList(const V1ravudS&)> files;
};

inline void develop(LoadedWindow& win, const QString& general) {
    setColumn(win.form.tabla, 2, general);
    win.form.Command1_Click();
}

inline void reduce13(LoadedWindow& win) {
    V1ravudS& w = win.form;
    for (int k = 1; k <= 4; ++k) w.filasMarcadas13[k] = k;
    w.marcadas13 = 4;
    w.modoRed13 = true;
    QVERIFY(click(w, QStringLiteral("List20(0)")));
}

// The sector or identity panel open on a development of 108 columns.
inline void openReductions(LoadedWindow& win, bool identity) {
    V1ravudS& w = win.form;
    develop(win, QStringLiteral("444551111111111"));
    w.modoAccion = 1;
    QVERIFY(click(w, identity ? QStringLiteral("Command3") : QStringLiteral("Command10")));
    w.Text8(34).text = identity ? QStringLiteral("CDE") : QStringLiteral("0040084");
    w.Text16.text = QStringLiteral("05");
    w.Text19.text = QStringLiteral("03");
}

inline void chooseReduction(LoadedWindow& win) {
    win.form.List10.listIndex = 0;
    QVERIFY(click(win.form, QStringLiteral("List10")));
}

inline Command commandOf(const QString& name) {
    const QString d = QStringLiteral("mv.tmp"), g = QStringLiteral("mvc.QUB"),
                  r = QStringLiteral("mv.est");
    const auto developments = [d, g, r](const V1ravudS& w) {
        return QStringList{w.dire + d, w.dire + g, w.archFinal, w.dire + r};
    };
    if (name == "first DESARROLLAR")
        return {[](LoadedWindow& win) { setChildCombination(win.form, 4); },
                [](LoadedWindow& win) { win.form.Command1_Click(); }, developments};
    if (name == "DESARROLLAR")
        return {[](LoadedWindow& win) {
                    setChildCombination(win.form, 3);
                    win.form.Command1_Click();
                    setChildCombination(win.form, 4);
                },
                [](LoadedWindow& win) { win.form.Command1_Click(); }, developments};
    if (name == "Red-13" || name == "Red-13 with a limit") {
        const bool limit = name != "Red-13";
        return {[limit](LoadedWindow& win) {
                    if (limit) win.form.Text4(groupLimitBox(1, kLimitX)).text = "0123";
                    develop(win, QStringLiteral("444411111111111"));
                },
                reduce13,
                [developments](const V1ravudS& w) { return developments(w) << w.archRed13; }};
    }
    if (name == "sector" || name == "identity") {
        const bool identity = name == "identity";
        return {[identity](LoadedWindow& win) {
                    openReductions(win, identity);
                    chooseReduction(win);  // an earlier run's files to replace
                    win.form.Text8(34).text =
                        identity ? QStringLiteral("CD") : QStringLiteral("0030063");
                },
                chooseReduction,
                [identity](const V1ravudS& w) {
                    return QStringList{identity ? w.archIdenticos : w.archReducido,
                                       w.dire + QStringLiteral("ipaso.riv")};
                }};
    }
    // The AD243 file and its ordered development.
    return {[](LoadedWindow& win) {
                MainForm& w = win.form;
                writeBytes(w.dire + kPureFileName, developmentOf(fxbColumns()));
                w.tabla.setText(15, 2, QStringLiteral("1  "));
                QVERIFY(click(w, QStringLiteral("Command68")));
                const QStringList fields{"09", "121002", "12", "34567"};
                for (int i = 1; i <= 4; ++i) w.EDITaD234.Text20(i).text = fields[i - 1];
                w.EDITaD234.List18.listIndex = 0;
                QVERIFY(click(w.EDITaD234, QStringLiteral("List18")));  // an earlier file
                w.EDITaD234.Text20(1).text = QStringLiteral("10");      // the next matchday
            },
            [](LoadedWindow& win) {
                win.form.EDITaD234.List18.listIndex = 0;
                QVERIFY(click(win.form.EDITaD234, QStringLiteral("List18")));
            },
            [](const V1ravudS& w) {
                return QStringList{w.dire + QStringLiteral("ad243"),
                                   w.dire + QStringLiteral("ordenado.qub")};
            }};
}

// The set's files with their bytes, "-" for one not there; the folder's path
// that the record holds stands as "<carpeta>", so that folders compare.
inline QStringList contents(const QStringList& files, const QString& folder) {
    QStringList out;
    for (const QString& f : files)
        out << (QFile::exists(f) ? QString::fromLatin1(
                                       readBytes(f).replace(folder.toUtf8(), "<carpeta>").toHex())
                                 : QStringLiteral("-"));
    return out;
}

inline QStringList leftovers(const QString& folder) {
    QStringList out;
    for (const QString& n : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (isStagedName(n)) out << n;
    return out;
}

// What the program says of a set: "new", "old", "half" or "" when it says
// nothing of which set it is.
inline QString saysOf(const QStringList& messages) {
    QString said;
    for (const QString& m : messages) {
        if (m.contains(QStringLiteral("Unos archivos son ya los nuevos y otros siguen siendo "
                                      "los anteriores")))
            return QStringLiteral("half");
        if (m.contains(QStringLiteral("en su sitio, después de un error del disco")) ||
            m.contains(QStringLiteral("guarda las pasadas anteriores")) ||
            m.contains(QStringLiteral("son los nuevos")) ||
            m.contains(QStringLiteral("no confirmó el cambio")))
            said = QStringLiteral("new");
        if (m.contains(QStringLiteral("conservado")) ||
            m.contains(QStringLiteral("No se ha cambiado")))
            said = QStringLiteral("old");
    }
    return said;
}

}  // namespace mv::testing
