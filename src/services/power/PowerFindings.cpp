/*
 * Turns power readings into the Portuguese sentences of the warning before a presentation. Values
 * that pose a risk become findings, the findings become the dialog's text, and a small memory
 * keeps the same set from being asked about twice. The findings are compared as finished text, so
 * their wording and order also decide what counts as new.
 */
#include "services/power/PowerFindings.h"

#include <cmath>

namespace ombrel::app {

QString powerDuration(quint64 seconds)
{
    if (seconds < 60)
        return QStringLiteral("%1 s").arg(seconds);
    // Just whole hours use "h": 7200 gives "2 h", but 5400 gives "90 min". Halves round up, so 90
    // seconds read "2 min".
    if (seconds % 3600 == 0)
        return QStringLiteral("%1 h").arg(seconds / 3600);
    return QStringLiteral("%1 min").arg(std::llround(double(seconds) / 60.0));
}

QStringList powerFindings(const Power &power)
{
    QStringList out;
    auto after = [&out](const std::optional<quint64> &value, const char *text) {
        // Unread and 0 are both skipped, as neither announces a timeout. The text must hold a %1
        // for the duration.
        if (value && *value > 0)
            out << QString::fromUtf8(text).arg(powerDuration(*value));
    };
    after(power.display, "o ecrã desliga-se ao fim de %1 sem atividade");
    after(power.sleep, "o computador adormece ao fim de %1 sem atividade");
    after(power.saver, "o protetor de ecrã começa ao fim de %1 sem atividade");
    // An unread battery state counts as not running on battery.
    if (power.battery.value_or(false))
        out << QStringLiteral("está a trabalhar com a bateria (o carregador não está ligado)");
    return out;
}

QString powerSettingsPlace()
{
#if defined(Q_OS_MACOS)
    return QStringLiteral("Definições do Sistema → Ecrã bloqueado (desligar o ecrã, protetor de ecrã) e Energia ou "
                          "Bateria (adormecer)");
#elif defined(Q_OS_WIN)
    return QStringLiteral("Definições → Sistema → Energia e bateria → Ecrã e suspensão; protetor de ecrã em "
                          "Personalização → Ecrã de bloqueio");
#else
    return QStringLiteral("Definições do sistema → Energia (ecrã em branco e suspensão automática) e Privacidade → "
                          "Ecrã (bloqueio)");
#endif
}

QString powerQuestion(const QStringList &findings, const QString &place)
{
    QString text = QStringLiteral("Este computador pode apagar o ecrã a meio da récita:\n\n");
    for (const QString &f : findings)
        text += QStringLiteral("• ") + f + QLatin1Char('\n');
    // The place is followed by a full stop here, so it should be passed without one.
    text += QStringLiteral("\nAs teclas da apresentação contam como atividade, mas num intervalo ou numa passagem longa "
                           "sem legendas o tempo pode esgotar-se.\n\nPara mudar: ")
            + place + QLatin1Char('.');
    return text;
}

bool PowerFindingsShown::firstTime(const QStringList &findings)
{
    // The whole list is compared: if a timeout changes from "5 min" to "10 min", the question
    // comes up again. An empty list is not remembered.
    if (findings.isEmpty() || m_shown.contains(findings))
        return false;
    m_shown << findings;
    return true;
}

} // namespace ombrel::app
