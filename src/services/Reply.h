#pragma once
// A tiny one-shot future for answers that arrive later on the user-interface
// thread (dialogs, native commands). The continuation always runs on a later
// turn of the event loop, never inside the call that made the request, so a
// caller can rely on its own state being settled when the answer comes.
#include "services/log/DiagnosticCapture.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

namespace ombrel::app {

template <typename T>
class Reply {
    struct State {
        std::optional<T> value;
        std::function<void(const T &)> then;
        QPointer<QObject> context;
        bool hasContext = false;
    };

public:
    Reply() : m_state(std::make_shared<State>()) {}

    // The continuation runs once with the answer. With a context object it is
    // dropped when the context is destroyed first.
    void then(QObject *context, std::function<void(const T &)> fn)
    {
        m_state->then = std::move(fn);
        m_state->context = context;
        m_state->hasContext = context != nullptr;
        if (m_state->value)
            deliver(m_state);
    }
    void then(std::function<void(const T &)> fn) { then(nullptr, std::move(fn)); }

    bool ready() const { return m_state->value.has_value(); }
    // Precondition: ready().
    const T &value() const { return *m_state->value; }

    // Answers once; later answers are ignored.
    void resolve(T value) const
    {
        if (m_state->value)
            return;
        m_state->value = std::move(value);
        if (m_state->then)
            deliver(m_state);
    }

private:
    static void deliver(const std::shared_ptr<State> &state)
    {
        QObject *target = state->hasContext ? state->context.data() : QCoreApplication::instance();
        if (!target)
            return;
        QMetaObject::invokeMethod(target, [state] {
            if (state->hasContext && !state->context)
                return;
            if (auto fn = std::exchange(state->then, nullptr)) {
                // Nobody is left to catch what the continuation throws; it is
                // recorded and the application goes on.
                try {
                    fn(*state->value);
                } catch (...) {
                    DiagnosticCapture::recordUnhandled(std::current_exception());
                }
            }
        }, Qt::QueuedConnection);
    }

    std::shared_ptr<State> m_state;
};

} // namespace ombrel::app
