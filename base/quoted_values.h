// Text files of comma-separated values, strings between double quotes, as the
// program's settings and combination files store them.
#pragma once

#include <QChar>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace mv {

// Where a file format asks for more than the common rules of its values.
struct QuotedValueRules {
    // A quote still open at the end of its line closes there, as a file of one
    // value a line needs; otherwise it runs on across lines to its closing quote.
    bool quoteEndsWithLine = false;
    // A comma with nothing but blanks after it on its line (or in the text)
    // leaves an empty value behind it; otherwise it only ends the value before it.
    bool valueAfterLastComma = true;
};

// The one reader of values, a character at a time: a byte of a file read in
// blocks, or a character of a decoded text. A value ends at a comma or a line
// end (CR and LF each end one; an empty line gives no value). A quoted value
// loses its quotes, keeps every character between them and drops whatever
// follows its closing quote up to the separator. A bare value loses its outer
// blanks: space, tab, vertical tab and form feed, the same characters whatever
// the file's encoding, so that bytes and decoded text give the same values.
//
// The sink hears
//   start(at, afterComma, quoted): a value begins at position `at` (its quote
//     or its first character; the separator for an empty value), a comma just
//     before it when `afterComma` (a reader started again at `at` with that
//     flag reads the same values from there on);
//   character(c): each character of it, a bare value's leading blanks left out;
//   end(length, clean): the value is the first `length` characters heard (a
//     bare value's trailing blanks go); `clean` is false when its quote was
//     left open or text after the quote was dropped.
template <typename Char, typename Sink>
class QuotedValueReader {
  public:
    // Between values at a line's start or after a line end; after a comma; in
    // a bare value; in a quoted one; behind a closing quote.
    enum State : quint8 { Between, AfterComma, Bare, Quoted, AfterQuote };

    explicit QuotedValueReader(Sink& sink, QuotedValueRules rules = {}, bool afterComma = false)
        : sink_(sink), rules_(rules), state_(afterComma ? AfterComma : Between) {}

    State state() const { return state_; }
    // For a caller that went through part of a line itself: goes on between
    // values, or inside a bare value whose start the sink has heard.
    void resume(State state) {
        state_ = state;
        heard_ = kept_ = 0;
    }

    void step(Char ch, qint64 at) {
        const unsigned c = code(ch);
        switch (state_) {
            case Between:
            case AfterComma:
                if (c == ' ' || c == '\t') return;
                if (c == '\r' || c == '\n') {
                    if (state_ == AfterComma) emptyAfterComma(at);
                    state_ = Between;
                    return;
                }
                if (c == ',') {
                    sink_.start(at, state_ == AfterComma, false);
                    sink_.end(0, true);
                    state_ = AfterComma;
                    return;
                }
                heard_ = kept_ = 0;
                if (c == '"') {
                    sink_.start(at, state_ == AfterComma, true);
                    state_ = Quoted;
                    return;
                }
                sink_.start(at, state_ == AfterComma, false);
                state_ = Bare;
                bare(ch, c);
                return;
            case Bare:
                if (c == ',' || c == '\r' || c == '\n') {
                    sink_.end(kept_, true);
                    state_ = c == ',' ? AfterComma : Between;
                    return;
                }
                bare(ch, c);
                return;
            case Quoted:
                if (c == '"') {
                    clean_ = true;
                    state_ = AfterQuote;
                    return;
                }
                if (rules_.quoteEndsWithLine && (c == '\r' || c == '\n')) {
                    sink_.end(heard_, false);
                    state_ = Between;
                    return;
                }
                sink_.character(ch);
                ++heard_;
                return;
            case AfterQuote:
                if (c == ',' || c == '\r' || c == '\n') {
                    sink_.end(heard_, clean_);
                    state_ = c == ',' ? AfterComma : Between;
                } else if (c != ' ' && c != '\t') {
                    clean_ = false;  // dropped
                }
                return;
        }
    }

    // The end of the text, at position `at`: a value still open ends there.
    void finish(qint64 at) {
        switch (state_) {
            case Between:
                break;
            case AfterComma:
                emptyAfterComma(at);
                break;
            case Bare:
                sink_.end(kept_, true);
                break;
            case Quoted:
                sink_.end(heard_, false);
                break;
            case AfterQuote:
                sink_.end(heard_, clean_);
                break;
        }
        state_ = Between;
    }

  private:
    static unsigned code(char c) { return static_cast<unsigned char>(c); }
    static unsigned code(QChar c) { return c.unicode(); }
    // A blank a bare value loses at either end (line ends never reach it).
    static bool outerBlank(unsigned c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

    void bare(Char ch, unsigned c) {
        const bool blank = outerBlank(c);
        if (blank && heard_ == 0) return;
        sink_.character(ch);
        ++heard_;
        if (!blank) kept_ = heard_;
    }
    void emptyAfterComma(qint64 at) {
        if (!rules_.valueAfterLastComma) return;
        sink_.start(at, true, false);
        sink_.end(0, true);
    }

    Sink& sink_;
    const QuotedValueRules rules_;
    State state_;
    bool clean_ = true;
    qsizetype heard_ = 0;  // characters of the value handed to the sink
    qsizetype kept_ = 0;   // of those, up to the last that is not blank
};

// Reads every value of `text`. A value ends at a comma or a line end (CR, LF or
// CR LF, mixed freely with commas) as the reader above takes them.
QStringList readQuotedValues(const QString& text, QuotedValueRules rules = {});
// The same values with where each stands, for readers that check them.
struct QuotedValue {
    QString text;
    int line = 0;       // the line (from 1) the value starts on; CR LF, CR or LF end a line
    bool clean = true;  // false: its quote is never closed, or text after it was dropped
};
QList<QuotedValue> readQuotedValueLines(const QString& text, QuotedValueRules rules = {});
// Every value of a whole text file; false when it cannot be read.
bool readValuesFile(const QString& path, QStringList* values, QString* error = nullptr);
// The same from what is left of `device`, opened for reading when closed.
bool readValuesFile(QIODevice& device, QStringList* values, QString* error = nullptr);

// Values are written as strings between double quotes (a double quote inside
// one cannot be stored and is dropped) and numbers bare.
// Values one per line, each line ended by CR LF.
QString writeValuesPerLine(const QVariantList& values);
// Values on one line separated by commas, ended by CR LF.
QString writeValuesOneLine(const QVariantList& values);

// The bytes of a file of string values, each between double quotes on its own
// line ended by CR LF, in Windows-1252. Nothing is ever changed on the way: a
// value holding a double quote, a line break or a character that Windows-1252
// lacks gives false, with the reason naming the value, and no bytes.
bool quotedLinesBytes(const QStringList& values, QByteArray* bytes, QString* error = nullptr);

}  // namespace mv
