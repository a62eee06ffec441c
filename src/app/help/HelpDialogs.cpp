/*
 * Builds the HTML of the help and the version history and shows it, with the About box, in
 * dialogs. The tables of terms and the shortcut rows pass through small helpers that first write
 * keys in the platform's notation and then escape the text. helpHtml and changelogHtml return
 * strings and open nothing; showHelp and showChangelog hand theirs to openText and add buttons to
 * the layer it returns. Nothing is kept between calls, so each button handler carries its own
 * guarded pointer to its dialog.
 */
#include "app/help/HelpDialogs.h"

#include "app/help/Changelog.h"
#include "editor/actions/KeyTable.h"
#include "services/KeyNotation.h"
#include "services/widgets/DialogLayer.h"
#include "services/widgets/Dialogs.h"
#include "services/widgets/Services.h"

#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace ombrel::app {

namespace {

// One table row. Both pointers refer to string literals, read as UTF-8 when the HTML is built.
struct Term {
    const char *term;
    const char *meaning;
};

// Braces in a meaning mark a key and are replaced by withKeys; the term column is not searched for
// them. The text is escaped later, so it is written here as plain text and not as HTML. helpHtml
// takes the row count with std::size, so a row can be added without another change.
const Term formatTerms[] = {
    {"linha em branco", "separa legendas (cada legenda pode ter as linhas que quiser)"},
    {"# texto", "nota: não aparece na versão final. Fica colada à legenda (no mesmo bloco, sem linha em branco); "
                "uma nota solta é erro"},
    {"#! texto", "legenda escondida: fica no ficheiro mas não entra na versão final"},
    {"[TIRA]", "slide vazio (blackout)"},
    {"**texto**", "negrito; *texto* = itálico (dentro de cada linha; \\* = asterisco). No .txt final as marcas saem"},
    {"mover legendas", "Legenda → Mover para cima / para baixo ou {Alt-Up} / {Alt-Down}: troca o texto da legenda com o da vizinha; "
                       "os números ficam no lugar. Num ficheiro com números FOCON ou com a partitura marcada, a app "
                       "avisa antes, porque o texto passa a ter outro número"},
    {"clique no nº", "na margem esquerda ou no painel da direita (ou tecla N) muda o número da legenda (o FOCON ou, com "
                     "a partitura marcada, o de 5 em 5). A caixa diz qual é a legenda e o número de agora"},
    {"barra do editor", "por cima do texto: a numeração em uso no ficheiro (FOCON ou de 5 em 5; só nos ficheiros com "
                        "FOCON, e fica gravada no ficheiro) e a partitura marcada"},
    {"partitura marcada", "a numeração de 5 em 5 fica escrita no ficheiro e deixa de mudar sozinha; desmarcar não muda "
                          "nenhum número; só \"Refazer a numeração de 5 em 5…\" os volta a calcular"},
    {"#= Título: …", "o cabeçalho: Título, Produção, Ano, Atos, Versão e Local, mostrados no topo do preview e na capa "
                     "do PowerPoint. Os ficheiros novos começam com ele; os outros recebem-no com Ficheiro → Inserir "
                     "cabeçalho do ficheiro"},
    {"#@15", "número da legenda (estilo FOCON). Fica gravado no ficheiro mas não aparece no editor: vê-se na margem. "
             "Legendas novas recebem um número entre as vizinhas"},
};

// Same rules as formatTerms: plain text, with keys in braces in the second column. A term may
// appear more than once, as the rows are listed and never looked up.
const Term tips[] = {
    {"menus", "todos os comandos estão nos menus, com os atalhos ao lado"},
    {"clique", "um clique numa legenda do preview leva o cursor até ela; no número muda o número"},
    {"abrir", "Abrir… ({Mod-O}) ou arrastar o ficheiro para a janela; um ficheiro .ombrel aberto no gestor de ficheiros "
              "vai para esta janela"},
    {"só apresentar", "Apresentar ficheiro… abre um guião só para o apresentar, sem o editar"},
    {"espetáculo", "no modo apresentação, Enter mostra a legenda seguinte e B faz blackout; Esc pergunta se quer sair"},
    {"antes de apresentar", "a app verifica se o computador não adormece nem desliga o ecrã durante o espetáculo"},
    {"perfis da projeção", "a área e a letra de cada sala ficam num perfil; os avisos de linhas compridas medem-se nele"},
    {"cabe na sala?", "os avisos ⚠ dizem que a legenda não cabe na área do perfil ativo: divida-a ou encurte-a"},
    {"legenda de exemplo", "no modo testes, C mostra a configuração com legendas de exemplo"},
    {"marcas do ensaio", "T, D, J, R e A marcam a legenda no ar; no editor, Ver → Marcas do ensaio mostra-as no lugar "
                         "do preview, encontra cada uma no texto de agora e aplica a correção com um botão"},
    {"FOCON / PowerPoint", "na consola, o modo FOCON numera como o FOCON; o modo PowerPoint conta os slides"},
    {"painéis", "{Mod-Alt-Left} / {Mod-Alt-Right} muda de painel; {Mod-Alt-R} repõe as larguras"},
    {"PowerPoint → .ombrel", "Importar PowerPoint… cria um guião com as legendas de um PowerPoint"},
    {"comparar com PowerPoint", "Importar e comparar PowerPoint… mostra o que mudou no PowerPoint e aplica cada mudança"},
    {"Exportar…", "versão final em texto, legendas numeradas, Word, PowerPoint ou impressão"},
    {"PowerPoint", "a exportação usa o modelo escolhido para cada guião"},
    {"letra", "a letra e o tamanho do editor mudam-se em Definições"},
    {"versões", "cada gravação guarda uma cópia na subpasta Versões; o painel de versões compara-as com o texto de agora"},
    {"FOCON", "um ficheiro FOCON abre convertido: ao guardar escolhe-se onde"},
    {"registo", "Ajuda → Registo mostra o que aconteceu na app, por sessão"},
    {"rascunho", "o trabalho por guardar fica num rascunho e volta se a app fechar sem querer"},
};

QString keysIn(const QString &shortcut, bool mac)
{
    // Works on a copy, because replace() changes the string in place. "Mod-Alt-R" becomes
    // "Cmd-Alt-R" or "Ctrl-Alt-R" before displayKeys gives it its final form.
    return displayKeys(QString(shortcut).replace(QLatin1String("Mod-"), mac ? QStringLiteral("Cmd-") : QStringLiteral("Ctrl-")), mac);
}

// "{Alt-Up}" in a text stands for that key in the platform's notation.
QString withKeys(const char *text, bool mac)
{
    QString out = QString::fromUtf8(text);
    for (qsizetype open = out.indexOf(QLatin1Char('{')); open >= 0; open = out.indexOf(QLatin1Char('{'), open)) {
        const qsizetype close = out.indexOf(QLatin1Char('}'), open);
        // An opening brace without a closing one ends the search, and the rest of the text stays
        // as written.
        if (close < 0)
            break;
        const QString keys = keysIn(out.mid(open + 1, close - open - 1), mac);
        // In "ou {Alt-Up}" open is 3 and close is 10: the 6 characters from 4 are the key, and the
        // 8 from 3, braces included, are replaced.
        out.replace(open, close - open + 1, keys);
        // Moves past the inserted keys, so the next search starts after them and never reads a
        // brace that they might contain.
        open += keys.size();
    }
    return out;
}

QString twoColumns(const Term *rows, int count, bool mac)
{
    QString html = QStringLiteral("<table cellspacing='0' cellpadding='4'>");
    // Both values go into one arg call, which fills the places in a single pass, so a "%2" inside
    // a term is left alone. Escaping comes after withKeys so that characters brought in by the key
    // notation are escaped too.
    for (int i = 0; i < count; ++i)
        html += QStringLiteral("<tr><td><code>%1</code></td><td>%2</td></tr>")
                    .arg(QString::fromUtf8(rows[i].term).toHtmlEscaped(), withKeys(rows[i].meaning, mac).toHtmlEscaped());
    return html + QStringLiteral("</table>");
}

QString keyCaps(const QString &keys, bool mac)
{
    QStringList caps;
    // Spaces separate alternatives: "↑ ↓ Enter" gives three boxes, each translated on its own.
    // Double spaces give no empty box.
    for (const QString &part : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        caps << QStringLiteral("<code>%1</code>")
                    .arg(keysIn(part, mac).toHtmlEscaped());
    return caps.join(QLatin1Char(' '));
}

// Makes one card per run of rows with the same category and then shares the cards between two
// columns. The order of shortcutRows() matters: a category that comes back after another one would
// open a second card with the same heading.
QString shortcutCards(bool mac)
{
    struct Card {
        QString html;
        // Height in table rows, the heading counted as one; used to balance the columns.
        int rows = 0;
    };
    QList<Card> cards;
    QString current;
    for (const editor::ShortcutRow &row : editor::shortcutRows()) {
        // Skipped before the category is compared, so a row that is not shown can't open a card.
        if (row.description.isEmpty())
            continue;
        if (row.category != current) {
            current = row.category;
            // "Apresentação/Entrar e sair" gives the heading "Apresentação" and the small "(Entrar
            // e sair)". Without a slash the second part is empty and the brackets are left out.
            const QString head = current.section(QLatin1Char('/'), 0, 0), sub = current.section(QLatin1Char('/'), 1);
            // The table is left open here; later rows are added to it and the loop below closes
            // it.
            cards.append({QStringLiteral("<h3>%1%2</h3><table cellpadding='3'>")
                              .arg(head.toHtmlEscaped(),
                                   sub.isEmpty() ? QString() : QStringLiteral(" <small>(%1)</small>").arg(sub.toHtmlEscaped())),
                          1});
        }
        cards.last().html += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>")
                                 .arg(keyCaps(row.keys, mac), row.description.toHtmlEscaped());
        ++cards.last().rows;
    }
    // Two columns of nearly equal height: the first k cards on the left.
    int total = 0;
    // The tables can be closed only now, since a card doesn't know its last row until the category
    // changes or the rows end.
    for (Card &c : cards) {
        c.html += QStringLiteral("</table>");
        total += c.rows;
    }
    // Starts from all cards on the left, where the gap is the whole height. With heights 5, 3 and
    // 4 the total is 12: one card on the left gives a gap of 2, two give 4 and three give 12, so
    // best is 1 and the columns are 5 and 7 high.
    int best = int(cards.size()), bestGap = total, first = 0;
    for (int k = 1; k <= cards.size(); ++k) {
        first += cards[k - 1].rows;
        // Right column minus left column, since the right one is total - first. The strict
        // comparison keeps the smaller k when two splits are equal.
        if (std::abs(total - 2 * first) < bestGap) {
            bestGap = std::abs(total - 2 * first);
            best = k;
        }
    }
    QString left, right;
    // Cards are split at one point and never shuffled, so the reading order goes down the left
    // column and on to the right one.
    for (int i = 0; i < cards.size(); ++i)
        (i < best ? left : right) += cards[i].html;
    return QStringLiteral("<table width='100%'><tr><td valign='top' width='50%'>%1</td><td valign='top'>%2</td></tr></table>")
        .arg(left, right);
}

// A dialog holding a browser of `html` and the buttons given.
DialogLayer *openText(Services &services, const QString &name, const QString &html, QTextBrowser **browserOut = nullptr)
{
    auto *content = new QWidget;
    content->setObjectName(name);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto *browser = new QTextBrowser(content);
    browser->setObjectName(name + QStringLiteral("Body"));
    // Keeps the browser from handing web links to the system's browser.
    browser->setOpenExternalLinks(false);
    browser->setHtml(html);
    browser->setMinimumSize(640, 460);
    column->addWidget(browser);
    if (browserOut)
        *browserOut = browser;
    // The closing callback has to exist before openCustom returns the layer it must close. Both
    // share this holder, which is filled by the assignment; the QPointer in it turns null if the
    // layer is destroyed first.
    auto layer = std::make_shared<QPointer<DialogLayer>>();
    *layer = services.dialogs.openCustom(content, [&services, layer] {
        if (*layer)
            services.dialogs.close(*layer);
    });
    (*layer)->card()->setMaximumWidth(900);
    // Returned so that the caller can add its own buttons.
    return *layer;
}

} // namespace

// The platform is a parameter and not a compile-time test, so either notation can be produced on
// any system. The version is escaped here, while the helpers escape their own cells.
QString helpHtml(const QString &version, bool mac)
{
    return QStringLiteral("<h2>Ombrel Vadoduzi · Ajuda</h2><p>Versão %1 · Ombrel</p>").arg(version.toHtmlEscaped())
           + QStringLiteral("<h2>Formato do ficheiro</h2>") + twoColumns(formatTerms, int(std::size(formatTerms)), mac)
           + QStringLiteral("<h2>Atalhos</h2>") + shortcutCards(mac) + QStringLiteral("<h2>Dicas</h2>")
           + twoColumns(tips, int(std::size(tips)), mac);
}

// Versions and blocks keep the order they are given in. Version and date are escaped here; the
// text of the blocks goes through inlineHtml, which escapes it and adds the marks, so escaping it
// here as well would show the entities.
QString changelogHtml(const QList<ChangelogVersion> &versions)
{
    QString html;
    for (const ChangelogVersion &v : versions) {
        html += QStringLiteral("<h2>%1 <small>%2</small></h2>").arg(v.version.toHtmlEscaped(), v.date.toHtmlEscaped());
        for (const ChangelogBlock &b : v.blocks) {
            if (b.kind == ChangelogBlock::Heading) {
                // value(0) gives an empty string for a block without lines, where indexing would
                // be out of range.
                html += QStringLiteral("<h3>%1</h3>").arg(inlineHtml(b.lines.value(0)));
            } else if (b.kind == ChangelogBlock::List) {
                html += QStringLiteral("<ul>");
                for (const QString &item : b.lines)
                    html += QStringLiteral("<li>%1</li>").arg(inlineHtml(item));
                html += QStringLiteral("</ul>");
            } else {
                html += QStringLiteral("<p>%1</p>").arg(inlineHtml(b.lines.value(0)));
            }
        }
    }
    return html;
}

void showHelp(Services &services, const QString &version, std::function<void()> openLog)
{
#ifdef Q_OS_MACOS
    const bool mac = true;
#else
    const bool mac = false;
#endif
    DialogLayer *layer = openText(services, QStringLiteral("dHelp"), helpHtml(version, mac));
    // The handlers can run after the dialog is gone, so they test this pointer, which Qt clears
    // when the layer is destroyed.
    QPointer<DialogLayer> guard(layer);
    QPushButton *log = layer->addButton(QStringLiteral("Registo…"), false, [&services, guard, openLog] {
        if (guard)
            services.dialogs.close(guard);
        // Called after the help is closed, so the log doesn't open beneath it. The test is needed
        // because calling an empty std::function throws.
        if (openLog)
            openLog();
    });
    log->setToolTip(QStringLiteral("O que aconteceu na app: apresentações, ecrãs, ficheiros, avisos e erros"));
    // Focus is given last, once the button exists, so the keyboard starts on "Fechar" and not in
    // the text.
    layer->addButton(QStringLiteral("Fechar"), true, [&services, guard] {
        if (guard)
            services.dialogs.close(guard);
    })->setFocus();
}

void showChangelog(Services &services, const QList<ChangelogVersion> &versions, const QString &title)
{
    // Returns before a dialog is made, so a caller can pass the result of newerThan without
    // checking it for news.
    if (versions.isEmpty())
        return;
    // The title is plain text and is escaped, while changelogHtml already returns HTML and is
    // joined on as it is.
    DialogLayer *layer = openText(services, QStringLiteral("dChange"),
                                  QStringLiteral("<h1>%1</h1>").arg(title.toHtmlEscaped()) + changelogHtml(versions));
    QPointer<DialogLayer> guard(layer);
    layer->addButton(QStringLiteral("Fechar"), true, [&services, guard] {
        if (guard)
            services.dialogs.close(guard);
    })->setFocus();
}

void showAbout(Services &services, const QString &productName, const QString &version, const QString &comment)
{
    // One arg call fills the three places together, so a percent sign with a digit in the comment
    // is not replaced. The line breaks are plain characters, not HTML.
    services.dialogs.alert(QStringLiteral("%1\nversão %2\n\n%3\n\n© 2026 Ombrel. Todos os direitos reservados.")
                               .arg(productName, version, comment),
                           QStringLiteral("Acerca do ") + productName);
}

} // namespace ombrel::app
