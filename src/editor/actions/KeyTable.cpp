/*
 * Holds the shortcut list and turns its key notation into Qt key combinations. build() makes the
 * rows once, on the first call of shortcutRows(), and later calls share that list. The keys column
 * keeps the neutral "Mod-" form, which keyCombinationOf() can parse, while keys mentioned inside
 * descriptions go through keysNamed() and are already written for the platform. Rows that list
 * several keys are there to be read and yield no combination.
 */
#include "editor/actions/KeyTable.h"

#include "services/KeyNotation.h"

#include <QKeySequence>

namespace ombrel::editor {

namespace {

// Keys named inside a description, in the notation of the keys column.
QString keysNamed(const char *shortcut)
{
    // "Mod-" is replaced before shownKeys() gets the text: "Mod-9" goes in as "Cmd-9" on macOS and
    // as "Ctrl-9" elsewhere. Text without "Mod-", such as "Shift-Tab", is passed on unchanged.
    return app::shownKeys(QString::fromUtf8(shortcut).replace(QLatin1String("Mod-"),
                                                              app::runningOnMac ? QStringLiteral("Cmd-") : QStringLiteral("Ctrl-")));
}

// Builds the rows in reading order. A row with an empty description relies on the row just above
// it, whose text already names its key: "Alt-Down" follows "Alt-Up" for that reason, so such pairs
// must stay together when rows are moved or inserted.
QList<ShortcutRow> build()
{
    // The literals hold accents and arrows, so they are decoded as UTF-8.
    auto s = [](const char *t) { return QString::fromUtf8(t); };
    // Rows share these category strings, and a row belongs to a group by its exact text, so a new
    // row should use the variable rather than repeat the words.
    const QString f = s("Ficheiro"), w = s("Escrever"), v = s("Vadoduzi"), n = s("Navegar"), p = s("Painéis");
    // These four begin with the same word and a slash, which sets the presentation groups apart
    // from the plain ones above.
    const QString enter = s("Apresentação/Entrar e sair"), keys = s("Apresentação/Vadoduzi"),
                  test = s("Apresentação/Modo testes (só funcionam com ele ligado)"),
                  marks = s("Apresentação/Marcas do ensaio (na legenda no ar ou, em blackout, na última que esteve no ar; "
                            "a mesma tecla outra vez tira a marca; não mexem na projeção)");
    // The fourth value is left out where the editor binds nothing, which leaves editorAction
    // empty. Two rows depend on the platform: the undo row names Mod-Shift-Z as redo on macOS and
    // Ctrl-Y elsewhere, and the Ctrl-Tab row mentions the bracket keys on macOS only. Their keys
    // column is the same on both.
    return {
        {s("Mod-N"), s("novo ficheiro"), f},
        {s("Mod-T"), s("novo separador"), f},
        {s("Mod-O"), s("abrir… (para editar)"), f},
        {s("Mod-Shift-O"), s("apresentar ficheiro…: só o modo apresentação, sem editar (ao sair, volta às boas-vindas)"), f},
        {s("Mod-S"), s("guardar (e criar uma versão na subpasta Versões)"), f},
        {s("Mod-Shift-S"), s("guardar como…"), f},
        {s("Mod-Shift-E"), s("exportar: versão final, legendas numeradas, PowerPoint ou imprimir"), f, s("export")},
        {s("Mod-P"), s("imprimir…"), f},
        {s("Mod-W"), s("fechar o painel ativo (no editor: fechar o separador)"), f},
        {s("Enter"), s("nova linha na mesma legenda"), w},
        {s("Mod-Enter"), s("nova legenda (divide no cursor)"), w, s("split")},
        {s("Mod-B"), s("negrito (**texto**)"), w, s("bold")},
        {s("Mod-I"), s("itálico (*texto*)"), w, s("italic")},
        {s("Mod-Z"), s("desfazer (") + keysNamed(app::runningOnMac ? "Mod-Shift-Z" : "Ctrl-Y") + s(" refazer)"), w},
        {s("Mod-F"), s("procurar e substituir"), w, s("find")},
        {s("Tab"), s("no cabeçalho: campo seguinte (") + keysNamed("Shift-Tab") + s(" anterior); do último, vai para a primeira legenda"), w},
        {s("Mod-R"), s("inserir [TIRA] a seguir"), v, s("tira")},
        {s("Mod-E"), s("esconder / mostrar legenda (e passa à seguinte)"), v, s("hide")},
        {s("Mod-K"), s("adicionar nota à legenda"), v, s("note")},
        {s("Mod-U"), s("unir com a legenda seguinte"), v, s("join")},
        {s("Alt-Up"), s("mover legenda para cima (") + keysNamed("Alt-Down") + s(" para baixo): troca o texto com a vizinha e os números ficam no lugar "
                        "(com numeração gravada, avisa antes)"), v},
        {s("Alt-Down"), {}, v, s("moveDown")},
        {s("Mod-Backspace"), s("apagar a linha (numa TIRA, retira a TIRA)"), v, s("deleteLine")},
        {s("Mod-L"), s("ir para a legenda nº (na numeração em uso)…"), n, s("goto")},
        {s("Mod-1"), s("ir para o separador 1 a 8 (") + keysNamed("Mod-9") + s(" = último)"), n},
        {s("Ctrl-Tab"), s("separador seguinte (Ctrl+Shift+Tab anterior")
                            + (app::runningOnMac ? s("; também ") + keysNamed("Mod-Shift-]") + s(" / ") + keysNamed("Mod-Shift-[") : QString())
                            + s(")"), n},
        {s("Mod-Up"), s("ir para a primeira legenda (") + keysNamed("Mod-Down") + s(" última)"), n, s("firstSurtitle")},
        {s("Mod-Down"), {}, n, s("lastSurtitle")},
        {s("F8"), s("próximo aviso (") + keysNamed("Shift-F8") + s(" anterior)"), n, s("nextWarn")},
        {s("Shift-F8"), {}, n, s("prevWarn")},
        {s("↑ ↓ Enter"), s("no preview: legenda anterior / seguinte"), n},
        {s("N"), s("no preview: mudar o número da legenda"), n},
        {s("F2"), s("no preview: editar a legenda no editor (Esc volta ao editor)"), n},
        {s("Mod-C"), s("no preview: copiar a legenda ativa"), n},
        {s("Mod-Alt-Left"), s("painel à esquerda (") + keysNamed("Mod-Alt-Right") + s(" à direita)"), p, s("paneLeft")},
        {s("Mod-Alt-Right"), {}, p, s("paneRight")},
        {s("Mod-Alt-P"), s("mostrar / esconder o preview"), p, s("preview")},
        {s("Mod-Alt-R"), s("repor os painéis (editor e preview com a mesma largura)"), p, s("resetPanes")},
        {s("Mod-Alt-V"), s("painel de versões"), p},
        {s("Mod-Alt-A"), s("lista de avisos"), p},
        {s("Mod-Shift-Alt-M"), s("marcas do ensaio: as que se fizeram no modo apresentação (T D J R A), para as rever e "
                                 "aplicar, no lugar do preview"), p},
        {s("Mod-Alt-N"), s("preview com notas"), p},
        {s("Mod-Alt-5"), s("numeração de 5 em 5"), p},
        {s("Mod-Shift-Alt-L"), s("painel do registo, à direita: o que aconteceu na app (apresentações, ecrãs e projeção, "
                                 "ficheiros, atualizações, avisos e erros), por sessão, com o resumo de cada uma; cada "
                                 "tipo tem a sua cor"), p},
        {s("Mod-Shift-Alt-G"), s("guia de estilo: cores, letras, medidas e componentes da app, com o tema claro e o "
                                 "escuro lado a lado"), p},
        {s("Mod-Shift-Enter"), s("modo apresentação: começa em blackout, na primeira legenda"), enter, s("present")},
        {s("Mod-Alt-Enter"), s("apresentar nesta legenda: mostra já a legenda do cursor"), enter, s("presentHere")},
        {s("Esc"), s("sair da apresentação"), enter},
        {s("Enter →"), s("mostrar a legenda seguinte"), keys},
        {s("↑ ↓"), s("escolher a próxima legenda (a deixa), sem mexer na projeção"), keys},
        {s("Home End"), s("deixa na primeira / na última legenda"), keys},
        {s("0-9 Enter"), s("ir para a legenda com esse número"), keys},
        {s("+ B"), s("blackout"), keys},
        {s("C"), s("configuração da projeção"), test},
        {s("L"), s("contornos (depuração)"), test},
        {s("G"), s("grelha"), test},
        {s("T"), s("falta TIRA a seguir"), marks},
        {s("D"), s("dividir a legenda"), marks},
        {s("J"), s("juntar com a anterior (decide-se depois de a legenda passar)"), marks},
        {s("R"), s("rever o texto ou a marcação (a deixa)"), marks},
        {s("A"), s("apagar a legenda"), marks},
    };
}

} // namespace

// The reference stays valid until the program ends, so callers may keep pointers to the rows.
const QList<ShortcutRow> &shortcutRows()
{
    // Built on first use rather than at program start, and a static local is initialised once even
    // if threads race for it.
    static const QList<ShortcutRow> rows = build();
    return rows;
}

// Rewrites the table's notation into Qt's portable one and lets QKeySequence parse it.
// "Mod-Shift-B" becomes "Ctrl-Shift-B", then "Ctrl+Shift+B", which gives one combination.
std::optional<QKeyCombination> keyCombinationOf(const QString &keys)
{
    // A space marks a list of keys, such as "Home End" or "0-9 Enter", which is not a single
    // press.
    if (keys.contains(QLatin1Char(' ')))
        return std::nullopt;
    QString portable = keys;
    // "Mod-" has to be replaced before the hyphens: once they are plus signs, it would no longer
    // match. Qt maps Ctrl to the Command key on macOS, so this one spelling serves both platforms.
    portable.replace(QLatin1String("Mod-"), QLatin1String("Ctrl-")).replace(QLatin1Char('-'), QLatin1Char('+'));
    // In Qt "Enter" is the key of the numeric keypad and "Return" the main one, so without this
    // "Mod-Enter" would miss the main key.
    portable.replace(QLatin1String("Enter"), QLatin1String("Return"));
    // Portable text is parsed the same way whatever the language of the system.
    const QKeySequence sequence(portable, QKeySequence::PortableText);
    // An empty string gives a count of 0 and ends here, which also keeps the index below in range.
    if (sequence.count() != 1)
        return std::nullopt;
    return sequence[0];
}

} // namespace ombrel::editor
