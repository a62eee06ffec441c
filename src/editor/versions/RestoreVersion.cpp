#include "editor/versions/RestoreVersion.h"

#include "editor/text/EditorDocument.h"
#include "editor/text/LineData.h"
#include "editor/text/TextAnchors.h"
#include "editor/workspace/Tab.h"
#include "script/ScriptText.h"

#include <QTextBlock>
#include <QTextCursor>

namespace ombrel::editor {

void restoreStoredText(Tab &tab, const QString &stored)
{
    const script::LoadedScript loaded = script::readScriptText(stored);
    // Text and numbers in one step, so that one undo brings both back: the
    // old anchors are let go, not forgotten.
    tab.doc->edit(Origin::Command, [&](QTextCursor &cursor) {
        for (const script::NumSort sort : {script::NumSort::Focon, script::NumSort::Score})
            tab.doc->anchors().detachAll(int(sort));
        cursor.select(QTextCursor::Document);
        cursor.insertText(loaded.text);
        for (QTextBlock b = tab.doc->doc().begin(); b.isValid(); b = b.next())
            if (auto *data = static_cast<LineData *>(b.userData()))
                data->stored = {};
        script::addTagAnchors(*tab.anchors, loaded);
    });
    const QString metaSaved = tab.file.metaSaved;
    script::adoptLoadedScript(tab.file, loaded, false, true);
    tab.file.metaSaved = metaSaved;
}

} // namespace ombrel::editor
