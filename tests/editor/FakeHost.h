/*
 * Lets tests drive editor code that talks to its host, with no window open. A question takes its
 * answer from the front of a queue the test fills beforehand, at the moment of the call. The
 * callback itself waits for the event loop, so a test must let events run before it looks at the
 * outcome.
 */
#pragma once
// A host that records what the editor says and answers its dialogs from a
// queue of prepared answers, later, as real dialogs do.
#include "editor/workspace/EditorHost.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QStringList>
#include <deque>
#include <variant>

class FakeHost : public ombrel::editor::EditorHost {
public:
    QStringList statuses, alerts, prompts, confirms;
    std::deque<std::optional<QString>> promptAnswers;
    std::deque<bool> confirmAnswers;

    QString lastStatus() const { return statuses.isEmpty() ? QString() : statuses.last(); }

    void status(const QString &text) override { statuses << text; }
    void alert(const QString &text, std::function<void()> done) override
    {
        alerts << text;
        later([done] { if (done) done(); });
    }
    void confirm(const QString &text, const QString &detail, const QString &button, bool,
                 std::function<void(bool)> answer) override
    {
        confirms << text + QStringLiteral("\n\n") + detail + QStringLiteral(" [") + button + QStringLiteral("]");
        // With nothing queued the answer is no, so a test that expects a yes must queue it first.
        const bool yes = confirmAnswers.empty() ? false : confirmAnswers.front();
        if (!confirmAnswers.empty())
            confirmAnswers.pop_front();
        later([answer, yes] { answer(yes); });
    }
    void prompt(const QString &text, const QString &initial,
                std::function<void(std::optional<QString>)> answer) override
    {
        prompts << text + QStringLiteral(" [") + initial + QStringLiteral("]");
        // Stays without a value when nothing is queued, which is distinct from a queued empty
        // string.
        std::optional<QString> a;
        if (!promptAnswers.empty()) {
            a = promptAnswers.front();
            promptAnswers.pop_front();
        }
        later([answer, a] { answer(a); });
    }

private:
    static void later(std::function<void()> fn)
    {
        // Needs a live application object; the function runs on that object's thread once events
        // are processed.
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(fn), Qt::QueuedConnection);
    }
};
