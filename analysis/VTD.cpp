#include "analysis/VTD.h"

#include <cmath>

#include "main/V1ravudS.h"

namespace mv {

namespace {

// The lists stand at the pitch of the numbers of Label17: in its proportional
// font a number and its blanks take 1.39 em, 575 twips at 20 points.
constexpr int kListLeft = 165;  // where List24(0) stands
constexpr int kListPitch = 575;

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
    add(Label17, QStringLiteral("Label17")).rect = {165, 600, 9600, 420};
    Label17.fontName = QStringLiteral("Arial");
    Label17.fontSize = 20;
    Label17.caption = QStringLiteral(" 0   1   2   3   4   5   6   7   8   9 10 11 12 13 14 15");
    add(Label52, QStringLiteral("Label52")).rect = {0, 1080, 160, 3800};
    Label52.caption = QStringLiteral("      D  O  B  L  E  S");
    for (int t = 0; t <= 15; ++t)
        add(List24(t), QStringLiteral("List24(%1)").arg(t)).rect = {kListLeft + kListPitch * t,
                                                                    1080, kListPitch - 15, 3900};
    for (int t = 0; t <= 15; ++t) List24(t).fontSize = 6;  // seven digits fit the pitch
    List24(15).rect.width = 900;                           // 3^15 has eight digits
    // Each number over its list, whatever the widths of the font's blanks.
    for (int t = 0; t <= 15; ++t)
        Label17.columnCentres << List24(t).rect.left - kListLeft + List24(t).rect.width / 2;
    add(List1, QStringLiteral("List1")).rect = {9900, 1080, 3700, 1100};
    List1.backColor = rgb(0, 0, 255);
    List1.foreColor = colors::white;
    List1.items = {QStringLiteral("DESARROLLOS  PUROS"), QStringLiteral("R-13   4-TRIPLES"),
                   QStringLiteral("R-13   3 Dobles + 3 Triples"),
                   QStringLiteral("R-13   7 DOBLES")};
    add(Label1, QStringLiteral("Label1")).rect = {9900, 2280, 3700, 255};
    Label1.caption = QStringLiteral("Pulse la Opción deseada!!");
    Label1.visible = false;
    add(Command2, QStringLiteral("Command2")).rect = {9900, 2640, 1500, 375};
    Command2.caption = QStringLiteral("Imprimir");
    add(Label2, QStringLiteral("Label2")).rect = {120, 5100, 13400, 2700};
    Label2.visible = false;

    on(Event::Load, [this] { Form_Load(); });
    on(Event::Unload, [this](int& cancel) { Form_Unload(cancel); });
    on(List1, Event::Click, [this] { List1_Click(); });
    on(Command2, Event::Click, [this] { Command2_Click(); });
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
        int label52, label17;                      // lefts of the headings
    };
    static const Type types[] = {
        {"    Apuestas de Des. Puros  de las distintas Variantes (100% al 15)        T R I P L E "
         "S ",
         -1, -2, -1, -2, 0, 15, -1, 0, 15, 0, 165},
        {"   Nº DE APUESTAS DE DES. REDUCIDOS. (TIPO: 4 TRIPLES 11.1% al 14)           T R I P L E "
         "S  ",
         0, 3, -1, -2, 9, 15, -1, 4, 15, 2375, 2505},
        {"  Nº DE APUESTAS DES. REDUCIDOS. (TIPO: 3 DOBLES + 3 TRIPLES 11.1% al 14)        TRIPLES",
         0, 2, 13, 15, 9, 12, 3, 3, 12, 1695, 1860},
        {"     Nº DE APUESTAS DE DES. REDUCIDOS. (TIPO: 7 DOBLES  12.5% al 14)        T R I P L E "
         "S  ",
         9, 15, -1, -2, 0, 3, -1, 0, 8, 0, 165},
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
    Label52.rect.left = ty.label52;
    Label17.rect.left = ty.label17;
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
