#pragma once
// The codes a page needs to see the show: one for the audience's pages (the
// view and the streaming overlay), one for the stage view, and the PIN of the
// operator's remote (digits, to be typed on a tablet; the server locks out an
// address that tries too many). Made new for each show, unless the operator
// keeps them for the next (the server is then given the last show's), and on
// the operator's request; whoever holds an old one is let go.
#include <QString>

namespace ombrel::remote {

enum class Role { None, Viewer, Stage, Operator };

class AccessCodes {
public:
    AccessCodes();
    // Both codes made new; the old ones let nobody in from now on.
    void renew();
    QString viewer() const { return m_viewer; }
    QString stage() const { return m_stage; }
    QString pin() const { return m_pin; }
    bool pinMatches(const QString &pin) const;
    // Counts the renewals, so a connection knows whether its code is still valid.
    int generation() const { return m_generation; }
    // The role the code opens; the stage code opens the audience's pages too.
    Role roleOf(const QString &code) const;

    // 128 random bits from the system's generator, URL-safe (22 letters).
    static QString makeCode();
    // Eight random digits.
    static QString makePin();

private:
    QString m_viewer;
    QString m_stage;
    QString m_pin;
    int m_generation = 0;
};

} // namespace ombrel::remote
