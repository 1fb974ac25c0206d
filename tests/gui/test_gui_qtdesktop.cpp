// The Qt desktop: message boxes answer by the button pressed or by Escape, and
// the file dialogs' filters become Qt's.
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "gui/qtapplication.h"
#include "gui/qtdesktop.h"

using namespace mv;
using mv::gui::QtDesktop;
using mv::platform::Answer;
using mv::platform::Buttons;

namespace {

// Acts on the message box as soon as it is up: presses the button with the
// given text, or Escape when the text is empty. Reports the buttons it saw.
void whenBoxShows(const QString& press, QStringList* seen) {
    // The zero-delay timer fires only once an event loop runs, which here is the message box's own
    // modal loop, so it must be armed before the blocking message call for the lambda to find the
    // box.
    QTimer::singleShot(0, [press, seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Until the box is the active modal widget, it re-arms itself with the same arguments and
        // looks again on the next pass of the loop.
        if (!box) return whenBoxShows(press, seen);  // not up yet: look again
        // Every button's text is recorded before anything is pressed, so the caller can compare
        // the whole set shown, whatever the answer.
        for (QAbstractButton* b : box->buttons()) seen->append(b->text());
        // An empty text stands for Escape, and the answer then depends on what the box maps Escape
        // to: in the table, Ok alone still gives Ok, YesNo gives No, and the others give Cancel.
        if (press.isEmpty()) {
            QTest::keyClick(box, Qt::Key_Escape);
            return;
        }
        // Each button whose text matches is clicked; when no text matches, nothing is pressed
        // here.
        for (QAbstractButton* b : box->buttons())
            if (b->text() == press) b->click();
    });
}

}  // namespace

// Drives the real Qt desktop's blocking dialogs, closing each one from a timer armed just before
// the call that opens it.
class TestGuiQtDesktop : public QObject {
    Q_OBJECT

  private slots:
    void messageAnswers_data();
    void messageAnswers();
    void nameFilters_data();
    void nameFilters();
    void boxWithoutTitleShowsTheProgramName();
    void detailsBehindTheirButton();
    void linesOfAMessageStayWhole();
    void propertiesSheetOfAFile();
    void qtsOwnDialogsSpeakSpanish();
};

// Each row gives the buttons asked for, the text to press, the Spanish labels the box must show
// and the answer the call must return.
void TestGuiQtDesktop::messageAnswers_data() {
    QTest::addColumn<Buttons>("buttons");
    QTest::addColumn<QString>("press");  // "" for Escape
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<Answer>("answer");
    const QStringList ok{"Aceptar"}, okCancel{"Aceptar", "Cancelar"},
        yesNoCancel{"Sí", "No", "Cancelar"}, yesNo{"Sí", "No"}, retry{"Reintentar", "Cancelar"};
    QTest::newRow("ok") << Buttons::Ok << "Aceptar" << ok << Answer::Ok;
    QTest::newRow("ok, escaped") << Buttons::Ok << "" << ok << Answer::Ok;
    QTest::newRow("ok-cancel, escaped") << Buttons::OkCancel << "" << okCancel << Answer::Cancel;
    QTest::newRow("yes") << Buttons::YesNoCancel << "Sí" << yesNoCancel << Answer::Yes;
    QTest::newRow("no") << Buttons::YesNoCancel << "No" << yesNoCancel << Answer::No;
    QTest::newRow("yes-no-cancel, escaped")
        << Buttons::YesNoCancel << "" << yesNoCancel << Answer::Cancel;
    QTest::newRow("yes-no, escaped") << Buttons::YesNo << "" << yesNo << Answer::No;
    QTest::newRow("retry") << Buttons::RetryCancel << "Reintentar" << retry << Answer::Retry;
    QTest::newRow("retry-cancel, escaped") << Buttons::RetryCancel << "" << retry << Answer::Cancel;
}

// The answer is set up before message is called, because message does not return until the box has
// been closed.
void TestGuiQtDesktop::messageAnswers() {
    QFETCH(Buttons, buttons);
    QFETCH(QString, press);
    QFETCH(QStringList, shown);
    QFETCH(Answer, answer);
    QtDesktop desktop;
    QStringList seen;
    whenBoxShows(press, &seen);
    // The text uses "\r\n" line breaks and a question icon, the same way the program's callers
    // write their messages.
    const Answer got = desktop.message(QStringLiteral("línea 1\r\nlínea 2"),
                                       QStringLiteral("Título"), platform::Icon::Question, buttons);
    // Sorting both lists makes the check ignore the order in which the box lays out its buttons.
    std::sort(seen.begin(), seen.end());
    std::sort(shown.begin(), shown.end());
    QCOMPARE(seen, shown);
    QCOMPARE(got, answer);
}

// A filter is made of description|pattern pairs. Each letter in a pattern becomes a two-case
// class, digits stay as they are, "*.*" becomes "*", patterns split by ";" are joined by spaces,
// and pairs are joined by ";;". For example, "*.QU1" becomes "*.[qQ][uU]1".
void TestGuiQtDesktop::nameFilters_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one pair") << "Temporadas|*.TMV"
                              << "Temporadas (*.[tT][mM][vV])";
    QTest::newRow("two pairs") << "Combinaciones|*.cmb|Todos|*.*"
                               << "Combinaciones (*.[cC][mM][bB]);;Todos (*)";
    QTest::newRow("several patterns") << "Textos|*.txt;*.ans"
                                      << "Textos (*.[tT][xX][tT] *.[aA][nN][sS])";
    QTest::newRow("digits stay") << "Desarrollos|*.QU1"
                                 << "Desarrollos (*.[qQ][uU]1)";
    QTest::newRow("empty") << ""
                           << "";
}

void TestGuiQtDesktop::nameFilters() {
    QFETCH(QString, filter);
    QFETCH(QString, expected);
    QCOMPARE(gui::qtNameFilters(filter), expected);
}

// setUpApplication has to run first, since an empty title shows the program's display name and
// that name is set up there.
void TestGuiQtDesktop::boxWithoutTitleShowsTheProgramName() {
    gui::setUpApplication(*qApp);
    QtDesktop desktop;
    QString title;
    // Capturing by reference works here because message blocks until this lambda has closed the
    // box.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        title = box->windowTitle();
        box->buttons().first()->click();
    });
    desktop.message(QStringLiteral("fallo"), QString(), platform::Icon::None, Buttons::Ok);
    QCOMPARE(title, QStringLiteral("Morvalen 1X2"));
}

// The details must land in the box's detailed text, behind its own button, and must not be joined
// to the main text.
void TestGuiQtDesktop::detailsBehindTheirButton() {
    QtDesktop desktop;
    QString text, details;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        text = box->text();
        details = box->detailedText();
        box->defaultButton()->click();
    });
    const Answer a = desktop.messageWithDetails(QStringLiteral("No hay ningún programa de correo."),
                                                QStringLiteral("line 1\nline 2"), QString(),
                                                platform::Icon::None, Buttons::Ok);
    QCOMPARE(a, Answer::Ok);
    QCOMPARE(text, QStringLiteral("No hay ningún programa de correo."));
    QCOMPARE(details, QStringLiteral("line 1\nline 2"));
}

// Each line must fit the label's width, so a line as long as the program's own introduction lines
// is never wrapped.
void TestGuiQtDesktop::linesOfAMessageStayWhole() {
    // Lines as long as the slip window's introduction sets them.
    const QStringList lines{
        QStringLiteral("       IMPRIME BOLETOS SENCILLOS DE QUINIELAS DE FUTBOL DE ESPAÑA"),
        QStringLiteral(" informatizado por la O.N.L.A.E., o bien archivos de texto (*.TXT) que"),
        QStringLiteral(
            " originales, tablas informativas, estadísticas, comparaciones, escrutinios"),
        QStringLiteral(" corto")};
    QtDesktop desktop;
    // room is the label's usable width, widest is the widest line in the label's font, and height
    // and lineHeight give the number of rows the label takes.
    int room = 0, widest = 0, height = 0, lineHeight = 0;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(label);
        room = label->contentsRect().width();
        for (const QString& line : lines)
            widest = qMax(widest, label->fontMetrics().horizontalAdvance(line));
        height = label->contentsRect().height();
        lineHeight = label->fontMetrics().lineSpacing();
        box->buttons().first()->click();
    });
    desktop.message(lines.join(QStringLiteral("\r\n")), QStringLiteral("Impresión de QUINIELAS!!!"),
                    platform::Icon::Exclamation, Buttons::Ok);
    // With room at least as wide as widest, no line breaks on width, so four lines take fewer than
    // five line heights.
    QVERIFY2(room >= widest, qPrintable(QStringLiteral("%1 < %2").arg(room).arg(widest)));
    // One row of text a line: none broken in two.
    QVERIFY2(height < (lines.size() + 1) * lineHeight,
             qPrintable(QStringLiteral("%1 px for %2 lines").arg(height).arg(lines.size())));

    // A line wider than the screen is broken, in a box the screen holds, with
    // its whole text inside.
    QRect screen, box, text;
    // The second box reads the screen's usable area, the box rectangle and the label rectangle,
    // all before closing it.
    QTimer::singleShot(0, [&] {
        auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(shown);
        auto* label = shown->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(label);
        screen = shown->screen()->availableGeometry();
        box = shown->rect();
        // The label's rectangle is mapped into the box's coordinates, so contains compares both in
        // the same frame.
        text = QRect(label->mapTo(shown, QPoint(0, 0)), label->size());
        shown->buttons().first()->click();
    });
    // Replacing each of 60 spaces with "palabra " gives one line of 480 characters, with no line
    // break and wider than any screen.
    desktop.message(
        QString(60, QLatin1Char(' ')).replace(QLatin1Char(' '), QStringLiteral("palabra ")),
        QString(), platform::Icon::Exclamation, Buttons::Ok);
    // The box stays within the screen's width, and the whole label, and so its wrapped text, lies
    // inside the box.
    QVERIFY2(box.width() <= screen.width(), qPrintable(QString::number(box.width())));
    QVERIFY2(
        box.contains(text),
        qPrintable(
            QStringLiteral("%1 px wide, the text reaches %2").arg(box.width()).arg(text.right())));
}

void TestGuiQtDesktop::propertiesSheetOfAFile() {
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("morvalen"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(1234, 'x'));
    f.close();

    // Six label and value rows: name first, then the folder with native separators, then the size
    // in bytes. The fifth row holds a date that includes the current year, since the file was just
    // written.
    const auto rows = gui::fileProperties(path);
    QCOMPARE(rows.size(), 6);
    QCOMPARE(rows[0], qMakePair(QStringLiteral("Nombre:"), QStringLiteral("morvalen")));
    QCOMPARE(rows[1].second, QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
    QCOMPARE(rows[2], qMakePair(QStringLiteral("Tamaño:"), QStringLiteral("1234 bytes")));
    QVERIFY(rows[4].second.contains(QString::number(QDate::currentDate().year())));

    // The sheet comes up with those rows, and goes with Aceptar.
    QtDesktop desktop;
    QStringList shown;
    QString title;
    // The properties sheet is a plain QDialog, not a QMessageBox, so it is found by its labels and
    // closed by the button labelled Aceptar.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        title = dialog->windowTitle();
        for (QLabel* l : dialog->findChildren<QLabel*>()) shown << l->text();
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Aceptar")) b->click();
    });
    // Blocks until the timer lambda has pressed Aceptar.
    desktop.showProperties(path);
    QCOMPARE(title, QStringLiteral("Propiedades de morvalen"));
    QVERIFY(shown.contains(QStringLiteral("1234 bytes")));
    QVERIFY(shown.contains(QStringLiteral("Tamaño:")));

    // A file that is not there: nothing comes up, nothing is reported.
    QVERIFY(gui::fileProperties(tmp.filePath(QStringLiteral("no"))).isEmpty());
    // No timer is armed for this call, so a dialog coming up would block the test here.
    desktop.showProperties(tmp.filePath(QStringLiteral("no")));
}

void TestGuiQtDesktop::qtsOwnDialogsSpeakSpanish() {
    // After setUpApplication, Qt's standard buttons carry Spanish texts; the '&' mnemonic marks
    // are taken out before comparing.
    gui::setUpApplication(*qApp);
    QCOMPARE(QApplication::applicationName(), QStringLiteral("morvalen"));
    QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')),
             QStringLiteral("Cancelar"));
    QCOMPARE(buttons.button(QDialogButtonBox::Save)->text().remove(QLatin1Char('&')),
             QStringLiteral("Guardar"));
    // The file dialog the program draws itself: its labels are not Qt's English.
    QFileDialog dialog;
    // Forces Qt's widget-drawn dialog, so its QLabel children exist and can be read.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.show();
    QStringList texts;
    for (const QLabel* l : dialog.findChildren<QLabel*>()) texts << l->text();
    // All label texts are joined with "|" and searched for Qt's English captions; on failure they
    // are printed in full.
    QVERIFY2(!texts.join(QLatin1Char('|')).contains(QStringLiteral("Look in")),
             qPrintable(texts.join(QLatin1Char('|'))));
    QVERIFY2(!texts.join(QLatin1Char('|')).contains(QStringLiteral("File name")),
             qPrintable(texts.join(QLatin1Char('|'))));
}

QTEST_MAIN(TestGuiQtDesktop)
#include "test_gui_qtdesktop.moc"
