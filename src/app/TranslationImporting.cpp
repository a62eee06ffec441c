/*
 * Brings a translator's file into the active script in two passes. importFrom() settles the
 * language, from the file or by asking, withLanguage() turns the file into numbered rows and shows
 * what would change, and apply() writes it once confirmed. The dialogs answer later, so each
 * continuation carries the tab's id instead of a pointer and ends silently if another tab is
 * active by then. The rows, not the planned edits, are carried past the confirmation, so positions
 * are worked out again on the text as it then stands.
 */
#include "app/TranslationImporting.h"

#include "editor/actions/ActionTable.h"
#include "editor/text/EditorDocument.h"
#include "editor/translations/TranslationImport.h"
#include "editor/workspace/Tab.h"
#include "editor/workspace/Workspace.h"
#include "exchange/text/ExportSource.h"
#include "exchange/translation/TranslationRows.h"
#include "files/FS.h"
#include "files/ScriptDecoding.h"
#include "script/Translations.h"
#include "services/KeyNotation.h"
#include "services/StatusMessage.h"
#include "services/log/EventLog.h"
#include "services/widgets/Dialogs.h"
#include "services/widgets/Services.h"

#include <QHash>
#include <algorithm>

namespace ombrel::app {

using namespace editor;

namespace {

QString quoted(const QString &s)
{
    return QLatin1Char('"') + s + QLatin1Char('"');
}

bool isCsv(const QString &name)
{
    // Only the name's ending decides which reader gets the file, in any case: "Texto.CSV" is a
    // table.
    return name.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive);
}

files::FileFilter translationFilter()
{
    return {QStringLiteral("Tradução (.ombrel, .txt, .csv)"),
            {QStringLiteral("ombrel"), QStringLiteral("txt"), QStringLiteral("csv")}};
}

// What either kind of file yields: unreadable is filled only from a table, ownLanguage only from a
// script that declares its language.
struct Read {
    QList<exchange::TranslationRow> rows;
    QStringList unreadable;
    QString ownLanguage; // the language the file says its own text is in, if it says
};

Result<Read> readTranslation(const files::PickedFile &file, script::NumMode mode, const QString &lang)
{
    const auto decoded = files::decodeScriptBytes(file.bytes);
    if (!decoded)
        return fail(decoded.error());
    Read read;
    // A table needs neither the numbering mode nor the language; both matter only to the script
    // route below.
    if (isCsv(file.name)) {
        auto table = exchange::rowsOfCsv(decoded.value().text);
        if (!table)
            return fail(table.error());
        read.rows = table.value().rows;
        read.unreadable = table.value().unreadable;
        return read;
    }
    const exchange::ExportSource source =
        exchange::exportSource(decoded.value().text, file.name, decoded.value().eol, decoded.value().bom);
    const script::ScriptLanguages langs = script::scriptLanguages(source.blocks);
    if (langs.declared)
        read.ownLanguage = langs.own;
    // A translator's copy without FOCON numbers still carries the 5-by-5 ones.
    const script::NumMode theirs = mode == script::NumMode::Focon && !source.tab.hasFocon ? script::NumMode::Seq : mode;
    // Only a Focon script paired with a copy that has no such numbers switches to Seq; any other
    // mode is passed on unchanged.
    read.rows = exchange::rowsOfScript(source, theirs, lang).rows;
    // The text continues a sentence: the caller puts the quoted file name before it.
    if (read.rows.isEmpty())
        return fail(QStringLiteral("não tem legendas numeradas"));
    return read;
}

} // namespace

// Parts holds references, so the services, workspace and file dialogs must outlive this object.
TranslationImporting::TranslationImporting(Parts parts, QObject *parent) : QObject(parent), m_p(parts) {}

void TranslationImporting::defineActions(ActionTable &actions)
{
    actions.define(QStringLiteral("importTranslation"), QStringLiteral("Importar tradução…"), {}, [this] { importTranslation(); });
}

// The reason is shown after a colon and logged as the detail, so callers pass a phrase and not a
// full sentence.
void TranslationImporting::refuse(const QString &reason)
{
    m_p.services.log.logger(LogChannel::File).error(QStringLiteral("Não foi possível importar a tradução"), reason);
    m_p.services.dialogs.alert(QStringLiteral("Não foi possível importar a tradução: ") + reason);
}

void TranslationImporting::importTranslation()
{
    if (!m_p.workspace.scriptOpen())
        return;
    const files::FS fs(&m_p.fileDialogs);
    const auto picked = fs.pickFile(translationFilter());
    // There are three outcomes: an error is refused aloud, an empty value means nothing was picked
    // and ends quietly, and a file goes on.
    if (!picked)
        return refuse(picked.error());
    if (picked.value())
        importFrom(*picked.value());
}

void TranslationImporting::importFrom(const files::PickedFile &file)
{
    Tab *tab = m_p.workspace.active();
    if (!tab || tab->welcome)
        return;
    // The languages and the counts below come from tab->blocks, so the refresh comes first.
    m_p.workspace.refresh(true);
    const script::ScriptLanguages ours = script::scriptLanguages(tab->blocks);
    const QString tabId = tab->id;

    // A script that names its own language needs no question.
    if (!isCsv(file.name)) {
        // Decoded here just to learn the language; readTranslation() decodes the bytes again once
        // it is settled.
        const auto decoded = files::decodeScriptBytes(file.bytes);
        if (!decoded)
            return refuse(quoted(file.name) + u' ' + decoded.error());
        const script::ScriptLanguages theirs = script::scriptLanguages(
            exchange::exportSource(decoded.value().text, file.name, decoded.value().eol, decoded.value().bom).blocks);
        // A file declaring this script's own language falls through to the question, since
        // withLanguage() would refuse that language.
        if (theirs.declared && theirs.own != ours.own)
            return withLanguage(tabId, file, theirs.own);
    }

    // The last choice is the dialog's default: the likeliest language is
    // the one the fewest surtitles have yet, and in a tie the first named.
    QStringList candidates;
    for (const QString &lang : ours.all)
        if (lang != ours.own)
            candidates.append(lang);
    // English is offered even to a script with no translations yet, unless it is the script's own
    // language.
    if (!candidates.contains(QStringLiteral("en")) && ours.own != QStringLiteral("en"))
        candidates.append(QStringLiteral("en"));
    // Counts the translations per language over all blocks; a language without any reads as 0.
    QHash<QString, int> had;
    for (const script::Block &b : tab->blocks)
        for (const script::Translation &t : b.translations)
            ++had[t.lang];
    // Fewest first, and the stable sort keeps the script's order in a tie. With en on 40 surtitles
    // and fr on 3, [en, fr] becomes [fr, en].
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&had](const QString &a, const QString &b) { return had.value(a) < had.value(b); });
    std::vector<ChoiceEntry> choices{{QStringLiteral("Outra…"), QString()}};
    // Walked backwards so that the likeliest language ends up last: the example gives "Outra…",
    // en, fr.
    for (auto lang = candidates.crbegin(); lang != candidates.crend(); ++lang)
        choices.push_back({*lang, *lang});
    // The file is captured by value, because the caller's reference may be gone when the answer
    // comes.
    m_p.services.dialogs.choice(QStringLiteral("Em que língua está a tradução de ") + quoted(file.name) + u'?', choices)
        .then(this, [this, tabId, file](const std::optional<QString> &lang) {
            if (!lang)
                return;
            // No value means the question was dismissed, while an empty string is the "Outra…"
            // entry and leads to typing a code.
            if (!lang->isEmpty())
                return withLanguage(tabId, file, *lang);
            m_p.services.dialogs.prompt(QStringLiteral("Código da língua da tradução (por exemplo en, fr, pt-BR):"))
                .then(this, [this, tabId, file](const std::optional<QString> &typed) {
                    // Passed on unchecked, as withLanguage() normalises the code and refuses a bad
                    // one.
                    if (typed)
                        withLanguage(tabId, file, *typed);
                });
        });
}

void TranslationImporting::withLanguage(const QString &tabId, const files::PickedFile &file, const QString &typed)
{
    Tab *tab = m_p.workspace.active();
    if (!tab || tab->id != tabId)
        return;
    // An empty result means that the text is not a language code; the refusal quotes what was
    // typed.
    const QString lang = script::normalLanguage(typed.trimmed());
    const script::ScriptLanguages ours = script::scriptLanguages(tab->blocks);
    if (lang.isEmpty())
        return refuse(quoted(typed.trimmed()) + QStringLiteral(" não é um código de língua (por exemplo en, fr, pt-BR)"));
    if (lang == ours.own)
        return refuse(QStringLiteral("\"%1\" é a língua do próprio texto deste guião").arg(lang));

    // The numbering is that of the open script, because its surtitles are what the rows are
    // matched against.
    const script::NumMode mode = script::numberingInUse(tab->file);
    const auto read = readTranslation(file, mode, lang);
    if (!read)
        return refuse(quoted(file.name) + u' ' + read.error());
    // This plan serves the review only; its edits are not kept, as apply() makes its own.
    const TranslationImport plan = planTranslationImport(tab->doc->text(), tab->blocks, mode, lang, read.value().rows);
    QString review = reviewText(plan.review, lang);
    // Gives the number of unreadable lines and quotes the first, with "…" only when there are
    // more: three lines give "(3)" and one quotation.
    if (!read.value().unreadable.isEmpty())
        review += QStringLiteral("\nLinhas da tabela sem número (%1): ").arg(read.value().unreadable.size())
                  + quoted(read.value().unreadable.first()) + (read.value().unreadable.size() > 1 ? QStringLiteral("…") : QString());
    // Logged before the check for changes, so an import that alters nothing leaves a trace too.
    m_p.services.log.logger(LogChannel::File)
        .info(QStringLiteral("Tradução em %1 de %2 para %3").arg(lang, quoted(file.name), quoted(tab->file.name)), review);
    if (plan.review.changes() == 0) {
        m_p.services.dialogs.alert(review, QStringLiteral("Importar tradução"));
        return;
    }
    ConfirmOptions options;
    options.title = QStringLiteral("Importar tradução de ") + quoted(file.name);
    options.okText = QStringLiteral("Importar");
    // The rows are copied into the handler because read ends with this call.
    m_p.services.dialogs.confirm(review, options).then(this, [this, tabId, lang, rows = read.value().rows](bool yes) {
        if (yes)
            apply(tabId, lang, rows);
    });
}

void TranslationImporting::apply(const QString &tabId, const QString &lang, const QList<exchange::TranslationRow> &rows)
{
    Tab *tab = m_p.workspace.active();
    if (!tab || tab->id != tabId)
        return;
    // The text may have changed while the confirmation was open, so blocks and plan are made anew.
    m_p.workspace.refresh(true);
    const TranslationImport plan =
        planTranslationImport(tab->doc->text(), tab->blocks, script::numberingInUse(tab->file), lang, rows);
    // Nothing left to change: the document is not touched and no success message appears.
    if (plan.edits.isEmpty())
        return;
    tab->doc->edit(Origin::Command, [&](QTextCursor &c) {
        // Positions are used as planned, with no correction for replacements already made, so the
        // order of plan.edits matters: 10 characters inserted at 50 move what stood at 200 to 210
        // but leave position 20 alone.
        for (const Replacement &r : plan.edits) {
            c.setPosition(r.from);
            // Keeping the anchor selects from r.from to r.to, which insertText() then replaces;
            // when both are equal it is a plain insertion.
            c.setPosition(r.to, QTextCursor::KeepAnchor);
            c.insertText(r.text);
        }
    });
    // Refreshed again so that the blocks take in the lines just written.
    m_p.workspace.refresh(true);
    // The count comes from the plan just applied, which can differ from the one reviewed.
    m_p.services.status.show(QStringLiteral("Tradução em %1 importada: %2 legendas (desfaz-se com %3)")
                                 .arg(lang)
                                 .arg(plan.review.changes())
                                 .arg(shownAccelerator(QStringLiteral("CmdOrCtrl+Z"))));
}

} // namespace ombrel::app
