/*
 * Supplies Portuguese wording to Qt's translation lookup from a table compiled into the program,
 * so no catalogue file has to be found or loaded. installQtTexts hangs one QtTexts on the
 * application object; from then on Qt calls translate when it resolves a text, and translate looks
 * up the pair of context and source text in a hash built from the entries at the first request. A
 * pair without an entry yields a null string, on which Qt goes on to its other translators and
 * finally to the source text. covers answers from a separate list of contexts and does not touch
 * the hash.
 */
#include "services/QtTexts.h"

#include <QCoreApplication>
#include <QHash>

namespace ombrel {

namespace {

// One translation. The fields are filled by position, so a new line of the table must keep the
// order context, source, text: all three have the same type and the compiler would accept them
// swapped. Bare pointers are enough because they point at string literals, which live as long as
// the program.
struct Entry {
    // Usually the name of the Qt class that asks, but it can be another string, as "Print Device
    // Input Slot" shows. A lookup does not fall back from one context to another, so a text used
    // by two of them needs a line under each: "Unknown" stands under both QFileDialog and
    // QAbstractFileIconProvider.
    const char *context;
    // Must equal the text Qt asks for, character by character. Capitals count ("All Files (*)" and
    // "All files (*)" are two entries), so does the ampersand ("Open" and "&Open"), and so does
    // the space that ends "Show ". An entry that differs in one character is simply not found;
    // nothing reports it, and the user sees the source text.
    const char *source;
    // Placeholders have to survive the translation because the caller fills them in afterwards,
    // though they may move: "%1 File" becomes "Ficheiro %1". The ampersand marks the letter that
    // works as the keyboard mnemonic and need not follow the source. Within one menu the letters
    // should differ: in the QLineEdit menu "Cor&tar", "&Copiar" and "Co&lar" take t, C and l.
    const char *text;
};

// Qt's source texts, as its dialogs ask for them, and what a user in
// Portugal reads. Shortcut texts ("Alt+Left") stay as they are: Qt parses them.
const Entry entries[] = {
    // Buttons of every dialog and message box.
    {"QPlatformTheme", "OK", "OK"},
    {"QPlatformTheme", "&Yes", "&Sim"},
    {"QPlatformTheme", "&No", "&Não"},
    {"QPlatformTheme", "Yes to &All", "Sim para &todos"},
    {"QPlatformTheme", "N&o to All", "Nã&o para todos"},
    {"QPlatformTheme", "Help", "Ajuda"},
    {"QPlatformTheme", "Open", "Abrir"},
    {"QPlatformTheme", "Save", "Guardar"},
    {"QPlatformTheme", "Save All", "Guardar tudo"},
    {"QPlatformTheme", "Abort", "Abortar"},
    {"QPlatformTheme", "Apply", "Aplicar"},
    {"QPlatformTheme", "Close", "Fechar"},
    {"QPlatformTheme", "Reset", "Repor"},
    {"QPlatformTheme", "Retry", "Tentar de novo"},
    {"QPlatformTheme", "Restore Defaults", "Repor as predefinições"},
    {"QPlatformTheme", "Cancel", "Cancelar"},
    {"QPlatformTheme", "Ignore", "Ignorar"},
    {"QPlatformTheme", "Discard", "Descartar"},
    {"QGnomeTheme", "&OK", "&OK"},
    {"QGnomeTheme", "&Save", "&Guardar"},
    {"QGnomeTheme", "&Close", "&Fechar"},
    {"QGnomeTheme", "Close without Saving", "Fechar sem guardar"},
    {"QGnomeTheme", "&Cancel", "&Cancelar"},
    {"QDialogButtonBox", "OK", "OK"},
    {"QDialog", "What's This?", "O que é isto?"},
    {"QMessageBox", "Show Details...", "Mostrar pormenores…"},
    {"QMessageBox", "Hide Details...", "Esconder pormenores…"},
    {"QMessageBox", "About Qt", "Acerca do Qt"},

    // The open and save dialogs.
    {"QFileDialog", "Look in:", "Procurar em:"},
    {"QFileDialog", "File &name:", "&Nome do ficheiro:"},
    {"QFileDialog", "Files of type:", "Ficheiros do tipo:"},
    {"QFileDialog", "Directory:", "Pasta:"},
    {"QFileDialog", "Back", "Recuar"},
    {"QFileDialog", "Go back", "Recuar"},
    {"QFileDialog", "Forward", "Avançar"},
    {"QFileDialog", "Go forward", "Avançar"},
    {"QFileDialog", "Parent Directory", "Pasta acima"},
    {"QFileDialog", "Go to the parent directory", "Ir para a pasta acima"},
    {"QFileDialog", "Create New Folder", "Criar uma pasta nova"},
    {"QFileDialog", "Create a New Folder", "Criar uma pasta nova"},
    {"QFileDialog", "New Folder", "Pasta nova"},
    {"QFileDialog", "&New Folder", "&Pasta nova"},
    {"QFileDialog", "List View", "Lista"},
    {"QFileDialog", "Change to list view mode", "Mostrar em lista"},
    {"QFileDialog", "Detail View", "Pormenores"},
    {"QFileDialog", "Change to detail view mode", "Mostrar com pormenores"},
    {"QFileDialog", "Sidebar", "Barra lateral"},
    {"QFileDialog", "List of places and bookmarks", "Lista de locais e marcadores"},
    {"QFileDialog", "Files", "Ficheiros"},
    {"QFileDialog", "Recent Places", "Locais recentes"},
    {"QFileDialog", "My Computer", "O meu computador"},
    {"QFileDialog", "Open", "Abrir"},
    {"QFileDialog", "&Open", "&Abrir"},
    {"QFileDialog", "&Save", "&Guardar"},
    {"QFileDialog", "&Choose", "&Escolher"},
    {"QFileDialog", "Save As", "Guardar como"},
    {"QFileDialog", "Find Directory", "Escolher a pasta"},
    {"QFileDialog", "All Files (*)", "Todos os ficheiros (*)"},
    {"QFileDialog", "All files (*)", "Todos os ficheiros (*)"},
    {"QFileDialog", "Directories", "Pastas"},
    {"QFileDialog", "Show ", "Mostrar "},
    {"QFileDialog", "Show &hidden files", "Mostrar os ficheiros &escondidos"},
    {"QFileDialog", "&Rename", "&Mudar o nome"},
    {"QFileDialog", "&Delete", "&Apagar"},
    {"QFileDialog", "Delete", "Apagar"},
    {"QFileDialog", "Remove", "Retirar"},
    {"QFileDialog", "Are you sure you want to delete '%1'?", "Apagar mesmo \u201c%1\u201d?"},
    {"QFileDialog", "'%1' is write protected.\nDo you want to delete it anyway?",
     "\u201c%1\u201d está protegido contra a escrita.\nApagar mesmo assim?"},
    {"QFileDialog", "Could not delete directory.", "Não foi possível apagar a pasta."},
    {"QFileDialog", "%1 already exists.\nDo you want to replace it?", "%1 já existe.\nQuer substituí-lo?"},
    {"QFileDialog", "%1\nFile not found.\nPlease verify the correct file name was given.",
     "%1\nO ficheiro não existe.\nVerifique o nome do ficheiro."},
    {"QFileDialog", "%1\nDirectory not found.\nPlease verify the correct directory name was given.",
     "%1\nA pasta não existe.\nVerifique o nome da pasta."},
    {"QFileDialog", "Unknown", "Desconhecido"},
    {"QFileDialog", "Drive", "Unidade"},
    {"QFileDialog", "File", "Ficheiro"},
    {"QFileDialog", "%1 File", "Ficheiro %1"},
    {"QFileDialog", "Folder", "Pasta"},
    {"QFileDialog", "File Folder", "Pasta"},
    {"QFileDialog", "Alias", "Atalho"},
    {"QFileDialog", "Shortcut", "Atalho"},
    {"QFileDialog", "Alt+Left", "Alt+Left"},
    {"QFileDialog", "Alt+Right", "Alt+Right"},
    {"QFileDialog", "Alt+Up", "Alt+Up"},
    {"QAbstractFileIconProvider", "Drive", "Unidade"},
    {"QAbstractFileIconProvider", "File", "Ficheiro"},
    {"QAbstractFileIconProvider", "%1 File", "Ficheiro %1"},
    {"QAbstractFileIconProvider", "Folder", "Pasta"},
    {"QAbstractFileIconProvider", "File Folder", "Pasta"},
    {"QAbstractFileIconProvider", "Alias", "Atalho"},
    {"QAbstractFileIconProvider", "Shortcut", "Atalho"},
    {"QAbstractFileIconProvider", "Unknown", "Desconhecido"},
    {"QFileSystemModel", "Name", "Nome"},
    {"QFileSystemModel", "Size", "Tamanho"},
    {"QFileSystemModel", "Kind", "Tipo"},
    {"QFileSystemModel", "Type", "Tipo"},
    {"QFileSystemModel", "Date Modified", "Modificado"},
    {"QFileSystemModel", "My Computer", "O meu computador"},
    {"QFileSystemModel", "Computer", "Computador"},
    {"QFileSystemModel", "Invalid filename", "Nome de ficheiro impossível"},
    {"QFileSystemModel",
     "<b>The name \"%1\" cannot be used.</b><p>Try using another name, with fewer characters or no punctuation marks.",
     "<b>O nome \u201c%1\u201d não pode ser usado.</b><p>Escolha outro nome, mais curto ou sem sinais de pontuação."},

    // Key names in the shortcuts the menus show beside their items, as the
    // help and the tooltips write them.
    {"QShortcut", "Up", "↑"},
    {"QShortcut", "Down", "↓"},
    {"QShortcut", "Left", "←"},
    {"QShortcut", "Right", "→"},
    {"QShortcut", "Return", "Enter"},

    // The edit menus of text fields (also the file name field's).
    {"QLineEdit", "&Undo", "&Desfazer"},
    {"QLineEdit", "&Redo", "&Refazer"},
    {"QLineEdit", "Cu&t", "Cor&tar"},
    {"QLineEdit", "&Copy", "&Copiar"},
    {"QLineEdit", "&Paste", "Co&lar"},
    {"QLineEdit", "Delete", "Apagar"},
    {"QLineEdit", "Select All", "Selecionar tudo"},
    {"QWidgetTextControl", "&Undo", "&Desfazer"},
    {"QWidgetTextControl", "&Redo", "&Refazer"},
    {"QWidgetTextControl", "Cu&t", "Cor&tar"},
    {"QWidgetTextControl", "&Copy", "&Copiar"},
    {"QWidgetTextControl", "&Paste", "Co&lar"},
    {"QWidgetTextControl", "Delete", "Apagar"},
    {"QWidgetTextControl", "Select All", "Selecionar tudo"},
    {"QWidgetTextControl", "Copy &Link Location", "Copiar o endereço da &ligação"},
    {"QAbstractSpinBox", "&Select All", "&Selecionar tudo"},
    {"QAbstractSpinBox", "&Step up", "&Subir"},
    {"QAbstractSpinBox", "Step &down", "&Descer"},

    // The print dialog.
    {"QPrintDialog", "Print", "Imprimir"},
    {"QPrintDialog", "&Print", "&Imprimir"},
    {"QPrintDialog", "OK", "OK"},
    {"QPrintDialog", "&Options >>", "&Opções >>"},
    {"QPrintDialog", "&Options <<", "&Opções <<"},
    {"QPrintDialog", "Print to File (PDF)", "Imprimir para ficheiro (PDF)"},
    {"QPrintDialog", "Print To File ...", "Imprimir para ficheiro…"},
    {"QPrintDialog", "Local file", "Ficheiro local"},
    {"QPrintDialog", "Write PDF file", "Escrever ficheiro PDF"},
    {"QPrintDialog", "All Pages", "Todas as páginas"},
    {"QPrintDialog", "Odd Pages", "Páginas ímpares"},
    {"QPrintDialog", "Even Pages", "Páginas pares"},
    {"QPrintDialog", "1 (1x1)", "1 (1x1)"},
    {"QPrintDialog", "2 (2x1)", "2 (2x1)"},
    {"QPrintDialog", "4 (2x2)", "4 (2x2)"},
    {"QPrintDialog", "6 (2x3)", "6 (2x3)"},
    {"QPrintDialog", "9 (3x3)", "9 (3x3)"},
    {"QPrintDialog", "16 (4x4)", "16 (4x4)"},
    {"QPrintDialog", "Left to Right, Top to Bottom", "Da esquerda para a direita, de cima para baixo"},
    {"QPrintDialog", "Left to Right, Bottom to Top", "Da esquerda para a direita, de baixo para cima"},
    {"QPrintDialog", "Right to Left, Bottom to Top", "Da direita para a esquerda, de baixo para cima"},
    {"QPrintDialog", "Right to Left, Top to Bottom", "Da direita para a esquerda, de cima para baixo"},
    {"QPrintDialog", "Bottom to Top, Left to Right", "De baixo para cima, da esquerda para a direita"},
    {"QPrintDialog", "Bottom to Top, Right to Left", "De baixo para cima, da direita para a esquerda"},
    {"QPrintDialog", "Top to Bottom, Left to Right", "De cima para baixo, da esquerda para a direita"},
    {"QPrintDialog", "Top to Bottom, Right to Left", "De cima para baixo, da direita para a esquerda"},
    {"QPrintDialog", "Options 'Pages Per Sheet' and 'Page Set' cannot be used together.\nPlease turn one of those options off.",
     "As opções \u201cPáginas por folha\u201d e \u201cConjunto de páginas\u201d não podem ser usadas juntas.\n"
     "Desligue uma delas."},
    {"QPrintDialog", "%1 already exists.\nDo you want to overwrite it?", "%1 já existe.\nQuer substituí-lo?"},
    {"QPrintDialog", "%1 is a directory.\nPlease choose a different file name.",
     "%1 é uma pasta.\nEscolha outro nome de ficheiro."},
    {"QPrintDialog", "File %1 is not writable.\nPlease choose a different file name.",
     "Não se pode escrever no ficheiro %1.\nEscolha outro nome de ficheiro."},
    {"QPrintDialog", "There are conflicts in duplex settings. Do you want to fix them?",
     "A impressão nos dois lados tem opções incompatíveis. Quer corrigi-las?"},
    {"QPrintDialog", "Duplex Settings Conflicts", "Opções incompatíveis na impressão nos dois lados"},
    {"QPrintDialog", "Invalid Pages Definition", "Páginas indicadas de forma errada"},
    {"QPrintDialog",
     "%1 does not follow the correct syntax. Please use ',' to separate ranges and pages, '-' to define ranges and "
     "make sure ranges do not intersect with each other.",
     "%1 não está escrito da forma certa. Separe páginas e intervalos com \u201c,\u201d, indique intervalos com "
     "\u201c-\u201d e não deixe intervalos sobreporem-se."},
    {"QPrintDialog", "The 'From' value cannot be greater than the 'To' value.",
     "O valor \u201cde\u201d não pode ser maior que o valor \u201ca\u201d."},
    {"QPrintWidget", "Form", "Formulário"},
    {"QPrintWidget", "Printer", "Impressora"},
    {"QPrintWidget", "&Name:", "&Nome:"},
    {"QPrintWidget", "P&roperties", "P&ropriedades"},
    {"QPrintWidget", "Location:", "Localização:"},
    {"QPrintWidget", "Preview", "Pré-visualização"},
    {"QPrintWidget", "Type:", "Tipo:"},
    {"QPrintWidget", "Output &file:", "&Ficheiro de saída:"},
    {"QPrintWidget", "...", "…"},
    {"QPrintSettingsOutput", "Form", "Formulário"},
    {"QPrintSettingsOutput", "Copies", "Cópias"},
    {"QPrintSettingsOutput", "Copies:", "Cópias:"},
    {"QPrintSettingsOutput", "Print range", "Páginas a imprimir"},
    {"QPrintSettingsOutput", "Print all", "Todas"},
    {"QPrintSettingsOutput", "Pages from", "Páginas de"},
    {"QPrintSettingsOutput", "to", "a"},
    {"QPrintSettingsOutput", "Pages", "Páginas"},
    {"QPrintSettingsOutput", "Current Page", "Página atual"},
    {"QPrintSettingsOutput", "Selection", "Seleção"},
    {"QPrintSettingsOutput",
     "Specify pages or ranges separated by commas. Ranges are specified by two numbers separated by a hyphen. "
     "E.g: 3,5-7,9 prints pages 3, 5, 6, 7 and 9.",
     "Páginas ou intervalos separados por vírgulas; um intervalo são dois números separados por um hífen. "
     "Por exemplo, 3,5-7,9 imprime as páginas 3, 5, 6, 7 e 9."},
    {"QPrintSettingsOutput", "Collate", "Agrupar"},
    {"QPrintSettingsOutput", "Reverse", "Ordem inversa"},
    {"QPrintSettingsOutput", "Options", "Opções"},
    {"QPrintSettingsOutput", "Output Settings", "Opções de saída"},
    {"QPrintSettingsOutput", "Color Mode", "Cor"},
    {"QPrintSettingsOutput", "Color", "A cores"},
    {"QPrintSettingsOutput", "Grayscale", "Tons de cinzento"},
    {"QPrintSettingsOutput", "Double Sided Printing", "Impressão nos dois lados"},
    {"QPrintSettingsOutput", "Duplex Printing", "Impressão nos dois lados"},
    {"QPrintSettingsOutput", "Off", "Desligada"},
    {"QPrintSettingsOutput", "None", "Nenhuma"},
    {"QPrintSettingsOutput", "Long side", "Lado comprido"},
    {"QPrintSettingsOutput", "Short side", "Lado curto"},
    {"QPrintSettingsOutput", "Long side binding", "Encadernação no lado comprido"},
    {"QPrintSettingsOutput", "Short side binding", "Encadernação no lado curto"},
    {"QPrintSettingsOutput", "Page Set:", "Conjunto de páginas:"},
    {"QPageSetupWidget", "Form", "Formulário"},
    {"QPageSetupWidget", "Paper", "Papel"},
    {"QPageSetupWidget", "Page size:", "Tamanho da página:"},
    {"QPageSetupWidget", "Width:", "Largura:"},
    {"QPageSetupWidget", "Height:", "Altura:"},
    {"QPageSetupWidget", "Paper source:", "Origem do papel:"},
    {"QPageSetupWidget", "Orientation", "Orientação"},
    {"QPageSetupWidget", "Portrait", "Vertical"},
    {"QPageSetupWidget", "Landscape", "Horizontal"},
    {"QPageSetupWidget", "Reverse landscape", "Horizontal invertida"},
    {"QPageSetupWidget", "Reverse portrait", "Vertical invertida"},
    {"QPageSetupWidget", "Margins", "Margens"},
    {"QPageSetupWidget", "top margin", "margem de cima"},
    {"QPageSetupWidget", "left margin", "margem da esquerda"},
    {"QPageSetupWidget", "right margin", "margem da direita"},
    {"QPageSetupWidget", "bottom margin", "margem de baixo"},
    {"QPageSetupWidget", "Page Layout", "Disposição das páginas"},
    {"QPageSetupWidget", "Page order:", "Ordem das páginas:"},
    {"QPageSetupWidget", "Pages per sheet:", "Páginas por folha:"},
    {"QPageSetupWidget", "Custom", "Personalizado"},
    {"QPageSetupWidget", "Millimeters (mm)", "Milímetros (mm)"},
    {"QPageSetupWidget", "Inches (in)", "Polegadas (in)"},
    {"QPageSetupWidget", "Points (pt)", "Pontos (pt)"},
    {"QPageSetupWidget", "Pica (P̸)", "Paica (P̸)"},
    {"QPageSetupWidget", "Didot (DD)", "Didot (DD)"},
    {"QPageSetupWidget", "Cicero (CC)", "Cícero (CC)"},
    {"QPageSetupWidget", "mm", "mm"},
    {"QPageSetupWidget", "in", "in"},
    {"QPageSetupWidget", "pt", "pt"},
    {"QPageSetupWidget", "P̸", "P̸"},
    {"QPageSetupWidget", "DD", "DD"},
    {"QPageSetupWidget", "CC", "CC"},
    {"QPrintPropertiesDialog", "Printer Properties", "Propriedades da impressora"},
    {"QPrintPropertiesDialog", "Job Options", "Opções do trabalho"},
    {"QPrintPropertiesDialog", "Page Setup Conflicts", "Opções de página incompatíveis"},
    {"QPrintPropertiesDialog", "There are conflicts in page setup options. Do you want to fix them?",
     "Há opções de página incompatíveis. Quer corrigi-las?"},
    {"QPrintPropertiesDialog", "Advanced Option Conflicts", "Opções avançadas incompatíveis"},
    {"QPrintPropertiesDialog", "There are conflicts in some advanced options. Do you want to fix them?",
     "Há opções avançadas incompatíveis. Quer corrigi-las?"},
    {"QPrintPropertiesWidget", "Form", "Formulário"},
    {"QPrintPropertiesWidget", "Page", "Página"},
    {"QPrintPropertiesWidget", "Advanced", "Avançadas"},
    {"QPrintPropertiesWidget", "There are conflicts in some options. Please fix them.",
     "Há opções incompatíveis. Corrija-as."},
    {"QCupsJobWidget", "Job", "Trabalho"},
    {"QCupsJobWidget", "Job Control", "Controlo do trabalho"},
    {"QCupsJobWidget", "Scheduled printing:", "Impressão marcada:"},
    {"QCupsJobWidget", "Print Immediately", "Imprimir já"},
    {"QCupsJobWidget", "Hold Indefinitely", "Reter sem prazo"},
    {"QCupsJobWidget", "Day (06:00 to 17:59)", "De dia (06:00 a 17:59)"},
    {"QCupsJobWidget", "Night (18:00 to 05:59)", "À noite (18:00 a 05:59)"},
    {"QCupsJobWidget", "Second Shift (16:00 to 23:59)", "Segundo turno (16:00 a 23:59)"},
    {"QCupsJobWidget", "Third Shift (00:00 to 07:59)", "Terceiro turno (00:00 a 07:59)"},
    {"QCupsJobWidget", "Weekend (Saturday to Sunday)", "Fim de semana (sábado a domingo)"},
    {"QCupsJobWidget", "Specific Time", "A uma hora certa"},
    {"QCupsJobWidget", "Billing information:", "Dados de faturação:"},
    {"QCupsJobWidget", "Job priority:", "Prioridade do trabalho:"},
    {"QCupsJobWidget", "Banner Pages", "Páginas de rosto"},
    {"QCupsJobWidget", "Start:", "Início:"},
    {"QCupsJobWidget", "End:", "Fim:"},
    {"QCupsJobWidget", "None", "Nenhuma"},
    {"QCupsJobWidget", "Standard", "Normal"},
    {"QCupsJobWidget", "Unclassified", "Sem classificação"},
    {"QCupsJobWidget", "Confidential", "Confidencial"},
    {"QCupsJobWidget", "Classified", "Classificado"},
    {"QCupsJobWidget", "Secret", "Secreto"},
    {"QCupsJobWidget", "Top Secret", "Ultrassecreto"},
    {"QCupsPrinterSupport", "Authentication Needed", "Autenticação necessária"},
    {"QCupsPrinterSupport", "Authentication needed to use %1.", "É preciso autenticar-se para usar %1."},
    {"QCupsPrinterSupport", "Authentication needed to use %1 on %2.", "É preciso autenticar-se para usar %1 em %2."},
    {"QCupsPrinterSupport", "Username:", "Utilizador:"},
    {"QCupsPrinterSupport", "Password:", "Palavra-passe:"},
    {"Print Device Input Slot", "Automatic", "Automática"},
    {"Print Device Output Bin", "Automatic", "Automática"},
    {"QPageSize", "Custom", "Personalizado"},
    {"QPageSize", "Letter / ANSI A", "Carta / ANSI A"},
    {"QPageSize", "Legal", "Ofício"},
    {"QPageSize", "Executive (7.5 x 10 in)", "Executivo (7,5 x 10 in)"},
    {"QPageSize", "Executive (7.25 x 10.5 in)", "Executivo (7,25 x 10,5 in)"},
    {"QPageSize", "Folio (8.27 x 13 in)", "Fólio (8,27 x 13 in)"},
    {"QPageSize", "Tabloid / ANSI B", "Tabloide / ANSI B"},
    {"QPageSize", "Ledger / ANSI B", "Livro-razão / ANSI B"},
    {"QPageSize", "Postcard", "Postal"},
    {"QPageSize", "Double Postcard", "Postal duplo"},
    {"QPageSize", "Custom (%1mm x %2mm)", "Personalizado (%1 mm x %2 mm)"},
    {"QPageSize", "Custom (%1in x %2in)", "Personalizado (%1 in x %2 in)"},
    {"QPageSize", "Custom (%1pt x %2pt)", "Personalizado (%1 pt x %2 pt)"},
};

// Kept by hand beside the entries; neither is derived from the other, so a context added to the
// table does not appear here by itself. The list has no influence on translate: the pair
// "QShortcut" and "Up" gives "↑" although covers("QShortcut") is false, and QPageSize stands the
// same way. Listing a context states that its texts are meant to be carried in full, so its
// entries belong in the table first.
const char *const coveredContexts[] = {
    "QPlatformTheme", "QGnomeTheme", "QDialogButtonBox", "QDialog", "QMessageBox", "QFileDialog",
    "QAbstractFileIconProvider", "QFileSystemModel", "QLineEdit", "QWidgetTextControl", "QAbstractSpinBox",
    "QPrintDialog", "QPrintWidget", "QPrintSettingsOutput", "QPageSetupWidget", "QPrintPropertiesDialog",
    "QPrintPropertiesWidget", "QCupsJobWidget", "QCupsPrinterSupport",
};

// Folds the two parts of a lookup into one string, so that a plain hash with a single key type can
// hold the table. Both the filling of the hash and the search in it build their keys here; a
// change to the form of the key therefore reaches both sides together, and they cannot drift
// apart.
QString keyOf(const char *context, const char *source)
{
    // The control character keeps the border between the parts visible. Without it, context "AB"
    // with source "C" and context "A" with source "BC" would both give "ABC" and share one
    // translation. This holds as long as neither part contains that character, and no entry does.
    // The conversion has to be from UTF-8, since a source such as "Pica (P̸)" goes beyond ASCII.
    return QString::fromUtf8(context) + QChar(0x1F) + QString::fromUtf8(source);
}

// Gives access to the one hash that every lookup shares. Qt asks for texts of all its contexts,
// also the many that have no entry here, and a miss in a plain array would mean comparing against
// each line of it; in the hash, a miss costs about as much as a hit.
const QHash<QString, QString> &table()
{
    // Built by the first call and not before, so it does not depend on the order in which static
    // objects of the program are constructed. C++ makes concurrent first callers wait until the
    // one construction is done. After that the hash is const and only read, which is why lookups
    // take no lock; code that changed it later would need one.
    static const QHash<QString, QString> t = [] {
        // Filling a local hash inside a lambda that is called on the spot allows a loop to build
        // it while the finished object stays const.
        QHash<QString, QString> out;
        // The texts are converted to QString once here, and a later lookup hands out a QString
        // that shares the stored characters. insert replaces what is already under a key, so if a
        // pair were listed twice, the line further down the table would win without any message.
        for (const Entry &e : entries)
            out.insert(keyOf(e.context, e.source), QString::fromUtf8(e.text));
        return out;
    }();
    // The reference stays good for the rest of the run because the static object is destroyed only
    // at program exit.
    return t;
}

} // namespace

// Called by Qt, not by the dialogs directly. The two unnamed parameters, the disambiguation and
// the count, play no part in the result: two meanings of one source text within a context get the
// same translation, and a number does not choose a plural form. Placeholders such as %1 come back
// untouched.
QString QtTexts::translate(const char *context, const char *sourceText, const char *, int) const
{
    // Without both parts there is no pair to look up, and the null string returned says the same
    // as an unknown pair: no translation from here. Strings that are empty but not null go on to
    // the lookup and find nothing, as no entry has an empty part.
    if (!context || !sourceText)
        return {};
    // For a missing key, value returns a default QString, which is null and not just empty. Qt
    // relies on that difference: null sends it to the next translator, while an empty text would
    // be accepted and shown as a blank. For that reason an entry must not carry "" as its text to
    // mean "untranslated". "QFileDialog" with "Back" gives "Recuar"; with "back" it gives null.
    return table().value(keyOf(context, sourceText));
}

// Needs neither an installed translator nor an application object, since it only walks the
// constant list above. A true answer speaks for the context as a whole and says nothing about one
// particular text in it.
bool QtTexts::covers(const char *context)
{
    // qstrcmp compares whole names and respects case, so "qfiledialog" or "QFile" do not match
    // "QFileDialog". It also accepts a null pointer and reports it as different from any name, so
    // a null context ends in false and needs no check of its own.
    for (const char *c : coveredContexts)
        if (qstrcmp(c, context) == 0)
            return true;
    return false;
}

// Call it once the application object exists, and before the first dialog if its texts are to be
// right from the start. Qt asks the translator installed last before the others, so for the pairs
// carried here this one takes precedence over translators installed earlier, and one installed
// afterwards would be asked ahead of it.
void installQtTexts()
{
    // Remembers the translator between calls. Without it each call would put a further translator,
    // with the same texts, in Qt's list.
    static QtTexts *installed = nullptr;
    // When there is no application object yet, the function leaves with the pointer still null.
    // Such an early call therefore has no effect and does not use up the one installation: a later
    // call can still make it.
    if (installed || !QCoreApplication::instance())
        return;
    // The application object becomes the parent and deletes the translator when it is destroyed,
    // so nothing here may delete it as well.
    installed = new QtTexts(QCoreApplication::instance());
    // Qt announces a new translator with a LanguageChange event sent during this call. The pointer
    // is already set by then, so a handler that came back to installQtTexts would return at the
    // check above. The event is sent only for a translator that does not report itself empty,
    // which is why the class overrides isEmpty: the base class, with no catalogue loaded, would
    // say it is.
    QCoreApplication::installTranslator(installed);
}

} // namespace ombrel
