// Small helpers that several test programs share: the bytes of a file, the keys
// of the condition grids, a grid column, and a loaded main window. Some of them
// check with QVERIFY and QCOMPARE, which return from the helper on a failure
// and mark the running test as failed.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include "base/content_sum.h"
#include "forms/controls.h"
#include "platform/testing/scripted_desktop.h"
#include "platform/testing/text_printer.h"
#include "program/mainform.h"
#include "tests/coded_columns.h"

namespace mv::testing {

// The title of the message about an incorrect general column.
inline const QString kGeneralTitle =
    QStringLiteral(" Morvalen,        Columna General Incorrecta!!!!");

// The bytes of a file; a marker no test file holds when it cannot be read.
inline QByteArray readBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QByteArray("<unreadable>");
    return f.readAll();
}

// The files of a data folder but the lock that the loaded window holds there.
inline QStringList filesBesideTheLock(const QString& folder, QDir::Filters filters = QDir::Files) {
    QStringList out = QDir(folder).entryList(filters);
    out.removeAll(QStringLiteral("mv.lock"));
    return out;
}

// Writes a file anew with the given bytes.
inline void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A cell as the keys of the condition grids give it: 1, 2, x (or 3), 4 (or 7)
// = 1X2, 5 = 1X, 6 = X2, 8 = 12; "." leaves the cell empty.
inline QString cellOf(QChar key) {
    switch (key.unicode()) {
        case '1':
            return QStringLiteral("1  ");
        case '2':
            return QStringLiteral("2  ");
        case 'x':
        case '3':
            return QStringLiteral("X  ");
        case '4':
        case '7':
            return QStringLiteral("1X2");
        case '5':
            return QStringLiteral("1X ");
        case '6':
            return QStringLiteral("X2 ");
        case '8':
            return QStringLiteral("12 ");
        default:
            return QString();
    }
}

// Fills rows 1..15 of a grid column from 15 keys.
inline void setColumn(Grid& g, int c, const QString& keys) {
    QCOMPARE(keys.size(), 15);
    for (int i = 1; i <= 15; ++i) g.setText(i, c, cellOf(keys[i - 1]));
}

// The cells of column c from row `from` to row `to`.
inline QStringList column(const Grid& g, int c, int from = 1, int to = 15) {
    QStringList out;
    for (int r = from; r <= to; ++r) out << g.text(r, c);
    return out;
}

// Events by control name, as the tables of cases name them: false when the form
// has no such control or no handler for the event. The form's own name stands
// for the form itself.
inline bool fireNamed(Form& f, const QString& name, Event e, int& arg) {
    if (name == f.name) return f.fire(e, arg);
    Control* c = f.control(name);
    return c && f.fire(*c, e, arg);
}
inline bool click(Form& f, const QString& name) {
    int unused = 0;
    return fireNamed(f, name, Event::Click, unused);
}
inline bool keyPress(Form& f, const QString& name, int& key) {
    return fireNamed(f, name, Event::KeyPress, key);
}
inline bool mouseMove(Form& f, const QString& name) {
    int unused = 0;
    return fireNamed(f, name, Event::MouseMove, unused);
}

// The one fixture of a loaded main window, with every subsystem's handlers, in
// a folder of its own, with the combination J01.VAC named and a seeded random
// source. `Desk` is the scripted desktop, or a test's own kind of it.
template <typename Desk>
struct BasicLoadedWindow {
    QTemporaryDir tmp;
    Desk desk;
    platform::TextPrinter printer;
    MainForm form{desk, printer, tmp.path()};

    explicit BasicLoadedWindow(quint32 seed = 1) {
        form.load();
        form.rnd.seed(seed);
        name(QStringLiteral("J01.VAC"));
    }
    // Names another combination, by its path below the folder.
    void name(const QString& combination) {
        form.cd1.FileName = tmp.filePath(combination);
        form.archivos();
    }
};
using LoadedWindow = BasicLoadedWindow<platform::ScriptedDesktop>;

// The content sum of `bytes` as a journal writes it: 16 hexadecimal digits.
inline QByteArray sumText(const QByteArray& bytes) {
    ContentSum sum;
    sum.add(bytes.constData(), bytes.size());
    return QByteArray::number(sum.value(), 16).rightJustified(16, '0');
}

}  // namespace mv::testing
