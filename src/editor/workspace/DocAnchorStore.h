#pragma once
// The script model's anchor store on an editor document: anchors are the
// document's text anchors, line numbers live on the line objects.
#include "script/Anchors.h"

#include <QTextBlock>

namespace ombrel::editor {

class EditorDocument;

class DocAnchorStore final : public script::AnchorStore {
public:
    explicit DocAnchorStore(EditorDocument &doc) : m_doc(doc) {}

    QList<script::Anchor> anchorsOn(script::NumSort sort, int first, int last) const override;
    void setAnchorValue(script::NumSort sort, int id, int value) override;
    void addAnchor(script::NumSort sort, int line, int value) override;
    std::optional<int> lineNumber(script::NumSort sort, int line) const override;
    void setLineNumber(script::NumSort sort, int line, int value) override;
    void clear(script::NumSort sort) override;

    // While one lives, a line is found by walking on from the line asked
    // before (the numbering asks in text order) instead of a search from the
    // top each time. The text must not change meanwhile.
    class Walk {
    public:
        explicit Walk(DocAnchorStore &store) : m_store(store) { m_store.m_walking = true; }
        ~Walk()
        {
            m_store.m_walking = false;
            m_store.m_at = QTextBlock();
        }
        Walk(const Walk &) = delete;
        Walk &operator=(const Walk &) = delete;

    private:
        DocAnchorStore &m_store;
    };

private:
    QTextBlock blockOf(int line) const;

    EditorDocument &m_doc;
    bool m_walking = false;
    mutable QTextBlock m_at;   // the line last found during a walk
    mutable int m_atLine = -1;
};

} // namespace ombrel::editor
