/*
 * Opens a script text in a real workspace over a view and a fake host, so that a test can move the
 * cursor, give commands and read back the result. Everything works on the active tab, whose
 * document is the one source for text, lines and the serialized file. Warnings and score numbers
 * come from parsed blocks, so their readers force a refresh first.
 */
#pragma once
// A script opened in the editor's workspace, as the translation tests use it.
#include "FakeHost.h"

#include "editor/text/EditorView.h"
#include "editor/text/LineData.h"
#include "editor/workspace/EditingCommands.h"
#include "editor/workspace/NumberMargin.h"
#include "editor/workspace/Workspace.h"
#include "files/ScriptFile.h"
#include "script/Numbering.h"

#include <QTextBlock>

namespace translation_tests {

using namespace ombrel;
using namespace ombrel::editor;

inline const QString current = QStringLiteral("#% Formato: 2\n#% Numeração: 5 em 5\n\n");
inline const QString languages = QStringLiteral("#= Título: Carmen\n#= Línguas: pt, en\n\n");

struct Opened {
    FakeHost host;
    EditorView view;
    // Built from `view` and `host`, so it must stay declared after them, and `commands` after it;
    // destruction runs in reverse order.
    Workspace ws{view, host};
    EditingCommands commands{ws};

    explicit Opened(const QString &stored)
    {
        commands.bindKeys();
        view.resize(700, 500);
        NewDocOptions o;
        o.name = QStringLiteral("Carmen.ombrel");
        o.text = stored;
        o.eol = QStringLiteral("\n");
        ws.newDoc(o);
    }
    Tab &tab() { return *ws.active(); }
    QString text() { return tab().doc->text(); }
    QString saved() { return files::serialize(tab().file, tab().doc->text(), *tab().anchors); }
    // The whole line must match; of equal lines the first is found, and -1 means none.
    int lineOf(const QString &text)
    {
        for (int i = 0; i < tab().doc->lineCount(); ++i)
            if (tab().doc->line(i) == text)
                return i;
        return -1;
    }
    void cursorAt(int line, int column = 0)
    {
        QTextCursor c = view.textCursor();
        c.setPosition(tab().doc->position(line, column));
        view.setTextCursor(c);
    }
    const LineData *data(int line) { return LineData::peek(tab().doc->block(line)); }
    // An empty result can mean a line without data or one without classes.
    QString marginClasses(int line)
    {
        const LineData *d = data(line);
        return d ? d->markers[numberMargin].classes : QString();
    }
    // The text in brackets tells a missing block from a block without warnings, which gives an
    // empty list.
    QStringList warningsOf(const QString &firstLine)
    {
        ws.refresh(true);
        for (const script::Block &b : tab().blocks)
            if (b.raw.first() == firstLine)
                return b.warn;
        return {QStringLiteral("(no block)")};
    }
    // Score numbers by the first line of each numbered block.
    QString numbers()
    {
        ws.refresh(true);
        QStringList out;
        for (const script::Block &b : tab().blocks)
            if (b.numbered())
                out << b.raw.first() + QLatin1Char('=') + script::displayNumber(b, script::NumMode::Seq);
        return out.join(QLatin1Char(' '));
    }
};


} // namespace translation_tests
