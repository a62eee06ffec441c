#pragma once
// The values of the settings page "Controlo do espetáculo" as the operator
// types them, checked and turned into the stored settings. No widgets: the
// page only copies its fields in and shows the problems this finds.
#include "remote/control/RemoteSettings.h"

#include <QList>
#include <QString>
#include <optional>

namespace ombrel::remote {

struct FormProblem {
    QString field;    // the field's object name: "cOscPort"
    QString reason;   // in the operator's words
};

struct ShowControlForm {
    bool oscOn = false;
    QString address;
    QString port;
    QString newPasscode;        // empty: the stored passcode stays
    bool clearPasscode = false; // the stored passcode goes (a new one still wins)
    QString allowed;            // addresses separated by commas, spaces or lines
    QString minGo;              // seconds, "0,3" or "0.3"; 0 switches the check off
    bool midiOn = false;
    QString midiPort;           // empty: the port of our own
    bool midiJack = false;
    QString device;             // hexadecimal, 00–7F
    midi::MidiMapping map;

    // The form showing `stored`; the passcode is never shown back.
    static ShowControlForm of(const RemoteSettings &stored);
    // Every problem, in the order the page shows its fields.
    QList<FormProblem> problems() const;
    // `stored` with this form's values; call only when problems() is empty.
    RemoteSettings applied(const RemoteSettings &stored) const;
};

// The address as Qt writes it, when `text` is a whole IPv4 or IPv6 address;
// "10.0.0", which the system's reader takes for 10.0.0.0, is none.
std::optional<QString> ipAddress(const QString &text);

// "0,3": the minimum interval as the page shows it.
QString secondsText(qint64 ms);

} // namespace ombrel::remote
