#pragma once
// The right panel: the preview, or in its place one of the views that take
// it over for a while (the warnings list, and later the rehearsal marks
// review, the PowerPoint comparison and the version comparison).
#include <QWidget>
#include <map>
#include <optional>

class QStackedLayout;

namespace ombrel::editor {

// The views that take the preview's place, in the order Escape closes them.
enum class PaneView { Warnings, Marks, Pptx, Versions };

class RightPanel : public QWidget {
    Q_OBJECT
public:
    RightPanel(QWidget *preview, QWidget *parent = nullptr);

    void addView(PaneView kind, QWidget *content);
    void setPreviewOn(bool on);
    bool previewOn() const { return m_previewOn; }

    // Shows `kind` in place of whatever showed (closing it).
    void open(PaneView kind);
    void close(PaneView kind);
    std::optional<PaneView> showing() const { return m_showing; }
    bool isShowing(PaneView kind) const { return m_showing == kind; }
    // The preview is the panel's content and the panel is wanted.
    bool previewShowing() const { return m_previewOn && !m_showing; }
    // The panel is wanted on screen: the preview is on or a view shows.
    bool wanted() const { return m_previewOn || m_showing; }

Q_SIGNALS:
    // What shows changed; the window shows or hides the panel and moves the focus.
    void changed();

private:
    void sync();

    QWidget *m_preview;
    QStackedLayout *m_stack;
    std::map<PaneView, QWidget *> m_views;
    std::optional<PaneView> m_showing;
    bool m_previewOn = true;
};

} // namespace ombrel::editor
