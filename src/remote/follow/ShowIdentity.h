#pragma once
// What makes two computers' shows the same one: the script as stored, the
// active profile and its letters, and each surtitle's lines by its number.
// A follower compares its own with the main one's before the show and says
// what differs; the comparison is a pure function.
#include "presentation/ProjectionState.h"
#include "presentation/console/Steps.h"
#include "services/Json.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace ombrel::remote::follow {

struct ShowIdentity {
    QString script;        // SHA-256 of the script as a save writes it, hex
    QString profileName;
    QString profile;       // SHA-256 of the active profile's working record and letter, hex
    QString letter;        // "atkinson 500"
    struct Surtitle {
        QString number;    // the FOCON number when there is one, else the 5-by-5 one
        QString lines;     // SHA-256 of its lines, first 16 hex digits
        bool operator==(const Surtitle &) const = default;
    };
    QList<Surtitle> surtitles;   // in step order; frame slides left out
    bool operator==(const ShowIdentity &) const = default;
};

ShowIdentity identityOf(const QString &scriptText, const QString &profileName, const Json &profile,
                        const presentation::SurtitleLetter &letter, const QList<presentation::Step> &all);

QJsonObject identityJson(const ShowIdentity &identity);
// None when the message is not an identity.
std::optional<ShowIdentity> identityFromJson(const QJsonObject &o);

// What differs, one Portuguese sentence each, empty when the shows are the
// same: "o guião deste computador não é o mesmo: 3 legendas diferentes (45, 210, 375)".
QStringList differences(const ShowIdentity &here, const ShowIdentity &main);

} // namespace ombrel::remote::follow
