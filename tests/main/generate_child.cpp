// A copy of the program that develops one combination in a data folder and says
// "bloque" on every repaint of its progress, slowly enough for a test to end it
// mid-run. Arguments: the data folder and the number of triples.
#include <QCoreApplication>
#include <QThread>
#include <cstdio>

#include "platform/testing/scripted_desktop.h"
#include "platform/testing/text_printer.h"
#include "program/mainform.h"
#include "tests/main/child_combination.h"

namespace {
struct TellingDesktop : mv::platform::ScriptedDesktop {
    void repaint() override {
        ScriptedDesktop::repaint();
        std::printf("bloque\n");
        std::fflush(stdout);
        QThread::msleep(20);
    }
};
}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc < 3) return 2;
    TellingDesktop desk;
    mv::platform::TextPrinter printer;
    mv::MainForm form(desk, printer, QString::fromLocal8Bit(argv[1]));
    form.load();
    mv::testing::setChildCombination(form, std::atoi(argv[2]));
    form.Command1_Click();
    return desk.messages.isEmpty() ? 0 : 1;
}
