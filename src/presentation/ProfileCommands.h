#pragma once
// The commands on projection profiles: choose, create, duplicate, rename,
// delete, export and import. Every question goes through the host, so the
// commands run the same with the application's dialogs or with answers
// given in advance.
#include "script/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace ombrel::presentation {

class Profiles;

// A JSON file the user picked, read whole.
struct PickedJson {
    QString name; // file name, for the proposal and the status message
    QByteArray bytes;
};

struct ProfileAsks {
    // Prompt dialog: the text typed, or nothing when cancelled.
    std::function<void(const QString &question, const QString &proposal,
                       std::function<void(std::optional<QString>)> answer)>
        prompt;
    // Choice dialog among buttons: the index, or -1 when cancelled.
    std::function<void(const QString &message, const QStringList &buttons, std::function<void(int)> answer)>
        choose;
    // Confirm dialog with a dangerous `ok` button.
    std::function<void(const QString &message, const QString &ok, std::function<void(bool)> answer)> confirm;
    std::function<void(const QString &message)> alert;
    std::function<void(const QString &message)> status;
    // Picking a JSON file: nothing when cancelled, a failure when it could not be read.
    std::function<Result<std::optional<PickedJson>>()> pickJson;
    // The save dialog on `proposal`: the path, or nothing when cancelled.
    std::function<std::optional<QString>(const QString &proposal)> pickSave;
    std::function<Status(const QString &path, const QByteArray &bytes)> write;
    // A failure for the event log: what failed and why.
    std::function<void(const QString &context, const QString &error)> logFailure;
    // A warning for the event log (values repaired on import).
    std::function<void(const QString &message)> logWarning;
    // After each command: redraw the console and give it the focus.
    std::function<void()> done;
};

class ProfileCommands {
public:
    ProfileCommands(Profiles &profiles, ProfileAsks asks) : m_profiles(profiles), m_asks(std::move(asks)) {}

    // The prompt for a name: trimmed and collapsed; nothing when cancelled,
    // empty, or taken (in any letter case) by another profile.
    void askProfileName(const QString &question, const QString &proposal, const QString &ownName,
                        std::function<void(std::optional<QString>)> answer);

    void choose(const QString &name);
    void create();
    void duplicate();
    void rename();
    void remove();
    void exportProfile();
    void importProfile();

private:
    void finish();

    Profiles &m_profiles;
    ProfileAsks m_asks;
};

// "Predefinição" first, then the stored names in Portuguese alphabetical order.
QStringList profileListNames(const QStringList &stored);

// The "Perfil da projeção" menu: more than one profile, and either no
// presentation or test mode.
bool profileMenuEnabled(int profiles, bool presenting, bool testMode);

} // namespace ombrel::presentation
