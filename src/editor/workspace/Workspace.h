#pragma once
// The editor workspace: the tabs with their documents, the one editor view,
// the refresh cycle after edits, accent normalisation, the number margin and
// the current block highlight.
#include "editor/commands/EditPlan.h"
#include "editor/commands/PasteRules.h"
#include "editor/style/StyleFormats.h"
#include "editor/text/LineData.h"
#include "editor/workspace/Tab.h"
#include "script/Block.h"

#include <QHash>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <set>
#include <vector>

class QFont;
class QPainter;

namespace ombrel::script {
class BlockCheck;
}

namespace ombrel::editor {

class EditorView;
class EditorHost;
class FitMeasure;
struct MarginPaint;

class Workspace : public QObject {
    Q_OBJECT
public:
    static constexpr int refreshDelayMs = 300;
    static constexpr int compositionWaitMs = 120;
    // Some six times the longest opera script.
    static constexpr qsizetype maxPasteChars = 1'000'000;

    Workspace(EditorView &view, EditorHost &host, QObject *parent = nullptr);
    ~Workspace() override;

    EditorView &view() { return m_view; }
    EditorHost &host() { return m_host; }

    Tab &newDoc(const NewDocOptions &options);
    // The tab takes a file's text afresh in place (same position and id):
    // a new document and undo history, anchors from the tags, clean. The
    // active tab keeps its cursor and scroll position.
    void reloadTab(int index, const NewDocOptions &options);
    void switchTo(int index);
    // Removes the tab without asking (the questions belong to closing).
    void dropTab(int index);
    int count() const { return int(m_tabs.size()); }
    int activeIndex() const { return m_active; }
    Tab *active() { return m_active >= 0 ? m_tabs[std::size_t(m_active)].get() : nullptr; }
    Tab &tab(int index) { return *m_tabs[std::size_t(index)]; }
    const Tab &tab(int index) const { return *m_tabs[std::size_t(index)]; }
    // A real script is open (not the welcome placeholder).
    bool scriptOpen() { return active() && !active()->welcome; }

    // The measurements and checks of the active projection profile (not
    // owned; null for none). Restyles and refreshes.
    void setFit(const FitMeasure *fit, const script::BlockCheck *check);
    const FitMeasure *fit() const { return m_fit; }
    void setPalette(const EditorPalette &palette);
    const EditorPalette &palette() const { return m_palette; }
    void setFontSize(int pixels);
    void setEditorFont(const QFont &font);
    void setPasteSettings(const PasteSettings &settings) { m_paste = settings; }
    // Labels of the rehearsal marks waiting on the blocks of a tab, by their
    // first line; asked at every refresh.
    void setMarkedLines(std::function<QHash<int, QStringList>(const Tab &)> marks) { m_marked = std::move(marks); }

    // The active tab shown in all its languages (empty) or in one with the
    // own text, the other translations folded.
    void setLanguageView(const QString &lang);
    // The surtitle at `line` (-1: the cursor's) counts as translated for its
    // present text ("Tradução por atualizar" cleared). False when it carried
    // no such mark.
    bool clearStaleTranslation(int line = -1);
    // Whether the surtitle at `line` carries that mark at the last refresh.
    bool staleTranslationAt(int line) const;

    // Parses, numbers and redraws the margins now (or after the typing pause).
    void refresh(bool now = true);
    bool refreshPending() const { return m_refreshTimer.isActive(); }
    int refreshCount() const { return m_refreshes; }

    // Applies a command's plan to the active tab as one undo step. False
    // when the plan falls through.
    bool apply(const EditPlan &plan);
    void focusEditor();

    // Cursor at the start of the block's first line, the block's middle in
    // the middle of the editor (its first line never above the top).
    void goToBlock(const script::Block &block);
    // Cursor at the start of `line`, the line kept `margin` pixels inside the view.
    void goToLine(int line, int margin);
    // Scrolls so that the cursor stands `margin` pixels inside the view.
    void showCursor(int margin);

    // The block holding the cursor's line, from the text itself: first line
    // -1 on a blank line.
    std::pair<int, int> currentBlockLines() const;
    int currentBlockStart() const { return m_currentStart; }

Q_SIGNALS:
    void refreshed();
    void activeChanged();
    void dirtyChanged(bool dirty);
    void cursorActivity();
    void contentChanged();

private:
    // Gives the tab a document for `options`; true when it holds only the header template.
    bool load(Tab &tab, const NewDocOptions &options);
    void watch(Tab &tab);
    void onChanged(Tab &tab, const Change &change);
    void normaliseAccents();
    void onCursorMoved();
    void updateHighlight();
    void restyle(Tab &tab);
    void foldLanguages(Tab &tab);
    void paintNumber(QPainter &p, const MarginMarker &marker, const MarginPaint &where);
    void emitDirty();

    EditorView &m_view;
    EditorHost &m_host;
    std::vector<std::unique_ptr<Tab>> m_tabs;
    int m_active = -1;
    const FitMeasure *m_fit = nullptr;
    const script::BlockCheck *m_check = nullptr;
    EditorPalette m_palette;
    std::function<QHash<int, QStringList>(const Tab &)> m_marked;
    PasteSettings m_paste;
    QTimer m_refreshTimer;
    QTimer m_nfcTimer;
    QTimer m_frameTimer;
    std::set<int> m_nfcLines;
    int m_refreshes = 0;
    int m_currentStart = -1;
    bool m_lastDirty = false;
};

} // namespace ombrel::editor
