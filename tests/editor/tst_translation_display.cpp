// Translation lines as the editor shows them: styled as text of their
// language with a mark in the margin, one language at a time, their checks
// among the block's messages, "Tradução por atualizar" after an edit of the
// own text, and find and replace in one language.
#include "TranslationFixture.h"

#include "editor/commands/BlockCommands.h"
#include "editor/find/FindBar.h"
#include "editor/find/FindMatches.h"
#include "editor/style/FitMeasure.h"
#include "editor/style/LineStyles.h"
#include "editor/translations/LanguageScope.h"
#include "script/TranslationChecks.h"

#include <QLineEdit>
#include <QTest>

using namespace translation_tests;

class TranslationDisplayTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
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

void TranslationDisplayTest::translationLineStyles_data()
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

void TranslationDisplayTest::translationLineStyles()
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

void TranslationDisplayTest::marginMarksTheLanguage()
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

void TranslationDisplayTest::translationsOfAHiddenSurtitleLookHidden()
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

void TranslationDisplayTest::tooLongTranslationsAreMeasured()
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

void TranslationDisplayTest::oneLanguageAtATime_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("shown");   // one letter per line: y shown, n folded
    // Lines: header, header, blank, text, en, fr, note, blank, text, fr.
    QTest::newRow("all languages") << "" << "yyyyyyyyyy";
    QTest::newRow("English with the own text") << "en" << "yyyyynyyyn";
    QTest::newRow("French with the own text") << "fr" << "yyyynyyyyy";
    QTest::newRow("the own language alone") << "pt" << "yyyynnyyyn";
}

void TranslationDisplayTest::oneLanguageAtATime()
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

void TranslationDisplayTest::checksJoinTheBlockMessages()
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

void TranslationDisplayTest::staleAfterEditingTheText()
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

void TranslationDisplayTest::findInOneLanguage_data()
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

void TranslationDisplayTest::findInOneLanguage()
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

void TranslationDisplayTest::replaceAllInOneLanguage()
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
    // One by one: a selected "Carmen" of the own text is left alone.
    QTextCursor own(o.tab().doc->block(2));
    own.setPosition(own.position() + 5);
    own.setPosition(own.position() + 6, QTextCursor::KeepAnchor);
    o.view.setTextCursor(own);
    bar.replacement()->setText(QStringLiteral("Mercedes"));
    bar.replace();
    QCOMPARE(o.tab().doc->line(2), QStringLiteral("Vem, Carmen"));
}

QTEST_MAIN(TranslationDisplayTest)
#include "tst_translation_display.moc"
