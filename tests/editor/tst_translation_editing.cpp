// Translation lines in the editor: they travel with their block through the
// editing commands, undo and redo, saving and reading, a version restore,
// the number anchors and the change margin; they are styled as text of their
// language with a mark in the margin; one language can be shown at a time;
// their checks join the block's messages; and a surtitle whose own text
// changed after its translations is marked until a translation is edited.
// A "|" in a text marks the cursor; "[" the anchor and "]" the cursor of a
// selection.
#include "FakeHost.h"

#include "editor/changes/ChangeMarkers.h"
#include "editor/commands/BlockCommands.h"
#include "editor/find/FindBar.h"
#include "editor/find/FindMatches.h"
#include "editor/translations/LanguageScope.h"
#include "editor/style/FitMeasure.h"
#include "editor/style/LineStyles.h"
#include "editor/text/EditorView.h"
#include "editor/translations/LanguageView.h"
#include "editor/versions/RestoreVersion.h"
#include "editor/versions/VersionComparison.h"
#include "editor/workspace/EditingCommands.h"
#include "editor/workspace/NumberMargin.h"
#include "editor/workspace/Workspace.h"
#include "files/ScriptFile.h"
#include "script/Numbering.h"
#include "script/Parser.h"
#include "script/TranslationChecks.h"

#include <QLineEdit>
#include <QTest>
#include <QTextBlock>

using namespace ombrel;
using namespace ombrel::editor;

namespace {

struct Marked {
    QString text;
    Selection sel;
};

Marked unmark(QString text)
{
    Marked m;
    const int bar = int(text.indexOf(QLatin1Char('|')));
    if (bar >= 0) {
        text.remove(bar, 1);
        m.sel = Selection::at(bar);
    } else {
        const int open = int(text.indexOf(QLatin1Char('[')));
        text.remove(open, 1);
        const int close = int(text.indexOf(QLatin1Char(']')));
        text.remove(close, 1);
        m.sel = {open, close};
    }
    m.text = text;
    return m;
}

QString result(const QString &text, const EditPlan &plan, Selection before)
{
    QString out = applied(text, plan.edits);
    const Selection s = plan.selections.isEmpty() ? before : plan.selections.constFirst();
    if (s.empty())
        return out.insert(s.position, QLatin1Char('|'));
    out.insert(s.end(), s.anchor > s.position ? QLatin1Char('[') : QLatin1Char(']'));
    out.insert(s.start(), s.anchor > s.position ? QLatin1Char(']') : QLatin1Char('['));
    return out;
}

EditPlan run(const QString &command, const Marked &m)
{
    if (command == QLatin1String("split"))
        return splitHere(m.text, m.sel);
    if (command == QLatin1String("join"))
        return joinNext(m.text, m.sel.position);
    if (command == QLatin1String("hide"))
        return toggleHide(m.text, m.sel);
    if (command == QLatin1String("tira"))
        return insertTira(m.text, m.sel.position);
    if (command == QLatin1String("moveDown"))
        return moveBlock(m.text, m.sel.position, false);
    if (command == QLatin1String("moveUp"))
        return moveBlock(m.text, m.sel.position, true);
    if (command == QLatin1String("deleteLine"))
        return deleteLine(m.text, m.sel.position);
    return {};
}

const QString current = QStringLiteral("#% Formato: 2\n#% Numeração: 5 em 5\n\n");
const QString languages = QStringLiteral("#= Título: Carmen\n#= Línguas: pt, en\n\n");

struct Opened {
    FakeHost host;
    EditorView view;
    Workspace ws{view, host};
    EditingCommands commands{ws};

    explicit Opened(const QString &stored)
    {
        commands.bindKeys();
        view.resize(700, 500);
        NewDocOptions o;
        o.name = QStringLiteral("Carmen.ombrel");
        o.text = stored;
        o.eol = QStringLiteral("\n");
        ws.newDoc(o);
    }
    Tab &tab() { return *ws.active(); }
    QString text() { return tab().doc->text(); }
    QString saved() { return files::serialize(tab().file, tab().doc->text(), *tab().anchors); }
    int lineOf(const QString &text)
    {
        for (int i = 0; i < tab().doc->lineCount(); ++i)
            if (tab().doc->line(i) == text)
                return i;
        return -1;
    }
    void cursorAt(int line, int column = 0)
    {
        QTextCursor c = view.textCursor();
        c.setPosition(tab().doc->position(line, column));
        view.setTextCursor(c);
    }
    const LineData *data(int line) { return LineData::peek(tab().doc->block(line)); }
    QString marginClasses(int line)
    {
        const LineData *d = data(line);
        return d ? d->markers[numberMargin].classes : QString();
    }
    QStringList warningsOf(const QString &firstLine)
    {
        ws.refresh(true);
        for (const script::Block &b : tab().blocks)
            if (b.raw.first() == firstLine)
                return b.warn;
        return {QStringLiteral("(no block)")};
    }
    // Score numbers by the first line of each numbered block.
    QString numbers()
    {
        ws.refresh(true);
        QStringList out;
        for (const script::Block &b : tab().blocks)
            if (b.numbered())
                out << b.raw.first() + QLatin1Char('=') + script::displayNumber(b, script::NumMode::Seq);
        return out.join(QLatin1Char(' '));
    }
};

} // namespace

class TranslationEditingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void commandsKeepTranslations_data();
    void commandsKeepTranslations();
    void hideThenShowGivesTheBlockBack();
    void undoAndRedoOfSplitAndJoin();
    void savedAndReadBack();
    void withoutTranslationsUnchangedByteForByte_data();
    void withoutTranslationsUnchangedByteForByte();
    void numbersStayWithTheirBlock();
    void versionRestoreBringsTranslationsBack();
    void changeMarginShowsAnEditedTranslation();
    void versionComparisonShowsTranslationChanges();
    void translationLineStyles_data();
    void translationLineStyles();
    void marginMarksTheLanguage();
    void translationsOfAHiddenSurtitleLookHidden();
    void tooLongTranslationsAreMeasured();
    void oneLanguageAtATime_data();
    void oneLanguageAtATime();
    void checksJoinTheBlockMessages();
    void staleAfterEditingTheText();
    void findInOneLanguage_data();
    void findInOneLanguage();
    void replaceAllInOneLanguage();
};

void TranslationEditingTest::commandsKeepTranslations_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");

    QTest::newRow("split between lines shares line for line")
        << "split" << "Um\n|Dois\n#[en] One\n#[en] Two"
        << "Um\n#[en] One\n\n|Dois\n#[en] Two";
    QTest::newRow("split shares every language")
        << "split" << "Um|\nDois\n#[en] One\n#[en] Two\n#[fr] Un\n#[fr] Deux"
        << "Um\n#[en] One\n#[fr] Un\n\n|Dois\n#[en] Two\n#[fr] Deux";
    QTest::newRow("split in the middle of a line counts both halves")
        << "split" << "Um e |dois\n#[en] One\n#[en] and two"
        << "Um e\n#[en] One\n\n|dois\n#[en] and two";
    QTest::newRow("split of uneven translations shares in proportion")
        << "split" << "A\nB\n|C\nD\n#[en] ab\n#[en] cd"
        << "A\nB\n#[en] ab\n\n|C\nD\n#[en] cd";
    QTest::newRow("a single translation line stays with the first part")
        << "split" << "Um\n|Dois\n#[en] One, two"
        << "Um\n#[en] One, two\n\n|Dois";
    QTest::newRow("split at the end of the text leaves the translations above the new line")
        << "split" << "Um|\n#[en] One\n\nDois"
        << "Um\n#[en] One\n\n|\n\nDois";
    QTest::newRow("notes stay among the text lines")
        << "split" << "Um\n# nota\n|Dois\n#[en] One\n#[en] Two"
        << "Um\n# nota\n#[en] One\n\n|Dois\n#[en] Two";
    QTest::newRow("split at the very start is the plain split")
        << "split" << "|Um\n#[en] One"
        << "\n|Um\n#[en] One";
    QTest::newRow("split on a translation line is the plain split")
        << "split" << "Um\n#[en] One|\n#[en] Two"
        << "Um\n#[en] One\n\n|#[en] Two";
    QTest::newRow("join gathers each language after the text")
        << "join" << "Um|\n#[en] One\n#[fr] Un\n\nDois\n#[en] Two\n#[fr] Deux"
        << "Um|\nDois\n#[en] One\n#[en] Two\n#[fr] Un\n#[fr] Deux";
    QTest::newRow("join with a translation only below")
        << "join" << "U|m\n\nDois\n#[en] Two"
        << "U|m\nDois\n#[en] Two";
    QTest::newRow("join from a translation line puts the cursor where the texts meet")
        << "join" << "Um\n#[en] On|e\n\nDois\n#[en] Two"
        << "Um|\nDois\n#[en] One\n#[en] Two";
    QTest::newRow("move takes the translations along")
        << "moveDown" << "U|m\n#[en] One\n\nDois\n#[en] Two"
        << "Dois\n#[en] Two\n\nU|m\n#[en] One";
    QTest::newRow("move up from a translation line")
        << "moveUp" << "Um\n#[en] One\n\nDois\n#[en] T|wo"
        << "Dois\n#[en] T|wo\n\nUm\n#[en] One";
    QTest::newRow("hide leaves the translation lines as they are")
        << "hide" << "Um|\n#[en] One"
        << "#! Um|\n#[en] One";
    QTest::newRow("tira goes after the translations")
        << "tira" << "U|m\n#[en] One\n\nDois"
        << "Um\n#[en] One\n\n[TIRA]|\n\nDois";
    QTest::newRow("deleting a translation line keeps the surtitle")
        << "deleteLine" << "Um\n#[en] O|ne"
        << "Um|";
    QTest::newRow("deleting the only text line takes the translations along")
        << "deleteLine" << "Zero\n\nU|m\n#[en] One\n\nDois"
        << "Zero\n\n|Dois";
}

void TranslationEditingTest::commandsKeepTranslations()
{
    QFETCH(QString, command);
    QFETCH(QString, before);
    QFETCH(QString, after);
    const Marked m = unmark(before);
    const EditPlan plan = run(command, m);
    QVERIFY(!plan.fallThrough);
    QCOMPARE(result(m.text, plan, m.sel), after);
}

void TranslationEditingTest::hideThenShowGivesTheBlockBack()
{
    const QString block = QStringLiteral("Um\n# nota\n#[en] One\n#[fr] Un");
    const EditPlan hide = toggleHide(block, Selection::at(0));
    const QString hidden = applied(block, hide.edits);
    QCOMPARE(script::parse(hidden).first().kind, script::Kind::Hidden);
    const EditPlan show = toggleHide(hidden, Selection::at(0));
    QCOMPARE(applied(hidden, show.edits), block);
}

void TranslationEditingTest::undoAndRedoOfSplitAndJoin()
{
    const QString text = current + QStringLiteral("Um\nDois\n#[en] One\n#[en] Two\n\nTrês\n#[en] Three");
    Opened o(text);
    o.cursorAt(o.lineOf(QStringLiteral("Dois")));
    QTest::keyClick(&o.view, Qt::Key_Return, Qt::ControlModifier);
    const QString split = o.text();
    QVERIFY2(split.contains(QStringLiteral("Um\n#[en] One\n\nDois\n#[en] Two")), qPrintable(split));
    o.cursorAt(o.lineOf(QStringLiteral("Dois")));
    QVERIFY(o.ws.apply(joinNext(o.text(), o.view.textCursor().position())));
    QVERIFY2(o.text().contains(QStringLiteral("Dois\nTrês\n#[en] Two\n#[en] Three")), qPrintable(o.text()));
    o.tab().doc->undo();
    QCOMPARE(o.text(), split);
    o.tab().doc->undo();
    QCOMPARE(o.text(), text.mid(current.size()));
    o.tab().doc->redo();
    QCOMPARE(o.text(), split);
}

void TranslationEditingTest::savedAndReadBack()
{
    const QString stored = current + QStringLiteral("#%10\nUm\n#[en] One\n#[fr] Un\n\n#%15\nDois\n#[en] Two\n");
    Opened o(stored);
    QCOMPARE(o.saved(), stored);
    o.ws.refresh(true);
    QCOMPARE(o.tab().blocks.size(), 2);
    QCOMPARE(o.tab().blocks.first().translations.size(), 2);
    // Read again from what was written: the same blocks, the same text.
    Opened again(o.saved());
    QCOMPARE(again.saved(), stored);
    again.ws.refresh(true);
    QCOMPARE(again.tab().blocks.first().translations, o.tab().blocks.first().translations);
}

void TranslationEditingTest::withoutTranslationsUnchangedByteForByte_data()
{
    QTest::addColumn<QString>("stored");
    QTest::newRow("plain surtitles")
        << current + QStringLiteral("#%10\nUm\n# nota\n\n#%15\n[TIRA]\n\n#%20\n#! Escondida\n");
    QTest::newRow("notes with brackets that are no language")
        << current + QStringLiteral("#%10\nUm\n#[risos]\n#[a longer note] no\n#[e1] no\n\n#%15\nDois\n");
}

void TranslationEditingTest::withoutTranslationsUnchangedByteForByte()
{
    QFETCH(QString, stored);
    Opened o(stored);
    o.ws.refresh(true);
    QCOMPARE(o.saved(), stored);
    for (const script::Block &b : o.tab().blocks)
        QVERIFY(b.translations.isEmpty());
    // Splitting and joining act as they always did.
    const QString body = o.text();
    const int at = int(body.indexOf(QStringLiteral("Um"))) + 2;
    QVERIFY(!splitHere(body, Selection::at(at)).edits.isEmpty());
    const EditPlan join = joinNext(body, at);
    QCOMPARE(join.status, QStringLiteral("Vadoduzi unidas"));
    QVERIFY(join.selections.isEmpty());
    for (int l = 0; l < o.tab().doc->lineCount(); ++l)
        QVERIFY(!o.marginClasses(l).startsWith(QLatin1String("lang")));
}

void TranslationEditingTest::numbersStayWithTheirBlock()
{
    Opened o(current + QStringLiteral("#%10\nUm\n#[en] One\n\n#%15\nDois\n#[en] Two\n\n#%20\nTrês\n#[en] Three\n"));
    QCOMPARE(o.numbers(), QStringLiteral("Um=10 Dois=15 Três=20"));
    // Moved down, the surtitle keeps its number and its translation.
    o.cursorAt(o.lineOf(QStringLiteral("Um")));
    QVERIFY(o.ws.apply(moveBlock(o.text(), o.view.textCursor().position(), false)));
    QCOMPARE(o.text(), QStringLiteral("Dois\n#[en] Two\n\nUm\n#[en] One\n\nTrês\n#[en] Three\n"));
    // The numbers of the blocks follow the text: a translation line added
    // inside a block changes none of them.
    o.cursorAt(o.lineOf(QStringLiteral("#[en] Three")));
    QTest::keyClick(&o.view, Qt::Key_End);
    QTest::keyClick(&o.view, Qt::Key_Return);
    QTest::keyClicks(&o.view, QStringLiteral("#[en] again"));
    const QString before = o.numbers();
    QVERIFY2(before.endsWith(QStringLiteral("Três=20")), qPrintable(before));
    o.tab().doc->undo();
    o.tab().doc->undo();
    QCOMPARE(o.numbers(), before);
}

void TranslationEditingTest::versionRestoreBringsTranslationsBack()
{
    const QString version = current + QStringLiteral("#%10\nUm\n#[en] One\n\n#%15\nDois\n#[en] Two\n");
    Opened o(current + QStringLiteral("#%10\nUm\n#[en] Uno\n"));
    restoreStoredText(o.tab(), version);
    QCOMPARE(o.saved(), version);
    o.ws.refresh(true);
    QCOMPARE(script::translationIn(o.tab().blocks.last(), u"en")->lines, QStringList{QStringLiteral("Two")});
    o.tab().doc->undo();
    QCOMPARE(o.text(), QStringLiteral("Um\n#[en] Uno\n"));
}

void TranslationEditingTest::changeMarginShowsAnEditedTranslation()
{
    const QList<LineChange> changes = lineChanges(QStringLiteral("Um\n#[en] One\n\nDois"),
                                                  QStringLiteral("Um\n#[en] Uno\n\nDois\n#[en] Two"));
    QCOMPARE(changes.size(), 2);
    QCOMPARE(changes[0].type, LineChange::Mod);
    QCOMPARE(changes[0].line, 1);
    QCOMPARE(changes[0].before, QStringLiteral("#[en] One"));
    QCOMPARE(changes[1].type, LineChange::Add);
    QCOMPARE(changes[1].line, 4);
}

void TranslationEditingTest::versionComparisonShowsTranslationChanges()
{
    const VersionComparison cmp = compareVersion(QStringLiteral("#%10\nUm\n#[en] One\n\n#%15\nDois\n#[en] Two\n"),
                                                 QStringLiteral("#%10\nUm\n#[en] Uno\n\n#%15\nDois\n#[en] Two\n"));
    QCOMPARE(cmp.changes, 1);
    QCOMPARE(cmp.groups.size(), 1);
    QStringList shown;
    for (const ComparisonBlock &b : cmp.groups.first().blocks)
        for (const ComparisonLine &l : b.lines)
            shown << QString::number(int(l.sign)) + l.text();
    // The changed translation is a change of its block: the block as it was,
    // then as it is; the unchanged block after it is context.
    QCOMPARE(shown, (QStringList{QStringLiteral("1Um"), QStringLiteral("1#[en] One"), QStringLiteral("2Um"),
                                 QStringLiteral("2#[en] Uno"), QStringLiteral("0Dois"), QStringLiteral("0#[en] Two")}));
}

void TranslationEditingTest::translationLineStyles_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("pieces");   // "start+length:styles"
    QTest::newRow("mark then plain text")
        << "#[en] Where?" << QStringList{"0+6:lang", "6+6:"};
    QTest::newRow("markup inside a translation")
        << "#[en] *Where*" << QStringList{"0+6:lang", "6+1:fmt-mark", "7+5:em", "12+1:fmt-mark"};
    QTest::newRow("an unclosed marker")
        << "#[fr] *Où" << QStringList{"0+6:lang", "6+1:fmt-bad", "7+2:"};
    QTest::newRow("a note with brackets stays a note")
        << "#[risos] ha" << QStringList{"0+11:comment"};
}

void TranslationEditingTest::translationLineStyles()
{
    QFETCH(QString, line);
    QFETCH(QStringList, pieces);
    const StyledLine styled = styleLine(line, 1, {});
    QStringList got;
    for (const StyledPiece &p : styled.pieces)
        got << QStringLiteral("%1+%2:%3").arg(p.start).arg(p.length).arg(styleNames(p.styles));
    QCOMPARE(got, pieces);
    // Translation lines do not count in the rows of the own text.
    QCOMPARE(styled.row, 1);
}

void TranslationEditingTest::marginMarksTheLanguage()
{
    Opened o(current + QStringLiteral("Um\n#[en] One\n# nota\n#[risos]"));
    o.ws.refresh(true);
    QCOMPARE(o.marginClasses(0), QStringLiteral("gnum"));
    QCOMPARE(o.marginClasses(1), QStringLiteral("lang"));
    QCOMPARE(o.data(1)->markers[numberMargin].text, QStringLiteral("en"));
    QCOMPARE(o.data(1)->markers[numberMargin].tooltip, QStringLiteral("Tradução em inglês (en)"));
    // A translation is text of its language, not a note; the others stay notes.
    QVERIFY(!(o.data(1)->classes & LnNote));
    QVERIFY(o.data(2)->classes & LnNote);
    QVERIFY(o.data(3)->classes & LnNote);
}

void TranslationEditingTest::translationsOfAHiddenSurtitleLookHidden()
{
    Opened o(current + QStringLiteral("#! Um\n#[en] One\n\nDois\n#[en] Two"));
    o.ws.refresh(true);
    QVERIFY(o.data(1)->classes & LnHiddenTranslation);
    QCOMPARE(o.marginClasses(1), QString());
    QVERIFY(!(o.data(4)->classes & LnHiddenTranslation));
    // Shown again, the translation is text again.
    o.cursorAt(0);
    QVERIFY(o.ws.apply(toggleHide(o.text(), Selection::at(0))));
    o.ws.refresh(true);
    QVERIFY(!(o.data(1)->classes & LnHiddenTranslation));
    QCOMPARE(o.marginClasses(1), QStringLiteral("lang"));
}

namespace {

// Lines past 20 characters are too wide; a translation of more than two lines too long.
class NarrowFit : public FitMeasure {
public:
    int maxLines() const override { return 2; }
    std::optional<int> lineFit(const QString &line) const override
    {
        return line.size() > 20 ? std::optional<int>(20) : std::nullopt;
    }
    QString profileName() const override { return QStringLiteral("Sala"); }
    QStringList translationWarnings(const QString &lang, const QStringList &lines) const override
    {
        asked << lang;
        return lines.size() > 2 ? QStringList{QStringLiteral("%1 linhas (cabem 2)").arg(lines.size())} : QStringList{};
    }
    mutable QStringList asked;
};

} // namespace

void TranslationEditingTest::tooLongTranslationsAreMeasured()
{
    NarrowFit fit;
    Opened o(languages + QStringLiteral("Um\n#[en] a\n#[en] b\n#[en] c\n\nDois\n#[en] A translation far too wide"));
    o.ws.setFit(&fit, nullptr);
    QCOMPARE(o.warningsOf(QStringLiteral("Um")), QStringList{QStringLiteral("tradução em inglês (en): 3 linhas (cabem 2)")});
    QVERIFY(fit.asked.contains(QStringLiteral("en")));
    // The styling marks what does not fit, as in a text line.
    const StyledLine styled = styleLine(QStringLiteral("#[en] A translation far too wide"), 1,
                                        {2, [&fit](const QString &l) { return fit.lineFit(l); }});
    QVERIFY(styleNames(styled.pieces.last().styles).contains(QStringLiteral("over")));
    QCOMPARE(styled.pieces.last().start, 6 + 20);
    o.ws.setFit(nullptr, nullptr);
}

void TranslationEditingTest::oneLanguageAtATime_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("shown");   // one letter per line: y shown, n folded
    // Lines: header, header, blank, text, en, fr, note, blank, text, fr.
    QTest::newRow("all languages") << "" << "yyyyyyyyyy";
    QTest::newRow("English with the own text") << "en" << "yyyyynyyyn";
    QTest::newRow("French with the own text") << "fr" << "yyyynyyyyy";
    QTest::newRow("the own language alone") << "pt" << "yyyynnyyyn";
}

void TranslationEditingTest::oneLanguageAtATime()
{
    QFETCH(QString, view);
    QFETCH(QString, shown);
    Opened o(QStringLiteral("#= Título: Carmen\n#= Línguas: pt, en, fr\n\nUm\n#[en] One\n#[fr] Un\n# nota\n\nDois\n#[fr] Deux"));
    o.ws.setLanguageView(QStringLiteral("fr"));   // from another view, to see the lines come back too
    o.ws.setLanguageView(view);
    o.ws.refresh(true);
    QString got;
    for (int l = 0; l < o.tab().doc->lineCount(); ++l)
        got += o.tab().doc->block(l).isVisible() ? u'y' : u'n';
    QCOMPARE(got, shown);
    // The view changes nothing in the text.
    QCOMPARE(o.text(), QStringLiteral("#= Título: Carmen\n#= Línguas: pt, en, fr\n\nUm\n#[en] One\n#[fr] Un\n# nota\n\nDois\n#[fr] Deux"));
}

void TranslationEditingTest::checksJoinTheBlockMessages()
{
    Opened o(languages + QStringLiteral("Um\n#[en] One\n\nDois\n\nTrês\n#[en] *Three"));
    QCOMPARE(o.warningsOf(QStringLiteral("Um")), QStringList());
    QCOMPARE(o.warningsOf(QStringLiteral("Dois")), QStringList{script::missingTranslationWarning(u"en")});
    const QStringList three = o.warningsOf(QStringLiteral("Três"));
    QCOMPARE(three.size(), 1);
    QVERIFY(three.first().startsWith(QStringLiteral("tradução em inglês (en): negrito")));
    // The number margin shows them as it shows the text's: warning, error.
    QCOMPARE(o.marginClasses(o.lineOf(QStringLiteral("Dois"))), QStringLiteral("gnum w"));
    QCOMPARE(o.marginClasses(o.lineOf(QStringLiteral("Três"))), QStringLiteral("gnum e"));
}

void TranslationEditingTest::staleAfterEditingTheText()
{
    Opened o(languages + QStringLiteral("Onde vais?\n#[en] Where are you going?\n\nDois\n#[en] Two"));
    o.ws.refresh(true);
    const int en = o.lineOf(QStringLiteral("#[en] Where are you going?"));
    QCOMPARE(o.marginClasses(en), QStringLiteral("lang"));

    // Typing in the own text marks the translation.
    o.cursorAt(o.lineOf(QStringLiteral("Onde vais?")), 0);
    QTest::keyClicks(&o.view, QStringLiteral("A"));
    QCOMPARE(o.warningsOf(QStringLiteral("AOnde vais?")),
             QStringList{QStringLiteral("tradução por atualizar: inglês (en)")});
    QCOMPARE(o.marginClasses(en), QStringLiteral("lang stale"));
    QVERIFY(o.data(en)->markers[numberMargin].tooltip.contains(QStringLiteral("Tradução por atualizar")));
    QCOMPARE(o.marginClasses(o.lineOf(QStringLiteral("AOnde vais?"))), QStringLiteral("gnum w"));
    // The other surtitle is not concerned.
    QCOMPARE(o.warningsOf(QStringLiteral("Dois")), QStringList());

    // Editing its translation clears the mark.
    o.cursorAt(en, int(o.tab().doc->line(en).size()));
    QTest::keyClicks(&o.view, QStringLiteral("!"));
    QCOMPARE(o.warningsOf(QStringLiteral("AOnde vais?")), QStringList());
    QCOMPARE(o.marginClasses(en), QStringLiteral("lang"));

    // Marked again, the mark goes with the command, and stays gone after a save and a new read.
    o.cursorAt(o.lineOf(QStringLiteral("AOnde vais?")), 1);
    QTest::keyClick(&o.view, Qt::Key_Delete);
    QTest::keyClicks(&o.view, QStringLiteral("o"));
    QCOMPARE(o.warningsOf(QStringLiteral("Aonde vais?")),
             QStringList{QStringLiteral("tradução por atualizar: inglês (en)")});
    QVERIFY(o.ws.clearStaleTranslation());
    QCOMPARE(o.warningsOf(QStringLiteral("Aonde vais?")), QStringList());
    QVERIFY(!o.ws.clearStaleTranslation());
    const QByteArray record = o.tab().translationRecord.bytes();

    // After a reopen with the record read back, a text edit is still known.
    Opened again(o.saved());
    auto read = script::TranslationRecord::fromBytes(record);
    QVERIFY(read);
    again.tab().translationRecord = *read;
    again.ws.refresh(true);
    QCOMPARE(again.warningsOf(QStringLiteral("Aonde vais?")), QStringList());
    again.cursorAt(again.lineOf(QStringLiteral("Aonde vais?")), 0);
    QTest::keyClick(&again.view, Qt::Key_Delete);
    QCOMPARE(again.warningsOf(QStringLiteral("onde vais?")),
             QStringList{QStringLiteral("tradução por atualizar: inglês (en)")});
    // Undone, the text is the one the translation follows again.
    again.tab().doc->undo();
    QCOMPARE(again.warningsOf(QStringLiteral("Aonde vais?")), QStringList());
}

void TranslationEditingTest::findInOneLanguage_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("found");   // the lines of the matches
    QTest::newRow("all languages") << "" << "Carmen" << QStringList{"0", "1", "2", "3"};
    QTest::newRow("own language: text lines only") << "pt" << "Carmen" << QStringList{"0"};
    QTest::newRow("one translation") << "en" << "Carmen" << QStringList{"1"};
    QTest::newRow("another translation") << "fr" << "Carmen" << QStringList{"2"};
    QTest::newRow("the language mark is not searched") << "en" << "[en]" << QStringList{};
    QTest::newRow("a note is no language") << "pt" << "nota" << QStringList{};
}

void TranslationEditingTest::findInOneLanguage()
{
    QFETCH(QString, lang);
    QFETCH(QString, query);
    QFETCH(QStringList, found);
    const QString text = QStringLiteral("Onde vais, Carmen?\n#[en] Where, Carmen?\n#[fr] Où, Carmen?\n# nota: Carmen en cena");
    FindText find(text, false);
    if (!lang.isEmpty())
        find.setScope(languageRanges(text, lang, u"pt"));
    QStringList lines;
    for (const TextRange &r : find.all(query))
        lines << QString::number(text.left(r.from).count(u'\n'));
    QCOMPARE(lines, found);
    // Stepping finds the same.
    QStringList stepped;
    for (auto r = find.next(query, 0); r; r = find.next(query, r->to))
        stepped << QString::number(text.left(r->from).count(u'\n'));
    QCOMPARE(stepped, found);
    if (!found.isEmpty()) {
        const auto last = find.previous(query, int(text.size()));
        QVERIFY(last);
        QCOMPARE(QString::number(text.left(last->from).count(u'\n')), found.last());
    }
}

void TranslationEditingTest::replaceAllInOneLanguage()
{
    Opened o(QStringLiteral("#= Línguas: pt, en\n\nVem, Carmen\n#[en] Come, Carmen\n# Carmen entra"));
    FindBar bar(o.ws, {});
    bar.open();
    bar.setLanguage(QStringLiteral("en"));
    QCOMPARE(bar.language(), QStringLiteral("en"));
    bar.query()->setText(QStringLiteral("Carmen"));
    bar.replacement()->setText(QStringLiteral("Carmencita"));
    bar.replaceAll();
    QCOMPARE(o.text(), QStringLiteral("#= Línguas: pt, en\n\nVem, Carmen\n#[en] Come, Carmencita\n# Carmen entra"));
}

QTEST_MAIN(TranslationEditingTest)
#include "tst_translation_editing.moc"
