#include "analysis/VTD.h"

#include <cmath>

#include "main/V1ravudS.h"

namespace mv {

namespace {

// Each list is as wide as its largest number (that of a pure development,
// 3^t * 2^(15 - t)) in the window's own font, so that every count reads whole:
// five digits for up to two triples, six up to eight, seven up to fourteen and
// eight for fifteen.
constexpr int kListLeft = 165;  // where List24(0) stands
constexpr int kListGap = 15;
constexpr int kListWidths[16] = {660, 660, 660, 750, 750, 750, 750, 750,
                                 750, 840, 840, 840, 840, 840, 840, 930};
// Sixteen rows, those of List24(0), in the lists' height.
constexpr int kRowHeight = 240;

int listLeft(int t) {
    int left = kListLeft;
    for (int i = 0; i < t; ++i) left += kListWidths[i] + kListGap;
    return left;
}

// The bets of type `type` for t triples and d doubles; "0" where the
// reduction needs more doubles than there are.
QString bets(int type, int t, int d) {
    double v = 0;
    switch (type) {
        case 1:
            v = t == 0 && d == 0 ? 0 : std::pow(3.0, t) * std::pow(2.0, d);
            break;
        case 2:
            v = std::pow(3.0, t - 2) * std::pow(2.0, d);
            break;
        case 3:
            v = d < 3 ? 0 : 24 * std::pow(3.0, t - 3) * std::pow(2.0, d - 3);
            break;
        case 4:
            v = d < 7 ? 0 : 16 * std::pow(3.0, t) * std::pow(2.0, d - 7);
            break;
    }
    return QString::number(qint64(std::llround(v)));
}

}  // namespace

VTD::VTD(V1ravudS& main) : main_(main) {
    name = QStringLiteral("VTD");
    caption = QStringLiteral(
        "    MORVALEN:   Nº DE APUESTAS.  DESARROLLOS  DE  DIFERENTES   COMBINACIONES");
    rect = Rect{300, 600, 13800, 8400};
    add(Label4, QStringLiteral("Label4")).rect = {120, 60, 13400, 255};
    add(Label3, QStringLiteral("Label3")).rect = {120, 360, 13400, 255};
    Label3.fontBold = true;
    add(Label17, QStringLiteral("Label17")).rect = {kListLeft, 600, listLeft(16) - kListLeft, 420};
    Label17.fontName = QStringLiteral("Arial");
    Label17.fontSize = 20;
    Label17.caption = QStringLiteral(" 0   1   2   3   4   5   6   7   8   9 10 11 12 13 14 15");
    add(Label52, QStringLiteral("Label52")).rect = {0, 1080, 160, 3800};
    Label52.caption = QStringLiteral("      D  O  B  L  E  S");
    for (int t = 0; t <= 15; ++t) {
        add(List24(t), QStringLiteral("List24(%1)").arg(t)).rect = {listLeft(t), 1080,
                                                                    kListWidths[t], 3900};
        List24(t).rowHeight = kRowHeight;
    }
    headOver(0);
    // The choice of table under the lists, beside the explanation.
    add(List1, QStringLiteral("List1")).rect = {9600, 5100, 3700, 1100};
    List1.backColor = rgb(0, 0, 255);
    List1.foreColor = colors::white;
    List1.items = {QStringLiteral("DESARROLLOS  PUROS"), QStringLiteral("R-13   4-TRIPLES"),
                   QStringLiteral("R-13   3 Dobles + 3 Triples"),
                   QStringLiteral("R-13   7 DOBLES")};
    add(Label1, QStringLiteral("Label1")).rect = {9600, 6300, 3700, 255};
    Label1.caption = QStringLiteral("Pulse la Opción deseada!!");
    Label1.visible = false;
    add(Command2, QStringLiteral("Command2")).rect = {9600, 6660, 1500, 375};
    Command2.caption = QStringLiteral("Imprimir");
    add(Label2, QStringLiteral("Label2")).rect = {120, 5100, 9300, 2700};
    Label2.visible = false;

    on(Event::Load, [this] { Form_Load(); });
    on(Event::Unload, [this](int& cancel) { Form_Unload(cancel); });
    on(List1, Event::Click, [this] { List1_Click(); });
    on(Command2, Event::Click, [this] { Command2_Click(); });
}

void VTD::headOver(int first) {
    // "D O B L E S" just left of that list, the numbers from 0 on over it and
    // the lists after it, each centred over its list.
    Label52.rect.left = listLeft(first) - kListLeft;
    Label17.rect.left = listLeft(first);
    Label17.rect.width = listLeft(16) - listLeft(first);
    Label17.columnCentres.clear();
    for (int t = first; t <= 15; ++t)
        Label17.columnCentres << listLeft(t) - listLeft(first) + kListWidths[t] / 2;
}

void VTD::Form_Load() {
    accion(1);
}

void VTD::abre() {
    load();
    eleg = 1;
    for (int t = 0; t <= 15; ++t) List24(t).visible = true;
    accion(1);
    show(main_, true);
}

void VTD::List1_Click() {
    if (List1.listIndex < 0) return;
    eleg = List1.listIndex + 1;
    accion(eleg);
}

void VTD::Command2_Click() {
    main_.printGuarded([this] { main_.Printer.printForm(name); });
}

void VTD::Form_Unload(int& /*Cancel*/) {}

void VTD::accion(int type) {
    Label4.caption = QStringLiteral("  Morvalen 1X2: apuestas por triples y dobles.     ") +
                     main_.now().date().toString(QStringLiteral("dd/MM/yyyy"));
    struct Type {
        const char* title;
        int hideFrom, hideTo, hideFrom2, hideTo2;  // lists cleared and hidden
        int showFrom, showTo, showOne;             // lists shown
        int fillFrom, fillTo;                      // lists filled
        int headed;                                // the list the headings start at
    };
    static const Type types[] = {
        {"    Apuestas de Des. Puros  de las distintas Variantes (100% al 15)        T R I P L E "
         "S ",
         -1, -2, -1, -2, 0, 15, -1, 0, 15, 0},
        {"   Nº DE APUESTAS DE DES. REDUCIDOS. (TIPO: 4 TRIPLES 11.1% al 14)           T R I P L E "
         "S  ",
         0, 3, -1, -2, 9, 15, -1, 4, 15, 4},
        {"  Nº DE APUESTAS DES. REDUCIDOS. (TIPO: 3 DOBLES + 3 TRIPLES 11.1% al 14)        TRIPLES",
         0, 2, 13, 15, 9, 12, 3, 3, 12, 3},
        {"     Nº DE APUESTAS DE DES. REDUCIDOS. (TIPO: 7 DOBLES  12.5% al 14)        T R I P L E "
         "S  ",
         9, 15, -1, -2, 0, 3, -1, 0, 8, 0},
    };
    if (type < 1 || type > 4) return;
    const Type& ty = types[type - 1];
    Label3.caption = QString::fromUtf8(ty.title);
    if (type == 1)
        for (int t = 0; t <= 15; ++t) List24(t).clear();
    for (int t = ty.hideFrom; t <= ty.hideTo; ++t) {
        List24(t).clear();
        List24(t).visible = false;
    }
    for (int t = ty.hideFrom2; t <= ty.hideTo2; ++t) {
        List24(t).clear();
        List24(t).visible = false;
    }
    for (int t = ty.showFrom; t <= ty.showTo; ++t) List24(t).visible = true;
    if (ty.showOne >= 0) List24(ty.showOne).visible = true;
    headOver(ty.headed);
    for (int t = ty.fillFrom; t <= ty.fillTo; ++t) {
        List24(t).clear();
        for (int d = 0; d <= 15 - t; ++d) List24(t).addItem(bets(type, t, d));
    }
    Label1.visible = true;
    Label2.visible = true;
    const QString br = QStringLiteral("\r\n");
    Label2.caption =
        QStringLiteral(
            "     Tabla que muestra las apuestas para cada combinación de triples y "
            "dobles. ") +
        br +
        QStringLiteral(
            "     Da una idea clara del nº de apuestas que procesa la combinación a "
            "estudio. ") +
        br +
        QStringLiteral(
            "     La misma, permite preveer la variación de apuestas al modificar la "
            "Col. General") +
        br + QStringLiteral("     ó Tipos de Reducción.") + br +
        QStringLiteral("     Elija la opción que desee en la lista de color azul.") + br + br +
        QStringLiteral("                                      SALIR PULSANDO EL -ASPA- (X) ") + br;
}

}  // namespace mv
