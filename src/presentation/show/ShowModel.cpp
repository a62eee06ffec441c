/*
 * Keeps the show's current state and sends it to the registered outputs. Commands first change the
 * ConsoleModel or a member here, then call publish(), which builds a fresh state with current(),
 * gives it the next sequence number and serves the outputs in order through deliver(). When the
 * rules refuse a step, a blackout or a digit, nothing is sent. deliver() catches what an output
 * throws, so the ones after it are still served.
 */
#include "presentation/show/ShowModel.h"

#include <QDateTime>
#include <algorithm>
#include <exception>

namespace ombrel::presentation {

ShowModel::ShowModel(std::unique_ptr<ConsoleModel> rules, Picture picture, app::Logger log, Clocks clocks)
    : m_rules(std::move(rules)), m_picture(std::move(picture)), m_log(log), m_clocks(std::move(clocks))
{
    m_elapsed.start();
    // The default clock reads m_elapsed, so the timer is started first, and it captures this, so
    // the model must stay at one address. Both clocks are settled before the start times are read
    // from them.
    if (!m_clocks.monotonicNs)
        m_clocks.monotonicNs = [this] { return m_elapsed.nsecsElapsed(); };
    if (!m_clocks.wallMs)
        m_clocks.wallMs = [] { return QDateTime::currentMSecsSinceEpoch(); };
    m_startNs = m_clocks.monotonicNs();
    m_startedAtMs = m_clocks.wallMs();
}

ShowStep ShowModel::stepAt(int index) const
{
    const ConsoleModel &m = *m_rules;
    ShowStep out;
    out.number = m.displayNumber(index);
    if (index < 0 || index >= m.count())
        return out;
    const Step &s = m.step(index);
    out.index = index;
    out.allIndex = m.steps()[index];
    out.focon = s.focon;
    out.num = s.num;
    out.tira = s.tira;
    out.frame = s.frame;
    out.block = s.block;
    out.lines = s.lines;
    out.text = formatSurtitle(s.lines);
    const QStringList &languages = m.languages();
    // The first entry is the step's own text, under "pt" when the list of languages is empty. The
    // others follow the order of that list, not of the translations: with pt, en, fr and
    // translations stored as fr, en, the entries come out pt, en, fr. A language without a
    // translation adds no entry.
    out.texts.append(LanguageText{languages.value(0, QStringLiteral("pt")), out.lines, out.text});
    for (qsizetype l = 1; l < languages.size(); ++l)
        for (const script::Translation &t : s.translations)
            if (t.lang == languages[l])
                out.texts.append(LanguageText{t.lang, t.lines, formatSurtitle(t.lines)});
    out.notes = s.notes;
    return out;
}

ShowState ShowModel::current(ShowChange change) const
{
    const ConsoleModel &m = *m_rules;
    ShowState s;
    // Still the number of the last state sent; publish() replaces it, so a state that is only
    // asked for uses none up.
    s.seq = m_state.seq;
    s.sinceStartNs = m_clocks.monotonicNs() - m_startNs;
    s.startedAtMs = m_startedAtMs;
    s.change = change;
    s.mode = m.mode();
    s.foconNumbers = m.numbers() == ConsoleModel::Numbers::Focon;
    s.count = m.count();
    s.languages = m.languages();
    s.onAir = stepAt(m.live());
    s.next = stepAt(m.cue());
    // Configuration mode masks a blackout in the state only, so that the sample can be seen.
    s.black = m.black() && !m_config;
    if (m_config)
        s.projected = m_sample;
    else if (!s.black && s.onAir.index >= 0)
        s.projected = s.onAir.text;
    s.jump = m.jump();
    s.shown = m.shown();
    s.blacks = m.blacks();
    const ConsoleModel::Progress p = m.progress();
    s.progress = p.fraction;
    s.progressText = p.text;
    s.testMode = m_testMode;
    s.config = m_config;
    s.profile = m_picture.profile;
    s.projection = m_picture.projection;
    s.letter = m_picture.letter;
    s.liveLabel = m.liveLabel();
    s.nextLabel = m.cueLabel();
    s.nextValue = m.cueValue();
    s.nextPreviewLabel = m.cuePreviewLabel();
    return s;
}

void ShowModel::addOutput(ShowOutput *output, bool last)
{
    if (!output || hasOutput(output))
        return;
    // A normal output goes in before the first `last` one: with A and a last B, adding C gives A,
    // C, B. insert() may move the vector's memory, so only the iterator it returns may be used
    // afterwards.
    const auto firstLast = std::find_if(m_outputs.begin(), m_outputs.end(), [](const Entry &e) { return e.last; });
    auto at = last ? m_outputs.end() : firstLast;
    at = m_outputs.insert(at, Entry{output, last});
    if (m_state.seq == 0)
        return; // the first state reaches it with the others
    deliver(*at);
}

void ShowModel::removeOutput(ShowOutput *output)
{
    std::erase_if(m_outputs, [output](const Entry &e) { return e.output == output; });
}

bool ShowModel::hasOutput(const ShowOutput *output) const
{
    return std::any_of(m_outputs.begin(), m_outputs.end(), [output](const Entry &e) { return e.output == output; });
}

void ShowModel::publish(ShowChange change)
{
    // Taken before m_state is replaced. The first state sent gets 1, which leaves 0 to mean that
    // nothing was sent.
    const quint64 seq = m_state.seq + 1;
    m_state = current(change);
    m_state.seq = seq;
    // An output may add or remove outputs while it is served: walk a copy,
    // serving only those still there.
    std::vector<ShowOutput *> order;
    order.reserve(m_outputs.size());
    for (const Entry &e : m_outputs)
        order.push_back(e.output);
    for (ShowOutput *output : order) {
        const auto it = std::find_if(m_outputs.begin(), m_outputs.end(), [output](const Entry &e) { return e.output == output; });
        if (it != m_outputs.end())
            deliver(*it);
    }
}

void ShowModel::deliver(Entry &entry)
{
    // Copied first: the output may remove itself, and `entry` with it.
    ShowOutput *output = entry.output;
    // Null means success. isNull() is tested below rather than isEmpty(), so an exception with no
    // message text still counts as a failure.
    QString failure;
    const qint64 before = m_clocks.monotonicNs();
    try {
        output->receive(m_state);
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QStringLiteral("erro desconhecido");
    }
    const qint64 took = m_clocks.monotonicNs() - before;
    // Looked up again because receive() may have changed m_outputs and left `entry` dangling.
    const auto it = std::find_if(m_outputs.begin(), m_outputs.end(), [output](const Entry &e) { return e.output == output; });
    if (it == m_outputs.end())
        return;
    // Each failure and each slowness is logged when it begins, not at every cue.
    const bool failing = !failure.isNull();
    if (failing && !it->failing)
        m_log.error(QStringLiteral("A saída %1 falhou: a apresentação continua nas outras").arg(output->name()), failure);
    else if (!failing && it->failing)
        m_log.info(QStringLiteral("A saída %1 voltou a funcionar").arg(output->name()));
    it->failing = failing;
    // A failing output's time is not judged and its slow flag is cleared, so slowness after it
    // recovers is reported anew. Exactly 8 ms is not slow; 12,500,000 ns is logged as 12 ms.
    const bool slow = !failing && took > slowNs;
    if (slow && !it->slow)
        m_log.warn(QStringLiteral("A saída %1 está lenta (%2 ms por mudança)").arg(output->name()).arg(took / 1'000'000));
    it->slow = slow;
}

bool ShowModel::go()
{
    if (!m_rules->showCue())
        return false;
    publish(ShowChange::Go);
    return true;
}

bool ShowModel::blackout()
{
    if (!m_rules->blackout())
        return false;
    publish(ShowChange::Blackout);
    return true;
}

void ShowModel::moveCue(int by)
{
    m_rules->moveCue(by);
    publish(ShowChange::Cue);
}

void ShowModel::setCue(int step)
{
    m_rules->setCue(step);
    publish(ShowChange::Cue);
}

bool ShowModel::typeDigit(int digit)
{
    if (!m_rules->typeDigit(digit))
        return false;
    publish(ShowChange::Cue);
    return true;
}

void ShowModel::backspace()
{
    m_rules->backspace();
    publish(ShowChange::Cue);
}

void ShowModel::cancelJump()
{
    // No state is sent when there is no typed jump to drop.
    if (m_rules->jump().isEmpty())
        return;
    m_rules->cancelJump();
    publish(ShowChange::Cue);
}

QString ShowModel::enterJump()
{
    QString text = m_rules->enterJump();
    publish(ShowChange::Cue);
    return text;
}

QString ShowModel::switchMode()
{
    QString text = m_rules->switchMode();
    publish(ShowChange::Mode);
    return text;
}

ConsoleModel::MarkChange ShowModel::toggleMark(QChar key, qint64 nowMs)
{
    ConsoleModel::MarkChange change = m_rules->toggleMark(key, nowMs);
    if (change.changed)
        publish(ShowChange::Mark);
    return change;
}

void ShowModel::mirror(const ConsoleModel::Position &position, ShowChange change)
{
    m_rules->restore(position);
    publish(change);
}

void ShowModel::setPicture(const Picture &picture)
{
    m_picture = picture;
    publish(ShowChange::Picture);
}

void ShowModel::setTestMode(bool on)
{
    m_testMode = on;
    publish(ShowChange::Test);
}

void ShowModel::setConfig(bool on)
{
    // A half-typed jump must not stay in the state while the sample is on air.
    if (on)
        m_rules->cancelJump();
    m_config = on;
    publish(ShowChange::Test);
}

void ShowModel::setSample(const TextBlock &sample)
{
    m_sample = sample;
    // Outside configuration mode the sample is only stored, and shows once setConfig(true) is
    // called.
    if (m_config)
        publish(ShowChange::Test);
}

} // namespace ombrel::presentation
