// Where the runs panel's controls stand: over the base columns and the right
// side of the window, hidden until the panel's button opens it.
#include "main/V1ravudS.h"

namespace mv {

void V1ravudS::layoutRunsPanel() {
    add(Frame3, QStringLiteral("Frame3")).rect = {5550, 980, 6440, 4120};

    add(Label68, QStringLiteral("Label68")).rect = {5600, 1030, 4900, 240};
    Label68.caption = QStringLiteral("            SIGNOS SEGUIDOS:   1,  X,  2");
    Label68.fontBold = true;
    // The run lengths beside the ten rows of the lists, one a row; the heads over
    // their columns, the second "Nº" over the gap between the two sides.
    // Each list holds eight digits, the columns of a whole development, at the
    // window's size.
    constexpr int listWidth = 870, gap = 100, listsLeft = 5760;
    add(Label67, QStringLiteral("Label67")).rect = {5560, 1290,
                                                    listsLeft + 6 * listWidth + gap - 5560, 210};
    Label67.caption = QStringLiteral("Nº   1       X        2     Nº   1       X        2");
    add(Label66, QStringLiteral("Label66")).rect = {5600, 1500, 150, 10 * kListRowStep + 30};
    Label66.caption = QStringLiteral("1 2 3 4 5 6 7 8 9 A B C D E");
    Label66.rowStep = kListRowStep;
    Label67.columnCentres = {5675 - 5560};
    for (int i = 0; i <= 5; ++i) {
        const int left = listsLeft + listWidth * i + (i >= 3 ? gap : 0);
        add(List7(i), QStringLiteral("List7(%1)").arg(i)).rect = {left, 1500, listWidth,
                                                                  10 * kListRowStep + 30};
        List7(i).rowHeight = kListRowStep;
        if (i == 3) Label67.columnCentres << listsLeft + 3 * listWidth + gap / 2 - 5560;
        Label67.columnCentres << left + listWidth / 2 - 5560;
    }

    add(List12, QStringLiteral("List12")).rect = {11100, 1030, 870, 1860};
    List12.rowHeight = kListRowStep;
    List12.items = {QStringLiteral("GRUPOS"),  QStringLiteral("FINAL"),
                    QStringLiteral("RUPTRAS"), QStringLiteral("RDUCIDOS"),
                    QStringLiteral(" UNION"),  QStringLiteral("IDNTICOS"),
                    QStringLiteral("RED.13"),  QStringLiteral("SGUIDOS **")};
    add(Command61, QStringLiteral("Command61")).rect = {11100, 2950, 870, 300};
    Command61.caption = QStringLiteral(" Imprimir");

    add(Label70, QStringLiteral("Label70")).rect = {5600, 3580, 3100, 210};
    Label70.caption = QStringLiteral(" 1  X  2");
    Label70.columnCentres = {500, 1540, 2580};  // over the three code boxes
    const int codeLength[3] = {9, 10, 10};
    for (int i = 0; i < 3; ++i) {
        add(Text41(i), QStringLiteral("Text41(%1)").arg(i)).rect = {5600 + 1040 * i, 3800, 1000,
                                                                    285};
        Text41(i).maxLength = codeLength[i];
        Text41(i).backColor = rgb(255, 192, 255);
    }
    add(Label76, QStringLiteral("Label76")).rect = {8760, 3580, 3190, 560};
    Label76.caption = QStringLiteral(
        "Código: Selecciona series con los signos seguidos elegidos. Ej: 34/34/34          **  "
        "Con -LISTA- comprueba el archivo obtenido.");
    Label76.fontSize = 7;

    // One row a side: its boxes, then its buttons.
    add(Label69, QStringLiteral("Label69")).rect = {5600, 4160, 3600, 210};
    Label69.caption = QStringLiteral(" Apuestas       Archivo          Apu. SGDO.");
    Button* lists[2] = {&Command57, &Command58};
    Button* filters[2] = {&Command59, &Command60};
    for (int i = 0; i <= 1; ++i) {
        const int top = 4380 + 320 * i;
        add(Text22(i), QStringLiteral("Text22(%1)").arg(i)).rect = {5600, top, 870, 285};
        add(Text39(i), QStringLiteral("Text39(%1)").arg(i)).rect = {6490, top, 1850, 285};
        add(Text40(i), QStringLiteral("Text40(%1)").arg(i)).rect = {8360, top, 870, 285};
        for (TextBox* t : {&Text22(i), &Text39(i), &Text40(i)}) t->locked = true;
        add(*lists[i], QStringLiteral("Command%1").arg(57 + i)).rect = {9260, top, 760, 285};
        lists[i]->caption = QStringLiteral("Lista");
        add(*filters[i], QStringLiteral("Command%1").arg(59 + i)).rect = {10040, top, 950, 285};
        filters[i]->caption = QStringLiteral("Seguidos");
    }

    for (Control* c : runsPanelControls()) c->visible = false;
}

QList<Control*> V1ravudS::runsPanelControls() {
    return {&Frame3,    &Label68,   &Label67,   &Label66,   &List12,    &Command57, &Command58,
            &Command59, &Command60, &Command61, &Label70,   &Label76,   &Label69,   &Text41(0),
            &Text41(1), &Text41(2), &Text22(0), &Text22(1), &Text39(0), &Text39(1), &Text40(0),
            &Text40(1), &List7(0),  &List7(1),  &List7(2),  &List7(3),  &List7(4),  &List7(5)};
}

}  // namespace mv
