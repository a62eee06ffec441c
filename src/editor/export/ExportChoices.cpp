/*
 * Holds the table of export choices and the rules that depend on the kind chosen. The table is
 * built afresh for each call, and the lookups between kind and key walk it, so a key is paired
 * with its kind in one place. The remaining functions tell a dialog which button text and which
 * optional rows suit a kind.
 */
#include "editor/export/ExportChoices.h"

namespace ombrel::editor {

QList<ExportChoice> exportChoices(script::NumMode inUse)
{
    const QString numbering = inUse == script::NumMode::Focon ? QStringLiteral("FOCON") : QStringLiteral("de 5 em 5");
    return {
        {ExportKind::Final, QStringLiteral("final"), QStringLiteral("Versão final (.txt)"),
         QStringLiteral("Só o texto das legendas e as [TIRA], sem números, notas nem legendas escondidas.")},
        {ExportKind::Num, QStringLiteral("num"), QStringLiteral("Vadoduzi numeradas (.txt)"),
         QStringLiteral("Cada legenda com o seu número (") + numbering
             + QStringLiteral(", a numeração em uso) numa linha própria, por cima. Sem notas nem legendas escondidas.")},
        {ExportKind::NumDocx, QStringLiteral("numdocx"), QStringLiteral("Vadoduzi numeradas (Word, .docx)"),
         QStringLiteral("Como o .txt numerado, num documento de Word (com o negrito e o itálico das legendas).")},
        {ExportKind::Pptx, QStringLiteral("pptx"), QStringLiteral("PowerPoint (.pptx)"),
         QStringLiteral("Um slide por legenda, no formato das legendas da produção. A seguir escolhem-se as opções.")},
        {ExportKind::Print, QStringLiteral("print"), QStringLiteral("Imprimir / PDF"),
         QStringLiteral("A lista das legendas numeradas, pelo diálogo de impressão do sistema.")},
    };
}

ExportKind exportKindOf(const QString &key)
{
    // The mode passed here alters only an explanation, so the keys found do not depend on it.
    // "num" gives Num, while "xyz" matches no row and ends at Final.
    for (const ExportChoice &choice : exportChoices(script::NumMode::Seq))
        if (choice.key == key)
            return choice.kind;
    return ExportKind::Final;
}

QString exportKey(ExportKind kind)
{
    for (const ExportChoice &choice : exportChoices(script::NumMode::Seq))
        if (choice.kind == kind)
            return choice.key;
    // Reached only by a value outside the enum, since each enumerator has its row in the table.
    return QStringLiteral("final");
}

QString exportButtonText(ExportKind kind)
{
    switch (kind) {
    case ExportKind::Print:
        return QStringLiteral("Imprimir…");
    case ExportKind::Pptx:
        return QStringLiteral("Seguinte…");
    // Final, Num and NumDocx end here, as would a kind added later without its own case.
    default:
        return QStringLiteral("Exportar…");
    }
}

bool tiraChoiceShown(ExportKind kind)
{
    return kind == ExportKind::Num || kind == ExportKind::NumDocx;
}

bool languageChoiceShown(ExportKind kind)
{
    return kind == ExportKind::Final || kind == ExportKind::Num || kind == ExportKind::NumDocx;
}

} // namespace ombrel::editor
