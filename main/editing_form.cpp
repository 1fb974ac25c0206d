// Typing the combination: grid keys and clicks, clear commands, limit boxes and pickers.
#include <algorithm>

#include "base/text.h"
#include "forms/palette.h"
#include "main/V1ravudS.h"
#include "model/limit_code.h"

namespace mv {

namespace {

constexpr int kBackspace = 8;
constexpr int kCtrlL = 12;
constexpr int kSpace = 32;
constexpr int kQuote = 34;
constexpr int kDelete = 127;

constexpr int kFirstMatch = 1;
constexpr int kLastMatch = 15;
constexpr int kLimitRow = 16;

const QString kCrLf = QStringLiteral("\r\n");

bool isMatchRow(int r) {
    return r >= kFirstMatch && r <= kLastMatch;
}

// Down the column; past the last match on to the top of the next column, and
// from past `lastCol` back to `firstCol`.
void advance(Grid& g, int firstCol, int lastCol) {
    int r = g.row + 1;
    int c = g.col;
    if (r > kLastMatch) {
        r = kFirstMatch;
        ++c;
    }
    if (c > lastCol) c = firstCol;
    g.setCurrent(r, c);
}

// "<": one row up, writing nothing; the first match is as high as it goes.
void moveUp(Grid& g) {
    if (g.row > kFirstMatch) g.setCurrent(g.row - 1, g.col);
}

void emptyMatches(Grid& g, int c) {
    for (int r = kFirstMatch; r <= kLastMatch; ++r) g.setText(r, c, QString());
}

// The selected position of a list, or -1 when nothing inside the list is selected.
int selectedPosition(const ListBox& l) {
    return l.listIndex >= 0 && l.listIndex < l.listCount() ? l.listIndex : -1;
}

// Both full clears; `names` also empties the match names.
void fullClear(V1ravudS& w, bool names) {
    for (Grid* g :
         {&w.tabla, &w.tablac, &w.tab15, &w.tbla1, &w.tbla2, &w.tabla3, &w.tabla4, &w.tabla5})
        g->clear();
    if (names) w.tablae.clear();
    w.tablas();
    for (int i = 1; i <= 18; ++i) w.Text4(i).text.clear();
    for (int i = 0; i <= 3; ++i) w.Text8(i).text = QStringLiteral("0");
    w.showFiguresOf(-1);  // the counts shown are no development's
    // The next generation finds every stage changed and starts from the first.
    for (int i = 1; i <= 9; ++i) w.copiaColumnas[i].clear();
    for (int i = 1; i <= 18; ++i) w.copiaLimites[i].clear();
    w.Text8(34).text.clear();
    w.List23(0).clear();
    w.List23(1).clear();
    w.Text8(17).text.clear();
    w.Text34.text.clear();
    w.Text35.text.clear();
    w.Text36.text.clear();
    w.List21(1).clear();
    w.List21(2).clear();
    // The clear wipes the marks' colours; a count of marks no longer shown would
    // reduce matches of a combination the user has replaced.
    w.marcadas13 = 0;
}

}  // namespace

// ---- Keys in the grids ----

void V1ravudS::tabla_KeyPress(int& key) {
    grupoElegido = 0;
    const int r = tabla.row;
    const int c = tabla.col;
    // Only the matches of the general column and the groups take keys: a sign
    // typed into the header row would be lost under the figures written there.
    if (c < 2 || c > 5 || !isMatchRow(r)) return;
    if (c == 2) {
        if (key == kCtrlL) return;
        if (key == '<') {
            moveUp(tabla);
            return;
        }
        tabla.setText(r, c, SignSet::fromKey(key).cell());
    } else {
        // A group takes exactly the signs of the general column, or nothing.
        tabla.setText(r, c, key == kSpace ? tabla.text(r, 2) : QString());
    }
    advance(tabla, 3, 5);
}

void V1ravudS::tablac_KeyPress(int& key) {
    grupoElegido = 0;
    const int r = tablac.row;
    const int c = tablac.col;
    if (c < 0 || c > 5 || !isMatchRow(r)) return;
    if (key == kCtrlL) return;
    if (key == '<') {
        moveUp(tablac);
        return;
    }
    tablac.setText(r, c, SignSet::fromKey(key).cell());
    advance(tablac, 0, 5);
}

void V1ravudS::tablae_KeyPress(int& key) {
    const int r = tablae.row;
    if (tablae.col != 0 || !isMatchRow(r)) return;
    QString name = tablae.text(r, 0);
    if (key == kBackspace) {
        name.chop(1);
    } else {
        // The combination file keeps a name between double quotes on one line:
        // a quote or a control character would break it.
        if (key < kSpace || key == kQuote || key == kDelete || key > 0x10FFFF) return;
        const char32_t ch = char32_t(key);
        name += QString::fromUcs4(&ch, 1);
    }
    tablae.setText(r, 0, name);
}

void V1ravudS::tab15_KeyPress(int& key) {
    const int r = tab15.row;
    if (tab15.col != 0 || !isMatchRow(r)) return;
    QString sign = QStringLiteral("1");
    if (key == '2')
        sign = QStringLiteral("2");
    else if (key == '3' || key == 'X' || key == 'x')
        sign = QStringLiteral("X");
    tab15.setText(r, 0, sign);
    tab15.setCurrent(r + 1, 0);  // after the last match, the row of hits
}

// ---- Clicks in the grids ----

void V1ravudS::tabla_Click() {
    const int r = tabla.row;
    const int c = tabla.col;
    if (c < 0 || c > 5) return;
    const int group = c - 1;  // the general column is group 1

    if (c == 2 && r == 0) {
        emptyMatches(tabla, 2);
        tabla.setText(0, 2, QString());
        return;
    }
    if (c > 1 && r == kLimitRow) {
        for (int k = kLimitV; k <= kLimit2; ++k) Text4(groupLimitBox(group, k)).text.clear();
        tabla.setText(kLimitRow, c, QString());
        return;
    }
    if (c > 2 && r == 0) {
        emptyMatches(tabla, c);
        for (int k = kLimitV; k <= kLimit2; ++k) Text4(groupLimitBox(group, k)).text.clear();
        tabla.setText(0, c, QString());
        tabla.setText(kLimitRow, c, QString());
        return;
    }
    // The Red-13 marking belongs to the reductions.
    if (c == 2 && isMatchRow(r)) {
        grupoElegido = 0;
        if (modoRed13 && subsystems.marcaRed13) subsystems.marcaRed13(r);
        return;
    }
    if (subsystems.marcaRed13) subsystems.marcaRed13(0);
}

void V1ravudS::tablac_Click() {
    const int r = tablac.row;
    const int c = tablac.col;
    if (c < 0 || c > 5) return;
    if (r == 0) {
        emptyMatches(tablac, c);
        tablac.setText(0, c, QString());
    }
    if (r == 0 || r == kLimitRow) {
        Text4(baseLimitBox(c + 1)).text.clear();
        tablac.setText(kLimitRow, c, QString());
    }
}

void V1ravudS::tablae_Click() {
    if (tablae.row == 0) emptyMatches(tablae, 0);
}

void V1ravudS::tab15_Click() {
    if (tab15.row == 0) emptyMatches(tab15, 0);
}

void V1ravudS::tbla2_Click() {
    static const char* const labels[6] = {
        "Rupturas= ", "R.Salvaje=", "SGDOS= ", "UNIÓN = ", "R.Idénticos", "Red-13="};
    const int r = tbla2.row;
    if (r >= 0 && r < 6) tbla2.setText(r, 0, QString::fromUtf8(labels[r]));
}

void V1ravudS::tabla3_Click() {
    beneficioAcum = 0;
    nserie = 0;
}

void V1ravudS::tabla5_Click() {
    Label2.caption = QStringLiteral(
        "  Tabla que muestra los Triples, Dobles y Fijos de la Columna General o Quiniela "
        "Modelo.");
}

// ---- Clear commands ----

void V1ravudS::Label10_Click() {
    fullClear(*this, true);
}

void V1ravudS::Label20_Click() {
    fullClear(*this, false);
}

void V1ravudS::Label11_Click() {
    for (int c = 3; c <= 5; ++c) emptyMatches(tabla, c);
}

void V1ravudS::Label43_Click() {
    Label11_Click();
}

void V1ravudS::Label40_Click() {
    for (int c = 0; c <= 5; ++c) emptyMatches(tablac, c);
}

void V1ravudS::Label14_Click() {
    for (int i = 1; i <= 3; ++i) Text4(i).text.clear();
}

void V1ravudS::Label28_Click() {
    for (int i = 4; i <= 12; ++i) Text4(i).text.clear();
}

void V1ravudS::Label13_Click() {
    List21(1).clear();
    List21(2).clear();
}

// ---- Limit boxes and pickers ----

void V1ravudS::Text4_KeyPress(int /*index*/, int& key) {
    // A code found with its blank in front passes: 1, 4, 5, 8, 9, 10, 14, the
    // digits, "S" and "a".."f". The code check of the condition check removes
    // what does not belong in a limit code later; the key is never swallowed.
    static const QString accepted =
        QStringLiteral("46 48 49 50 51 52 53 54 55 56 57 97 98 99 100 101 102 14 83");
    if (accepted.contains(QLatin1Char(' ') + QString::number(key))) {
        Label2.caption = QStringLiteral(" Límites Correctos:  <<0123456789abcde>>") + kCrLf +
                         QStringLiteral(" Se Borran con -DELETE- ó -SUPRIMIR-") + kCrLf +
                         QStringLiteral(" desplazarse con el raton o Tabulador");
    } else {
        desk.message(QStringLiteral(" Límite Incorrecto: ") + kCrLf +
                         QStringLiteral("Debe ser uno de los siguientes:<<0123456789abcde>>") +
                         kCrLf + QStringLiteral(" Borrar con -Delete/Suprimir- ó -Back Space-"),
                     QStringLiteral("¡¡Proceso Incorrecto!!"), platform::Icon::Critical,
                     platform::Buttons::Ok);
    }
}

void V1ravudS::List17_Click() {
    grupoElegido = selectedPosition(List17) + 1;  // 0 when nothing is chosen
    if (grupoElegido > ncolAciertos)
        desk.message(QStringLiteral(" Este Grupo no esta condicionado"),
                     QStringLiteral("  Morvalen  "), platform::Icon::Information,
                     platform::Buttons::Ok);
}

void V1ravudS::List2_Click(int index) {
    // `grupoElegido` also holds the generator's stage and the exit states: only
    // 1..4 name a group whose boxes the lists fill.
    if (grupoElegido < 1 || grupoElegido > 4) {
        desk.message(QString(), QStringLiteral("Grupo no Elegido"), platform::Icon::Critical,
                     platform::Buttons::Ok);
        return;
    }
    if (!List2.contains(index)) return;
    const int position = selectedPosition(List2(index));
    if (position < 0) return;
    TextBox& box = Text4(groupLimitBox(grupoElegido, index % 3 + 1));
    box.text += LimitCode::digit(position);
}

void V1ravudS::List5_Click(int index) {
    if (!List5.contains(index)) return;
    const int position = selectedPosition(List5(index));
    if (position < 0) return;
    const int b = index <= 5 ? index : index - 5;  // C1..C5 of either development
    TextBox& box = Text4(baseLimitBox(b));
    box.text += LimitCode::digit(position);
}

}  // namespace mv
