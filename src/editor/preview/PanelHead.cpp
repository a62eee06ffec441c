/*
 * Builds the panel's heading and tooltip from the first block if it is a header, and otherwise
 * returns a plain heading without a tooltip. The raw lines are first split into label and value
 * pairs, which are then sorted into title, other values and tooltip rows.
 */
#include "editor/preview/PanelHead.h"

#include "script/Header.h"

namespace ombrel::editor {

PanelHead panelHead(const script::Blocks &blocks)
{
    const PanelHead plain{QStringLiteral("Preview"), {}};
    if (blocks.isEmpty() || !blocks.first().head)
        return plain;
    // Labels as written, for the tooltip; values in line order.
    QList<std::pair<QString, QString>> fields;
    for (const QString &line : blocks.first().raw) {
        if (!script::isHeaderLine(line))
            continue;
        // Only the first colon after the two leading characters splits the line, so a value such
        // as 20:30 keeps its own.
        const qsizetype colon = line.indexOf(QLatin1Char(':'), 2);
        const QString label = line.mid(2, colon - 2).trimmed();
        fields.append({label, line.mid(colon + 1).trimmed()});
    }
    QString title;
    QStringList others;
    QString tip = QStringLiteral("Cabeçalho do ficheiro");
    for (const auto &[label, value] : fields) {
        tip += QLatin1Char('\n') + label + QStringLiteral(": ") + value;
        if (value.isEmpty())
            continue;
        // The first non-empty title wins; a second one joins the other values.
        if (title.isEmpty() && script::headerKey(label) == QLatin1String("titulo"))
            title = value;
        else
            others << value.toHtmlEscaped();
    }
    // A header with only empty values loses its tooltip too.
    if (title.isEmpty() && others.isEmpty())
        return plain;
    QString text;
    if (!title.isEmpty())
        text = QStringLiteral("<b>") + title.toHtmlEscaped() + QStringLiteral("</b>");
    if (!others.isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral(" · ")) + others.join(QStringLiteral(" · "));
    return {text, tip};
}

} // namespace ombrel::editor
