// The refresh after an edit reuses what the last refresh worked out for the
// blocks that did not change. Whatever the edit, the messages, the margin and
// the line classes must be those of the same text opened afresh, and a
// profile change must check every block again.
#include "TranslationFixture.h"

#include "editor/style/FitMeasure.h"
#include "editor/translations/TranslationPass.h"
#include "script/Parser.h"

#include <QTest>

using namespace translation_tests;

namespace {

// A projection where lines past `width` characters do not fit: the fit of
// the text (through the block check) and of the translations.
struct WidthFit : FitMeasure {
    // Not const: the "profile" step lowers it from 24 to 8, and the block check, which reads it
    // through a reference, follows at once.
    int width = 24;
    int maxLines() const override { return 2; }
    std::optional<int> lineFit(const QString &line) const override
    {
        // A line of exactly `width` characters still fits. A longer one answers with how many of
        // its characters do, and an empty optional means that it fits whole.
        return line.size() > width ? std::optional<int>(width) : std::nullopt;
    }
    QString profileName() const override { return QStringLiteral("Sala"); }
    QStringList translationWarnings(const QString &, const QStringList &lines) const override
    {
        QStringList out;
        for (const QString &line : lines)
            if (line.size() > width)
                out << QStringLiteral("linha larga demais (%1)").arg(width);
        return out;
    }
};

struct WidthCheck : script::BlockCheck {
    // A reference, not a copy, so that texts and translations are measured against the same width
    // after the profile changes. The fit has to outlive the check.
    const WidthFit &fit;
    explicit WidthCheck(const WidthFit &f) : fit(f) {}
    void check(script::Block &block) const override
    {
        // `as_const` keeps the loop from detaching the block's shared list. Warnings are appended,
        // so messages already on the block stay.
        for (const QString &line : std::as_const(block.text))
            if (line.size() > fit.width)
                block.warn << QStringLiteral("texto largo demais (%1)").arg(fit.width);
    }
};

// With 24 characters allowed, "Adeus, meu amigo de sempre" (26) is too wide from the start, so a
// warning has to survive edits made elsewhere. "Onde vais, Carmen?" (18) and the translations fit
// until a step lengthens them or narrows the profile.
const QString opened = languages
                       + QStringLiteral("Onde vais, Carmen?\n#[en] Where are you going?\n\n"
                                        "Não *sei\n#[en] I don't know\n\n"
                                        "# uma nota solta\n\n"
                                        "[TIRA]\n\n"
                                        "Adeus, meu amigo de sempre\n#[en] Farewell\n\n"
                                        "Fim\n");

// What the refresh decided, line by line: messages of the block starting
// there, the number margin's marker and the line's classes.
QString shown(Opened &o)
{
    // The blocks and the line data read below are what a refresh leaves behind, so it has to run
    // first.
    o.ws.refresh(true);
    QStringList out;
    const script::Blocks &blocks = o.tab().blocks;
    // Each line gives a row, even one with neither block nor data. A line that lost its data thus
    // differs from the same line in a fresh script instead of dropping out of the comparison.
    for (int line = 0; line < o.tab().doc->lineCount(); ++line) {
        QString row = QString::number(line) + u' ';
        for (const script::Block &b : blocks)
            if (b.start == line) {
                row += QStringLiteral("%1 %2 [%3] ")
                           .arg(script::kindName(b.kind), script::displayNumber(b, script::NumMode::Seq), b.warn.join(u'/'));
            }
        if (const LineData *d = o.data(line)) {
            const MarginMarker &m = d->markers[numberMargin];
            // The call with several strings fills %1 to %3 together, and the next `arg` takes the
            // lowest place left, %4.
            row += QStringLiteral("margin=%1|%2|%3 classes=%4").arg(m.text, m.classes, m.tooltip).arg(d->classes);
        }
        out << row;
    }
    return out.join(u'\n');
}

// The same once "Tradução por atualizar" is cleared everywhere: it follows
// the editing history, which a script opened afresh has not.
QString settled(Opened &o)
{
    o.ws.refresh(true);
    // The loop runs over a copy, so `clearStale` is free to change the tab's own list. The refresh
    // before it brings that list up to date, and the one inside `shown` redraws the margin without
    // the cleared marks.
    const QList<int> stale = o.tab().staleBlocks;
    for (int block : stale)
        clearStale(o.tab(), block);
    return shown(o);
}

} // namespace

class RefreshReuseTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sameAsOpenedAfresh_data();
    void sameAsOpenedAfresh();
};

void RefreshReuseTest::sameAsOpenedAfresh_data()
{
    // Steps joined by "+" run one after the other on the same script.
    QTest::addColumn<QString>("action");
    QTest::newRow("a text line grows too wide") << "type";
    QTest::newRow("a translation edited too wide") << "translation";
    QTest::newRow("a block split") << "split";
    QTest::newRow("two blocks joined") << "join";
    QTest::newRow("a line inserted above everything") << "insert";
    QTest::newRow("an edit undone") << "undo";
    QTest::newRow("an edit undone and redone") << "redo";
    QTest::newRow("the profile changed") << "profile";
    QTest::newRow("the profile changed, then a line edited") << "profile+type";
    QTest::newRow("a block deleted and the deletion undone") << "delete+undo";
    // Lines made afresh (cut and paste, paste over) come without the data
    // the last refresh gave them, whatever their text.
    QTest::newRow("a block cut and pasted back before the refresh") << "cutpaste";
    QTest::newRow("a block pasted over itself") << "overwrite";
    QTest::newRow("a note deleted, the blocks below moved up") << "dropnote";
    QTest::newRow("lines deleted above and as many added below before the refresh") << "swap";
    QTest::newRow("edits at the top and at the bottom before the refresh") << "apart";
    QTest::newRow("a line break typed in a block, then undone") << "enter";
}

void RefreshReuseTest::sameAsOpenedAfresh()
{
    QFETCH(QString, action);
    WidthFit fit;
    const WidthCheck check(fit);
    Opened o(opened);
    // `fit` and `check` are declared before `o`, so they outlive the workspace that is given their
    // addresses. The `shown` that follows does the first full refresh, without which there would
    // be no earlier result to reuse.
    o.ws.setFit(&fit, &check);
    (void)shown(o);

    EditorDocument &doc = *o.tab().doc;
    // Lines are found by their whole text at the moment of use, since earlier edits move
    // positions. A step can only name a line that still reads exactly so.
    auto at = [&](const QString &line) { return doc.position(o.lineOf(line)); };
    auto endOf = [&](const QString &line) { return at(line) + int(line.size()); };
    auto type = [&](int position, const QString &text) {
        doc.replace(position, position, text, Origin::Input);
        (void)shown(o);
    };
    const QStringList steps = action.split(u'+');
    for (const QString &step : steps) {
        if (step == u"type") {
            // Takes the line from 18 to 39 characters, past the limit, so a block that had no
            // width warning gains one.
            type(endOf(QStringLiteral("Onde vais, Carmen?")), QStringLiteral(" E eu, que faço aqui?"));
        } else if (step == u"translation") {
            type(endOf(QStringLiteral("#[en] I don't know")), QStringLiteral(" where I am going, Carmen"));
        } else if (step == u"split") {
            // The blank line goes in between the text and its translation, so "#[en] Where are you
            // going?" now stands directly under "Novo".
            type(endOf(QStringLiteral("Onde vais, Carmen?")), QStringLiteral("\n\nNovo"));
        } else if (step == u"join") {
            const int from = endOf(QStringLiteral("#[en] I don't know"));
            // Removes one line break of the two after the translation. The blank line is gone and
            // the loose note follows the translation directly.
            doc.replace(from, from + 1, QString(), Origin::Input);
            (void)shown(o);
        } else if (step == u"insert") {
            type(at(QStringLiteral("Onde vais, Carmen?")), QStringLiteral("Primeiro\n\n"));
        } else if (step == u"undo" || step == u"redo") {
            // The added translation has 28 characters, so the edit brings a warning that undo must
            // take away and redo must bring back. The refresh between them makes each start from
            // results worked out for the other text.
            type(endOf(QStringLiteral("Adeus, meu amigo de sempre")), QStringLiteral("\n#[en] my friend of always and ever"));
            o.view.undo();
            (void)shown(o);
            if (step == u"redo") {
                o.view.redo();
                (void)shown(o);
            }
        } else if (step == u"profile") {
            fit.width = 8;
            // The same two addresses and the same profile name as before: nothing but this call
            // tells the workspace that lines of 9 to 24 characters no longer fit. No refresh is
            // asked for here, so in "profile+type" the next one asked for finds a changed line as
            // well.
            o.ws.setFit(&fit, &check);
        } else if (step == u"cutpaste" || step == u"overwrite") {
            const int from = at(QStringLiteral("Não *sei"));
            const int to = endOf(QStringLiteral("#[en] I don't know"));
            const QString block = o.text().mid(from, to - from);
            if (step == u"cutpaste") {
                doc.replace(from, to, QString(), Origin::Input);
                doc.replace(from, from, block, Origin::Paste);
            } else {
                doc.replace(from, to, block, Origin::Paste);
            }
            // The text is back as it was, so a difference found at the end can only come from the
            // lines having been made anew.
            QCOMPARE(o.text().mid(from, to - from), block);
            (void)shown(o);
        } else if (step == u"dropnote" || step == u"swap") {
            const int from = at(QStringLiteral("# uma nota solta"));
            // The 2 takes the note's own line break and the blank line below it, moving what
            // follows up by two lines. "swap" then puts two lines in above "Fim" before any
            // refresh is asked for, so the line count is the old one although the lines between
            // have moved.
            doc.replace(from, endOf(QStringLiteral("# uma nota solta")) + 2, QString(), Origin::Input);
            if (step == u"swap")
                doc.replace(at(QStringLiteral("Fim")), at(QStringLiteral("Fim")), QStringLiteral("Outra\n\n"), Origin::Input);
            (void)shown(o);
        } else if (step == u"apart") {
            doc.replace(endOf(QStringLiteral("Fim")), endOf(QStringLiteral("Fim")), QStringLiteral("!\n#[en] End"),
                        Origin::Input);
            doc.replace(endOf(QStringLiteral("Onde vais, Carmen?")), endOf(QStringLiteral("Onde vais, Carmen?")),
                        QStringLiteral("\n\nNovo"), Origin::Input);
            (void)shown(o);
        } else if (step == u"enter") {
            // Six characters in is just after "Adeus,", so the 26 characters become lines of 6 and
            // 20 that both fit. The width warning goes, and must return with the undo.
            type(at(QStringLiteral("Adeus, meu amigo de sempre")) + 6, QStringLiteral("\n"));
            o.view.undo();
            (void)shown(o);
        } else if (step == u"delete") {
            const int from = at(QStringLiteral("Não *sei"));
            doc.replace(from, endOf(QStringLiteral("#[en] I don't know")) + 1, QString(), Origin::Input);
            (void)shown(o);
            // Not refreshed here: in "delete+undo" the refresh comes with the typing of the "undo"
            // step that follows.
            o.view.undo();
        }
    }
    Opened fresh(o.text());
    fresh.ws.setFit(&fit, &check);
    // Only the edited side needs settling, as the fresh one has no editing history. Both use the
    // same fit and check, at whatever width the steps left.
    QCOMPARE(settled(o), shown(fresh));
}

QTEST_MAIN(RefreshReuseTest)
#include "tst_refresh_reuse.moc"
