#pragma once
#include "services/Json.h"

#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <variant>

namespace ombrel::shell {

// The native commands the user-interface layer calls by name with named
// arguments. Every answer arrives asynchronously: a JSON value, or an error
// text in Portuguese.
class CommandTable : public QObject {
    Q_OBJECT
public:
    using Answer = std::variant<Json, QString>; // value, or error text
    using Reply = std::function<void(Answer)>;
    // A command receives its arguments and a reply to call exactly once,
    // now or later (from the main thread).
    using Command = std::function<void(const Json &args, Reply reply)>;

    void add(const QString &name, Command command);
    // Precondition: reply is callable. It is never called before call() returns.
    void call(const QString &name, const Json &args, Reply reply);

    bool has(const QString &name) const { return m_commands.count(name) != 0; }

    static bool isError(const Answer &a) { return std::holds_alternative<QString>(a); }

private:
    std::map<QString, Command> m_commands;
};

} // namespace ombrel::shell
