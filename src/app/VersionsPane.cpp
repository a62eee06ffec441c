/*
 * Lists the stored versions of the active tab, compares one with the tab's current text and, from
 * that comparison, opens a copy, restores the text or deletes the version's file. refresh() fills
 * m_entries in the same order as the panel's rows, so compare() can turn a chosen row back into
 * its file. compare() keeps the entry in m_compared and its text in m_comparedText for the three
 * follow-up actions, which do nothing once closeComparison() has cleared the entry. The answers to
 * questions arrive later, so their handlers check again what they need. `serialize` must be set
 * before a version is stored or compared.
 */
#include "app/VersionsPane.h"

#include "services/KeyNotation.h"
#include "files/BinaryCheck.h"

#include "editor/actions/ActionTable.h"
#include "editor/changes/ChangeMargin.h"
#include "editor/panes/RightPanel.h"
#include "editor/versions/ComparisonView.h"
#include "editor/versions/RestoreVersion.h"
#include "editor/versions/VersionComparison.h"
#include "editor/versions/VersionsPanel.h"
#include "editor/workspace/Tab.h"
#include "editor/workspace/Workspace.h"
#include "files/FS.h"
#include "files/RelativeTime.h"
#include "script/ScriptText.h"
#include "services/StatusMessage.h"
#include "services/log/EventLog.h"
#include "services/settings/Settings.h"
#include "services/widgets/Dialogs.h"
#include "services/widgets/Services.h"

#include <QEvent>
#include <QFileInfo>
#include <algorithm>
#include <QHBoxLayout>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <nlohmann/json.hpp>

namespace ombrel::app {

using namespace editor;

namespace {

// The same two bounds limit dragging, the width written to the settings and the width read back,
// so a stored 900 is applied as 560 and a stored 100 as 180.
constexpr int leastWidth = 180;
constexpr int mostWidth = 560;

// The row leaves out the entry's `ref`, so the panel can only report a row index and compare()
// looks up the path in m_entries.
VersionRow rowOf(const files::VersionEntry &entry)
{
    return VersionRow{entry.name, entry.stamp, entry.label, entry.time};
}

// Brings a stored text to the form kept in m_comparedText. The pair CR LF has to be replaced
// before the lone CR, or each Windows line end would become two line breaks: "a\r\nb\rc" gives
// "a\nb\nc".
QString lfText(QString text)
{
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// The extension of a copy follows the tab's own.
QString scriptExtension(const QString &tabName)
{
    // suffix() takes what follows the last dot and keeps its case: "aula.v2.TXT" gives "TXT",
    // while "notas.md" or a name without a dot gives "ombrel".
    const QString suffix = QFileInfo(tabName).suffix();
    if (suffix.compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0
        || suffix.compare(QLatin1String("ombrel"), Qt::CaseInsensitive) == 0)
        return suffix;
    return QStringLiteral("ombrel");
}

QString undoKey()
{
    return shownAccelerator(QStringLiteral("CmdOrCtrl+Z"));
}

} // namespace

// The window is the Qt parent of this object and of the splitter, and adding `editorPanel` to the
// splitter makes it the splitter's child. The panel starts hidden; a timer at the end of the
// constructor opens it if the settings ask for that.
VersionsPane::VersionsPane(Parts parts, QWidget &editorPanel, QWidget &window)
    : QObject(&window), m_p(parts), m_window(window)
{
    m_split = new QSplitter(Qt::Horizontal, &window);
    m_split->setObjectName(QStringLiteral("vsplit"));
    // Without this a drag could shrink the panel to nothing while m_open, the button and the
    // action still count it as open.
    m_split->setChildrenCollapsible(false);
    m_panel = new VersionsPanel([](qint64 age) { return files::relativeTimeText(age); }, m_split);
    m_panel->setMinimumWidth(leastWidth);
    m_panel->setMaximumWidth(mostWidth);
    m_panel->hide();
    m_split->addWidget(m_panel);
    m_split->addWidget(&editorPanel);
    // Factor 0 against 1 gives extra window width to the editor, so the panel keeps the width the
    // user chose.
    m_split->setStretchFactor(0, 0);
    m_split->setStretchFactor(1, 1);
    const Json &record = m_p.services.settings.record();
    const int width = record.contains("vsW") && record["vsW"].is_number() ? record["vsW"].get<int>() : 260;
    m_split->setSizes({std::clamp(width, leastWidth, mostWidth), 800});
    m_split->installEventFilter(this);
    // setSizes() does not emit this signal, so only a moved handle changes the stored width, not
    // the sizes set by applyWidth().
    connect(m_split, &QSplitter::splitterMoved, this, [this] {
        if (m_panel->isVisible())
            m_p.services.settings.set("vsW", std::clamp(m_panel->width(), leastWidth, mostWidth));
    });

    m_view = new ComparisonView(&window);
    m_p.right.addView(PaneView::Versions, m_view);

    m_button = new QToolButton(&window);
    m_button->setObjectName(QStringLiteral("eVers"));
    m_button->setText(QStringLiteral("Versões"));
    m_button->setCheckable(true);
    m_button->setAutoRaise(true);
    m_button->setToolTip(QStringLiteral("Mostrar / esconder o painel de versões (versões guardadas na subpasta Versões)"));
    m_button->setAccessibleName(m_button->toolTip());
    // `clicked` is not emitted by setChecked(), so syncChecks() can set the button's state without
    // calling setOpen() again.
    connect(m_button, &QToolButton::clicked, this, [this](bool on) { setOpen(on); });

    connect(m_panel, &VersionsPanel::chosen, this, &VersionsPane::compare);
    connect(m_panel, &VersionsPanel::markRequested, this, &VersionsPane::markVersion);
    connect(m_panel, &VersionsPanel::closeRequested, this, [this] {
        setOpen(false);
        m_p.workspace.focusEditor();
    });
    // Escape goes back one step at a time: the first press ends a comparison, and with none open
    // it returns to the editor.
    connect(m_panel, &VersionsPanel::escapePressed, this, [this] {
        if (m_compared)
            closeComparison();
        else
            m_p.workspace.focusEditor();
    });
    connect(m_view, &ComparisonView::openCopy, this, &VersionsPane::openCopy);
    connect(m_view, &ComparisonView::restore, this, &VersionsPane::restore);
    connect(m_view, &ComparisonView::remove, this, &VersionsPane::remove);
    connect(m_view, &ComparisonView::closeRequested, this, &VersionsPane::closeComparison);
    connect(m_view, &ComparisonView::escapePressed, this, [this] {
        closeComparison();
        m_p.workspace.focusEditor();
    });
    connect(m_view, &ComparisonView::foconClicked, this, &VersionsPane::goToFocon);
    // Another view took the right panel: the comparison is over.
    connect(&m_p.right, &RightPanel::changed, this, [this] {
        // The right panel already shows something else, so only the state and the mark in the list
        // are dropped; closing a pane here would be out of place.
        if (m_compared && !m_p.right.isShowing(PaneView::Versions)) {
            m_compared.reset();
            m_panel->setCompared({});
        }
    });
    connect(&m_p.workspace, &Workspace::activeChanged, this, [this] {
        if (!m_open)
            return;
        // The comparison was made against the previous tab's text and cannot stand for the new
        // one, so it ends before the list is read for that tab.
        closeComparison();
        refresh();
    });
    // Texts such as a version's age grow old without any event, so they are redrawn every 30
    // seconds. setOpen() starts and stops the timer, and a hidden window skips the work.
    m_times.setInterval(30'000);
    connect(&m_times, &QTimer::timeout, this, [this] {
        if (m_open && m_window.isVisible())
            m_panel->redrawTimes();
    });
    // The setting is read when the timer fires, not when it is set, so a choice made within these
    // 300 ms is respected.
    QTimer::singleShot(300, this, [this] {
        const Json &r = m_p.services.settings.record();
        if (r.contains("vside") && r["vside"].is_boolean() && r["vside"].get<bool>())
            setOpen(true);
    });
}

VersionsPane::~VersionsPane() = default;

// The button is created as a child of the window and moves here; the head bar needs its
// QHBoxLayout beforehand for the button to get its place in the row.
void VersionsPane::addButton(QWidget &headBar)
{
    m_button->setParent(&headBar);
    if (auto *row = qobject_cast<QHBoxLayout *>(headBar.layout()))
        row->insertWidget(0, m_button);
}

void VersionsPane::defineActions(ActionTable &a)
{
    m_actions = &a;
    a.define(QStringLiteral("versions"), QStringLiteral("Painel de versões"), QStringLiteral("CmdOrCtrl+Alt+V"),
             [this] { setOpen(!m_open); }, true);
    a.define(QStringLiteral("markVersion"), QStringLiteral("Guardar versão…"), QString(), [this] { markVersion(); });
    syncChecks();
}

// The button and the menu action both mirror m_open, whichever of them caused the change.
// m_actions stays null until defineActions() runs, and that call ends with a sync to catch up.
void VersionsPane::syncChecks()
{
    {
        const QSignalBlocker quiet(m_button);
        m_button->setChecked(m_open);
    }
    if (m_actions)
        m_actions->setChecked(QStringLiteral("versions"), m_open);
}

// Only a real change is written to the settings, but the rest runs on each call, so opening an
// open panel lists the versions again. m_open must be set before applyWidth(), which gives up
// while it is false.
void VersionsPane::setOpen(bool open)
{
    if (open != m_open)
        m_p.services.settings.set("vside", open);
    m_open = open;
    m_panel->setVisible(open);
    if (open) {
        refresh();
        m_times.start();
        // Set before the attempt: if the splitter has no usable size yet, the flag stays on and
        // eventFilter() tries again.
        m_widthPending = true;
        applyWidth();
    } else {
        closeComparison();
        m_times.stop();
    }
    syncChecks();
}

void VersionsPane::applyWidth()
{
    const Json &record = m_p.services.settings.record();
    const int width = record.contains("vsW") && record["vsW"].is_number() ? record["vsW"].get<int>() : 260;
    const int w = std::clamp(width, leastWidth, mostWidth);
    const int total = m_split->width();
    // Returning here leaves m_widthPending set, so the width is not lost. With a total of 1000, a
    // handle of 5 and a width of 260, the editor gets 735; a total of 265 or less waits for a
    // larger layout.
    if (!m_open || !m_split->isVisible() || total <= w + m_split->handleWidth())
        return;
    m_split->setSizes({w, total - w - m_split->handleWidth()});
    m_widthPending = false;
}

bool VersionsPane::eventFilter(QObject *watched, QEvent *event)
{
    // Sizes given to a splitter that is hidden or not laid out yet are lost:
    // the stored width waits for the first real layout.
    if (watched == m_split && m_widthPending && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        QTimer::singleShot(0, this, [this] {
            if (m_widthPending)
                applyWidth();
        });
    return QObject::eventFilter(watched, event);
}

void VersionsPane::refresh()
{
    Tab *tab = m_p.workspace.active();
    // A tab without a file has no versions folder to read. Emptying m_entries also makes compare()
    // refuse any row index that still arrives.
    if (!tab || tab->welcome || tab->handle.isEmpty()) {
        m_entries.clear();
        m_panel->showNoFile();
        return;
    }
    m_entries = files::listVersions(tab->handle, tab->file.name);
    QList<VersionRow> rows;
    for (const files::VersionEntry &entry : m_entries)
        rows << rowOf(entry);
    m_panel->showVersions(files::FS::verDirLabel(tab->handle, files::versionBaseName(tab->file.name)), rows);
    // The rows are new, so the mark is set again after them; an open comparison thus survives a
    // new listing after a save.
    m_panel->setCompared(m_compared ? m_compared->name : QString());
}

void VersionsPane::markVersion()
{
    Tab *tab = m_p.workspace.active();
    if (!tab || tab->welcome)
        return;
    Dialogs &dialogs = m_p.services.dialogs;
    if (tab->handle.isEmpty()) {
        dialogs.alert(QStringLiteral("Guarde primeiro o ficheiro."));
        return;
    }
    // The id is kept instead of the pointer, because the tab may be closed or another made active
    // while the question is open.
    const QString id = tab->id;
    dialogs.prompt(QStringLiteral("Nome da versão (ex.: antes das correções do relatório):"))
        .then(this, [this, id](const std::optional<QString> &answer) {
            Tab *tab = m_p.workspace.active();
            if (!answer || !tab || tab->id != id)
                return;
            // No answer means cancelled and stores nothing, whereas an empty or blank answer still
            // stores a version, labelled "guardada". Spaces around a name are dropped.
            const QString label = answer->trimmed().isEmpty() ? QStringLiteral("guardada") : answer->trimmed();
            // The version holds what the editor contains now, unsaved changes included, not what
            // the file on disk holds.
            const auto written = files::snapshot(tab->handle, tab->file.name, serialize(*tab), label);
            if (!written.ok()) {
                m_p.services.log.logger(LogChannel::File).error(QStringLiteral("Não foi possível guardar a versão"),
                                                                written.error());
                m_p.services.dialogs.alert(QStringLiteral("Não foi possível guardar a versão: ") + written.error());
                return;
            }
            if (!presenting())
                m_p.services.status.show(QStringLiteral("Versão guardada: ") + label);
            if (m_open)
                refresh();
        });
}

void VersionsPane::compare(int row)
{
    Tab *tab = m_p.workspace.active();
    if (!tab || row < 0 || row >= m_entries.size())
        return;
    // A copy, since m_entries is replaced by each refresh().
    const files::VersionEntry entry = m_entries[row];
    if (m_compared && m_compared->name == entry.name) {
        closeComparison();
        return;
    }
    // A failed read or a binary file returns before the margin, m_compared or the right panel is
    // touched, so an earlier comparison stays as it was.
    const auto read = files::FS::readText(entry.ref);
    if (!read.ok()) {
        m_p.services.status.show(QStringLiteral("Não foi possível ler a versão: ") + read.error());
        return;
    }
    // Someone may have put anything in the folder: the comparison and the
    // margin take only a script.
    if (files::looksBinary(QStringView(read.value()))) {
        m_p.services.dialogs.alert(QStringLiteral("Não foi possível ler a versão: \"") + entry.name
                                   + QStringLiteral("\" não é um guião (parece um ficheiro binário)."));
        return;
    }
    const QString text = lfText(read.value());
    const VersionRow version = rowOf(entry);
    const script::LoadedScript reference = script::readScriptText(text);
    m_p.margin.setBase(*tab, reference.text, {reference.focon, reference.score}, QStringLiteral("versão ") + rowName(version));
    // Set before the right panel opens, so the view never shows without its entry. The text is
    // kept too, so a copy or a restore uses exactly what was compared, even if the file changes
    // meanwhile.
    m_compared = entry;
    m_comparedText = text;
    m_p.right.open(PaneView::Versions);
    // A version stamped later than the current clock, for example after the clock was set back,
    // counts as 0 seconds old instead of a negative age.
    const qint64 age = std::max<qint64>(0, rowTime(version).secsTo(QDateTime::currentDateTime()));
    m_view->show(entry.label.isEmpty() ? QStringLiteral("Versão") : entry.label, files::relativeTimeText(age),
                 entry.stamp, compareVersion(text, serialize(*tab)));
    m_panel->setCompared(entry.name);
}

void VersionsPane::closeComparison()
{
    // Cleared before the pane closes, so the handler of RightPanel::changed finds no comparison
    // left to end.
    m_compared.reset();
    m_panel->setCompared({});
    if (m_p.right.isShowing(PaneView::Versions))
        m_p.right.close(PaneView::Versions);
}

void VersionsPane::openCopy()
{
    Tab *tab = m_p.workspace.active();
    if (!tab || !m_compared)
        return;
    NewDocOptions options;
    options.name = files::versionBaseName(tab->file.name) + QStringLiteral(" (versão ") + rowName(rowOf(*m_compared))
                   + QStringLiteral(").") + scriptExtension(tab->file.name);
    options.text = m_comparedText;
    // The text is held with LF ends and without a BOM, so the tab's line-end kind is passed on
    // separately.
    options.eol = tab->file.eol;
    options.bom = false;
    options.dirty = false;
    options.autoName = false;
    // Must come after the name is built, because it clears m_compared.
    closeComparison();
    if (addTab)
        addTab(options);
    else
        m_p.workspace.newDoc(options);
    m_p.services.status.show(QStringLiteral("Cópia aberta num separador novo (não está ligada a nenhum ficheiro)"));
}

void VersionsPane::restore()
{
    Tab *tab = m_p.workspace.active();
    if (!tab || !m_compared)
        return;
    ConfirmOptions options;
    options.okText = QStringLiteral("Restaurar");
    options.danger = true;
    const QString message = QStringLiteral("Substituir o texto de \"") + tab->file.name + QStringLiteral("\" pela versão ")
                            + rowName(rowOf(*m_compared)) + QStringLiteral("?\n\nO ficheiro só muda quando Guardar, e pode desfazer com ")
                            + undoKey() + QLatin1Char('.');
    const QString id = tab->id;
    // Taken by value, so the confirmed text is the one the question named, even if another version
    // is compared before the answer.
    const QString text = m_comparedText;
    m_p.services.dialogs.confirm(message, options).then(this, [this, id, text](bool yes) {
        Tab *tab = m_p.workspace.active();
        if (!yes || !tab || tab->id != id)
            return;
        // Only the tab's text is replaced; the file keeps its content until the user saves.
        restoreStoredText(*tab, text);
        closeComparison();
        m_p.workspace.refresh(true);
        m_p.services.status.show(QStringLiteral("Versão restaurada (ainda não guardada)"));
    });
}

void VersionsPane::remove()
{
    if (!m_compared)
        return;
    const files::VersionEntry entry = *m_compared;
    ConfirmOptions options;
    options.okText = QStringLiteral("Apagar");
    options.danger = true;
    const QString name = rowName(rowOf(entry));
    const QString message = QStringLiteral("Apagar a versão ") + name + QStringLiteral("?\n\nO ficheiro \"") + entry.name
                            + QStringLiteral("\" sai da pasta Versões. Não se pode desfazer.");
    // The handler carries its own entry and does not look at the active tab: the file deleted is
    // the one named in the question, even after a change of tab.
    m_p.services.dialogs.confirm(message, options).then(this, [this, entry, name](bool yes) {
        if (!yes)
            return;
        const Logger log = m_p.services.log.logger(LogChannel::File);
        const auto removed = files::FS::removeIn(QFileInfo(entry.ref).absolutePath(), entry.name);
        if (!removed.ok()) {
            log.error(QStringLiteral("Não foi possível apagar a versão"), removed.error());
            m_p.services.dialogs.alert(QStringLiteral("Não foi possível apagar a versão: ") + removed.error());
            return;
        }
        log.info(QStringLiteral("Versão apagada: ") + entry.name);
        // On success the comparison ends first, since its file is gone, and the folder is then
        // listed again. A failure returns earlier and leaves both as they were.
        closeComparison();
        refresh();
        m_p.services.status.show(QStringLiteral("Versão apagada: ") + name);
    });
}

void VersionsPane::goToFocon(int number)
{
    Tab *tab = m_p.workspace.active();
    if (!tab)
        return;
    for (const script::Anchor &anchor : tab->anchors->anchorsOn(script::NumSort::Focon, 0, tab->doc->lineCount() - 1))
        if (anchor.value == number && !anchor.stale) {
            m_p.workspace.goToLine(anchor.line, 40);
            m_p.workspace.focusEditor();
            return;
        }
}

} // namespace ombrel::app
