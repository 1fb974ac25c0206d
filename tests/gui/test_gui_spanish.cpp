// The program on a machine whose locale is not Spanish: started under the C
// locale and set up as the program sets itself up, it prints and shows Spanish
// dates, decimal commas and thousands points, its file dialogs list Spanish
// dates and sizes, and no title a window manager shows names the program twice.
#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#include "gui/formwindow.h"
#include "gui/qtapplication.h"
#include "gui/qtdesktop.h"
#include "model/kinds.h"
#include "output/EDITaD234.h"
#include "output/ad243.h"
#include "platform/testing/scripted_desktop.h"
#include "platform/testing/text_printer.h"
#include "program/mainform.h"
#include "tests/output/ad243_fixtures.h"
#include "tests/support.h"

using namespace mv;
using namespace mv::testing;

namespace {

const QDateTime kNow(QDate(2026, 12, 13), QTime(9, 5));

// A main window in a folder of its own with a fixed clock, its prices, and the
// AD243 file of a 48-bet development (24 euros, 3,993 pesetas) in the folder.
struct Window {
    QTemporaryDir tmp;
    platform::ScriptedDesktop desk;
    platform::TextPrinter printer;
    MainForm form{desk, printer, tmp.path(), [] { return kNow; }};

    Window() {
        form.load();
        form.cd1.FileName = tmp.filePath(QStringLiteral("J01.VAC"));
        form.archivos();
        const char* prices[] = {"0.5", "500000", "60000", "900", "120", "9", "5"};
        for (int k = 0; k <= 6; ++k) form.cfglo.Text1(k).text = QString::fromLatin1(prices[k]);
        form.Text11.text = QStringLiteral("09");
        const QString pure = form.dire + kPureFileName;
        writeBytes(pure, developmentOf(fxbColumns()));
        QVERIFY(generateAd243(pure, QStringLiteral("1  "),
                              {QStringLiteral("09"), QStringLiteral("121002"), QStringLiteral("12"),
                               QStringLiteral("34567")},
                              form.dire + QStringLiteral("ordenado.qub"),
                              form.dire + QStringLiteral("ad243"))
                    .written());
    }

    QStringList printed() const {
        QStringList lines;
        for (const auto& document : printer.documents)
            for (const auto& page : document.pages) lines += page;
        return lines + printer.currentLines();
    }
};

// The title a window manager shows for `title`: Qt adds the application's
// display name, when one was set, to a title that does not end with it, and
// shows the application's name for an empty one.
QString titleShown(const QString& title) {
    const QString display = QGuiApplication::applicationDisplayName();
    const bool displayNameSet = display != QCoreApplication::applicationName();
    if (displayNameSet && !title.endsWith(display))
        return title.isEmpty() ? display : title + QStringLiteral(" — ") + display;
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

// The title of the message box `show` puts up, read as it stands and closed.
QString boxTitle(const std::function<void()>& show) {
    QString title;
    QTimer::singleShot(0, [&title] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        title = box->windowTitle();
        box->buttons().first()->click();
    });
    show();
    return title;
}

}  // namespace

class TestGuiSpanish : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void combinationSheetOnPaper();
    void ad243Window();
    void fileDialogListsSpanishDatesAndSizes();
    void titlesNameTheProgramOnce_data();
    void titlesNameTheProgramOnce();
};

void TestGuiSpanish::initTestCase() {
    // What a machine that is not Spanish gives the program before its set-up.
    QVERIFY2(QLocale::system().language() != QLocale::Spanish,
             qPrintable(QLocale::system().name()));
}

void TestGuiSpanish::combinationSheetOnPaper() {
    Window w;
    QVERIFY(click(w.form, QStringLiteral("Command68")));  // the AD243 window reads its file
    QVERIFY(click(w.form, QStringLiteral("mnuICombina")));
    QVERIFY2(w.desk.messages.isEmpty(), qPrintable(w.desk.messageTexts().join('|')));
    const QStringList lines = w.printed();
    QVERIFY(!lines.isEmpty());
    const auto lineWith = [&lines](const QString& part) {
        for (const QString& l : lines)
            if (l.contains(part)) return l;
        return QString();
    };
    QVERIFY2(lineWith(QStringLiteral("Hora:")).endsWith(QStringLiteral("Hora:9:05")),
             qPrintable(lineWith(QStringLiteral("Hora:"))));
    QVERIFY2(!lineWith(QStringLiteral("13/12/26       | 5|")).isEmpty(),
             qPrintable(lines.join('\n')));
    QVERIFY2(lineWith(QStringLiteral("Ap/Bo=")).endsWith(QStringLiteral("| 24,00€/3.993 Pt")),
             qPrintable(lineWith(QStringLiteral("Ap/Bo="))));
}

void TestGuiSpanish::ad243Window() {
    Window w;
    writeBytes(w.form.archIdenticos, developmentOf(fxbColumns()));
    QVERIFY(click(w.form, QStringLiteral("Command68")));
    EDITaD234& v = w.form.EDITaD234;
    v.List9(1).listIndex = 1;  // the development of identical columns
    QVERIFY(click(v, QStringLiteral("List9(1)")));
    QCOMPARE(v.Text14.text, QStringLiteral(" 48/ 24,00 Eu"));
    QCOMPARE(w.form.tabla3.text(1, 0), QStringLiteral(" 6 bol +  0 Apu. 24,00 E/3.993 Pt"));
}

void TestGuiSpanish::fileDialogListsSpanishDatesAndSizes() {
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("J01.VAC"));
    writeBytes(path, QByteArray(1234, 'x'));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(kNow, QFileDevice::FileModificationTime));
    file.close();

    QStringList shown, cutHeadings;
    QTimer::singleShot(0, [&shown, &cutHeadings] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        auto* list = dialog->findChild<QTreeView*>();
        QModelIndex row;
        const bool listed = QTest::qWaitFor([&] {
            const QAbstractItemModel* m = list->model();
            for (int r = 0; r < m->rowCount(list->rootIndex()); ++r) {
                const QModelIndex i = m->index(r, 0, list->rootIndex());
                if (i.data().toString() == QLatin1String("J01.VAC")) row = i;
            }
            return row.isValid();
        });
        if (listed)
            for (int c = 0; c < list->model()->columnCount(row.parent()); ++c)
                shown << row.siblingAtColumn(c).data().toString();
        // Every heading of the list whole in its column, every column in view.
        QHeaderView* header = list->header();
        for (int c = 0; c < header->count(); ++c) {
            const QString title = list->model()->headerData(c, Qt::Horizontal).toString();
            if (header->sectionSize(c) < header->fontMetrics().horizontalAdvance(title) + 8 ||
                header->sectionViewportPosition(c) + header->sectionSize(c) >
                    header->viewport()->width())
                cutHeadings << title;
        }
        dialog->reject();
    });
    gui::QtDesktop desktop;
    platform::FileRequest request;
    request.dialogTitle = QStringLiteral(" Abrir Combinación");
    request.filter = QStringLiteral("Combinaciones|*.VAC");
    request.initDir = tmp.path();
    QVERIFY(!desktop.chooseOpenFile(request));
    QCOMPARE(shown.size(), 4);
    QCOMPARE(shown[1], QStringLiteral("1,21 KiB"));
    QCOMPARE(shown[3], QStringLiteral("13/12/26 9:05"));
    QVERIFY2(cutHeadings.isEmpty(), qPrintable(cutHeadings.join(QLatin1Char(','))));
}

void TestGuiSpanish::titlesNameTheProgramOnce_data() {
    QTest::addColumn<QString>("window");
    QTest::newRow("main window") << "V1ravudS";
    // Message boxes the program titles with its name, some with trailing blanks.
    QTest::newRow("box without a title") << "";
    QTest::newRow("sheet's box") << "Morvalen 1X2 ";
    QTest::newRow("reduction's box") << "Morvalen 1X2  ";
    QTest::newRow("leaving") << "Salir de Morvalen 1X2";
}

void TestGuiSpanish::titlesNameTheProgramOnce() {
    QFETCH(QString, window);
    Window w;
    QString title;
    if (window == QLatin1String("V1ravudS")) {
        gui::FormWindow shown(w.form);
        shown.refresh();
        title = shown.windowTitle();
    } else {
        gui::QtDesktop desktop;
        title = boxTitle([&] {
            desktop.message(QStringLiteral("texto"), window, platform::Icon::None,
                            platform::Buttons::Ok);
        });
    }
    const QString shown = titleShown(title);
    QVERIFY2(shown.count(QStringLiteral("morvalen"), Qt::CaseInsensitive) == 1, qPrintable(shown));
}

// Started as on a machine whose locale is C, then set up as the program is.
int main(int argc, char* argv[]) {
    qputenv("LC_ALL", "C");
    qputenv("LANG", "C");
    QApplication app(argc, argv);
    gui::setUpApplication(app);
    TestGuiSpanish test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_gui_spanish.moc"
