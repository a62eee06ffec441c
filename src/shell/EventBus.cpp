/*
 * Keeps a list of listeners and delivers events to them later, from the event loop. Emitting picks
 * the matching ids at once; the handlers are looked up and run on a later turn. A listener added
 * in between therefore misses that event.
 */
#include "shell/EventBus.h"

#include <QMetaObject>
#include <QPointer>
#include <algorithm>

namespace ombrel::shell {

EventBus::ListenerId EventBus::listen(const QString &window, const QString &event, Handler handler)
{
    // Ids count up and are not reused, so a queued delivery cannot reach a newer listener by
    // mistake.
    const ListenerId id = m_next++;
    m_listeners.push_back({id, window, event, std::move(handler)});
    return id;
}

void EventBus::unlisten(ListenerId id)
{
    std::erase_if(m_listeners, [id](const Listener &l) { return l.id == id; });
}

void EventBus::emitEvent(const QString &event, const Json &payload)
{
    deliver(nullptr, event, payload);
}

void EventBus::emitTo(const QString &window, const QString &event, const Json &payload)
{
    deliver(&window, event, payload);
}

void EventBus::deliver(const QString *window, const QString &event, const Json &payload)
{
    // Ids, not pointers or iterators: a handler that listens or unlistens may move the vector's
    // elements. A null `window` matches every window.
    std::vector<ListenerId> targets;
    for (const Listener &l : m_listeners)
        if (l.event == event && (!window || l.window == *window))
            targets.push_back(l.id);
    if (targets.empty())
        return;
    QMetaObject::invokeMethod(this, [this, targets = std::move(targets), payload] {
        for (ListenerId id : targets) {
            // Looked up again: a handler may have removed a later listener.
            auto it = std::find_if(m_listeners.begin(), m_listeners.end(),
                                   [id](const Listener &l) { return l.id == id; });
            if (it == m_listeners.end())
                continue;
            Handler handler = it->handler; // survives the handler unlistening itself
            handler(payload);
        }
    }, Qt::QueuedConnection);
}

} // namespace ombrel::shell
