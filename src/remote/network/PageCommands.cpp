/*
 * Carries out the remote page's commands on the show model and words each outcome as a short
 * Portuguese answer. Going back and jumping are put together from several calls on the model,
 * whose order matters.
 */
#include "remote/network/PageCommands.h"

#include "presentation/show/ShowModel.h"

namespace ombrel::remote {

CommandAnswer ShowPageCommands::go()
{
    if (!m_show.go())
        return {false, QStringLiteral("Fim: não há mais legendas")};
    return {true, QStringLiteral("No ar: ") + m_show.state().onAir.number};
}

CommandAnswer ShowPageCommands::back()
{
    const int live = m_show.rules().live();
    // Index 0 has nothing before it.
    if (live <= 0)
        return {false, QStringLiteral("Não há legenda anterior")};
    m_show.setCue(live - 1);
    m_show.go();
    return {true, QStringLiteral("No ar: ") + m_show.state().onAir.number};
}

CommandAnswer ShowPageCommands::blackout()
{
    if (!m_show.blackout())
        return {false, QStringLiteral("Já em blackout")};
    return {true, QStringLiteral("Blackout")};
}

CommandAnswer ShowPageCommands::cue(const QString &number)
{
    if (number.isEmpty() || number.size() > 6)
        return {false, QStringLiteral("Número inválido")};
    // isDigit() also accepts the decimal digits of other scripts; the second test leaves just 0 to
    // 9.
    for (QChar c : number)
        if (!c.isDigit() || c.unicode() > '9')
            return {false, QStringLiteral("Número inválido")};
    // Drops a jump already begun, so that its digits do not mix with these.
    m_show.cancelJump();
    for (QChar c : number)
        m_show.typeDigit(c.digitValue());
    const QString message = m_show.enterJump();
    // A refused jump is known only by how its message begins: rewording that message in the model
    // would make refusals answer ok.
    return {!message.startsWith(QStringLiteral("Não há")), message};
}

} // namespace ombrel::remote
