#pragma once
// "Verificar atualizações…": the check asked from the menu, the question
// when a newer version exists, the reasons not to install now (a show on,
// unsaved work), the install with its progress in the status bar, and the
// restart into the new version.
#include <QObject>
#include <QString>
#include <functional>

namespace ombrel::app {

struct Services;
class Updater;
struct UpdateFound;

class UpdateCommands : public QObject {
    Q_OBJECT
public:
    struct Parts {
        Services &services;
        Updater &updater;
        QString productName;
        // Why installing must wait (a presentation, unsaved files); empty
        // when nothing stops it. Null in an edition with nothing to protect.
        std::function<QString()> blocked;
        // Ends the program and starts the new one.
        std::function<void()> restart;
        // Installed by the system's package manager: never replaced here.
        // Asked only once an update is found: finding out reads the package lists.
        std::function<bool()> packaged;
    };
    explicit UpdateCommands(Parts parts, QObject *parent = nullptr);

    // `quiet`: no dialog unless a newer version exists. Asked again while a
    // check or a download runs, it offers to stop it.
    void check(bool quiet = false);
    bool running() const { return m_running; }

    // The blocking message for unsaved files, by their names.
    static QString unsavedMessage(const QStringList &names);

private:
    bool isPackaged() const { return m_parts.packaged && m_parts.packaged(); }
    void offer(const UpdateFound &update);
    void install(const UpdateFound &update);
    void askToStop();

    Parts m_parts;
    bool m_running = false;
    bool m_installing = false;
    bool m_asking = false;
};

} // namespace ombrel::app
