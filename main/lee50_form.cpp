// The condition check: completes the general column, widens it by the base
// columns, figures every column in use and the result column, and checks limits.
#include <cmath>

#include "base/text.h"
#include "main/V1ravudS.h"
#include "main/conditions_form.h"
#include "main/settings_file.h"
#include "model/kinds.h"
#include "model/limit_code.h"

namespace mv {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString generalColumnHelp() {
    const char* lines[] = {
        "  !Faltan signos en la  -B A S E-  Quiniela Modelo, Introduzcalos!!",
        "  Debe introducir los signos correspondientes en las 15 Casillas.",
        "  La <<Columna General>> ó <<Quiniela Modelo>> debe estar completa",
        "  El programa completa las casillas vacias a  -1-  ",
        "  Los límites de las diferentes columnas son opcionales.",
        "    Para introducir los signos:",
        "  1=>1, 2=>2, 3 ó x=>X, 4=>1X2, 5=>1X, 6=>X2, 7=>1X2, 8=>12, 9=>Limpia ",
        "    En el menú <<Nueva Jornada>> le permite introducir las ",
        "  Jornadas correspondientes enteras. ",
    };
    QString text;
    for (int i = 0; i < 9; ++i) {
        text += QString::fromUtf8(lines[i]) + kCrLf;
        if (i == 4) text += kCrLf;
    }
    return text;
}

// The general cell widened by one more sign x. A cell not written the way the
// keys write it stays as it is.
QString widen(const QString& cell, QChar x) {
    const SignSet set = SignSet::fromCell(cell);
    if (set.isEmpty() || set.count() == 3 || set.cell() != cell) return cell;
    return set.with(signIndex(x)).cell();
}

// Longest run of consecutive cells equal to `sign`.
int longestRun(const Grid& g, const QString& sign) {
    int best = 0, run = 0;
    for (int i = 1; i <= 15; ++i) {
        run = g.text(i, 0) == sign ? run + 1 : 0;
        best = qMax(best, run);
    }
    return best;
}

}  // namespace

void V1ravudS::drawResultColumn(int mode) {
    for (int i = 1; i <= 15; ++i) {
        tab15.setCurrent(i, 0);
        tab15.setCellForeColor(colors::black);
    }
    for (int i = 1; i <= 15; ++i) {
        QString sign;
        if (mode == 1) {
            const QString cell = tabla.text(i, 2);
            const int r = int(rnd.generateDouble() * qMax(1, signosBase[i]) + 1);
            sign = Mid(cell, r, 1);
            if (sign.trimmed().isEmpty()) sign = Left(cell, 1);
        } else {
            sign = QString(QLatin1Char("1X2"[rnd.bounded(3)]));
        }
        tab15.setText(i, 0, sign);
    }
}

bool V1ravudS::lee50(int mode) {
    // Prices from the settings dialog.
    for (int i = 0; i <= 6; ++i) costes[i] = parseAmount(cfglo.Text1(i).text);
    if (costes[0] <= 0)
        desk.message(QStringLiteral("Por favor Configure bien Coste y Premios") + kCrLf +
                         QStringLiteral(" Ej 0.5   ..... 12.10   8.12  "),
                     QStringLiteral("Configurar!!"), platform::Icon::Critical,
                     platform::Buttons::Ok);

    // One empty cell of the general column is filled per call.
    for (int i = 1; i <= 15; ++i) {
        if (tabla.text(i, 2).trimmed().isEmpty()) {
            desk.message(generalColumnHelp(),
                         QStringLiteral(" Morvalen,        Columna General Incorrecta!!!!"),
                         platform::Icon::Critical, platform::Buttons::Ok);
            tabla.setText(i, 2, QStringLiteral("1  "));
            return false;
        }
    }

    // The condition columns as they stand, and the last base column with content.
    QString S[11];
    for (int k = 1; k <= 4; ++k) S[k] = tabla.joined(k + 1);
    for (int k = 5; k <= 10; ++k) S[k] = tablac.joined(k - 5);
    int nb = 0;
    for (int k = 10; k >= 5; --k)
        if (!S[k].isEmpty()) {
            nb = k;
            break;
        }

    // Widening the general column by the signs of the base columns.
    for (int c = 0; nb > 0 && c <= nb - 5; ++c) {
        for (int i = 1; i <= 15; ++i) {
            const QString cell = tablac.text(i, c);
            if (cell.isEmpty() || signIndex(cell[0]) < 0) continue;
            const QChar x = cell[0];
            if (tabla.text(i, 2).contains(x)) continue;
            tablac.setCurrent(i, c);
            tablac.setCellForeColor(colors::lightRed);
            const auto answer =
                desk.message(QStringLiteral("Ha introducido el signo    ") + cell + kCrLf +
                                 QStringLiteral(" que modifica la BASE!!") + kCrLf + kCrLf +
                                 QStringLiteral(" Desea modificar la BASE?") + kCrLf,
                             QStringLiteral("Modifica la BASE?"), platform::Icon::Question,
                             platform::Buttons::YesNo);
            tablac.setCurrent(i, c);
            tablac.setCellForeColor(colors::black);
            if (answer == platform::Answer::Yes)
                tabla.setText(i, 2, widen(tabla.text(i, 2), x));
            else
                tablac.setText(i, c, QString());
        }
    }

    // Counts of the general column.
    int triples = 0, doubles = 0, fixed = 0;
    for (int i = 1; i <= 15; ++i) {
        const int n = signCount(tabla.text(i, 2));
        if (n >= 3) {
            ++triples;
            signosBase[i] = 3;
        } else if (n == 2) {
            ++doubles;
            signosBase[i] = 2;
        } else {
            ++fixed;
            signosBase[i] = 1;
        }
    }
    dtPuro = qint32((1 << doubles) * qRound(std::pow(3.0, triples)));
    Text8(0).text = QStringLiteral("DT= ") + Str(dtPuro);
    tabla5.setText(1, 0, QString::number(triples));
    tabla5.setText(1, 1, QString::number(doubles));
    tabla5.setText(1, 2, QString::number(fixed));

    // The result column (drawn when incomplete) and the figures of every column
    // in use, again for each re-draw of a draw inside the combination.
    int retries = 0;
    QString R = tab15.joined(0).trimmed();
    bool draw = R.size() < 15;
    int ng = 1, nc = 0;
    while (true) {
        if (draw) {
            drawResultColumn(mode);
            R = tab15.joined(0);
        }
        if (tab15.text(1, 0).isEmpty()) tab15.setText(1, 0, Left(tabla.text(1, 2), 1));
        // The columns in use, and the last ones with limits.
        ConditionColumns columns = conditionColumns(*this);
        ng = columns.lastGroup;
        nc = columns.lastBase;
        ncolAciertos = columns.ncolAciertos;
        // Sign counts of the condition columns.
        for (int c = 2; c <= ng + 1; ++c) {
            const QString s = tabla.joined(c);
            tabla.setText(0, c,
                          Hex(s.count(QLatin1Char('1'))) + QLatin1Char(' ') +
                              Hex(s.count(QLatin1Char('X'))) + QLatin1Char(' ') +
                              Hex(s.count(QLatin1Char('2'))));
        }
        ncolBase = columns.ncolBase;
        // Sign counts of the base columns, up to the first empty one.
        for (int c = 0; c <= nc; ++c) {
            const QString s = tablac.joined(c);
            const qsizetype n = s.size() - s.count(QLatin1Char(' '));
            if (n == 0) break;
            tablac.setText(0, c, Str(n));
        }
        // Where the result column falls inside each column in use.
        for (int c = 2; c <= ng + 1; ++c) {
            int cX = 0, c2 = 0;
            for (int i = 1; i <= 15; ++i) {
                const QString res = tab15.text(i, 0);
                const QString cell = tabla.text(i, c);
                if (res == QLatin1String("X") && cell.contains(QLatin1Char('X'))) ++cX;
                if (res == QLatin1String("2") && cell.contains(QLatin1Char('2'))) ++c2;
            }
            tabla.setText(16, c,
                          Hex(cX + c2) + QLatin1Char(' ') + Hex(cX) + QLatin1Char(' ') + Hex(c2));
        }
        for (int c = 0; c <= nc; ++c) {
            int h = 0;
            for (int i = 1; i <= 15; ++i) {
                const QString res = tab15.text(i, 0);
                if (!res.isEmpty() && tablac.text(i, c).contains(res)) ++h;
            }
            tablac.setText(16, c, QLatin1Char(' ') + Hex(h));
        }
        // Limits of columns not in use are emptied.
        const int x = ncolAciertos == 0 ? 1 : ncolAciertos;
        for (int k = groupLimitBox(x + 1, kLimitV); k <= groupLimitBox(4, kLimit2); ++k)
            Text4(k).text.clear();
        for (int k = baseLimitBox(ncolBase + 1); k <= kLimitBoxes; ++k) Text4(k).text.clear();

        // A draw inside the combination must meet the first group limit and the
        // limits of C1..C3.
        if (mode != 1) break;
        bool failed = false;
        auto check = [&](const QString& digit, const QString& code) {
            if (digit.isEmpty()) return;
            if (!LimitCode(code).window().toUpper().contains(digit.toUpper())) failed = true;
        };
        for (int box = 1; box <= 6; ++box) {
            if (Text4(box).text.isEmpty()) continue;
            const int c = box <= 3 ? 2 : 3;
            const int pos = 2 * ((box - 1) % 3) + 1;
            check(Mid(tabla.text(16, c), pos, 1), Text4(box).text);
            break;
        }
        for (int b = 1; b <= 3 && !Text4(baseLimitBox(b)).text.isEmpty(); ++b)
            check(tablac.text(16, b - 1).remove(QLatin1Char(' ')), Text4(baseLimitBox(b)).text);
        if (!failed) break;
        if (++retries >= 25) break;  // from here on the column is kept
        draw = true;
    }

    // Figures of the result column.
    R = R.trimmed();
    const int cX = int(15 - (R.size() - R.count(QLatin1Char('X'))));
    const int c2 = int(15 - (R.size() - R.count(QLatin1Char('2'))));
    tbla1.setText(2, 0, Hex(cX + c2));
    tbla1.setText(3, 0, Hex(cX));
    tbla1.setText(4, 0, Hex(c2));
    tbla1.setText(1, 0, QString::number(cX + 2 * c2));
    int hits = 0;
    for (int i = 1; i <= 15; ++i) {
        const QString res = tab15.text(i, 0);
        const bool hit = !res.isEmpty() && tabla.text(i, 2).contains(res);
        tab15.setCurrent(i, 0);
        tab15.setCellForeColor(hit ? colors::black : colors::lightRed);
        if (hit) ++hits;
    }
    tab15.setText(16, 0, Hex(hits));
    int changes = 0;
    for (int i = 2; i <= 15; ++i)
        if (tab15.text(i - 1, 0) != tab15.text(i, 0)) ++changes;
    tbla1.setText(0, 0, Hex(changes));
    tbla1.setText(
        5, 0,
        Hex(longestRun(tab15, QStringLiteral("X"))) + Hex(longestRun(tab15, QStringLiteral("2"))));

    // Limit codes.
    for (int k = 1; k <= kLimitBoxes; ++k) {
        const LimitCode code(Text4(k).text);
        if (code.text().isEmpty() || code.errorPosition() < 0) continue;
        desk.message(QStringLiteral(" ¡¡Error al introducir los límites!!"),
                     k < baseLimitBox(1)
                         ? QStringLiteral("¡Límites en col. de Grupos!")
                         : QStringLiteral("¡Límites en col. de Ac. Independientes o Bases!"),
                     platform::Icon::Critical, platform::Buttons::Ok);
        Text4(k).text.clear();
    }
    // A box the check emptied sets no condition.
    const ConditionColumns checked = conditionColumns(*this);
    ncolAciertos = checked.ncolAciertos;
    ncolBase = checked.ncolBase;

    // Which development kinds have a file.
    refreshKindMarks();
    return true;
}

}  // namespace mv
