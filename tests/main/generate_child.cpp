// A copy of the program that develops one combination in a data folder and says
// "bloque" on every repaint of its progress, slowly enough for a test to end it
// mid-run. Arguments: the data folder, the number of triples, and optionally
// the file call at which the copy is killed (0: none; progress then goes at full
// speed), and "red13" to reduce the developed combination to 13 on its first
// four matches instead of developing it. It prints every message it was shown, and ends with the
// program's own status when it could not start on the folder, 1 when the run showed a message.
#include <QCoreApplication>
#include <QThread>
#include <cstdio>

#include "base/file_calls.h"
#include "filters/red13_form.h"
#include "main/data_folder.h"
#include "platform/testing/scripted_desktop.h"
#include "platform/testing/text_printer.h"
#include "program/mainform.h"
#include "tests/main/child_combination.h"

namespace {
struct TellingDesktop : mv::platform::ScriptedDesktop {
    bool slow = true;
    void repaint() override {
        ScriptedDesktop::repaint();
        if (!slow) return;
        std::printf("bloque\n");
        std::fflush(stdout);
        QThread::msleep(20);
    }
};

void tell(const TellingDesktop& desk) {
    for (const QString& m : desk.messageTexts()) std::printf("mensaje %s\n", qPrintable(m));
    std::fflush(stdout);
}
}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc < 3) return 2;
    TellingDesktop desk;
    if (argc > 3) {
        const qint64 killAt = QByteArray(argv[3]).toLongLong();
        desk.slow = killAt == 0;
        mv::setKillAtFileCallForTesting(killAt);
    }
    mv::platform::TextPrinter printer;
    mv::MainForm form(desk, printer, QString::fromLocal8Bit(argv[1]));
    form.load();
    if (form.programEnded) {
        tell(desk);
        return form.startRefusedStatus;
    }
    mv::testing::setChildCombination(form, std::atoi(argv[2]));
    if (argc > 4 && QByteArray(argv[4]) == "red13") {
        for (int k = 1; k <= 4; ++k) form.filasMarcadas13[k] = k;
        form.marcadas13 = 4;
        form.modoRed13 = true;
        mv::List20_Click(form, 0);
    } else {
        form.Command1_Click();
    }
    tell(desk);
    return desk.messages.isEmpty() ? 0 : 1;
}
