#pragma once
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>

namespace ombrel::app {

// Short confirmations that need no answer ("Painéis repostos"). Shown in the
// status bar's message area, or, while a presentation runs, on the console's
// message line; cleared 3.5 s after the last message either way.
class StatusMessage : public QObject {
    Q_OBJECT
public:
    explicit StatusMessage(std::chrono::milliseconds clearAfter = std::chrono::milliseconds(3500),
                           QObject *parent = nullptr);

    void show(const QString &text);
    QString text() const { return m_text; }

    // While set, messages (and their clearing, as an empty text) go there
    // instead of the status bar. The presentation console sets it while it
    // runs and resets it with an empty function.
    using Line = std::function<void(const QString &text)>;
    void routeTo(Line line);
    bool routed() const { return bool(m_line); }

Q_SIGNALS:
    // For the status bar's area `msg`; an empty text clears it.
    void changed(const QString &text);

private:
    void put(const QString &text);

    QTimer m_clear;
    QString m_text;
    Line m_line;
};

} // namespace ombrel::app
