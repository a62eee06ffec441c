/*
 * Checks how the "#=" lines at the top of a script are read, used and changed. Labels are reduced
 * to keys, and the fields found under those keys supply the proposed file name and the lines of
 * the cover. The tables for these two build their HeadFields directly with fields(), while the
 * template test takes the whole path from text through headerFields() to the name. Changes to a
 * header come back as an optional edit, which has to be applied to the same script it was worked
 * out for.
 */
#include "script/Header.h"
#include <QTest>

using namespace ombrel::script;

namespace {

// The keys are written as headerKey() gives them, "producao" and not "Produção". Values may hold
// accents, so both are read as UTF-8.
HeadFields fields(std::initializer_list<std::pair<const char *, const char *>> items)
{
    HeadFields h;
    for (const auto &[k, v] : items)
        h.set(QString::fromUtf8(k), QString::fromUtf8(v));
    return h;
}

} // namespace

// These stand outside the anonymous namespace and ahead of the tests, because addColumn and QFETCH
// need the types declared.
Q_DECLARE_METATYPE(ombrel::script::HeadFields)
Q_DECLARE_METATYPE(ombrel::script::HeadChanges)

class TestHeader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keys_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("key");
        QTest::newRow("accents dropped") << "Título" << "titulo";
        QTest::newRow("cedilla and tilde") << "Produção" << "producao";
        QTest::newRow("upper case with spaces") << "  VERSÃO \t" << "versao";
        // Here the accent is a combining character after a plain e. It has to give the same key as
        // the single letter é, or a label would depend on how it was typed.
        QTest::newRow("decomposed input") << "Te\u0301cnico" << "tecnico";
        QTest::newRow("unknown label kept") << "Encenação" << "encenacao";
    }
    void keys()
    {
        QFETCH(QString, label);
        // QTEST fetches the expected value itself from the column named in its second argument.
        QTEST(headerKey(label), "key");
    }

    void proposedName_data()
    {
        QTest::addColumn<HeadFields>("head");
        QTest::addColumn<QString>("name");
        QTest::newRow("full header")
            << fields({{"titulo", "A Traviata"}, {"producao", "TMRV"}, {"ano", "2027"}, {"atos", "Atos I e II"},
                       {"versao", "3"}, {"local", "Sala Grande"}})
            << "A-Traviata_TMRV_2027_Sala-Grande_I-II_Acto_v3.ombrel";
        QTest::newRow("no header") << HeadFields{} << "Sem título.ombrel";
        // Without a usable title the other fields are left out as well: the year 2027 does not
        // appear.
        QTest::newRow("empty title") << fields({{"titulo", ""}, {"ano", "2027"}}) << "Sem título.ombrel";
        QTest::newRow("title of punctuation only") << fields({{"titulo", "?*:"}, {"ano", "2027"}}) << "Sem título.ombrel";
        QTest::newRow("accents and forbidden characters")
            << fields({{"titulo", "Così fan tutte: ato/1"}}) << "Cosi-fan-tutte-ato-1.ombrel";
        // Underscores separate the parts of the name, so one inside a value turns into a hyphen,
        // and a run of separators shrinks to a single one.
        QTest::newRow("underscores and dash runs") << fields({{"titulo", "a_b -- c"}}) << "a-b-c.ombrel";
        QTest::newRow("acts with separators") << fields({{"titulo", "T"}, {"atos", "Acto 1, 2 & 3"}}) << "T_1-2-3_Acto.ombrel";
        QTest::newRow("acts with en dash") << fields({{"titulo", "T"}, {"atos", "ATOS III–IV"}}) << "T_III-IV_Acto.ombrel";
        // Only a whole word for act is removed. "Atores" merely begins like one and stays, with
        // the suffix added as usual.
        QTest::newRow("act word inside a word is kept") << fields({{"titulo", "T"}, {"atos", "Atores"}}) << "T_Atores_Acto.ombrel";
        // Nothing is left once the word is removed, so the part is dropped together with its
        // suffix.
        QTest::newRow("only the act word") << fields({{"titulo", "T"}, {"atos", "Actos"}}) << "T.ombrel";
        // A version that already starts with V, in either case, gets no second one; for "?"
        // nothing remains and no lone v is written.
        QTest::newRow("version already with v") << fields({{"titulo", "T"}, {"versao", "V2 final"}}) << "T_V2-final.ombrel";
        QTest::newRow("version of punctuation only") << fields({{"titulo", "T"}, {"versao", "?"}}) << "T.ombrel";
    }
    void proposedName()
    {
        QFETCH(HeadFields, head);
        QTEST(proposeFileName(head), "name");
    }

    void cover_data()
    {
        QTest::addColumn<HeadFields>("head");
        QTest::addColumn<QStringList>("lines");
        // The title and the venue have lines of their own; production, year, acts and version
        // share the middle one.
        QTest::newRow("full") << fields({{"titulo", "Tosca"}, {"producao", "P"}, {"ano", "2027"}, {"atos", "I"},
                                         {"versao", "3"}, {"local", "Sala"}})
                              << QStringList{"Tosca", "P | 2027 | I | 3", "Sala"};
        // Missing pieces leave neither a doubled bar nor an empty line behind.
        QTest::newRow("empty pieces left out") << fields({{"titulo", "Tosca"}, {"ano", "2027"}, {"versao", "3"}})
                                               << QStringList{"Tosca", "2027 | 3"};
        QTest::newRow("venue only") << fields({{"local", "Sala"}}) << QStringList{"Sala"};
        QTest::newRow("nothing") << HeadFields{} << QStringList{};
    }
    void cover()
    {
        QFETCH(HeadFields, head);
        QTEST(coverLines(head), "lines");
    }

    void headerTemplateLines()
    {
        const QString t = headerTemplate();
        // The two empty strings at the end come from the blank line that closes the template,
        // ready for the text to follow.
        QCOMPARE(t.split(u'\n'), (QStringList{"#= Título: ", "#= Produção: ", "#= Ano: ", "#= Atos: ", "#= Versão: ",
                                              "#= Local: ", "", ""}));
        const HeadFields head = headerFields(t.split(u'\n'));
        // A label without a value still counts as a field, so all six are found. The title is
        // empty, which makes the proposed name the untitled one.
        QCOMPARE(head.items().size(), 6);
        QCOMPARE(proposeFileName(head), untitledName());
    }

    void headEdit_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<HeadChanges>("changes");
        QTest::addColumn<QString>("result");   // "<none>": no edit
        QTest::newRow("replace a value") << "#= Título: A\n#= Ano: 1\n\nTexto" << HeadChanges{{"Título", "B"}}
                                         << "#= Título: B\n#= Ano: 1\n\nTexto";
        // The line is found by its key but written anew with the label of the change, so its
        // spelling and spacing become regular.
        QTest::newRow("label matched by key") << "#=TITULO:A\n\nTexto" << HeadChanges{{"Título", "B"}}
                                              << "#= Título: B\n\nTexto";
        QTest::newRow("append a field") << "#= Título: A\n\nTexto" << HeadChanges{{"Local", "Sala"}}
                                        << "#= Título: A\n#= Local: Sala\n\nTexto";
        QTest::newRow("remove a field") << "#= Título: A\n#= Ano: 1\n\nTexto" << HeadChanges{{"Ano", std::nullopt}}
                                        << "#= Título: A\n\nTexto";
        // With the last field gone the blank lines that set the header apart go too, and the text
        // moves to the top.
        QTest::newRow("remove the last field with the blank lines after")
            << "#= Título: A\n\n\nTexto" << HeadChanges{{"Título", std::nullopt}} << "Texto";
        // With no text below, only the header line itself is removed and both line breaks stay.
        QTest::newRow("remove the last field, nothing after")
            << "#= Título: A\n\n" << HeadChanges{{"Título", std::nullopt}} << "\n\n";
        // A new header brings a blank line to part it from the text; an empty script, in the next
        // row, gets none.
        QTest::newRow("insert a header") << "Texto" << HeadChanges{{"Título", "X"}, {"Ano", "2027"}}
                                         << "#= Título: X\n#= Ano: 2027\n\nTexto";
        QTest::newRow("insert into an empty script") << "" << HeadChanges{{"Título", "X"}} << "#= Título: X";
        QTest::newRow("remove without a header") << "Texto" << HeadChanges{{"Título", std::nullopt}} << "<none>";
        QTest::newRow("same value") << "#= Título: A" << HeadChanges{{"Título", "A"}} << "<none>";
        QTest::newRow("header after blank lines") << "\n#= Título: A\n\nX" << HeadChanges{{"Título", "B"}}
                                                  << "\n#= Título: B\n\nX";
        // A block that also holds an ordinary comment does not count as a header. Its title line
        // is left alone and a new header goes above it.
        QTest::newRow("first block not a header") << "#= Título: A\n# nota\n\nX" << HeadChanges{{"Título", "B"}}
                                                  << "#= Título: B\n\n#= Título: A\n# nota\n\nX";
    }
    void headEdit()
    {
        QFETCH(QString, script);
        QFETCH(HeadChanges, changes);
        QFETCH(QString, result);
        const auto edit = headFieldsEdit(script, changes);
        // An empty optional means there is nothing to change, which differs from an edit that
        // leaves the text as it was.
        QCOMPARE(edit ? edit->applied(script) : QStringLiteral("<none>"), result);
    }
};

QTEST_GUILESS_MAIN(TestHeader)
#include "tst_header.moc"
