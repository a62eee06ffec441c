/*
 * Measures how many lines fit in a surtitle area and how much of each line fits in its width,
 * keeping the answers until the area or the letter changes. Questions pass through setUp, which
 * empties the cache for a new key, and lineFit then lays out just the lines the cache lacks. A
 * script can also be measured early on a thread that fills its own Ahead record, which settleAhead
 * joins and copies into the cache. The members have no lock, so one thread must make all the
 * calls.
 */
#include "presentation/MeasuringBox.h"

#include "presentation/BoxGeometry.h"
#include "presentation/RowLayout.h"
#include "presentation/SurtitleText.h"
#include "script/Markup.h"
#include "script/Whitespace.h"

#include <QSet>
#include <cmath>
#include <thread>
#include <vector>

namespace ombrel::presentation {

namespace {

constexpr char16_t enDash = u'\u2013';

using script::isWhite;

constexpr qsizetype probeChars = 1000;

// How much of each line fits within `limit` pixels at `letterPx`.
std::vector<LineFit> measured(const QStringList &lines, const SurtitleLetter &letter, double letterPx, double limit,
                              qsizetype from, qsizetype to)
{
    // An entry left empty means the whole line fits. No member of the box is touched here, so two
    // threads can work on separate ranges.
    std::vector<LineFit> fits(std::size_t(to - from));
    for (qsizetype i = from; i < to; ++i) {
        const QString &line = lines.at(i);
        // A line of thousands of characters (a paste gone wrong) is many
        // times wider than any area: its start alone answers how much fits,
        // without laying out the whole of it at every keystroke.
        if (line.size() > probeChars) {
            qsizetype cut = probeChars;
            if (line.at(cut - 1).isHighSurrogate())
                --cut;
            const QString start = line.left(cut);
            const RowLayout row(formatLine(start), letter);
            // Row widths are in letter sizes, hence the product here and the division of the limit
            // below. When even the start fits, the whole line is laid out after all.
            if (letterPx > 0 && row.width() * letterPx > limit) {
                fits[std::size_t(i - from)] = walkCharacters(row, script::fmt::plain(start), limit / letterPx);
                continue;
            }
        }
        const RowLayout row(formatLine(line), letter);
        if (letterPx > 0 && row.width() * letterPx > limit)
            fits[std::size_t(i - from)] = walkCharacters(row, script::fmt::plain(line), limit / letterPx);
    }
    return fits;
}

double letterPxOf(const Area &area)
{
    return boxGeometry(QRectF(0, 0, MeasuringBox::width, MeasuringBox::height), area).letterPx;
}

} // namespace

// Kept on the heap so that the thread's pointer stays valid when m_ahead is moved. The thread
// writes lines and fits, which are read only after the join.
struct MeasuringBox::Ahead {
    Key key;
    QStringList lines;
    std::vector<LineFit> fits;
    std::thread thread;
};

MeasuringBox::MeasuringBox() = default;

// Destroying a std::thread that is still joinable ends the program, so a job nobody collected is
// waited for.
MeasuringBox::~MeasuringBox()
{
    if (m_ahead)
        m_ahead->thread.join();
}

MeasuringBox &measuringBox()
{
    static MeasuringBox box;
    return box;
}

void MeasuringBox::resetFitCache()
{
    // Joined before the key goes: a later setUp with the same area and letter makes an equal key,
    // and answers from before the reset would then pass settleAhead's check.
    settleAhead();
    m_key.reset();
    m_cache.clear();
}

void MeasuringBox::setUp(const Area &area, const SurtitleLetter &letter)
{
    Key key{area, letter.families(), letter.weight};
    if (m_key && *m_key == key)
        return;
    settleAhead();
    m_key = std::move(key);
    m_cache.clear();
    const BoxGeometry g = boxGeometry(QRectF(0, 0, width, height), area);
    m_areaWidth = g.area.width();
    // The height of one row is the line pitch.
    const double h = g.pitchPx;
    // The tolerance keeps a row that misses by a fraction: with a pitch of 80 and a height of
    // 239.6, 240.1 / 80 gives 3 lines, not 2.
    m_maxLines = h > 0 ? std::max(1, int(std::floor((g.area.height() + tolerance) / h))) : 1;
}

double MeasuringBox::widthLimit() const
{
    // A millionth of a pixel absorbs the rounding of margins given in percent.
    return m_areaWidth + tolerance + 1e-6;
}

int MeasuringBox::maxLines(const Area &area, const SurtitleLetter &letter)
{
    setUp(area, letter);
    return m_maxLines;
}

// Walks the drawn text and the plain source side by side, p counting the source characters passed.
// For plain "a  b" drawn as "a b", the a and the space bring p to 2, then b skips the second space
// and brings it to 4. If the right edge of b passes the limit, the answer is 2. A drawn space with
// no counterpart in the source leaves p where it is.
LineFit walkCharacters(const RowLayout &row, const QString &plain, double limit)
{
    const QString &drawn = row.text();
    qsizetype p = 0;
    for (qsizetype i = 0; i < drawn.size();) {
        const qsizetype len = drawn.at(i).isHighSurrogate() && i + 1 < drawn.size() ? 2 : 1;
        const QStringView g = QStringView(drawn).mid(i, len);
        if (row.edgeBefore(int(i + len)) > limit)
            return int(std::min(p, plain.size()));
        const QStringView here = QStringView(plain).mid(std::min(p, plain.size()), len);
        if (here == g || (g.front() == enDash && here.size() == 1 && here.front() == u'-')) {
            p += len;
        } else if (g.front() != u' ') {
            while (p < plain.size() && isWhite(plain.at(p)))
                ++p;
            p += len;
        }
        i += len;
    }
    return std::nullopt;
}

QList<LineFit> MeasuringBox::lineFit(const Area &area, const SurtitleLetter &letter,
                                     const QStringList &lines)
{
    setUp(area, letter);
    // setUp returns early for an unchanged key, so answers measured ahead are collected here,
    // before freshOf looks for gaps.
    settleAhead();
    const double letterPx = letterPxOf(area);
    const double limit = widthLimit();

    const QStringList fresh = freshOf(lines);
    if (!fresh.isEmpty()) {
        std::vector<LineFit> fits;
        // A whole script at once (a file opened, another profile) is shared
        // with a second core; laying out a row is the costly part.
        if (fresh.size() >= parallelFrom && std::thread::hardware_concurrency() > 1) {
            const qsizetype half = fresh.size() / 2;
            std::vector<LineFit> second;
            std::thread other([&] { second = measured(fresh, letter, letterPx, limit, half, fresh.size()); });
            fits = measured(fresh, letter, letterPx, limit, 0, half);
            other.join();
            // Appended after the first half, so that entry i still belongs to fresh line i.
            fits.insert(fits.end(), second.begin(), second.end());
        } else {
            fits = measured(fresh, letter, letterPx, limit, 0, fresh.size());
        }
        for (qsizetype i = 0; i < fresh.size(); ++i)
            m_cache.insert(fresh.at(i), fits[std::size_t(i)]);
        m_layouts += fresh.size();
    }

    QList<LineFit> result;
    result.reserve(lines.size());
    for (const QString &line : lines)
        result.append(m_cache.value(line));
    return result;
}

QStringList MeasuringBox::freshOf(const QStringList &lines) const
{
    QStringList fresh;
    QSet<QString> seen;
    for (const QString &line : lines)
        if (!m_cache.contains(line) && !seen.contains(line)) {
            seen.insert(line);
            fresh.append(line);
        }
    return fresh;
}

void MeasuringBox::measureAhead(const Area &area, const SurtitleLetter &letter, std::function<QStringList()> lines)
{
    setUp(area, letter);
    settleAhead(); // what an earlier start measured
    auto ahead = std::make_unique<Ahead>();
    ahead->key = *m_key;
    const double letterPx = letterPxOf(area);
    const double limit = widthLimit();
    Ahead *job = ahead.get();
    // The job works on copies and its own record, not on the box. `lines` must not read anything
    // the caller may change meanwhile.
    job->thread = std::thread([job, lines = std::move(lines), letter, letterPx, limit] {
        QStringList distinct;
        QSet<QString> seen;
        for (QString &line : lines())
            if (!seen.contains(line)) {
                seen.insert(line);
                distinct.append(std::move(line));
            }
        job->fits = measured(distinct, letter, letterPx, limit, 0, distinct.size());
        job->lines = std::move(distinct);
    });
    m_ahead = std::move(ahead);
}

void MeasuringBox::settleAhead()
{
    if (!m_ahead)
        return;
    const std::unique_ptr<Ahead> ahead = std::move(m_ahead);
    ahead->thread.join();
    if (m_key != ahead->key)
        return;
    for (qsizetype i = 0; i < ahead->lines.size(); ++i)
        if (!m_cache.contains(ahead->lines.at(i))) {
            m_cache.insert(ahead->lines.at(i), ahead->fits[std::size_t(i)]);
            ++m_layouts;
        }
}

} // namespace ombrel::presentation
