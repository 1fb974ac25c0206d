// The statistics window and the prize viewer on screen: opened from their menu
// entries over fixtures, the viewer's long list drawn from its lines, a double
// click selecting everything and the copy reaching the clipboard, and the text
// editor started through the desktop.
#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

#include "analysis/Estadistica.h"
#include "analysis/Visualizamv.h"
#include "gui/formwindow.h"
#include "gui/gridwidget.h"
#include "gui/qtdesktop.h"
#include "main/season_file.h"
#include "model/devfile.h"
#include "model/kinds.h"
#include "model/signs.h"
#include "tests/support.h"

using namespace mv;
using namespace mv::testing;
using mv::gui::FormWindow;

namespace {

QByteArray development(const QStringList& columns) {
    QByteArray bytes(kHeaderBytes, 'H');
    for (const QString& col : columns) {
        QByteArray c;
        encodeColumn(col, &c);
        bytes += c;
    }
    return bytes;
}

}  // namespace

class TestGuiAnalysisWindows : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }
    void statisticsWindow();
    void prizeViewer();
    void notepadStartsTheEditor_data();
    void notepadStartsTheEditor();
};

void TestGuiAnalysisWindows::statisticsWindow() {
    LoadedWindow loaded;
    MainForm& w = loaded.form;
    writeBytes(loaded.tmp.filePath(kSeasonFileName), "\"2005/06\"\r\n");
    writeBytes(loaded.tmp.filePath("Fquinielas06.dat"), "1 X 2 1 1 X X X 2 2 1 1 1 X 2 \r\n");
    FormWindow main(w);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QAction* entry = main.action(QStringLiteral("mnuEstadistica"));
    QVERIFY(entry && entry->isVisible());
    entry->trigger();
    FormWindow* win = FormWindow::find(QStringLiteral("Estadistica"));
    QVERIFY(win && win->isVisible());
    QVERIFY(!win->isModal());
    QCOMPARE(win->windowTitle(), QStringLiteral("ESTADISTICA DE LAS ULTIMAS QUINIELAS, MÁXIMO 70"));
    auto* list = qobject_cast<QListWidget*>(win->widget(QStringLiteral("List1")));
    QVERIFY(list);
    QCOMPARE(list->count(), 1);
    QCOMPARE(
        list->item(0)->text(),
        QStringLiteral("  1| 1 X 2 1 1 X X X 2 2 1 1 1 X|  2|  6|  5|  4|  9|  8| 13|  3|  2|"));
    // The list's lines fit it, and the grids stand inside the window.
    QVERIFY(list->fontMetrics().horizontalAdvance(list->item(0)->text()) <
            list->viewport()->width());
    const QRect client = win->widget(QStringLiteral("Label2"))->parentWidget()->rect();
    for (const char* grid : {"tablas", "tablas2"}) {
        gui::GridWidget* g = win->gridWidget(QString::fromLatin1(grid));
        QVERIFY(g && g->isVisible());
        QVERIFY(client.contains(g->geometry()));
    }
    QCOMPARE(win->gridWidget(QStringLiteral("tablas"))->grid().text(1, 1), QStringLiteral("6,00"));
    // Choosing the entry again keeps the one window.
    entry->trigger();
    QCOMPARE(FormWindow::find(QStringLiteral("Estadistica")), win);
    win->close();
    QVERIFY(!w.childWindows.at(QStringLiteral("Estadistica"))->isLoaded());
}

void TestGuiAnalysisWindows::prizeViewer() {
    LoadedWindow loaded;
    MainForm& w = loaded.form;
    for (int k = 1; k <= 15; ++k) w.tab15.setText(k, 0, QStringLiteral("1"));
    QStringList columns;
    for (int i = 0; i < 300; ++i)
        columns << (i == 130 ? QString(15, QLatin1Char('1')) : QString(15, QLatin1Char('X')));
    w.figus(0);
    writeBytes(loaded.tmp.filePath(kPureFileName), development(columns));
    w.setChosenKind(0, 0);
    FormWindow main(w);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    main.action(QStringLiteral("mnuVP"))->trigger();
    FormWindow* win = FormWindow::find(QStringLiteral("Visualizamv"));
    QVERIFY(win && win->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(win));
    auto* view = qobject_cast<QListView*>(win->widget(QStringLiteral("List1")));
    QVERIFY(view);
    QCOMPARE(view->model()->rowCount(), 5);
    QCOMPARE(view->model()->index(2, 0).data().toString(),
             QStringLiteral("     2.........F") + QString(111, QLatin1Char('.')));

    // A search selects the row on screen.
    win->action(QStringLiteral("mnuBP14"))->trigger();
    // "F" is a 15 and shows no 14: nothing found, nothing selected.
    QCOMPARE(view->selectionModel()->selectedRows().size(), 0);
    auto* text = qobject_cast<QLineEdit*>(win->widget(QStringLiteral("Text1")));
    QVERIFY(text);
    text->setText(QStringLiteral("F"));
    emit text->textEdited(text->text());
    QTest::mouseClick(win->widget(QStringLiteral("Command1")), Qt::LeftButton);
    QCOMPARE(view->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(view->selectionModel()->selectedRows()[0].row(), 2);
    QCOMPARE(text->text(), QStringLiteral("F  Líneas= 2"));

    // A double click selects every line, and the copy puts them on the clipboard.
    const QRect first = view->visualRect(view->model()->index(1, 0));
    // As the mouse gives it: a click, then the second press as a double click, and its release.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, first.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, first.center());
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, first.center());
    QCOMPARE(view->selectionModel()->selectedRows().size(), 5);
    win->action(QStringLiteral("mnuCopiarP"))->trigger();
    auto& v = dynamic_cast<Visualizamv&>(*w.childWindows.at(QStringLiteral("Visualizamv")));
    QCOMPARE(loaded.desk.clipboard.count(QStringLiteral("\r\n")), 4);  // the legend stays out
    QVERIFY(loaded.desk.clipboard.startsWith(v.List1.item(0)));

    // What the user selects with the mouse is what the form prints.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(3, 0)).center());
    QCOMPARE(v.List1.selectedItems(), std::vector<qint64>{3});
    win->action(QStringLiteral("mnuISel"))->trigger();
    QCOMPARE(loaded.printer.documents.size(), 1);
    QCOMPARE(loaded.printer.documents[0].pages.value(0).value(1),
             QStringLiteral("3") + QString(58, QLatin1Char('.')) + QString(63, QLatin1Char(' ')));
    win->close();
    QVERIFY(!v.isLoaded());
}

void TestGuiAnalysisWindows::notepadStartsTheEditor_data() {
    QTest::addColumn<int>("status");  // how the desktop's opener ends
    QTest::addColumn<int>("kind");    // the failure told; -1 for none
    QTest::newRow("opened") << 0 << -1;
    QTest::newRow("no editor for the file") << 3 << int(platform::EditorFailure::NoEditor);
    QTest::newRow("its editor failed") << 4 << int(platform::EditorFailure::EditorFailed);
    QTest::newRow("another status") << 1 << int(platform::EditorFailure::Other);
}

void TestGuiAnalysisWindows::notepadStartsTheEditor() {
    QFETCH(int, status);
    QFETCH(int, kind);
    // A stand-in for the desktop's opener, first on the path, records what it
    // was asked to open and ends as the row says.
    QTemporaryDir bin;
    const QString record = bin.filePath(QStringLiteral("abierto.txt"));
    const QString script = bin.filePath(QStringLiteral("xdg-open"));
    writeBytes(script, "#!/bin/sh\necho \"$@\" > '" + record.toUtf8() + "'\nexit " +
                           QByteArray::number(status) + "\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.path().toUtf8() + ":" + path);

    QTemporaryDir data;
    const QString file = data.filePath(QStringLiteral("blocdenotas.txt"));
    writeBytes(file, "notas");
    gui::QtDesktop desk;
    QList<platform::EditorFailure> told;
    const bool started =
        desk.openTextEditor(file, [&told](const platform::EditorFailure& why) { told << why; });
    qputenv("PATH", path);
    QVERIFY(started);
    QTRY_VERIFY(QFile::exists(record));
    QTRY_VERIFY(readBytes(record).contains(QFileInfo(file).fileName().toUtf8()));
    if (kind < 0) {
        QTest::qWait(300);  // time to tell what it should not
        QVERIFY(told.isEmpty());
        return;
    }
    QTRY_COMPARE(told.size(), 1);
    QCOMPARE(int(told[0].kind), kind);
    QCOMPARE(told[0].code, status);
}

QTEST_MAIN(TestGuiAnalysisWindows)
#include "test_gui_analysis_windows.moc"
