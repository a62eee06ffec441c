/*
 * Fetches a text block's own record from its user data; the static cast requires that only
 * LineData is stored there.
 */
#include "editor/text/LineData.h"

namespace ombrel::editor {

LineData &LineData::of(QTextBlock block)
{
    auto *data = static_cast<LineData *>(block.userData());
    if (!data) {
        data = new LineData;
        block.setUserData(data);
    }
    return *data;
}

const LineData *LineData::peek(const QTextBlock &block)
{
    return static_cast<const LineData *>(block.userData());
}

} // namespace ombrel::editor
