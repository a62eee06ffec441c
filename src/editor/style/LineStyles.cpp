/*
 * Turns one line of script into styled pieces and the row for the next line, keeping nothing
 * between calls. styleLine tries the kinds of line in a fixed order, and translations and plain
 * text lines go on to styleText, which walks their markup tokens. Where a fit limit applies, it is
 * worked out first and decides from which visible character on StOver is added. Lines must be
 * styled from the top down, because the row returned for one line is the input of the next.
 */
#include "editor/style/LineStyles.h"

#include "script/Markup.h"
#include "script/Translations.h"
#include "script/Whitespace.h"

#include <QStringList>

namespace ombrel::editor {

namespace {

// Case and surrounding blanks do not matter, but any other text on the line makes it plain text.
bool isTiraLine(const QString &line)
{
    return script::trimmed(line).compare(QLatin1String("[TIRA]"), Qt::CaseInsensitive) == 0;
}

// The markup and fit styling of `line` from `from` on (the text of a text
// line, or of a translation line after its language mark).
void styleText(const QString &line, int from, std::optional<int> limit, QList<StyledPiece> &pieces)
{
    // Token positions count from the start of `part`; add() puts `from` back so that the pieces
    // refer to the whole line.
    const QString part = from > 0 ? line.mid(from) : line;
    const auto analysis = script::fmt::analyse(part);
    // `visible` counts what the reader will see, not source characters. `cut` stays set once the
    // limit is passed, so everything after that point is over as well.
    bool bold = false, italic = false, cut = false;
    int visible = 0;
    auto add = [&](int start, int length, unsigned styles) {
        if (length > 0)
            pieces.append({from + start, length, styles});
    };
    for (const script::fmt::Token &tok : analysis->toks) {
        switch (tok.k) {
        case script::fmt::Token::Escape: {
            // An escape shows as one character however long its source is, so it counts 1 and is
            // never split.
            ++visible;
            unsigned s = StEsc | (bold ? unsigned(StStrong) : 0u) | (italic ? unsigned(StEm) : 0u);
            if (cut || (limit && visible > *limit)) {
                s |= StOver;
                cut = true;
            }
            add(tok.pos, tok.len, s);
            break;
        }
        case script::fmt::Token::Bold:
        case script::fmt::Token::Italic:
            // A bad mark counts with its full length and leaves bold and italic alone; a good one
            // counts nothing and toggles its style.
            if (tok.bad) {
                visible += tok.len;
                unsigned s = StBad;
                if (cut || (limit && visible > *limit)) {
                    s |= StOver;
                    cut = true;
                }
                add(tok.pos, tok.len, s);
            } else {
                add(tok.pos, tok.len, StMark | (cut ? unsigned(StOver) : 0u));
                if (tok.k == script::fmt::Token::Bold)
                    bold = !bold;
                else
                    italic = !italic;
            }
            break;
        case script::fmt::Token::Text: {
            const unsigned s = (bold ? unsigned(StStrong) : 0u) | (italic ? unsigned(StEm) : 0u);
            if (cut) {
                add(tok.pos, tok.len, s | StOver);
            } else if (limit && visible + tok.len > *limit) {
                // With a limit of 10, 8 visible so far and a text of 5, the first 2 characters
                // keep the plain style and the other 3 get StOver. With a limit of 0 the first
                // piece is empty and add() drops it.
                const int fits = std::max(0, *limit - visible);
                add(tok.pos, fits, s);
                add(tok.pos + fits, tok.len - fits, s | StOver);
                cut = true;
            } else {
                add(tok.pos, tok.len, s);
            }
            visible += tok.len;
            break;
        }
        }
    }
}

} // namespace

bool looksBinary(QStringView line)
{
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char16_t c = line[i].unicode();
        if (c >= 0x20 && c < 0x7f)
            continue;
        if (c < 0x20)
            return c != u'\t';
        if (c < 0xa0 || c == 0xfffd)
            return true;
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 == line.size() || !QChar::isLowSurrogate(line[i + 1].unicode()))
                return true;
            const char32_t u = QChar::surrogateToUcs4(c, line[i + 1].unicode());
            // Steps over the low half too, which would otherwise be taken for a lone one.
            ++i;
            if (QChar::category(u) == QChar::Other_NotAssigned || QChar::isNonCharacter(u))
                return true;
            continue;
        }
        if (QChar::isLowSurrogate(c) || QChar::category(c) == QChar::Other_NotAssigned || QChar::isNonCharacter(c))
            return true;
    }
    return false;
}

namespace {

// Needs a set lineFit: calling an empty std::function throws. No value means that the text fits.
std::optional<int> measuredFit(const LineFitSource &fit, QStringView text)
{
    if (text.size() <= fitMeasuredChars)
        return fit.lineFit(text.toString());
    // The cut must not split a pair of surrogates.
    qsizetype cut = fitMeasuredChars;
    if (text[cut - 1].isHighSurrogate())
        --cut;
    if (const std::optional<int> part = fit.lineFit(script::trimmedEnd(text.first(cut)).toString()))
        return part;
    return fit.lineFit(text.toString()); // the start fits: only the whole line can tell
}

} // namespace

StyledLine styleLine(const QString &line, int row, const LineFitSource &fit)
{
    StyledLine out;
    if (script::isBlank(line)) {
        out.row = 0;
        return out;
    }
    out.row = row;
    // Must come before the test for '#': a mark like "#[en] " starts with that character too and
    // would be styled as a comment.
    if (const int mark = script::translationMarkLength(line); mark > 0) {
        // A translation is text of its language: styled as text after its
        // language mark, without counting in the rows of the own text.
        out.pieces.append({0, mark, StLang});
        std::optional<int> limit;
        if (fit.lineFit)
            limit = measuredFit(fit, script::trimmedEnd(QStringView(line).sliced(mark)));
        styleText(line, mark, limit, out.pieces);
        return out;
    }
    if (line.startsWith(QLatin1Char('#'))) {
        const unsigned style = line.startsWith(QLatin1String("#=")) ? StCabec
                             : line.startsWith(QLatin1String("#!")) ? StHidden
                                                                    : StComment;
        out.pieces.append({0, int(line.size()), style});
        return out;
    }
    // A [TIRA] line takes up a row like any text line.
    out.row = row + 1;
    if (isTiraLine(line)) {
        out.pieces.append({0, int(line.size()), StTira});
        return out;
    }

    std::optional<int> limit;
    // With maxLines 2 and a row of 2 coming in, this is row 3: the limit is 0 and all its text is
    // over, without measuring.
    if (fit.maxLines > 0 && out.row > fit.maxLines)
        limit = 0;
    else if (fit.lineFit)
        limit = measuredFit(fit, script::trimmedEnd(line));
    styleText(line, 0, limit, out.pieces);
    return out;
}

QString styleNames(unsigned styles)
{
    // The place in this list is the bit number in Style: StStrong | StOver, bits 4 and 9, gives
    // "strong over". A new style needs its name at the matching place and a higher loop bound.
    static const char *names[] = {"cabec", "hidden", "comment", "tira", "strong", "em",
                                  "fmt-mark", "fmt-esc", "fmt-bad", "over", "lang"};
    QStringList out;
    for (int i = 0; i < 11; ++i)
        if (styles & (1u << i))
            out << QLatin1String(names[i]);
    return out.join(QLatin1Char(' '));
}

} // namespace ombrel::editor
