// A PowerPoint opened for editing becomes a new, unsaved script tab.
#include "app/files/FileSession.h"

#include "app/files/TabNames.h"

#include "editor/workspace/Tab.h"
#include "editor/workspace/Workspace.h"
#include "exchange/pptx/PptxImport.h"
#include "exchange/pptx/PptxReader.h"
#include "files/Paths.h"

#include <QDate>

namespace ombrel::files {

namespace {

// Cuts the five characters of ".pptx" whatever their case, so "Tosca.PPTX" becomes "Tosca.ombrel".
// A name without that ending keeps all of its text and just gains the new extension.
QString importedName(const QString &pptxName)
{
    QString base = pptxName;
    if (base.endsWith(QLatin1String(".pptx"), Qt::CaseInsensitive))
        base.chop(5);
    return base + QStringLiteral(".ombrel");
}

QString inQuotes(const QString &s)
{
    return QLatin1Char('"') + s + QLatin1Char('"');
}

} // namespace

void FileSession::importPptx()
{
    const auto picked = m_s.fs.pickFile(FileType::Pptx);
    if (!picked.ok()) {
        m_s.logFail(QStringLiteral("Não foi possível abrir o PowerPoint"), picked.error());
        m_s.alert(QStringLiteral("Não foi possível abrir o PowerPoint: ") + picked.error());
        return;
    }
    // A successful pick can still hold no file; that ends here without a message and without the
    // signal.
    if (!picked.value())
        return;
    importPptx(*picked.value());
    // The overload has no emit of its own, so the signal is sent here, also after an import that
    // stopped with an alert.
    Q_EMIT tabsChanged();
}

void FileSession::importPptx(const PickedFile &file)
{
    const Result<QList<exchange::ImportedSlide>> slides = exchange::readSlides(file.bytes);
    if (!slides) {
        m_s.logFail(QStringLiteral("Não foi possível importar o PowerPoint"), slides.error());
        m_s.alert(QStringLiteral("Não foi possível importar o PowerPoint: ") + slides.error());
        return;
    }
    const exchange::ImportResult result = exchange::importResult(slides.value());
    if (result.items.isEmpty()) {
        m_s.alert(inQuotes(file.name) + QStringLiteral(" não tem legendas."));
        return;
    }
    // Each comparison adds 1 or 0, so an item of another kind is counted nowhere.
    int subs = 0, tiras = 0, hidden = 0;
    for (const exchange::ImportItem &item : result.items) {
        subs += item.kind == script::Kind::Sub;
        tiras += item.kind == script::Kind::Tira;
        hidden += item.kind == script::Kind::Hidden;
    }
    // Reached once there are items to import, so a failed or empty import leaves the tabs alone.
    // It runs before the name is chosen because importedTabName looks at the tabs open at that
    // moment.
    dropBlankActive();
    const QString name = importedTabName(m_s.workspace, importedName(file.name));
    editor::NewDocOptions options;
    options.name = name;
    options.text = exchange::importScriptText(result, QDate::currentDate());
    options.dirty = true;
    options.autoName = false;
    editor::Tab &tab = m_s.workspace.newDoc(options);
    // The suggestion pairs the PowerPoint's folder with the new tab name. A reference without a
    // folder leaves it unset here.
    if (!file.ref.isEmpty() && hasFolder(file.ref))
        tab.suggest = joinPath(folderOf(file.ref), {name});
    // The name is joined on after the arg calls, so a "%1" inside a file name is not taken for a
    // placeholder.
    m_s.status(QStringLiteral("PowerPoint importado: %1 legendas, %2 TIRA, %3 escondidas. Ao guardar, escolha onde gravar ")
                   .arg(subs)
                   .arg(tiras)
                   .arg(hidden)
               + inQuotes(name));
    m_s.logInfo(QStringLiteral("PowerPoint importado: ") + file.name + QStringLiteral(" → ") + name);
}

} // namespace ombrel::files
