#pragma once
// The launch screen: for a moment at every start it covers the window, looks
// for a newer version and offers to install it. It never holds the start
// for long: without an answer it goes by itself.
#include "services/widgets/DialogLayer.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace ombrel::app {


struct Services;
class Updater;
struct UpdateFound;

class LaunchScreen : public QObject {
    Q_OBJECT
public:
    struct Parts {
        Services &services;
        Updater &updater;
        QString productName;
        QString where;                      // "Linux"; empty when unknown
        QString logo;                       // the edition's picture
        std::function<void()> restart;
        // Asked only once an update is found: finding out reads the package lists.
        std::function<bool()> packaged;
    };
    LaunchScreen(Parts parts, QObject *parent = nullptr);
    ~LaunchScreen() override;

    static constexpr int answerWaitMs = 8000;
    static constexpr int shownAtLeastMs = 1600;
    static constexpr int fadeMs = 280;

    // Shown and asking at once.
    void start();
    // The screen alone, as the window's first frame shows it; check() then
    // asks the server, once the frame is up.
    void open();
    void check();
    bool isOpen() const { return bool(m_layer); }
    QPushButton *continueButton() const { return m_continue; }
    QPushButton *installButton() const { return m_install; }
    // The progress lines as shown, with their marks.
    QStringList lines() const;

Q_SIGNALS:
    void closed();

private:
    bool isPackaged() const { return m_parts.packaged && m_parts.packaged(); }
    enum class Mark { Running, Done, Warning, Error };
    QLabel *addLine(const QString &text, Mark mark);
    void setLine(QLabel *line, const QString &text, Mark mark);
    void answered(const QString &error, const UpdateFound *update);
    void close(int waitMs);
    void install();
    void cancelInstall();

    Parts m_parts;
    QPointer<DialogLayer> m_layer;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_lines = nullptr;
    QLabel *m_checking = nullptr;
    QWidget *m_updateArea = nullptr;
    QLabel *m_notes = nullptr;
    QProgressBar *m_bar = nullptr;
    QPushButton *m_continue = nullptr;
    QPushButton *m_install = nullptr;
    QElapsedTimer m_shown;
    std::unique_ptr<UpdateFound> m_update;
    bool m_closing = false;
    bool m_answered = false;
    bool m_asked = false;
    bool m_installing = false;
    QPointer<QLabel> m_installLine;
};

} // namespace ombrel::app
