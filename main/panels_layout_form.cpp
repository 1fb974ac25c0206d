// The analysis panels of the main window: percentages and group counts on
// Frame13, base-column counts on Frame12. They are laid out last, so that an
// open panel stands over the scrutiny controls it covers.
#include "forms/palette.h"
#include "main/V1ravudS.h"

namespace mv {

namespace {
const QString kLucida = QStringLiteral("Lucida Console");
// The shared background colour of both panels and their labels.
constexpr Color kPanelBack = rgb(227, 201, 176);
}  // namespace

// Builds both panels and leaves them hidden. Frame13 holds the percentages table and, over it, the
// group counts of Frame10. Frame12 holds the base-column counts.
void V1ravudS::layoutAnalysisPanels() {
    // ---- Percentages and group counts ----
    add(Frame13, QStringLiteral("Frame13")).rect = {kCountsPanelLeft, 960, 4590, 5610};
    Frame13.backColor = kPanelBack;
    Frame13.visible = false;
    for (int side = 0; side < 2; ++side) {
        // Row 0 is at top 150 and row 1 at top 450, the same tops as Command4 and Command40 beside
        // them.
        const int top = 150 + 300 * side;
        add(Text44(side), QStringLiteral("Text44(%1)").arg(side), Frame13).rect = {10, top, 2300,
                                                                                   270};
        add(Text37(side), QStringLiteral("Text37(%1)").arg(side), Frame13).rect = {2320, top, 1000,
                                                                                   270};
        Text44(side).locked = true;
        Text37(side).locked = true;
        Text44(side).fontSize = 7;
    }
    add(Command4, QStringLiteral("Command4"), Frame13).rect = {3330, 150, 1030, 270};
    add(Command40, QStringLiteral("Command40"), Frame13).rect = {3330, 450, 1030, 270};
    Command4.caption = QStringLiteral("Lista");
    Command40.caption = QStringLiteral("Lista");
    add(Label80, QStringLiteral("Label80"), Frame13).rect = {10, 800, 4350, 240};
    Label80.caption = QStringLiteral(" PORCENTAJES  DE CADA SIGNO  ");
    Label80.backColor = kPanelBack;
    Label80.fontBold = true;
    add(tabla4, QStringLiteral("tabla4"), Frame13).rect = {10, 1060, 4350, 3660};
    tabla4.fontName = kLucida;
    tabla4.fontSize = 9;

    // The group counts stand where the percentages do.
    add(Frame10, QStringLiteral("Frame10"), Frame13).rect = {10, 760, 4350, 3960};
    Frame10.caption = QStringLiteral("    APUESTAS POR LIMITE DE CADA GRUPO");
    Frame10.backColor = kPanelBack;
    add(Label81, QStringLiteral("Label81"), Frame10).rect = {30, 240, 4300, 200};
    Label81.caption = QStringLiteral("  Lm.-V-     -X-     -2-      -V-    -X-     -2- ");
    Label81.backColor = kPanelBack;
    // The counts 0 to F, one beside each row of the lists.
    add(Label57, QStringLiteral("Label57"), Frame10).rect = {130, 450, 170, 16 * kListRowStep + 30};
    Label57.rowStep = kListRowStep;
    Label57.transparent = true;
    Label57.caption = QStringLiteral("0 1 2 3 4 5 6 7 8 9 A B C D E F");
    Label57.backColor = kPanelBack;
    // "Lm." over the counts, each "-V-", "-X-", "-2-" over its list.
    Label81.columnCentres = {500};
    for (int i = 0; i <= 5; ++i) {
        // List 0 starts at 340 and list 2 at 1660. List 3 gets an extra 60, starting at 2380,
        // which opens a gap between the two groups of three.
        const int left = 340 + 660 * i + (i >= 3 ? 60 : 0);
        add(List2(i), QStringLiteral("List2(%1)").arg(i), Frame10).rect = {left, 450, 640, 3180};
        List2(i).rowHeight = kListRowStep;
        if (i > 0) Label81.columnCentres << left + 320 - 30;
    }
    add(Command71, QStringLiteral("Command71"), Frame10).rect = {3200, 3660, 1100, 270};
    Command71.caption = QStringLiteral("Imprime");
    // Hidden here, so tabla4 shows until the group counts are asked for.
    Frame10.visible = false;

    // These lists start at 4735, just below tabla4's bottom edge of 4720.
    add(List14, QStringLiteral("List14"), Frame13).rect = {10, 4735, 1400, 870};
    List14.items = {QStringLiteral("PURO"), QStringLiteral("GRUPOS"), QStringLiteral("FINAL"),
                    QStringLiteral("RUPTURAS"), QStringLiteral("REDUCIDOS")};
    add(List15, QStringLiteral("List15"), Frame13).rect = {1430, 4735, 1400, 870};
    List15.items = {QStringLiteral("SEGUIDOS"), QStringLiteral("  UNION"),
                    QStringLiteral("IDENTICOS"), QStringLiteral("REDUC.13")};
    add(List17, QStringLiteral("List17"), Frame13).rect = {2850, 4735, 1510, 870};
    List17.items = {QStringLiteral("B A S E"), QStringLiteral("GRUPO 1"), QStringLiteral("GRUPO 2"),
                    QStringLiteral("GRUPO 3")};
    // Hidden, while List14 and List15 are shown with the panel.
    List17.visible = false;
    // Four whole rows of the window's size; the rest scroll.
    for (ListBox* l : {&List14, &List15, &List17}) l->rowHeight = kListRowStep;
    List14.backColor = rgb(0, 255, 255);
    List15.backColor = rgb(0, 255, 255);

    // ---- Base-column counts ----
    // Down to the grids at the window's foot, the kinds under the lists.
    add(Frame12, QStringLiteral("Frame12")).rect = {5550, 960, 6540, 5610};
    Frame12.caption =
        QStringLiteral("       APUESTAS POR LÍMITE DE CADA COLUMNA BASE, PARA CADA ARCHI.");
    Frame12.backColor = kPanelBack;
    Frame12.visible = false;
    add(Label30, QStringLiteral("Label30"), Frame12).rect = {10, 240, 6460, 200};
    Label30.caption = QStringLiteral(
        "Nº C1      C2     C3       C4       C5  Nº C1      C2     C3       C4       C5");
    Label30.backColor = kPanelBack;
    // Each list holds a count of five digits at the window's size; a larger
    // one narrows, and is whole in its tip beyond that.
    constexpr int labelWidth = 150, listWidth = 610, sideWidth = labelWidth + 5 * listWidth;
    for (int side = 0; side < 2; ++side) {
        const int left = 60 + sideWidth * side;
        add(Label64(side), QStringLiteral("Label64(%1)").arg(side), Frame12).rect = {
            left, 450, labelWidth - 10, 3180};
        Label64(side).caption = QStringLiteral("0 1 2 3 4 5 6 7 8 9 A B C D E F");
        Label64(side).backColor = kPanelBack;
        Label64(side).rowStep = kListRowStep;
        // The label's centre comes first in each side's list of centres. For side 0 that is 60 +
        // 70 − 10 = 120.
        Label30.columnCentres << left + (labelWidth - 10) / 2 - 10;
        for (int c = 1; c <= 5; ++c) {
            // Side 0 uses List5(1) to List5(5) and side 1 uses List5(6) to List5(10).
            ListBox& l = List5(5 * side + c);
            // On side 0, column 1 starts at 210 and column 5 at 2650. Each header centre is 295 to
            // the right of its column's left edge.
            const int at = left + labelWidth + listWidth * (c - 1);
            add(l, QStringLiteral("List5(%1)").arg(5 * side + c), Frame12).rect = {
                at, 450, listWidth - 10, 3180};
            l.rowHeight = kListRowStep;
            Label30.columnCentres << at + listWidth / 2 - 10;
        }
        // Text43 spans all five lists of its side, 3040 wide, below their bottom edge of 3630.
        add(Text43(side), QStringLiteral("Text43(%1)").arg(side), Frame12).rect = {
            left + labelWidth, 3700, 5 * listWidth - 10, 270};
        add(Text23(side), QStringLiteral("Text23(%1)").arg(side), Frame12).rect = {
            left + labelWidth, 4000, 1000, 270};
        Text43(side).locked = true;
        Text23(side).locked = true;
        Text43(side).fontSize = 7;
    }
    // The list is six rows tall for its eight entries, so two of them scroll.
    add(List13, QStringLiteral("List13"), Frame12).rect = {230, 4350, 1500, 6 * kListRowStep + 30};
    List13.items = {QStringLiteral("GRUPOS"),   QStringLiteral("FINAL"),
                    QStringLiteral("RUPTURS"),  QStringLiteral("REDUCIDS"),
                    QStringLiteral("SGUIDOS"),  QStringLiteral(" UNION"),
                    QStringLiteral("IDENTICS"), QStringLiteral("REDUC.13")};
    List13.rowHeight = kListRowStep;
    add(Command32, QStringLiteral("Command32"), Frame12).rect = {1800, 4350, 900, 300};
    add(Command51, QStringLiteral("Command51"), Frame12).rect = {2760, 4350, 900, 300};
    Command32.caption = QStringLiteral("Lista");
    Command51.caption = QStringLiteral("Lista");
    add(Command69, QStringLiteral("Command69"), Frame12).rect = {1800, 4750, 1860, 300};
    Command69.caption = QStringLiteral("Imprime");
}

}  // namespace mv
