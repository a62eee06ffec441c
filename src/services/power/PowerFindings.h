#pragma once
// What the operator is told before a presentation when the computer could
// blank the screen or sleep during it.
#include "services/power/Power.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace ombrel::app {

// "45 s", "2 h", otherwise whole minutes rounded: "5 min".
QString powerDuration(quint64 seconds);

// In order: display, sleep, screen saver, battery. Zero and unread values
// give nothing.
QStringList powerFindings(const Power &power);

// Where the settings are changed on this system, said the way its own
// settings window says it.
QString powerSettingsPlace();

// The question of the dialog "Antes de apresentar".
QString powerQuestion(const QStringList &findings, const QString &place = powerSettingsPlace());

// The same findings are asked about once per run of the program.
class PowerFindingsShown {
public:
    // True when the findings are not empty and were not shown before; they
    // then count as shown.
    bool firstTime(const QStringList &findings);

private:
    QList<QStringList> m_shown;
};

} // namespace ombrel::app
