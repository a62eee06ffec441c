// The editor measures its fit warnings against the active projection profile
// and shows its name in the status bar.
#include "EditorWindow.h"

#include "app/EditorEdition.h"
#include "editor/style/FitMeasure.h"
#include "editor/text/EditorDocument.h"
#include "editor/workspace/Tab.h"
#include "editor/workspace/Workspace.h"
#include "presentation/Profiles.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace ombrel;

namespace {

// A long line that fits the full-width default area but not a narrow one.
const QString longLine = QStringLiteral("Que bela noite para cantar debaixo das estrelas");

// A column much narrower than the default area: margins of 35 % on both sides leave 100 - 35 - 35
// = 30 % of the width for text. The letter size stays at 0.9, so a warning that appears under this
// profile comes from the margins.
Json narrowProfile()
{
    return Json{{"area", {{"l", 35}, {"r", 35}, {"t", 58.05}, {"b", 1.68}, {"v", "center"}, {"s", 0.9}}}};
}

// Gives the warnings of the first surtitle block. The result is also empty when the script has no
// such block, so a check for an empty list means something only beside one that expects warnings.
QStringList warningsOfFirstSurtitle(editor::Workspace &ws)
{
    for (const auto &block : ws.active()->blocks)
        if (block.kind == script::Kind::Sub)
            return block.warn;
    return {};
}

} // namespace

class EditorProfilesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void oldRecordBecomesTheActiveProfile()
    {
        // A record from before profiles: its projection area becomes "Principal".
        EditorWindow w(Json{{"projArea", narrowProfile()["area"]}});
        presentation::Profiles &profiles = w.layer->profiles();
        QCOMPARE(profiles.activeName(), QStringLiteral("Principal"));
        auto *label = w.window->findChild<QLabel *>(QStringLiteral("sProf"));
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("Perfil: Principal"));
        QCOMPARE(w.layer->editor()->workspace().fit()->profileName(), QStringLiteral("Principal"));
    }

    void switchingProfileRemeasuresTheScript()
    {
        // The record stores the narrow profile but no "profile" key to make it active, so the
        // first measurement below is expected to use the wide built-in area.
        EditorWindow w(Json{{"sv", 2}, {"profiles", {{"Estreito", narrowProfile()}}}});
        editor::Workspace &ws = w.layer->editor()->workspace();
        editor::EditorDocument &doc = *ws.active()->doc;
        // characterCount() includes the document's final paragraph separator, which can't be
        // replaced; the - 1 leaves it out of the range.
        doc.replace(0, doc.doc().characterCount() - 1, longLine + QStringLiteral("\n"), editor::Origin::Paste);
        ws.refresh(true);
        QCOMPARE(warningsOfFirstSurtitle(ws), QStringList());

        presentation::Profiles &profiles = w.layer->profiles();
        QSignalSpy fit(&profiles, &presentation::Profiles::fitChanged);
        // No refresh follows on purpose: loading the profile must by itself measure the open
        // script again.
        profiles.loadProfile(QStringLiteral("Estreito"));
        QCOMPARE(w.window->findChild<QLabel *>(QStringLiteral("sProf"))->text(), QStringLiteral("Perfil: Estreito"));
        QCOMPARE(ws.fit()->profileName(), QStringLiteral("Estreito"));
        QVERIFY(!warningsOfFirstSurtitle(ws).isEmpty());

        // Going back must clear the warnings, which shows that they are worked out afresh and not
        // added to the earlier ones.
        profiles.loadProfile(QStringLiteral("Predefinição"));
        QCOMPARE(warningsOfFirstSurtitle(ws), QStringList());
    }
};

QTEST_MAIN(EditorProfilesTest)
#include "tst_editor_profiles.moc"
