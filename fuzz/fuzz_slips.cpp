// Any file handed to the bet-slip window, as a text file of bets and as an AD243
// file: counting its values agrees with the comma-separated reader, every slip
// reads (or is refused) without harm, plain ASCII texts give the reader's bets,
// and the drawing of each slip keeps its texts where the geometry says.
#include <QByteArray>
#include <QStringList>
#include <cstdint>
#include <cstdlib>

#include "base/quoted_values.h"
#include "base/textfile.h"
#include "output/slip_drawing.h"
#include "output/slips.h"

using namespace mv;

namespace {

void drawAll(SlipSource& src, qint64 upTo) {
    SlipSettings s;
    correctSlipSettings(&s);
    for (qint64 k = 1; k <= upTo; ++k) {
        SlipText t;
        const SlipRead st = src.read(k, &t);
        if (st.failure && st.failure.reason.isEmpty()) std::abort();
        if (st.beyond && st.failure) std::abort();
        if (!st.ok()) continue;
        if (t.bets.size() != kSlipTextLength) std::abort();
        SlipCounts counts{src.bets(), src.slips(), k, int(k % 9), QStringLiteral("f"), "1"};
        const SlipDrawing d = drawSlip(t, counts, s);
        if (d.drawn() != d.failure.reason.isEmpty()) std::abort();
        if (d.failure.kind == FailureKind::Damaged && d.failure.column != k) std::abort();
        if (d.texts.size() > 6 + 1 + 8 * 14 || d.betsDrawn > 8) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    SlipSource text;
    if (!text.openBytes(bytes, SlipSource::TextFile)) std::abort();
    if (text.bets() != countSlipValues(bytes)) std::abort();
    const bool bom = bytes.startsWith("\xEF\xBB\xBF");
    if (!bom) {
        const QStringList values = readQuotedValues(decodeText(bytes));
        if (text.bets() != values.size()) std::abort();
        bool ascii = true;
        for (char c : bytes) ascii &= static_cast<unsigned char>(c) < 0x80;
        // Plain ASCII reads the same either way: the slips are the reader's values.
        if (ascii)
            for (qint64 k = 1; k <= text.slips(); ++k) {
                SlipText t;
                if (!text.read(k, &t).ok()) std::abort();
                const qsizetype first = (k - 1) * kSlipBets;
                QByteArray expected;
                for (qsizetype j = first; j < qMin<qsizetype>(first + kSlipBets, values.size());
                     ++j)
                    expected += values[j].toLatin1().left(kBetSigns).leftJustified(kBetSigns, ' ');
                if (t.bets != expected.leftJustified(kSlipTextLength, ' ')) std::abort();
                const QString& v = values[first];
                if (t.sign15 != (v.size() > kBetSigns ? v.at(kBetSigns).toLatin1() : '1'))
                    std::abort();
            }
    }
    drawAll(text, qMin<qint64>(text.slips() + 1, 64));

    SlipSource ad;
    if (ad.openBytes(bytes, SlipSource::Ad243)) {
        if (ad.slips() != qMax<qint64>(0, (bytes.size() + 1) / 123 - 1)) std::abort();
        drawAll(ad, qMin<qint64>(ad.slips() + 1, 64));
    } else if (bytes.startsWith("C01243") || ad.failure().kind != FailureKind::Damaged) {
        std::abort();
    }
    return 0;
}
