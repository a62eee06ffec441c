/*
 * Holds one run through the script: the step on air, the cue, the blackout, a half-typed number,
 * the counters and the marks. m_live and m_cue are positions in m_steps, which lists indexes into
 * m_all for the current mode, while marks are kept by m_all index and so outlast a mode change.
 * showCue puts the cue on air and moves it one on. switchMode and restore rebuild m_steps and then
 * translate both positions with indexOfAll, since old positions mean nothing in the new list.
 */
#include "presentation/console/ConsoleModel.h"

#include <algorithm>

namespace ombrel::presentation {

namespace {

// Keys are upper case because markTypeOf folds only its argument. The type is stored in the mark
// and read as Latin-1, the label is read as UTF-8 for messages.
const MarkType markTypes[] = {
    {QChar(u'T'), "tira+", "falta TIRA"},
    {QChar(u'D'), "split", "dividir"},
    {QChar(u'J'), "joinPrev", "juntar com a anterior"},
    {QChar(u'R'), "text", "rever texto / marcações"},
    {QChar(u'A'), "delete", "apagar legenda"},
};

// marksOf returns a reference, so an index out of range needs a list that outlives the call.
const QList<Mark> noMarks;

} // namespace

const MarkType *markTypeOf(QChar key)
{
    for (const MarkType &t : markTypes)
        if (t.key == key.toUpper())
            return &t;
    return nullptr;
}

QString shareText(int n, int total)
{
    if (total <= 0 || n <= 0)
        return QStringLiteral("0%");
    if (n >= total)
        return QStringLiteral("100%");
    // Whole tenths of a percent, rounded down: 1999 of 2000 gives 999, "99,9%", not 100. 1 of 5000
    // gives 0, raised to "0,1%". The product is taken in long long so that it can't overflow an
    // int.
    const long long tenths = std::max(1LL, (long long)n * 1000 / total);
    return QStringLiteral("%1,%2%").arg(tenths / 10).arg(tenths % 10);
}

ConsoleModel::ConsoleModel(QList<Step> all, int start, ConsoleMode mode, Numbers nums)
    : m_all(std::move(all)), m_mode(mode), m_nums(nums)
{
    // One list of marks per step, at the same index as in m_all.
    m_marks.resize(m_all.size());
    rebuildSteps();
    // The start step may be absent from this mode: the nearest one before it is taken, or the
    // first. With no steps the cue is 0, equal to count(), and showCue refuses it.
    m_cue = std::clamp(indexOfAll(start, false), 0, std::max(0, count() - 1));
}

void ConsoleModel::setLanguages(QStringList languages)
{
    if (!languages.isEmpty())
        m_languages = std::move(languages);
}

// Leaves m_live and m_cue as they were: a caller that already has positions must convert them
// afterwards.
void ConsoleModel::rebuildSteps()
{
    m_steps = stepsOf(m_all, m_mode);
}

// Finds the position in m_steps for an index in all steps, relying on m_steps being in ascending
// order. With steps 1, 3, 5 and index 4, `later` gives position 2 (step 5), otherwise position 1
// (step 3). With no match the result is count() or -1.
int ConsoleModel::indexOfAll(int allIndex, bool later) const
{
    if (allIndex < 0)
        return -1;
    if (later) {
        for (int i = 0; i < count(); ++i)
            if (m_steps[i] >= allIndex)
                return i;
        return count();
    }
    int found = -1;
    for (int i = 0; i < count(); ++i)
        if (m_steps[i] <= allIndex)
            found = i;
    return found;
}

QString ConsoleModel::displayNumber(int i) const
{
    if (i < 0 || i >= count())
        return QStringLiteral("—");
    const Step &s = step(i);
    // A step without a FOCON number shows its sequence number even in FOCON numbering.
    return QString::number(m_nums == Numbers::Focon && s.focon ? *s.focon : s.num);
}

bool ConsoleModel::showCue()
{
    if (m_cue < 0 || m_cue >= count())
        return false;
    m_live = m_cue;
    m_black = false;
    // After the last step the cue equals count(), the "end" position, and the next call returns
    // false.
    m_cue = m_live + 1;
    ++m_shown;
    m_lastNum = displayNumber(m_live);
    return true;
}

void ConsoleModel::restore(const Position &p)
{
    // The mode comes first: indexOfAll searches the steps of the mode being taken up.
    if (p.mode != m_mode) {
        m_mode = p.mode;
        rebuildSteps();
    }
    const int last = int(m_all.size()) - 1;
    m_live = p.liveAll < 0 ? -1 : indexOfAll(std::min(p.liveAll, last), false);
    // The end is stored as count(). A cue that this mode lacks moves on to the next step it has.
    m_cue = p.cueAll < 0 || p.cueAll > last ? count() : std::max(0, indexOfAll(p.cueAll, true));
    // With nothing live there is nothing to show, so blackout holds whatever was sent.
    m_black = p.black || m_live < 0;
    m_jump = p.jump.left(5);
    m_shown = std::max(0, p.shown);
    m_blacks = std::max(0, p.blacks);
    if (m_live >= 0 && m_shown > 0)
        m_lastNum = displayNumber(m_live);
}

bool ConsoleModel::blackout()
{
    if (m_black)
        return false;
    m_black = true;
    // The cue goes back to the step after the last one shown, dropping any move: live 4 with the
    // cue at 9 leaves the cue at 5. m_live stays, so the labels can still name the last step.
    m_cue = m_live + 1;
    ++m_blacks;
    return true;
}

void ConsoleModel::moveCue(int by)
{
    // With no steps the upper bound below would be -1, under the lower one, which std::clamp
    // doesn't allow.
    if (count() == 0)
        return;
    m_cue = std::clamp(m_cue + by, 0, count() - 1);
}

void ConsoleModel::setCue(int i)
{
    m_jump.clear();
    m_cue = std::clamp(i, 0, std::max(0, count() - 1));
}

bool ConsoleModel::typeDigit(int digit)
{
    if (m_jump.size() >= 5)
        return false;
    // Expects 0 to 9: the digit is added to the character code of '0'.
    m_jump += QChar(u'0' + digit);
    return true;
}

void ConsoleModel::backspace()
{
    m_jump.chop(1);
}

QString ConsoleModel::enterJump()
{
    // Going through a number drops leading zeros, so "007" finds step 7.
    const QString n = QString::number(m_jump.toLongLong());
    m_jump.clear();
    QList<int> found;
    for (int i = 0; i < count(); ++i)
        if (displayNumber(i) == n)
            found << i;
    if (found.isEmpty())
        return QStringLiteral("Não há a legenda nº %1 (numeração %2)")
            .arg(n, m_nums == Numbers::Focon ? QStringLiteral("FOCON") : QStringLiteral("de 5 em 5"));
    // A number can occur more than once: the first occurrence after the live step wins, else the
    // first of all. Found at 3 and 12, live 5 gives 12 and live 12 gives 3.
    const auto after = std::find_if(found.begin(), found.end(), [this](int i) { return i > m_live; });
    m_cue = after != found.end() ? *after : found.first();
    QString message = QStringLiteral("Próxima legenda: nº %1. Enter mostra-a").arg(n);
    if (found.size() > 1)
        message += QStringLiteral(" (há %1 com este número)").arg(found.size());
    return message;
}

QString ConsoleModel::switchMode()
{
    // Both positions are saved as indexes in all steps before the rebuild, the only form that
    // holds in both modes.
    const int liveAll = m_live >= 0 && m_live < count() ? m_steps[m_live] : -1;
    const int cueAll = m_cue >= 0 && m_cue < count() ? m_steps[m_cue] : -1;
    const bool cueWasNext = m_cue == m_live + 1;
    const bool liveWasTira = liveAll >= 0 && m_all[liveAll].tira;
    m_mode = m_mode == ConsoleMode::Focon ? ConsoleMode::Ppt : ConsoleMode::Focon;
    m_jump.clear();
    rebuildSteps();
    // FOCON mode has no TIRA steps, so a TIRA on air becomes a blackout and m_live falls back to
    // the step before it.
    if (liveWasTira && m_mode == ConsoleMode::Focon)
        m_black = true;
    m_live = indexOfAll(liveAll, false);
    // A cue that was simply the next step stays next to the new live one. A cue moved elsewhere
    // keeps its step, or takes the first one after it.
    m_cue = cueWasNext || cueAll < 0 ? m_live + 1 : indexOfAll(cueAll, true);
    m_cue = std::clamp(m_cue, 0, count());
    return m_mode == ConsoleMode::Ppt
               ? QStringLiteral("Modo PowerPoint: as TIRAs são passos (ecrã preto), com [TIRA] · . · [TIRA] no início e "
                                "[TIRA] no fim")
               : QStringLiteral("Modo FOCON: só as legendas (o blackout faz de TIRA)");
}

std::optional<TextBlock> ConsoleModel::liveText() const
{
    if (m_black || m_live < 0 || m_live >= count())
        return std::nullopt;
    return formatSurtitle(step(m_live).lines);
}

TextBlock ConsoleModel::cueText() const
{
    if (m_cue < 0 || m_cue >= count())
        return {};
    return formatSurtitle(step(m_cue).lines);
}

QString ConsoleModel::liveLabel() const
{
    // liveValue keeps showing the number during blackout, so the label says it is the last one.
    if (m_black || m_live < 0)
        return m_live >= 0 ? QStringLiteral("Blackout · último") : QStringLiteral("Blackout");
    return step(m_live).tira ? QStringLiteral("No ar · TIRA") : QStringLiteral("No ar");
}

QString ConsoleModel::liveValue() const
{
    return m_live < 0 ? QStringLiteral("—") : displayNumber(m_live);
}

QString ConsoleModel::cueLabel() const
{
    return m_jump.isEmpty() ? QStringLiteral("Próxima legenda") : QStringLiteral("Saltar para · Enter");
}

QString ConsoleModel::cueValue() const
{
    if (!m_jump.isEmpty())
        return m_jump;
    return m_cue >= count() ? QStringLiteral("fim") : displayNumber(m_cue);
}

QString ConsoleModel::cuePreviewLabel() const
{
    return m_cue >= 0 && m_cue < count() && step(m_cue).tira ? QStringLiteral("Próxima legenda · TIRA")
                                                              : QStringLiteral("Próxima legenda");
}

ConsoleModel::Progress ConsoleModel::progress() const
{
    // Counts the live step as done, blackout or not: live 2 of 12 steps gives "25,0% · 3 de 12 ·
    // faltam 9".
    const int n = m_live + 1, total = count();
    Progress p;
    p.fraction = total > 0 ? double(std::max(0, n)) / total : 0;
    p.text = QStringLiteral("%1 · %2 de %3 · faltam %4").arg(shareText(n, total)).arg(n).arg(total).arg(total - n);
    return p;
}

// Works on the live step even in blackout, so the last caption can still be marked after it
// leaves. An unknown key returns an unchanged result with no message.
ConsoleModel::MarkChange ConsoleModel::toggleMark(QChar key, qint64 now)
{
    MarkChange change;
    const MarkType *type = markTypeOf(key);
    if (!type)
        return change;
    if (m_live < 0 || m_live >= count()) {
        change.message = QStringLiteral("Ainda não houve nenhuma legenda no ar: não há nada para marcar");
        return change;
    }
    const int allIndex = m_steps[m_live];
    if (m_all[allIndex].frame) {
        change.message = QStringLiteral("Este slide é da moldura do PowerPoint (não é uma legenda do ficheiro): não se marca");
        return change;
    }
    QList<Mark> &marks = m_marks[allIndex];
    const QString name = QString::fromLatin1(type->type);
    const QString label = QString::fromUtf8(type->label);
    const QString number = displayNumber(m_live);
    const auto existing = std::find_if(marks.begin(), marks.end(), [&](const Mark &m) { return m.type == name; });
    change.changed = true;
    change.allIndex = allIndex;
    change.number = number;
    if (existing != marks.end()) {
        // Copied before the erase, which invalidates the iterator. The caller gets the removed
        // mark with its original time, and `on` stays false.
        change.mark = *existing;
        marks.erase(existing);
        change.message = QStringLiteral("Marca tirada: %1 (nº %2)").arg(label, number);
    } else {
        change.mark = Mark{name, now};
        change.on = true;
        marks.append(change.mark);
        change.message = QStringLiteral("Marcada: %1 (nº %2) · %3 outra vez tira a marca").arg(label, number, type->key);
    }
    return change;
}

const QList<Mark> &ConsoleModel::marksOf(int allIndex) const
{
    return allIndex >= 0 && allIndex < m_marks.size() ? m_marks[allIndex] : noMarks;
}

int ConsoleModel::markCount() const
{
    int n = 0;
    for (const QList<Mark> &m : m_marks)
        n += int(m.size());
    return n;
}

} // namespace ombrel::presentation
