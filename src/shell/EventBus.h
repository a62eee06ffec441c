#pragma once
#include "services/Json.h"

#include <QObject>
#include <QString>
#include <functional>
#include <nlohmann/json.hpp>
#include <vector>

namespace ombrel::shell {

// Events between windows by label ("main", "projection"). Delivery is
// asynchronous, on the receiving thread's next event-loop turn, as it would
// be across real window processes; a listener removed before delivery is not
// called.
class EventBus : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const Json &payload)>;
    using ListenerId = quint64;

    ListenerId listen(const QString &window, const QString &event, Handler handler);
    void unlisten(ListenerId id);

    // To every window's listeners of the event.
    void emitEvent(const QString &event, const Json &payload = nullptr);
    // To the listeners of one window only.
    void emitTo(const QString &window, const QString &event, const Json &payload = nullptr);

private:
    struct Listener {
        ListenerId id;
        QString window;
        QString event;
        Handler handler;
    };
    void deliver(const QString *window, const QString &event, const Json &payload);

    std::vector<Listener> m_listeners;
    ListenerId m_next = 1;
};

} // namespace ombrel::shell
