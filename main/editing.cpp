// Typing the combination: grid keys and clicks, clear commands, limit boxes and pickers.
#include <algorithm>

#include "base/text.h"
#include "main/V1ravudS.h"
#include "main/palette.h"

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

// A marked Red-13 match, in its row of G3.
constexpr Color kMarkColor = palette::red13Mark;
// The colours of G3 without marks, as the layout paints them.
constexpr Color kOddRow = palette::lightBlue;
constexpr Color kEvenRow = palette::sky;
constexpr Color kLastRow = palette::green;

const QString kCrLf = QStringLiteral("\r\n");

bool isMatchRow(int r) { return r >= kFirstMatch && r <= kLastMatch; }

// The sign set that a key gives in the general column and the base columns;
// "" for every key that clears the cell.
QString signSetForKey(int key) {
    switch (key) {
        case '1': return QStringLiteral("1  ");
        case '2': return QStringLiteral("2  ");
        case '3':
        case 'X':
        case 'x': return QStringLiteral("X  ");
        case '5': return QStringLiteral("1X ");
        case '4':
        case '7': return QStringLiteral("1X2");
        case '8': return QStringLiteral("12 ");
        case '6': return QStringLiteral("X2 ");
        default: return QString();
    }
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

// The last hexadecimal digit of a list position, as a limit code writes it.
QString limitDigit(int position) { return Hex(position).right(1).toLower(); }

// The selected position of a list, or -1 when nothing inside the list is selected.
int selectedPosition(const ListBox& l) {
    return l.listIndex >= 0 && l.listIndex < l.listCount() ? l.listIndex : -1;
}

// Both full clears; `names` also empties the match names.
void fullClear(V1ravudS& w, bool names) {
    for (Grid* g : {&w.tabla, &w.tablac, &w.tab15, &w.tbla1, &w.tbla2, &w.tabla3, &w.tabla4,
                    &w.tabla5})
        g->clear();
    if (names) w.tablae.clear();
    w.tablas(1);
    for (int i = 1; i <= 18; ++i) w.Text4(i).text.clear();
    for (int i = 0; i <= 3; ++i) w.Text8(i).text = QStringLiteral("0");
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

void V1ravudS::registerEditingHandlers() {
    onKey(QStringLiteral("tabla"), [this](int& k) { tabla_KeyPress(k); });
    onKey(QStringLiteral("tablac"), [this](int& k) { tablac_KeyPress(k); });
    onKey(QStringLiteral("tablae"), [this](int& k) { tablae_KeyPress(k); });
    onKey(QStringLiteral("tab15"), [this](int& k) { tab15_KeyPress(k); });
    onClick(QStringLiteral("tabla"), [this] { tabla_Click(); });
    onClick(QStringLiteral("tablac"), [this] { tablac_Click(); });
    onClick(QStringLiteral("tablae"), [this] { tablae_Click(); });
    onClick(QStringLiteral("tab15"), [this] { tab15_Click(); });
    onClick(QStringLiteral("tbla2"), [this] { tbla2_Click(); });
    onClick(QStringLiteral("tabla3"), [this] { tabla3_Click(); });
    onClick(QStringLiteral("tabla5"), [this] { tabla5_Click(); });
    onClick(QStringLiteral("Label10"), [this] { Label10_Click(); });
    onClick(QStringLiteral("Label20"), [this] { Label20_Click(); });
    onClick(QStringLiteral("Label11"), [this] { Label11_Click(); });
    onClick(QStringLiteral("Label43"), [this] { Label43_Click(); });
    onClick(QStringLiteral("Label40"), [this] { Label40_Click(); });
    onClick(QStringLiteral("Label14"), [this] { Label14_Click(); });
    onClick(QStringLiteral("Label28"), [this] { Label28_Click(); });
    onClick(QStringLiteral("Label13"), [this] { Label13_Click(); });
    for (int i = Text4.lower(); i <= Text4.upper(); ++i)
        onKey(QStringLiteral("Text4(%1)").arg(i), [this, i](int& k) { Text4_KeyPress(i, k); });
    onClick(QStringLiteral("List17"), [this] { List17_Click(); });
    for (int i = List2.lower(); i <= List2.upper(); ++i)
        onClick(QStringLiteral("List2(%1)").arg(i), [this, i] { List2_Click(i); });
    for (int i = List5.lower(); i <= List5.upper(); ++i)
        onClick(QStringLiteral("List5(%1)").arg(i), [this, i] { List5_Click(i); });
    onClick(QStringLiteral("Command2"), [this] { Command2_Click(); });
}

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
        tabla.setText(r, c, signSetForKey(key));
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
    tablac.setText(r, c, signSetForKey(key));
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
    const int box = 3 * (c - 2);  // the column's limit boxes are box + 1 .. box + 3

    if (c == 2 && r == 0) {
        emptyMatches(tabla, 2);
        tabla.setText(0, 2, QString());
        return;
    }
    if (c > 1 && r == kLimitRow) {
        for (int j = 1; j <= 3; ++j) Text4(box + j).text.clear();
        tabla.setText(kLimitRow, c, QString());
        return;
    }
    if (c > 2 && r == 0) {
        emptyMatches(tabla, c);
        for (int j = 1; j <= 3; ++j) Text4(box + j).text.clear();
        tabla.setText(0, c, QString());
        tabla.setText(kLimitRow, c, QString());
        return;
    }
    if (c == 2 && isMatchRow(r)) {
        grupoElegido = 0;
        if (!modoRed13) return;
        marcadas13 = std::max(marcadas13, 0) + 1;
        const int k = std::min(marcadas13, 7);
        signosMarcados13[k - 1] = tabla.text(r, 2);
        const QString triple = QStringLiteral("1X2");
        // The 3D+3T reduction wants its three doubles first: once the third
        // mark is a triple, every later mark must be one too.
        if (marcadas13 > 3 && signosMarcados13[2] == triple && signosMarcados13[k - 1] != triple) {
            desk.message(QStringLiteral("Ha introducido mal los equipos,") + kCrLf +
                             QStringLiteral(" Primero debe introducir los 3 dobles") + kCrLf +
                             QStringLiteral(" Después los 3 Triples,") + kCrLf +
                             QStringLiteral(" en este Tipo de Red-13") + kCrLf +
                             QStringLiteral(" Vuelva a empezar!!") + kCrLf +
                             QStringLiteral(" Pulse <<Red-13>>"),
                         QStringLiteral("Red-13 de 3D+3T mal introducidos!!"),
                         platform::Icon::Information, platform::Buttons::Ok);
            return;
        }
        tabla.setCurrent(r, 5);
        tabla.setCellBackColor(kMarkColor);
        if (marcadas13 > 7) {
            recolor5(1);
            modoRed13 = false;
        } else {
            filasMarcadas13[marcadas13] = r;
        }
        return;
    }
    // Any other cell. A count past seven (left by a refused eighth mark) ends
    // the marking. The row is kept only by a mark: storing a clicked group cell
    // here would replace the row of the last marked match.
    if (marcadas13 > 7) {
        recolor5(1);
        modoRed13 = false;
    }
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
        Text4(13 + c).text.clear();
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
    static const char* const labels[6] = {"Rupturas= ", "R.Salvaje=",  "SGDOS= ",
                                          "UNIÓN = ",   "R.Idénticos", "Red-13="};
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

void V1ravudS::Label10_Click() { fullClear(*this, true); }

void V1ravudS::Label20_Click() { fullClear(*this, false); }

void V1ravudS::Label11_Click() {
    for (int c = 3; c <= 5; ++c) emptyMatches(tabla, c);
}

void V1ravudS::Label43_Click() { Label11_Click(); }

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
    TextBox& box = Text4(3 * (grupoElegido - 1) + index % 3 + 1);
    box.text += limitDigit(position);
}

void V1ravudS::List5_Click(int index) {
    if (!List5.contains(index)) return;
    const int position = selectedPosition(List5(index));
    if (position < 0) return;
    const int b = index <= 5 ? index : index - 5;  // C1..C5 of either development
    TextBox& box = Text4(12 + b);
    box.text += limitDigit(position);
}

// ---- The Red-13 marking mode ----

void V1ravudS::Command2_Click() {
    if (modoRed13) {
        desk.message(QStringLiteral("Debe marcar en Col. General, los partidos a reducir.") +
                         kCrLf +
                         QStringLiteral("Debe elegir entre:  4 Triples,   3D+3T  ó  7 Dobles.") +
                         kCrLf +
                         QStringLiteral("Elija los partidos que no se hayan condicionado.") +
                         kCrLf + QStringLiteral("Marcando más de 7, borra para comenzar.") +
                         kCrLf +
                         QStringLiteral(
                             "1ª vez permite borrar marcas pulsando comando <<Red.13>>") +
                         kCrLf +
                         QStringLiteral(
                             "2ª vez permite nuevas marcas pulsando comando <<Red.13>>"),
                     QStringLiteral("Elegir partidos a Reducir al 13: "),
                     platform::Icon::Information, platform::Buttons::Ok);
    }
    recolor5(1);
    modoRed13 = !modoRed13;
    if (modoRed13)
        desk.message(QStringLiteral("Ahora puede marcar partidos a Reducir"),
                     QStringLiteral("Elegir Partidos a reducir al 13: "),
                     platform::Icon::Information, platform::Buttons::Ok);
    else
        desk.message(QStringLiteral("No puede marcar partidos a reducir") + kCrLf +
                         QStringLiteral("Vuelva a pulsar <<RED.-13 pora Marcar"),
                     QStringLiteral("Elegir partidos a reducir al 13: "),
                     platform::Icon::Information, platform::Buttons::Ok);
}

void V1ravudS::recolor5(int) {
    for (int r = kFirstMatch; r <= kLastMatch; ++r) {
        tabla.setCurrent(r, 5);
        tabla.setCellBackColor(r == kLastMatch ? kLastRow : (r % 2 ? kOddRow : kEvenRow));
    }
    marcadas13 = 0;
}

}  // namespace mv
