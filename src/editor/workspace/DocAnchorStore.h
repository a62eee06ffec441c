#pragma once
// The script model's anchor store on an editor document: anchors are the
// document's text anchors, line numbers live on the line objects.
#include "script/Anchors.h"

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

private:
    EditorDocument &m_doc;
};

} // namespace ombrel::editor
