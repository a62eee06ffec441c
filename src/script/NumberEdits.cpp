/*
 * Holds the rules and the wording for changing a block's number by hand and for going to a block
 * by number. For a change, editSort picks which stored number is meant, numberBounds finds the
 * limits for that choice, and both the prompt and readEditedNumber use those limits. For going to
 * a block, the answer is read loosely and nearestBlock settles for the closest number. Blocks and
 * tab are only read here; the outcome goes back to the caller.
 */
#include "script/NumberEdits.h"
#include "script/Numbering.h"
#include "script/Whitespace.h"
#include <limits>

namespace ombrel::script {

Result<NumSort> editSort(EditSort asked, const FileState &tab)
{
    EditSort sort = asked;
    if (sort == EditSort::Automatic)
        sort = numberingInUse(tab) == NumMode::Seq && tab.hasScore ? EditSort::Seq : EditSort::Focon;
    // This fallback comes before the hasScore test, so a file with neither kind of number ends in
    // the error below.
    if (sort == EditSort::Focon && !tab.hasFocon)
        sort = EditSort::Seq;
    if (sort == EditSort::Seq && !tab.hasScore)
        return fail(QStringLiteral("A numeração de 5 em 5 é calculada: só se muda à mão depois de marcar a partitura"));
    return sort == EditSort::Seq ? NumSort::Score : NumSort::Focon;
}

NumberBounds numberBounds(const Blocks &blocks, int index, NumSort sort)
{
    auto number = [&](const Block &b) { return sort == NumSort::Focon ? b.code : b.score; };
    NumberBounds bounds;
    // Both scans pass over notes and over blocks that lack a number of this sort. With codes 10,
    // none, 20 and the middle block asked for, the bounds are 10 and 20; a side without any number
    // stays unbounded.
    for (int i = index - 1; i >= 0 && !bounds.lower; --i)
        if (blocks[i].numbered())
            bounds.lower = number(blocks[i]);
    for (int i = index + 1; i < blocks.size() && !bounds.upper; ++i)
        if (blocks[i].numbered())
            bounds.upper = number(blocks[i]);
    return bounds;
}

QString boundsText(const NumberBounds &bounds)
{
    QString text;
    if (bounds.lower)
        text += QStringLiteral("maior que ") + QString::number(*bounds.lower);
    if (bounds.lower && bounds.upper)
        text += QStringLiteral(" e ");
    if (bounds.upper)
        text += QStringLiteral("menor que ") + QString::number(*bounds.upper);
    return text;
}

QString blockLabel(const Block &block)
{
    if (block.kind == Kind::Tira)
        return QStringLiteral("[TIRA]");
    QString label;
    // The label is the first line that is hidden text or does not start with "#". Other "#" lines
    // are skipped, and a block made only of those gets an empty label.
    for (const QString &line : block.raw) {
        if (line.startsWith(u"#!")) {
            label = trimmedStart(QStringView(line).sliced(2)).toString();
            break;
        }
        if (!line.startsWith(u'#')) {
            label = line;
            break;
        }
    }
    // Trailing whitespace is cut before the ellipsis is added, so a label has at most 41 code
    // units.
    if (label.size() > 40)
        label = trimmedEnd(QStringView(label).first(40)).toString() + QStringLiteral("…");
    return label;
}

QString editNumberPrompt(const Block &block, NumSort sort, const FileState &tab, const NumberBounds &bounds)
{
    QString text = QStringLiteral("Número");
    if (sort == NumSort::Focon)
        text += QStringLiteral(" FOCON");
    else if (tab.hasFocon)
        text += QStringLiteral(" de 5 em 5");
    const auto current = sort == NumSort::Focon ? block.code : block.score;
    text += QStringLiteral(" da legenda «") + blockLabel(block) + QStringLiteral("» (agora ")
            + (current ? QString::number(*current) : QStringLiteral("–"));
    if (const QString b = boundsText(bounds); !b.isEmpty())
        text += QStringLiteral("; ") + b;
    return text + QStringLiteral("):");
}

Result<int> readEditedNumber(const QString &answer, const NumberBounds &bounds)
{
    const QStringView digits = trimmed(answer);
    const auto notANumber = fail(QStringLiteral("Escreva um número inteiro."));
    // Leading zeros are refused, but a single "0" is accepted as a number and then has to meet the
    // bounds.
    if (digits.isEmpty() || (digits.size() > 1 && digits[0] == u'0'))
        return notANumber;
    qint64 value = 0;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return notANumber;
        value = value * 10 + (c.unicode() - u'0');
        // Stopping at the first value past maxNumber keeps a long row of digits from growing the
        // product any further.
        if (value > maxNumber)
            return notANumber;
    }
    // Both limits are exclusive: between 10 and 20 the answers 11 to 19 pass, while a repeated 10
    // or 20 is refused.
    if ((bounds.lower && value <= *bounds.lower) || (bounds.upper && value >= *bounds.upper))
        return fail(QStringLiteral("O número tem de ser ") + boundsText(bounds) + QStringLiteral(", para manter a ordem."));
    return int(value);
}

QString numberChangedMessage(int number) { return QStringLiteral("Número alterado para ") + QString::number(number); }

QString gotoPrompt(const FileState &tab)
{
    if (!tab.hasFocon)
        return QStringLiteral("Ir para a legenda nº:");
    return QStringLiteral("Ir para a legenda nº (")
           + (numberingInUse(tab) == NumMode::Seq ? QStringLiteral("numeração de 5 em 5") : QStringLiteral("número FOCON"))
           + QStringLiteral("):");
}

// Takes an optional sign and the digits after it and ignores the rest: "12a" gives 12 and "-3"
// gives -3, while "a12" gives nothing.
std::optional<int> readGotoNumber(const QString &answer)
{
    QStringView s = trimmedStart(answer);
    bool negative = false;
    if (!s.isEmpty() && (s[0] == u'+' || s[0] == u'-')) {
        negative = s[0] == u'-';
        s = s.sliced(1);
    }
    qint64 value = 0;
    qsizetype n = 0;
    // Capping at every step keeps the product within 64 bits and the result within int, also once
    // negated.
    for (; n < s.size() && s[n] >= u'0' && s[n] <= u'9'; ++n)
        value = std::min<qint64>(value * 10 + (s[n].unicode() - u'0'), std::numeric_limits<int>::max());
    if (n == 0)
        return std::nullopt;
    return int(negative ? -value : value);
}

QString gotoNotANumber() { return QStringLiteral("Escreva um número."); }

int nearestBlock(const Blocks &blocks, NumMode mode, qint64 wanted)
{
    int best = -1;
    qint64 bestDistance = 0;
    for (int i = 0; i < blocks.size(); ++i) {
        const auto n = blocks[i].numbered() ? numberIn(blocks[i], mode) : std::nullopt;
        if (!n)
            continue;
        const qint64 distance = std::abs(*n - wanted);
        // On equal distance the smaller number wins: with 10 and 20 present and 15 wanted, 10 is
        // chosen. Blocks with the same number leave the earlier one in place.
        if (best < 0 || distance < bestDistance
            || (distance == bestDistance && *n < *numberIn(blocks[best], mode))) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

// `found` is the number of the block reached, not its index in the list.
QString gotoMessage(qint64 wanted, int found)
{
    if (wanted == found)
        return QStringLiteral("Legenda ") + QString::number(found);
    return QStringLiteral("Legenda ") + QString::number(wanted) + QStringLiteral(" não existe: fui para a ")
           + QString::number(found);
}

} // namespace ombrel::script
