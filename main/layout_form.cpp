// The main window's controls where they stand, and the grid layout of `tablas`.
#include "base/text.h"
#include "forms/palette.h"
#include "main/V1ravudS.h"
#include "model/limit_code.h"

namespace mv {

namespace {
using namespace palette;

const QString kLucida = QStringLiteral("Lucida Console");
const QString kVerdana = QStringLiteral("Verdana");

void paint(Grid& g, int r, int c, Color color) {
    g.setCurrent(r, c);
    g.setCellBackColor(color);
}
}  // namespace

void V1ravudS::layoutControls() {
    caption = QStringLiteral("*** MORVALEN ***") +
              QStringLiteral(
                  "    Desarrollos Quinielísticos, Grupos, Col. Base, Rupturas, "
                  "Simulador de Apuestas,  Reduciones ...        ");
    rect = Rect{30, 10, 12090, 9000};

    // Frames first: they are drawn behind what stands on them.
    // The reductions panel stands over the analysis panels' place, which it
    // hides. Frame16 waits, empty, for its contents.
    add(Frame19, QStringLiteral("Frame19")).rect = {8900, 2760, 3060, 3880};
    Frame19.visible = false;
    add(Frame16, QStringLiteral("Frame16")).rect = {0, 0, 15, 15};
    Frame16.visible = false;
    // The scrutiny panel: the figures of the result column and of the general
    // column, the rejections and the development kinds. The analysis panels hide it.
    add(Frame17, QStringLiteral("Frame17")).rect = {8300, 1060, 3790, 1640};

    // The grids: fonts and sizes are fixed here, positions and widths by `tablas`.
    struct G {
        Grid& g;
        const char* name;
        Rect r;
        const QString& font;
    };
    const G grids[] = {
        {tablae, "tablae", {10, 1080, 1880, 4110}, kLucida},
        {tabla, "tabla", {1900, 1080, 2980, 4110}, kLucida},
        {tab15, "tab15", {7530, 1080, 380, 4110}, kLucida},
        {tbla1, "tbla1", {8330, 1170, 440, 1470}, kLucida},
        {tbla2, "tbla2", {10, 6580, 4480, 1470}, kVerdana},
        {tabla3, "tabla3", {4560, 6580, 4280, 1470}, kVerdana},
        {tabla5, "tabla5", {8900, 1080, 2400, 520}, kVerdana},
    };
    for (const G& g : grids) {
        add(g.g, QString::fromLatin1(g.name)).rect = g.r;
        g.g.fontName = g.font;
        g.g.fontSize = 9;
    }
    // The base columns stand on Frame21, which the base-column panel moves over
    // the groups: it comes after them, to stand in front.
    add(Frame21, QStringLiteral("Frame21")).rect = {4890, 960, 2610, 4335};
    add(tablac, QStringLiteral("tablac"), Frame21).rect = {10, 210, 2580, 4110};
    tablac.fontName = kLucida;
    tablac.fontSize = 9;
    tbla1.frame = &Frame17;
    tbla1.rect = {30, 110, 440, 1470};
    tabla5.frame = &Frame17;
    tabla5.rect = {600, 20, 2400, 520};
    tbla2.fontSize = 8;
    tabla3.fontSize = 8;
    tabla5.fontSize = 8;

    // The limit boxes: three under each condition column of `tabla`, one under
    // each base column. They keep the window's sans font, whose narrow face lets
    // a base column's box show a whole code of 7 characters.
    const int tablaLeft[4] = {1900 + 360 + 1, 1900 + 360 + 1 + 700, 1900 + 361 + 700 + 660,
                              1900 + 361 + 700 + 2 * 660};
    for (int g = 0; g < 4; ++g) {
        const int width = g == 0 ? 700 : 660;
        for (int k = 0; k < 3; ++k) {
            TextBox& t = Text4(groupLimitBox(g + 1, k + 1));
            t.rect = {tablaLeft[g], 5250 + k * 300, width, 285};
            t.maxLength = 7;
        }
    }
    // The base columns' boxes stand on Frame6, under the base columns; it
    // moves with them in front of the groups' boxes.
    for (int b = 0; b < 6; ++b) {
        TextBox& t = Text4(baseLimitBox(b + 1));
        t.frame = &Frame6;
        t.rect = {b * 420, 0, 420, 270};
        t.maxLength = 7;
    }
    add(Text4, QStringLiteral("Text4"));
    add(Frame6, QStringLiteral("Frame6")).rect = {4940, 5535, 2520, 270};

    add(Label28, QStringLiteral("Label28")).rect = {10, 5250, 1850, 285};
    Label28.caption = QStringLiteral(" V    X    2   ->");
    // Just right of the last group's limit boxes (they end at 4941), so that
    // the button hides none of them.
    add(Command8, QStringLiteral("Command8")).rect = {4950, 5295, 2400, 240};
    Command8.caption = QStringLiteral("    L  I  M  I  T  E  S      ");
    Label28.visible = false;
    Command8.visible = false;

    // Count boxes, on their frame under the base columns, in the window's sans
    // font and wide enough for the counts of a development of 15 triples
    // ("Ant.=  14348907", "BS:  14348907"); the reduction code keeps the
    // fixed-pitch font.
    add(Frame20, QStringLiteral("Frame20")).rect = {4950, 5805, 3940, 775};
    Text8(0).rect = {15, 5, 1305, 255};
    Text8(1).rect = {1335, 5, 1350, 255};
    Text8(17).rect = {2700, 5, 1230, 255};
    Text8(2).rect = {15, 263, 1305, 255};
    Text8(3).rect = {1335, 263, 1350, 255};
    for (int i : {0, 1, 2, 3, 17}) {
        add(Text8(i), QStringLiteral("Text8(%1)").arg(i), Frame20);
        Text8(i).locked = true;
    }

    add(Text34, QStringLiteral("Text34"), Frame20).rect = {15, 521, 1305, 255};
    add(Text35, QStringLiteral("Text35"), Frame20).rect = {1335, 521, 1350, 255};
    add(Text36, QStringLiteral("Text36"), Frame20).rect = {2700, 521, 1230, 255};
    for (TextBox* t : {&Text34, &Text35, &Text36}) t->locked = true;
    add(Text1, QStringLiteral("Text1")).rect = {7530, 5200, 380, 285};
    Text1.backColor = colors::black;
    add(Label1, QStringLiteral("Label1")).rect = {7950, 1080, 180, 4110};
    Label1.caption = QStringLiteral("E S C R U T I N");
    Label1.fontBold = true;

    add(Label9, QStringLiteral("Label9")).rect = {10, 60, 3000, 285};
    Label9.caption = QStringLiteral(" Temporada: ");
    add(Text11, QStringLiteral("Text11")).rect = {3060, 40, 450, 300};
    Text11.maxLength = 2;
    Text11.text = QStringLiteral("01");
    add(Text25, QStringLiteral("Text25")).rect = {3560, 40, 2600, 300};
    Text25.locked = true;
    add(Label2, QStringLiteral("Label2")).rect = {6240, 40, 5740, 930};
    Label2.fontSize = 7;

    // The clear commands: labels over the areas they clear.
    const struct {
        Label& l;
        const char* name;
        Rect r;
        const char* caption;
    } clears[] = {
        {Label10, "Label10", {10, 420, 1850, 285}, "    J O R N A D A"},
        {Label20, "Label20", {10, 720, 1850, 285}, " Limpia Signos y Límites"},
        {Label43, "Label43", {1900, 420, 3180, 285}, "   B A S E  QUINIELA  MODELO C. Genral "},
        {Label11, "Label11", {1900, 720, 2980, 255}, "  Columnas          G R U P O S  "},
        {Label14, "Label14", {5100, 420, 1120, 510}, " Límites C. General"},
        {Label13, "Label13", {8900, 6650, 3080, 195}, "E1     Escrutinios:     E2   "},
    };
    for (const auto& c : clears) {
        add(c.l, QString::fromLatin1(c.name)).rect = c.r;
        c.l.caption = QString::fromUtf8(c.caption);
    }
    add(Label40, QStringLiteral("Label40"), Frame21).rect = {10, 15, 2580, 190};
    Label40.caption = QStringLiteral("Aciertos Indepndtes    Columnas BASES");

    // Lists.
    add(List23(0), QStringLiteral("List23(0)"), Frame17).rect = {520, 620, 870, 1000};
    add(List23(1), QStringLiteral("List23(1)"), Frame17).rect = {1420, 620, 870, 1000};
    // The kinds and their marks, row beside row: the marks scroll with the
    // kinds, and stand larger, for the player clicks them.
    add(List20(0), QStringLiteral("List20(0)"), Frame17).rect = {2330, 620, 290, 1000};
    add(List20(1), QStringLiteral("List20(1)"), Frame17).rect = {2630, 620, 1140, 1000};
    List20(0).fontSize = 11;
    List20(0).scrollsWith = &List20(1);
    for (int i = 0; i < 2; ++i) List20(i).rowHeight = kListRowStep;
    for (const char* kind : {"Puro", "Grupos", "Final", "Rupturas", "Reducidos", "Seguidos",
                             "Unión", "Idénticos", "Red.-13"})
        List20(1).items.append(QString::fromUtf8(kind));
    add(List21(1), QStringLiteral("List21(1)")).rect = {8900, 6850, 1500, 1200};
    add(List21(2), QStringLiteral("List21(2)")).rect = {10450, 6850, 1530, 1200};
    Label40.fontSize = 7;
    Label13.fontSize = 7;

    // The command buttons.
    const struct {
        Button& b;
        const char* name;
        Rect r;
        const char* caption;
    } buttons[] = {
        {Command1,
         "Command1",
         {1900, 6180, 2600, 360},
         "        D  &E  S  A  R  R  O  L  L  A  R     "},
        {Command2, "Command2", {10, 8100, 1100, 360}, "RED. &13"},
        {Command10, "Command10", {1130, 8100, 1100, 360}, "RED.  &Z"},
        {Command3, "Command3", {2250, 8100, 1100, 360}, "RED. &I"},
        {Command62, "Command62", {3370, 8100, 1100, 360}, "SEG&DS"},
        {Command9, "Command9", {4490, 8100, 1100, 360}, "&RUPTUR"},
        {Command7, "Command7", {5610, 8100, 1100, 360}, "S&UMAS"},
        {Command72, "Command72", {6730, 8100, 1300, 360}, "Porcenta&jes"},
        {Command6, "Command6", {8050, 8100, 1900, 360}, "Apu. Lmts.  &GRUPOS"},
        {Command33, "Command33", {9970, 8100, 2010, 360}, "Apu. Lmts.   C.&B."},
        {Command68, "Command68", {10, 8480, 4460, 360}, " &VISUALIZAR   FILES,   AD243, ... "},
        {Command11, "Command11", {4490, 8480, 1100, 360}, "Tabla"},
        {Command5, "Command5", {5610, 8480, 2420, 360}, "5-Saltos   0   Líneas:"},
    };
    for (const auto& b : buttons) {
        add(b.b, QString::fromLatin1(b.name)).rect = b.r;
        b.b.caption = QString::fromUtf8(b.caption);
    }

    // Two labels that explain, under the mouse, how the program is worked.
    add(Label54, QStringLiteral("Label54")).rect = {8050, 8480, 1900, 360};
    Label54.caption = QStringLiteral(" ¿Cómo se trabaja?");
    add(Label38, QStringLiteral("Label38")).rect = {9970, 8480, 2010, 360};
    Label38.caption = QStringLiteral(" ¿Qué son las Col. Base?");

    // The reductions panel, shown by its buttons: the code, drift and passes,
    // the columns to work on, the kinds to reduce with their results, and the
    // identity counts kept.
    const struct {
        Label& l;
        const char* name;
        Rect r;
        const char* caption;
    } panelLabels[] = {
        // Level with the text of the boxes they name, which stands lower in
        // its box than a caption's at the top of its own.
        {Label62, "Label62", {8940, 2880, 450, 225}, "Código"},
        {Label17, "Label17", {10250, 2880, 400, 225}, "Deriva"},
        {Label18, "Label18", {11030, 2880, 420, 225}, "Repet."},
        {Label16, "Label16", {8940, 3135, 1080, 255}, "  INICIO/ FINAL"},
    };
    for (const auto& c : panelLabels) {
        add(c.l, QString::fromLatin1(c.name)).rect = c.r;
        c.l.caption = QString::fromUtf8(c.caption);
        c.l.fontSize = 7;
    }
    add(Text8(34), QStringLiteral("Text8(34)")).rect = {9390, 2805, 840, 285};
    Text8(34).fontName = kLucida;
    Text8(34).fontSize = 7;
    Text8(34).text = QStringLiteral("0015052");
    add(Text16, QStringLiteral("Text16")).rect = {10650, 2805, 360, 285};
    Text16.text = QStringLiteral("01");
    add(Text19, QStringLiteral("Text19")).rect = {11450, 2805, 360, 285};
    Text19.text = QStringLiteral("01");
    add(Text21, QStringLiteral("Text21")).rect = {10020, 3105, 1710, 285};
    Text21.text = QString(14, QLatin1Char(' ')) + QLatin1Char('/');
    add(List10, QStringLiteral("List10")).rect = {8940, 3420, 1080, 1500};
    List10.items = {QStringLiteral("Grupos"),   QStringLiteral("Final"),
                    QStringLiteral("Rupturas"), QStringLiteral("Reducidos"),
                    QStringLiteral("Seguidos"), QStringLiteral("Unión"),
                    QStringLiteral("Red-13")};
    add(List11, QStringLiteral("List11")).rect = {10050, 3420, 1860, 1500};
    for (int k = 1; k <= 7; ++k)
        add(Text10(k), QStringLiteral("Text10(%1)").arg(k)).rect = {8940, 4950 + 240 * (k - 1),
                                                                    2970, 240};
    for (Control* c : std::initializer_list<Control*>{
             &Text8(34), &Text16, &Text19, &Text21, &List10, &List11, &Text10(1), &Text10(2),
             &Text10(3), &Text10(4), &Text10(5), &Text10(6), &Text10(7)}) {
        c->fontSize = 7;
        c->visible = false;
    }
    for (Label* l : {&Label62, &Label17, &Label18, &Label16}) l->visible = false;
    for (int k = 1; k <= 7; ++k) Text10(k).locked = true;

    add(ProgressBar1, QStringLiteral("ProgressBar1")).rect = {10, 6180, 1850, 300};
    ProgressBar1.visible = false;

    layoutRunsPanel();
    layoutAnalysisPanels();

    // The menu bar. An entry shows only once it has a handler.
    addMenu(mnuArchivos, QStringLiteral("mnuArchivos"), QStringLiteral("&Archivos   "));
    const struct {
        Menu& m;
        const char* name;
        const char* caption;
    } files[] = {
        {mnuAbrir, "mnuAbrir", "&Abrir Combinación"},
        {mnuGuardar, "mnuGuardar", "&Guardar Combinación"},
        {mnuEnviar, "mnuEnviar", "En&viar Combinación"},
        {mnuUnion, "mnuUnión", "&Unión de Desarrollos"},
        {mnuImagen, "mnuImagen", "Archivo &Imagen"},
        {mnuimptxt, "mnuimptxt", "&Importar de ASCII-TXT"},
        {mnuBorrarC, "mnuBorrarC", "&Borrar Combinación"},
        {mnuSalir, "mnuSalir", "&Salir"},
    };
    for (const auto& e : files)
        addMenu(e.m, QString::fromUtf8(e.name), QString::fromUtf8(e.caption), &mnuArchivos);
    addMenu(mnuEquipos, QStringLiteral("mnuEquipos"), QStringLiteral("&Nueva Jornada "));
    addMenu(mnuCombinatoria, QStringLiteral("mnuCombinatoria"),
            QStringLiteral("&Combinatoria-Estadistica"));
    addMenu(mnuTodosdes, QStringLiteral("mnuTodosdes"),
            QStringLiteral("Combinatoria y Reducciones"), &mnuCombinatoria);
    addMenu(mnuEstadistica, QStringLiteral("mnuEstadistica"), QStringLiteral("Estadistica Últimas"),
            &mnuCombinatoria);
    addMenu(mnuImprimir, QStringLiteral("mnuImprimir"), QStringLiteral("Im&primir  "));
    const struct {
        Menu& m;
        const char* name;
        const char* caption;
    } printing[] = {
        {mnuTescrtinio, "mnuTescrtinio", "&Test  Comportamiento (Simulador impreso)"},
        {mnuIPantalla, "mnuIPantalla", "&Imprimir Pantalla"},
        {mnuIPremiosAD, "mnuIPremiosAD", "Imp. Premios de AD243"},
        {mnulistPrem, "mnulistPrem", "Imp. &Lista de Premios"},
        {mnuICombina, "mnuICombina", "Imp. &Combinación"},
        {mnuIDesarrollo, "mnuIDesarrollo", "Imp. &Desarrollo"},
        {mnuIboletos, "mnuIboletos", "Imprimir &BOLETOS"},
    };
    for (const auto& e : printing)
        addMenu(e.m, QString::fromUtf8(e.name), QString::fromUtf8(e.caption), &mnuImprimir);
    addMenu(mnuVisualizar, QStringLiteral("mnuVisualizar"), QStringLiteral("Visuali&zar    "));
    addMenu(mnuVAAtxt, QStringLiteral("mnuVAAtxt"), QStringLiteral("Archivos, AD243, *.TXT"),
            &mnuVisualizar);
    addMenu(mnuVP, QStringLiteral("mnuVP"), QStringLiteral("Distribución de Premios"),
            &mnuVisualizar);
    addMenu(mnuBole, QStringLiteral("mnuBole"), QStringLiteral("Con&figurar   "));
    addMenu(mnucreditos, QStringLiteral("mnucreditos"), QStringLiteral("Crédi&tos  "));
    addMenu(mnuAyudaG, QStringLiteral("mnuAyudaG"), QStringLiteral("A&yuda   "));
}

void V1ravudS::tablas() {
    // Frames.
    Frame12.rect.left = 5550;
    Frame21.rect.left = 4890;
    // Positions.
    tablae.rect.left = 10;
    tabla.rect.left = 1900;
    tablae.rect.top = 1080;
    tabla.rect.top = 1080;
    tablac.rect.top = 1170 - Frame21.rect.top;  // on its frame
    tab15.rect.top = 1080;
    tabla.fontName = kLucida;
    tabla.visible = true;
    tablac.visible = true;

    // Widths and alignments.
    tablae.setColWidth(0, 1950);
    tablae.setColAlignment(0, Align::Center);
    const int tablaWidths[6] = {360, 1, 700, 660, 660, 660};
    for (int c = 0; c < 6; ++c) {
        tabla.setColWidth(c, tablaWidths[c]);
        tabla.setColAlignment(c, c < 2 ? Align::Left : Align::Center);
        tablac.setColWidth(c, 420);
        tablac.setColAlignment(c, Align::Center);
    }
    tab15.setColWidth(0, 250);
    tab15.setColAlignment(0, Align::Center);
    tbla1.setColWidth(0, 360);
    tbla1.setColAlignment(0, Align::Center);
    tbla2.setColWidth(0, 4400);
    tbla2.setColAlignment(0, Align::Left);
    tabla3.setColWidth(0, 4200);
    tabla3.setColAlignment(0, Align::Left);
    for (int c = 0; c < 7; ++c) tabla4.setColWidth(c, 620);
    for (int c = 0; c < 3; ++c) {
        tabla5.setColWidth(c, 780);
        tabla5.setColAlignment(c, Align::Center);
    }

    // Fixed texts.
    tablae.setText(0, 0, QStringLiteral("  ENCUENTROS "));
    tablae.setText(16, 0, QStringLiteral("ACIERTOS: COL/-E-"));
    tab15.setText(0, 0, QStringLiteral("E"));
    tabla.setText(0, 0, QStringLiteral("Nº"));
    tabla.setText(16, 0, QStringLiteral("="));
    for (int r = 1; r <= 15; ++r) tabla.setText(r, 0, QStringLiteral("%1").arg(r, 2));
    const char* rows3[] = {"Boletos, Costes, Premios, Beneficios, Des. Actual, Hist",
                           "Boleto/Precio ..",
                           "Premio= ..",
                           "Combin. Actual ..",
                           "Desar. Actual ..",
                           "Historial .."};
    for (int r = 0; r < 6; ++r) tabla3.setText(r, 0, QString::fromLatin1(rows3[r]));
    tabla5.setText(0, 0, QStringLiteral("Triples"));
    tabla5.setText(0, 1, QStringLiteral("Dobles"));
    tabla5.setText(0, 2, QStringLiteral("Fijos"));
    const QString heads4 = QStringLiteral("  1%  X%  2%  Nº  1%  X%  2%");
    for (int i = 0; i < 7; ++i) tabla4.setText(0, i, heads4.mid(4 * i, 4));
    const QString labels2 = QStringLiteral("RupturasRSalvajeSeguidosUnión   RIdentcs Red-13 ");
    for (int i = 0; i < 6; ++i) tbla2.setText(i, 0, labels2.mid(8 * i, 8) + QLatin1Char('='));

    // Back colours.
    tablae.backColor = lightBlue;
    tabla.backColor = lightBlue;
    tablac.backColor = lightBlue;
    tablae.gridLinesBold = true;
    tabla.gridLinesBold = true;
    tablac.gridLinesBold = true;

    // Cell colours: each grid is left with its last coloured cell current.
    paint(tablae, 0, 0, tan);
    paint(tablae, 16, 0, tan);
    for (int r = 2; r <= 14; r += 2) paint(tablae, r, 0, sand);
    paint(tablae, 15, 0, green);

    for (int r = 1; r <= 13; r += 2) paint(tabla, r, 0, lightBlue);
    for (int c = 0; c <= 5; ++c) paint(tabla, 0, c, tan);
    for (int r = 2; r <= 14; r += 2) {
        paint(tabla, r, 2, salmon);
        for (int c = 3; c <= 5; ++c) paint(tabla, r, c, sky);
    }
    for (int c = 0; c <= 5; ++c) paint(tabla, 15, c, green);
    for (int c = 0; c <= 5; ++c) paint(tabla, 16, c, tan);

    for (int c = 0; c <= 5; ++c) paint(tablac, 0, c, tan);
    for (int r = 2; r <= 14; r += 2)
        for (int c = 0; c <= 5; ++c) paint(tablac, r, c, sand);
    for (int c = 0; c <= 5; ++c) paint(tablac, 15, c, green);
    for (int c = 0; c <= 5; ++c) paint(tablac, 16, c, tan);

    paint(tab15, 0, 0, tan);
    for (int r = 1; r <= 13; r += 2) paint(tab15, r, 0, lightBlue);
    for (int r = 2; r <= 14; r += 2) paint(tab15, r, 0, salmon);
    paint(tab15, 15, 0, green);
    paint(tab15, 16, 0, lightBlue);

    const Color rows2[6] = {lightGrey, paleGrey, midGrey, lightBlue, paleGrey, paleGrey};
    for (int r = 0; r < 6; ++r) paint(tbla2, r, 0, rows2[r]);
    paint(tabla3, 3, 0, green);
    paint(tabla3, 4, 0, green);
    paint(tabla3, 5, 0, colors::silver);
}

}  // namespace mv
