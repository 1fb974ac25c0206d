// The status-line help of the main window: what the mouse moves over explains
// itself in Label2.
#include "main/V1ravudS.h"
#include "main/hover.h"

namespace mv {

namespace {
// Marks a condition check started by a hover, for as long as it runs.
struct Checking {
    bool& flag;
    explicit Checking(bool& f) : flag(f) { flag = true; }
    ~Checking() { flag = false; }
};
}  // namespace

void V1ravudS::showHover(const std::optional<QString>& text) {
    if (hoverChecking_ || !text) return;
    Label2.caption = *text;
}

void V1ravudS::hoverOver(const Control& c) {
    showHover(hover::text(c.name));
}

void V1ravudS::checkThenHover(const Control& c) {
    // A move that comes while the check shows one of its boxes does nothing.
    if (hoverChecking_) return;
    {
        Checking running(hoverChecking_);
        lee50(0);
    }
    hoverOver(c);
}

void V1ravudS::tabla_MouseMove() {
    showHover(hover::tabla(tabla.row, tabla.col));
}

void V1ravudS::Text4_MouseMove(int index) {
    showHover(hover::Text4(index));
}

void V1ravudS::Text8_MouseMove(int index) {
    showHover(hover::Text8(index));
}

void V1ravudS::List23_MouseMove(int index) {
    showHover(hover::List23(index));
}

// The reductions and the runs lists page through their help, a page a move.
void V1ravudS::List10_MouseMove() {
    showHover(hover::nextPage(QStringLiteral("List10"), paginaAyuda));
}

void V1ravudS::List12_MouseMove() {
    showHover(hover::nextPage(QStringLiteral("List12"), paginaAyuda));
}

void V1ravudS::Text10_MouseMove(int index) {
    showHover(hover::Text10(index));
}

void V1ravudS::List20_MouseMove(int /*index*/) {
    if (hoverChecking_) return;
    showHover(hover::nextPage(QStringLiteral("List20"), paginaAyuda));
}

void V1ravudS::List21_MouseMove(int index) {
    if (hoverChecking_) return;
    enLista1 = index == 1;
    showHover(hover::text(QStringLiteral("List21")));
}

}  // namespace mv
