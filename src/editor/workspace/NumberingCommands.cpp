/*
 * Shows, changes, fixes and recalculates the numbers of the active tab's blocks. A command that
 * needs an answer asks through the host and does its work in a callback. Another tab may be active
 * by then, so the callback compares the stored tab id before it touches anything. New values go
 * into the tab's anchors and file state, and Workspace::refresh() then rebuilds the block list
 * from them. numberingChanged() tells the controls to follow when the numbering in use, or the
 * score's mark, may have changed.
 */
#include "editor/workspace/NumberingCommands.h"

#include "editor/commands/NumberAnswers.h"
#include "editor/text/EditorView.h"
#include "editor/workspace/EditorHost.h"
#include "editor/workspace/Workspace.h"
#include "script/Numbering.h"
#include "script/Whitespace.h"

#include <QDate>
#include <QRegularExpression>

namespace ombrel::editor {

using script::NumMode;
using script::NumSort;

namespace {

std::optional<int> numberOfSort(const script::Block &b, NumSort sort)
{
    return sort == NumSort::Focon ? b.code : b.score;
}

int indexAt(const script::Blocks &blocks, int start)
{
    for (int i = 0; i < blocks.size(); ++i)
        if (blocks[i].start == start)
            return i;
    return -1;
}

} // namespace

NumberingCommands::NumberingCommands(Workspace &workspace) : QObject(&workspace), m_ws(workspace) {}

void NumberingCommands::marginClicked(int line)
{
    Tab *tab = m_ws.active();
    if (!tab || tab->welcome)
        return;
    const int i = indexAt(tab->blocks, line);
    if (i < 0 || !tab->blocks[i].numbered())
        return;
    // The sort is passed on so that the number edited is the one the margin shows, not the one
    // editNumber() would choose by itself.
    editNumber(line, script::marginShowsSeq(tab->file) ? NumSort::Score : NumSort::Focon);
}

void NumberingCommands::editNumberAtCursor()
{
    Tab *tab = m_ws.active();
    if (!tab || tab->welcome)
        return;
    // The cursor line can only be compared with block lines taken from the current text, and a
    // delayed refresh may still be waiting.
    m_ws.refresh(true);
    const int i = script::blockAtOrAbove(m_ws.view().textCursor().blockNumber(), tab->blocks);
    if (i >= 0)
        editNumber(tab->blocks[i].start);
}

void NumberingCommands::editNumber(int line, std::optional<NumSort> wanted)
{
    Tab *tab = m_ws.active();
    if (!tab || tab->welcome)
        return;
    // With no wanted sort, the score number is taken only when the 5-by-5 numbering is in use and
    // has stored numbers. Otherwise FOCON is tried first, and the next test falls back to the
    // score in a script without FOCON numbers.
    NumSort sort = wanted.value_or(script::numberingInUse(tab->file) == NumMode::Seq && tab->file.hasScore
                                       ? NumSort::Score
                                       : NumSort::Focon);
    if (sort == NumSort::Focon && !tab->file.hasFocon)
        sort = NumSort::Score;
    if (sort == NumSort::Score && !tab->file.hasScore) {
        m_ws.host().status(QStringLiteral(
            "A numeração de 5 em 5 é calculada: só se muda à mão depois de marcar a partitura"));
        return;
    }
    // Replaces tab->blocks, so the index and the reference to the block are taken only after it.
    m_ws.refresh(true);
    const int index = indexAt(tab->blocks, line);
    if (index < 0)
        return;
    const script::Block &block = tab->blocks[index];
    const auto current = numberOfSort(block, sort);
    const NumberBounds bounds = numberBounds(tab->blocks, index, [sort](const script::Block &b) {
        return numberOfSort(b, sort);
    });
    QString text = QStringLiteral("Número");
    if (sort == NumSort::Focon)
        text += QStringLiteral(" FOCON");
    else if (tab->file.hasFocon)
        text += QStringLiteral(" de 5 em 5");
    const QString currentText = current ? QString::number(*current) : QStringLiteral("–");
    text += QStringLiteral(" da legenda «") + blockLabel(block) + QStringLiteral("» (agora ") + currentText;
    if (!bounds.text().isEmpty())
        text += QStringLiteral("; ") + bounds.text();
    text += QStringLiteral("):");
    // The callback keeps the id and not the pointer, because the tab may be closed or left while
    // the prompt is open.
    const QString tabId = tab->id;
    m_ws.host().prompt(text, current ? QString::number(*current) : QString(),
                       [this, tabId, line, sort, bounds](std::optional<QString> answer) {
        if (!answer)
            return;
        const auto number = strictNumber(*answer);
        if (!number) {
            m_ws.host().alert(QStringLiteral("Escreva um número inteiro."));
            return;
        }
        // Both limits are exclusive and a missing one does not restrict. Between 10 and 15 the
        // answers 11 to 14 pass, while 10 and 15 are refused.
        if ((bounds.lower && *number <= *bounds.lower) || (bounds.upper && *number >= *bounds.upper)) {
            m_ws.host().alert(QStringLiteral("O número tem de ser ") + bounds.text() + QStringLiteral(", para manter a ordem."));
            return;
        }
        Tab *tab = m_ws.active();
        if (!tab || tab->id != tabId)
            return;
        const int index = indexAt(tab->blocks, line);
        if (index < 0)
            return;
        const script::Block &block = tab->blocks[index];
        // An anchor already in the block gets the new value; a block without one gets an anchor on
        // its first line. The batch ends before the refresh below reads the anchors.
        const auto chosen = script::chooseAnchor(tab->anchors->anchorsOn(sort, block.start, block.end));
        {
            TextAnchors::Batch batch(tab->doc->anchors());
            if (chosen)
                tab->anchors->setAnchorValue(sort, chosen->id, *number);
            else
                tab->anchors->addAnchor(sort, block.start, *number);
        }
        tab->file.numDirty = true;
        m_ws.refresh(true);
        m_ws.host().status(QStringLiteral("Número alterado para ") + QString::number(*number));
    });
}

void NumberingCommands::toggleScore()
{
    Tab *tab = m_ws.active();
    if (!tab || tab->welcome)
        return;
    const QString tabId = tab->id;
    // Unmarking removes only the meta entry. hasScore and the anchors stay, so the numbers keep
    // their values and a later marking finds them.
    if (script::scoreMarked(tab->file)) {
        m_ws.host().confirm(QStringLiteral("Desmarcar a partitura?"),
                            QStringLiteral("Os números de 5 em 5 ficam como estão (não são recalculados). Pode voltar a marcá-la quando quiser."),
                            QStringLiteral("Desmarcar"), false, [this, tabId](bool yes) {
            Tab *tab = m_ws.active();
            if (yes && tab && tab->id == tabId) {
                script::setMeta(tab->file, QStringLiteral("Partitura"), std::nullopt);
                tab->file.numDirty = true;
                m_ws.refresh(true);
                m_ws.host().status(QStringLiteral("Partitura desmarcada: os números de 5 em 5 ficaram como estavam"));
            }
            // Sent after a refusal too, so that the controls return to the real state.
            Q_EMIT numberingChanged();
        });
        return;
    }
    QString detail = QStringLiteral("A numeração de 5 em 5 fica gravada no ficheiro e deixa de mudar sozinha: unir, separar, apagar ou acrescentar legendas não muda o número das outras");
    if (tab->file.hasFocon)
        detail += QStringLiteral(" (como na numeração FOCON). Passa a ser a numeração em uso e não se pode trocar pela FOCON enquanto a partitura estiver marcada");
    detail += QStringLiteral(".");
    m_ws.host().confirm(QStringLiteral("Marcar a partitura?"), detail, QStringLiteral("Marcar partitura"), false,
                        [this, tabId](bool yes) {
        Tab *tab = m_ws.active();
        if (yes && tab && tab->id == tabId) {
            // Brings seq up to date first, since its values are about to be stored as fixed
            // numbers.
            m_ws.refresh(true);
            // Skipped when score numbers are already stored: a script marked, unmarked and marked
            // again keeps them, with changes made by hand, and gets no second anchors on the same
            // blocks.
            if (!tab->file.hasScore) {
                TextAnchors::Batch batch(tab->doc->anchors());
                for (const script::Block &b : tab->blocks)
                    if (b.numbered() && b.seq)
                        tab->anchors->addAnchor(NumSort::Score, b.start, *b.seq);
                tab->file.hasScore = true;
            }
            if (!script::getMeta(tab->file, QStringLiteral("Formato"))) {
                script::setMeta(tab->file, QStringLiteral("Formato"), QStringLiteral("2"));
                script::setMeta(tab->file, QStringLiteral("Numeração"),
                                tab->file.hasFocon ? QStringLiteral("FOCON") : QStringLiteral("5 em 5"));
            }
            // A marked score makes 5 by 5 the numbering in use, so this replaces a FOCON choice,
            // even one written just above.
            if (tab->file.hasFocon)
                script::setMeta(tab->file, QStringLiteral("Numeração"), QStringLiteral("5 em 5"));
            script::setMeta(tab->file, QStringLiteral("Partitura"),
                            QStringLiteral("marcada ") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
            tab->file.numDirty = true;
            m_ws.refresh(true);
            m_ws.host().status(QStringLiteral("Partitura marcada: a numeração de 5 em 5 já não muda sozinha"));
        }
        Q_EMIT numberingChanged();
    });
}

void NumberingCommands::rescore()
{
    Tab *tab = m_ws.active();
    if (!tab || tab->welcome)
        return;
    if (script::scoreMarked(tab->file)) {
        m_ws.host().alert(QStringLiteral("A partitura está marcada: os números de 5 em 5 não se podem refazer. Desmarque-a primeiro."));
        return;
    }
    if (!tab->file.hasScore) {
        m_ws.host().status(QStringLiteral("A numeração de 5 em 5 já é calculada a cada momento"));
        return;
    }
    const QString tabId = tab->id;
    m_ws.host().confirm(QStringLiteral("Refazer a numeração de 5 em 5?"),
                        QStringLiteral("Os números gravados apagam-se e voltam a ser calculados pela posição de cada legenda: legendas que tinham números intermédios (ex.: 17) passam ao múltiplo de 5 seguinte, e as seguintes podem mudar."),
                        QStringLiteral("Refazer"), true, [this, tabId](bool yes) {
        Tab *tab = m_ws.active();
        if (!yes || !tab || tab->id != tabId)
            return;
        // The anchors and the flag are cleared together, before the refresh, which then has no
        // stored numbers to keep. A 17 given by hand is lost here.
        tab->anchors->clear(NumSort::Score);
        tab->file.hasScore = false;
        tab->file.numDirty = true;
        m_ws.refresh(true);
        m_ws.host().status(QStringLiteral("Numeração de 5 em 5 refeita"));
        Q_EMIT numberingChanged();
    });
}

void NumberingCommands::setNumMode(NumMode mode)
{
    Tab *tab = m_ws.active();
    if (!tab || tab->welcome)
        return;
    // A marked score accepts only the Seq mode. The signal goes out although nothing changed, so
    // that a selector already moved to FOCON can be set back.
    if (script::scoreMarked(tab->file) && mode != NumMode::Seq) {
        m_ws.host().status(QStringLiteral("A partitura está marcada: a numeração em uso é a de 5 em 5 e não se pode mudar (desmarque a partitura para a mudar)"));
        Q_EMIT numberingChanged();
        return;
    }
    // Without FOCON numbers there is nothing to choose between and no entry is written. numDirty
    // is left alone because Tab::isDirty() also asks metaDirty().
    if (tab->file.hasFocon)
        script::setMeta(tab->file, QStringLiteral("Numeração"),
                        mode == NumMode::Seq ? QStringLiteral("5 em 5") : QStringLiteral("FOCON"));
    m_ws.refresh(true);
    Q_EMIT numberingChanged();
}

void NumberingCommands::goTo()
{
    Tab *tab = m_ws.active();
    if (!tab || tab->welcome)
        return;
    m_ws.refresh(true);
    const NumMode mode = script::numberingInUse(tab->file);
    bool any = false;
    for (const script::Block &b : tab->blocks)
        any = any || (b.numbered() && script::numberIn(b, mode));
    if (!any)
        return;
    QString text = QStringLiteral("Ir para a legenda nº:");
    if (tab->file.hasFocon)
        text = QStringLiteral("Ir para a legenda nº (")
               + (mode == NumMode::Seq ? QStringLiteral("numeração de 5 em 5") : QStringLiteral("número FOCON"))
               + QStringLiteral("):");
    const QString tabId = tab->id;
    // The mode is kept from the time of the question, so the answer is looked up in the numbering
    // the prompt named. A cancelled or blank answer ends without a message.
    m_ws.host().prompt(text, QString(), [this, tabId, mode](std::optional<QString> answer) {
        if (!answer || script::trimmed(*answer).isEmpty())
            return;
        const auto number = leadingNumber(*answer);
        if (!number) {
            m_ws.host().alert(QStringLiteral("Escreva um número."));
            return;
        }
        if (m_ws.active() && m_ws.active()->id == tabId)
            goToNumber(*number, mode);
    });
}

void NumberingCommands::goToNumber(long long asked, NumMode mode)
{
    Tab *tab = m_ws.active();
    if (!tab)
        return;
    // The lists run in parallel: the index found in numbers also gives the block's first line in
    // starts. Asked for 12 among 5, 10 and 15, the cursor goes to 10 and the status says that 12
    // does not exist.
    QList<int> numbers;
    QList<int> starts;
    for (const script::Block &b : tab->blocks)
        if (b.numbered())
            if (const auto n = script::numberIn(b, mode)) {
                numbers << *n;
                starts << b.start;
            }
    const int best = nearestNumber(numbers, asked);
    if (best < 0)
        return;
    QTextCursor c = m_ws.view().textCursor();
    c.setPosition(tab->doc->block(starts[best]).position());
    m_ws.view().setTextCursor(c);
    m_ws.view().centerCursor();
    m_ws.focusEditor();
    if (numbers[best] == asked)
        m_ws.host().status(QStringLiteral("Legenda ") + QString::number(numbers[best]));
    else
        m_ws.host().status(QStringLiteral("Legenda ") + QString::number(asked) + QStringLiteral(" não existe: fui para a ")
                           + QString::number(numbers[best]));
}

} // namespace ombrel::editor
