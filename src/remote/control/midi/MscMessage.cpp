/*
 * Reads one MIDI message as MSC and gives a command, a problem, or neither. The checks run from
 * the outside in: start bytes, length and end, sub-id, device, then the data and the command byte.
 * Their order decides which messages are passed over silently and which are reported.
 */
#include "remote/control/midi/MscMessage.h"

namespace ombrel::remote::midi {

namespace {

constexpr unsigned char go = 0x01, stop = 0x02, resume = 0x03;

} // namespace

MscRead readMsc(const std::vector<unsigned char> &b, int device)
{
    MscRead out;
    // Only Universal Real Time System Exclusive with the MSC sub-id is ours.
    if (b.size() < 2 || b[0] != 0xF0 || b[1] != 0x7F)
        return out;
    // Seven bytes is a message with no data, from F0 to F7. This check is what allows the fixed
    // indexes up to b[5] below.
    if (b.size() < 7 || b.back() != 0xF7) {
        out.problem = QStringLiteral("MSC com %1 bytes: falta o fim ou o comando").arg(b.size());
        return out;
    }
    if (b[3] != 0x02)
        return out;
    // With device 3, messages to 3 and to 7F are taken.
    const int to = b[2];
    if (device != allDevices && to != allDevices && to != device)
        return out;
    const unsigned char command = b[5];
    // The data runs to F7: the cue number, then 00 and the cue list, 00 and the path.
    std::vector<unsigned char> data(b.begin() + 6, b.end() - 1);
    for (unsigned char c : data)
        if (c & 0x80) {
            out.problem = QStringLiteral("MSC com um byte de dados acima de 7F");
            return out;
        }
    QString number;
    // Data 31 32 2E 35 00 31 gives "12.5"; the list after 00 is not used. Data that starts with 00
    // leaves the number empty, so GO means the next cue.
    for (unsigned char c : data) {
        if (c == 0x00)
            break;
        if ((c < '0' || c > '9') && c != '.') {
            out.problem = QStringLiteral("MSC com um número de deixa que não é só algarismos e ponto");
            return out;
        }
        number += QLatin1Char(char(c));
    }
    Command c;
    switch (command) {
    case go:
        if (number.isEmpty()) {
            c.kind = Command::Kind::Go;
        } else {
            c.kind = Command::Kind::Cue;
            c.number = number;
        }
        break;
    case stop:
        c.kind = Command::Kind::Blackout;
        c.on = true;
        break;
    case resume:
        c.kind = Command::Kind::Blackout;
        c.on = false;
        break;
    default:
        return out;
    }
    out.command = c;
    return out;
}

} // namespace ombrel::remote::midi
