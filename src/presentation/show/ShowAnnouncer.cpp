#include "presentation/show/ShowAnnouncer.h"

#include <utility>

namespace ombrel::presentation {

namespace {

// The audience's rows as one line of speech.
QString spoken(const TextBlock &text)
{
    QStringList rows;
    for (const Row &row : text) {
        QString r;
        for (const Run &run : row)
            r += run.text;
        r = r.simplified();
        if (!r.isEmpty())
            rows << r;
    }
    const QString out = rows.join(QLatin1Char(' '));
    // A slide of punctuation alone (the frame's ".") has nothing to read.
    for (const QChar c : out)
        if (c.isLetterOrNumber())
            return out;
    return {};
}

// A sentence ends once: "Carmen?" stays, "Carmen" takes a full stop.
QString ended(const QString &text)
{
    static const QString marks = QStringLiteral(".?!…:;");
    if (!text.isEmpty() && marks.contains(text.back()))
        return text;
    return text + QLatin1Char('.');
}

} // namespace

QString ShowAnnouncer::nextSentence(const ShowState &state)
{
    if (state.next.index >= 0)
        return QStringLiteral("A seguir %1.").arg(state.next.number);
    return state.black ? QStringLiteral("Fim das legendas.") : QStringLiteral("É a última.");
}

QString ShowAnnouncer::sentence(const ShowState &state, bool readText)
{
    QString onAir;
    if (state.black) {
        onAir = QStringLiteral("Blackout.");
    } else {
        onAir = QStringLiteral("No ar ") + state.onAir.number;
        const QString text = state.onAir.tira ? QStringLiteral("TIRA") : spoken(state.projected);
        if (readText && !text.isEmpty())
            onAir += QStringLiteral(": ") + text;
        onAir = ended(onAir);
    }
    return onAir + QLatin1Char(' ') + nextSentence(state);
}

void ShowAnnouncer::receive(const ShowState &state)
{
    // Nothing was sent yet.
    if (state.seq == 0)
        return;
    // Configuration mode shows a sample, not the show; leaving it tells the
    // show again in full.
    if (state.config) {
        m_config = true;
        m_told.reset();
        return;
    }
    const bool back = std::exchange(m_config, false);
    const Told now{state.onAir.index, state.black, state.next.index, state.mode};
    const bool jumped = std::exchange(m_jumping, !state.jump.isEmpty()) && state.jump.isEmpty();
    if (m_told == now)
        return;
    switch (state.change) {
    case ShowChange::Cue:
        // Digits being typed are echoed by the screen reader as keys. The
        // console answers a jump's Enter with its own message, which names
        // the step ("Próxima legenda: nº 35. Enter mostra-a"): telling the
        // new next step as well would say the number twice in one breath.
        if (!state.jump.isEmpty())
            return;
        if (m_told && m_told->onAir == now.onAir && m_told->black == now.black && m_told->mode == now.mode) {
            m_told = now;
            if (!jumped)
                m_say(nextSentence(state));
            return;
        }
        break;
    case ShowChange::Start:
    case ShowChange::Go:
    case ShowChange::Blackout:
    case ShowChange::Mode:
        break;
    default:
        if (!back && m_told)
            return;
        break;
    }
    m_told = now;
    m_say(sentence(state, m_readText));
}

} // namespace ombrel::presentation
