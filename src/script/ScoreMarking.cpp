/*
 * Moves a tab between computed 5-by-5 numbers and recorded ones, and words the questions, refusals
 * and messages around each step. Two states are kept apart: hasScore says that recorded numbers
 * exist, while the Partitura property holds the mark that locks them. Marking sets both, unmarking
 * leaves hasScore alone, and rescore drops the recorded numbers. The functions change the tab and
 * the anchors but leave the numbers held in the blocks to a later refresh.
 */
#include "script/ScoreMarking.h"
#include "script/ScriptText.h"
#include <QRegularExpression>

namespace ombrel::script {

namespace {

const QString partitura = QStringLiteral("Partitura");
const QString numeracao = QStringLiteral("Numeração");

QString markedModeRefusal()
{
    return QStringLiteral("A partitura está marcada: a numeração em uso é a de 5 em 5 e não se pode mudar "
                          "(desmarque a partitura para a mudar)");
}

} // namespace

Confirmation toggleScoreConfirmation(const FileState &tab)
{
    if (scoreMarked(tab))
        return {QStringLiteral("Desmarcar a partitura?"),
                QStringLiteral("Os números de 5 em 5 ficam como estão (não são recalculados). Pode voltar a marcá-la quando quiser."),
                QStringLiteral("Desmarcar")};
    QString explanation = QStringLiteral("A numeração de 5 em 5 fica gravada no ficheiro e deixa de mudar sozinha: "
                                         "unir, separar, apagar ou acrescentar legendas não muda o número das outras");
    if (tab.hasFocon)
        explanation += QStringLiteral(" (como na numeração FOCON). Passa a ser a numeração em uso e não se pode trocar "
                                      "pela FOCON enquanto a partitura estiver marcada");
    return {QStringLiteral("Marcar a partitura?"), explanation + u'.', QStringLiteral("Marcar partitura")};
}

QString markScore(FileState &tab, AnchorStore &anchors, const Blocks &blocks, QDate today)
{
    if (!tab.hasScore) {
        for (const Block &b : blocks)
            if (b.numbered() && b.seq)
                anchors.addAnchor(NumSort::Score, b.start, *b.seq);
        tab.hasScore = true;
    }
    if (!getMeta(tab, u"Formato")) {
        setMeta(tab, QStringLiteral("Formato"), QString::number(currentFormat));
        setMeta(tab, numeracao, tab.hasFocon ? QStringLiteral("FOCON") : QStringLiteral("5 em 5"));
    }
    // The numbering in use has to become 5-by-5 even if the step above has just written FOCON,
    // because setNumMode refuses FOCON while the score is marked.
    if (tab.hasFocon)
        setMeta(tab, numeracao, QStringLiteral("5 em 5"));
    // The date pattern must stay in step with the expression in scoreButtonTooltip, which finds
    // year, month and day by it.
    setMeta(tab, partitura, QStringLiteral("marcada ") + today.toString(QStringLiteral("yyyy-MM-dd")));
    tab.numDirty = true;
    return QStringLiteral("Partitura marcada: a numeração de 5 em 5 já não muda sozinha");
}

QString unmarkScore(FileState &tab)
{
    // hasScore and the score anchors stay, so computeSeq goes on taking the recorded numbers.
    setMeta(tab, partitura, std::nullopt);
    tab.numDirty = true;
    return QStringLiteral("Partitura desmarcada: os números de 5 em 5 ficaram como estavam");
}

RescoreCheck canRescore(const FileState &tab)
{
    if (scoreMarked(tab))
        return {QStringLiteral("A partitura está marcada: os números de 5 em 5 não se podem refazer. Desmarque-a primeiro."), {}};
    if (!tab.hasScore)
        return {{}, QStringLiteral("A numeração de 5 em 5 já é calculada a cada momento")};
    return {};
}

Confirmation rescoreConfirmation()
{
    return {QStringLiteral("Refazer a numeração de 5 em 5?"),
            QStringLiteral("Os números gravados apagam-se e voltam a ser calculados pela posição de cada legenda: "
                           "legendas que tinham números intermédios (ex.: 17) passam ao múltiplo de 5 seguinte, "
                           "e as seguintes podem mudar."),
            QStringLiteral("Refazer")};
}

// Does not test for the mark itself, so ask canRescore first. With hasScore off, the next
// computeSeq numbers by slide position again.
QString rescore(FileState &tab, AnchorStore &anchors)
{
    anchors.clear(NumSort::Score);
    tab.hasScore = false;
    tab.numDirty = true;
    return QStringLiteral("Numeração de 5 em 5 refeita");
}

Status setNumMode(FileState &tab, NumMode mode)
{
    if (scoreMarked(tab) && mode != NumMode::Seq)
        return fail(markedModeRefusal());
    // Without FOCON numbers there is nothing to choose between, so the call succeeds and writes
    // nothing.
    if (tab.hasFocon)
        setMeta(tab, numeracao, mode == NumMode::Seq ? QStringLiteral("5 em 5") : QStringLiteral("FOCON"));
    return Done{};
}

QString scoreButtonLabel(const FileState &tab)
{
    return scoreMarked(tab) ? QStringLiteral("Partitura marcada") : QStringLiteral("Marcar partitura");
}

QString scoreButtonTooltip(const FileState &tab)
{
    const auto value = getMeta(tab, partitura);
    if (!value)
        return QStringLiteral("Gravar a numeração de 5 em 5 de agora no ficheiro: a partir daí, não muda sozinha");
    QString text = QStringLiteral("Marcada");
    static const QRegularExpression date(QStringLiteral("(\\d{4})-(\\d{2})-(\\d{2})"));
    // A value of "marcada 2024-03-05" shows as 05/03/2024; one without a date just leaves the date
    // out.
    if (const auto m = date.match(*value); m.hasMatch())
        text += QStringLiteral(" a ") + m.captured(3) + u'/' + m.captured(2) + u'/' + m.captured(1);
    return text + QStringLiteral(": a numeração de 5 em 5 está gravada e não muda sozinha. Clique para desmarcar (os números ficam)");
}

QString numModeTooltip(const FileState &tab)
{
    if (scoreMarked(tab))
        return markedModeRefusal();
    return QStringLiteral("Numeração em uso neste ficheiro (preview, Ir para a legenda, PowerPoint). Fica gravada no ficheiro");
}

} // namespace ombrel::script
