// Helper process of the drafts kill test: an editing session on a data
// folder that types a line into a new tab and lets the drafts be written,
// then tells its parent on stdout whether they were kept ("kept") or what the
// window told the user ("told: …"), and waits to be killed.
#include "app/files/FileSession.h"
#include "editor/text/EditorDocument.h"
#include "editor/text/EditorView.h"
#include "editor/workspace/EditorHost.h"
#include "editor/workspace/Tab.h"
#include "editor/workspace/Workspace.h"
#include "services/SettingsStore.h"

#include <QApplication>
#include <QTextCursor>
#include <QTimer>
#include <cstdio>

using namespace ombrel;

namespace {

class QuietHost : public editor::EditorHost {
public:
    void status(const QString &) override {}
    void alert(const QString &, std::function<void()>) override {}
    void confirm(const QString &, const QString &, const QString &, bool, std::function<void(bool)>) override {}
    void prompt(const QString &, const QString &, std::function<void(std::optional<QString>)>) override {}
};

void say(const QString &line)
{
    std::puts(line.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    // args[1]: the data folder; args[2]: the line to type.
    QuietHost host;
    editor::EditorView view;
    editor::Workspace ws{view, host};
    app::SettingsStore store(args[1]);
    files::FS fs;
    files::FileSession session{{ws, store, fs, [](const QString &) {},
                                [](const QString &text) { say(QStringLiteral("told: ") + QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '))); },
                                [](const QString &, const QString &, const QString &, std::function<void(bool)>) {},
                                [](const QString &) {}, [](const QString &, const QString &) {},
                                [](const QString &, const QStringList &, std::function<void(int)>) {},
                                [] { return false; }, [](const files::PresentRequest &) {}}};
    session.startDrafts();
    session.newTab();
    editor::Tab &tab = *ws.active();
    tab.doc->edit(editor::Origin::Input, [&](QTextCursor &c) {
        c.movePosition(QTextCursor::End);
        c.insertText(QStringLiteral("\n\n") + args[2]);
    });
    // As the editor does two seconds after the last key.
    QTimer::singleShot(files::FileSession::draftDelayMs + 200, [&] {
        if (session.draftStore().lastKept() != files::DraftStore::Kept::Nowhere)
            say(QStringLiteral("kept"));
        say(QStringLiteral("ready"));
    });
    return app.exec();
}
