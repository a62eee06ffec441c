// The exports, the print and the PowerPoint import in the real window:
// the export dialog's choices reach files with the right names, a cancelled
// save writes nothing, a model that is no PowerPoint keeps the one in use,
// every road that opens a .pptx imports it, and bad files only say why.
#include "EditorWindow.h"

#include "../exchange/ExternalTool.h"
#include "app/EditorEdition.h"
#include "editor/actions/ActionTable.h"
#include "app/Exports.h"
#include "editor/export/ExportChoices.h"
#include "app/files/FileSession.h"
#include "editor/workspace/Tab.h"
#include "editor/workspace/Workspace.h"
#include "exchange/pptx/PptxReader.h"
#include "exchange/package/ZipReader.h"
#include "exchange/pptx/PptxWriter.h"
#include "presentation/Profile.h"
#include "presentation/Profiles.h"
#include "exchange/text/ExportSource.h"
#include "files/FileDialogs.h"
#include "script/Slides.h"
#include "services/StatusMessage.h"
#include "services/settings/Settings.h"
#include "services/widgets/Services.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace ombrel;

namespace {

// Stands in for the file dialogs. It answers at once from `open` and `save`, and records what it
// was asked, so a test can check both the question and what became of the answer. The same answer
// is given on every call until the test changes it.
class ScriptedDialogs : public files::FileDialogs {
public:
    // Unlike the other two, this road is not recorded. The tests here hand their files over
    // through `openPaths`, `openRecent` or `dropPaths` instead.
    QStringList openFiles(const QList<files::FileFilter> &) override { return {}; }
    std::optional<QString> openFile(const files::FileFilter &filter) override
    {
        opened << filter.name;
        return open;
    }
    // The proposal is stored but not used for the answer. A test can therefore check the suggested
    // name and still send the file to another one.
    std::optional<QString> saveFile(const QString &proposal, const files::FileFilter &filter) override
    {
        proposals << proposal;
        filters << filter.name;
        return save;
    }
    // An optional without a value plays the user who cancels the dialog. Both start that way, so a
    // test that forgets to set one sees a cancelled dialog and no file.
    std::optional<QString> open, save;
    QStringList opened, proposals, filters;
};

// Finds a child by object name at any depth, skipping those that are hidden, since a widget may
// exist before it is shown or after it is closed. It gives `nullptr` when none is on screen, so
// callers wait with QTRY_VERIFY before they use the pointer.
template <typename T>
T *visible(QWidget &window, const QString &name)
{
    for (T *w : window.findChildren<T *>(name))
        if (w->isVisible())
            return w;
    return nullptr;
}

// A file that cannot be opened reads as empty, so a failed export shows up as a wrong comparison
// in the test.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QVERIFY returns from this helper only: the test is marked as failed, but the caller goes on. The
// bytes are flushed when `f` is destroyed, so the file is complete once the call returns.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// One script with a sample of each thing the exports treat differently: a header, a comment,
// emphasis between asterisks, a [TIRA] and a hidden line. The numbered export gives 5 to the first
// caption and 6 to the [TIRA], and an import of its slides counts 2 captions, 1 TIRA and 1 hidden.
// Changing it means changing those expectations too.
const QByteArray Script = "#% Formato: 2\n#% Numeração: 5 em 5\n\n#= Título: Carmen\n#= Produção: TMRV\n\n"
                          "# entra o coro\nL'amour est un *oiseau* rebelle\n\n[TIRA]\n\n#! escondida\n\nQue nul ne peut\n";

// Builds a PowerPoint in memory from script text along the exporter's own steps: the text becomes
// blocks, and the blocks give both the slides and the cover lines. With `withHidden` false, a
// script of only hidden lines yields a deck without captions. The result is dereferenced directly,
// so the text must be one that can be built.
QByteArray pptxOf(const QString &stored, bool withHidden = true)
{
    const exchange::ExportSource s = exchange::exportSource(stored, QStringLiteral("x.ombrel"), QStringLiteral("\n"), false);
    exchange::PptxOptions options;
    options.stamp = QDateTime::currentDateTime();
    return exchange::buildPptx(script::pptxItems(s.blocks, withHidden, false), exchange::coverLinesOf(s.blocks), options)->bytes;
}

// A window with a script on disk and scripted dialogs in place of the real ones. `w` has to be
// built before the constructor's body runs, because the script is written into its data folder.
// The exports keep working through the address of `dialogs`, so the object has to stay where it is
// for the whole test.
struct Opened {
    EditorWindow w;
    ScriptedDialogs dialogs;
    editor::Workspace *ws = nullptr;
    QString folder;

    explicit Opened(const QString &name = QStringLiteral("Carmen_I_PROVISORIO.ombrel"), const QByteArray &content = Script)
    {
        folder = w.data.path();
        const QString path = w.data.filePath(name);
        writeFile(path, content);
        w.layer->editor()->exports().useFileDialogs(&dialogs);
        ws = &w.layer->editor()->workspace();
        // The script may open only after this call has returned, which is why the tests first wait
        // for `scriptOpen()` before they touch the workspace.
        w.layer->editor()->openPaths({path});
    }
    QString status() const { return w.layer->services().status.text(); }
};

} // namespace

// Qt Test runs each slot once per row of the slot with the same name and `_data`. Each run builds
// its own window, so no row leans on the files or tabs of an earlier one.
class EditorExportsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The proposal drops `_PROVISORIO` from the script's name and adds the suffix of the choice.
    // For the text formats `starts` is the beginning of the file. The Word and PowerPoint files
    // are ZIP packages, so only their `PK` signature is compared.
    void exportDialogWritesEachChoice_data()
    {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QString>("proposal");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QByteArray>("starts");
        // The header, the comment line and the asterisks of the emphasis must all be gone from the
        // final text.
        QTest::newRow("final text") << "exp_final" << "Carmen_I_FINAL.txt" << "Texto" << QByteArray("L'amour est un oiseau rebelle\n\n[TIRA]\n");
        QTest::newRow("numbered text") << "exp_num" << "Carmen_I_NUMERADO.txt" << "Texto" << QByteArray("5\nL'amour est un oiseau rebelle\n\n6\n[TIRA]\n");
        QTest::newRow("numbered Word") << "exp_numdocx" << "Carmen_I_NUMERADO.docx" << "Word" << QByteArray("PK");
        QTest::newRow("PowerPoint") << "exp_pptx" << "Carmen_I.pptx" << "PowerPoint" << QByteArray("PK");
    }
    void exportDialogWritesEachChoice()
    {
        QFETCH(QString, radio);
        QFETCH(QString, proposal);
        QFETCH(QString, filter);
        QFETCH(QByteArray, starts);
        Opened o;
        QTRY_VERIFY(o.ws->scriptOpen());
        // The extension says nothing on purpose: what gets written has to follow from the radio
        // button and not from the file name.
        const QString out = o.folder + QStringLiteral("/saida.bin");
        o.dialogs.save = out;
        QVERIFY(o.w.layer->editor()->actions().trigger(QStringLiteral("export")));
        QTRY_VERIFY(visible<QWidget>(*o.w.window, QStringLiteral("dExport")));
        visible<QRadioButton>(*o.w.window, radio)->click();
        QPushButton *go = nullptr;
        QTRY_VERIFY((go = visible<QPushButton>(*o.w.window, QStringLiteral("expGo"))));
        // `click()` from code does not move the focus, so the button can still hold the focus that
        // the dialog gives it. A real mouse click behaves differently, as
        // `enterExportsWhateverHasTheFocus` shows.
        QTRY_VERIFY(go->hasFocus());
        // The PowerPoint choice leads to a second dialog with its own options, hence "next" on the
        // button and not "export".
        QCOMPARE(go->text(), radio == QLatin1String("exp_pptx") ? QStringLiteral("Seguinte…") : QStringLiteral("Exportar…"));
        // The [TIRA] box belongs to the two numbered lists only. The pointer is turned into a bool
        // so that both sides of QCOMPARE have the same type.
        QCOMPARE(bool(visible<QCheckBox>(*o.w.window, QStringLiteral("expTira"))),
                 radio == QLatin1String("exp_num") || radio == QLatin1String("exp_numdocx"));
        QVERIFY(!o.w.window->findChild<QComboBox *>(QStringLiteral("xLang"))); // no translations, no choice
        go->click();
        if (radio == QLatin1String("exp_pptx")) {
            QTRY_VERIFY(visible<QPushButton>(*o.w.window, QStringLiteral("pptxGo")));
            QVERIFY(!o.w.window->findChild<QComboBox *>(QStringLiteral("xLang")));
            // Going on to the second dialog must not write anything yet.
            QVERIFY(!QFile::exists(out));
            visible<QPushButton>(*o.w.window, QStringLiteral("pptxGo"))->click();
        }
        QTRY_VERIFY(QFile::exists(out));
        QCOMPARE(o.dialogs.proposals, QStringList{o.folder + u'/' + proposal});
        QCOMPARE(o.dialogs.filters, QStringList{filter});
        QVERIFY2(readAll(out).startsWith(starts), readAll(out).left(40).constData());
        // The status names the file that was chosen, `saida.bin`, and not the proposed name.
        QVERIFY2(o.status().startsWith(QStringLiteral("Exportado: saida.bin")), qPrintable(o.status()));
        if (radio == QLatin1String("exp_pptx"))
            QVERIFY(o.status().endsWith(QStringLiteral(" slides)")));
        const Json stored = o.w.layer->services().settings.value("expType");
        // The choice is remembered in the settings under the radio's name without its first four
        // characters: `exp_numdocx` is stored as `numdocx`.
        QCOMPARE(QString::fromStdString(stored.get<std::string>()), radio.mid(4));
    }

    // A script with translations chooses the language of each export.
    void bilingualScriptChoosesItsLanguage_data()
    {
        // `language` is the index in the language list: 0 is the script's own language, 1 the
        // translation, 2 both stacked. `slideOrText` is the whole file for a text export, and one
        // flattened slide for a PowerPoint.
        QTest::addColumn<QString>("radio");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("proposal");
        QTest::addColumn<QString>("slideOrText");
        QTest::newRow("final text in English") << "exp_final" << 1 << "Carmen_I_en_FINAL.txt" << "Where are you going?\n";
        QTest::newRow("final text in the own language") << "exp_final" << 0 << "Carmen_I_pt_FINAL.txt" << "Onde vais?\n";
        QTest::newRow("PowerPoint in English") << "exp_pptx" << 1 << "Carmen_I_en.pptx" << "[en] Where are you going?";
        // Stacked slides carry both language codes in the proposed name, joined by a plus sign.
        QTest::newRow("PowerPoint stacked") << "exp_pptx" << 2 << "Carmen_I_pt+en.pptx"
                                            << "Onde vais? [en] Where are you going?";
    }
    void bilingualScriptChoosesItsLanguage()
    {
        QFETCH(QString, radio);
        QFETCH(int, language);
        QFETCH(QString, proposal);
        QFETCH(QString, slideOrText);
        // The escapes are the UTF-8 bytes of "í". A hex escape runs on as long as hex digits
        // follow, and it ends here because the next letters, "t" and "n", are none.
        Opened o(QStringLiteral("Carmen_I_PROVISORIO.ombrel"),
                 "#= T\xC3\xADtulo: Carmen\n#= L\xC3\xADnguas: pt, en\n\nOnde vais?\n#[en] Where are you going?\n");
        QTRY_VERIFY(o.ws->scriptOpen());
        const QString out = o.folder + QStringLiteral("/saida.bin");
        o.dialogs.save = out;
        QVERIFY(o.w.layer->editor()->actions().trigger(QStringLiteral("export")));
        QTRY_VERIFY(visible<QWidget>(*o.w.window, QStringLiteral("dExport")));
        visible<QRadioButton>(*o.w.window, radio)->click();
        const bool pptx = radio == QLatin1String("exp_pptx");
        // A text export picks its language in the export dialog. A PowerPoint does so in its own
        // dialog, so the list must not show here yet.
        QCOMPARE(bool(visible<QComboBox>(*o.w.window, QStringLiteral("xLang"))), !pptx);
        if (!pptx)
            visible<QComboBox>(*o.w.window, QStringLiteral("xLang"))->setCurrentIndex(language);
        QTRY_VERIFY(visible<QPushButton>(*o.w.window, QStringLiteral("expGo")));
        visible<QPushButton>(*o.w.window, QStringLiteral("expGo"))->click();
        if (pptx) {
            QComboBox *languages = nullptr;
            QTRY_VERIFY((languages = visible<QComboBox>(*o.w.window, QStringLiteral("xLang"))));
            // Two languages give three entries: each one alone, and the two stacked.
            QCOMPARE(languages->count(), 3);
            languages->setCurrentIndex(language);
            QTRY_VERIFY(visible<QPushButton>(*o.w.window, QStringLiteral("pptxGo")));
            visible<QPushButton>(*o.w.window, QStringLiteral("pptxGo"))->click();
        }
        QTRY_VERIFY(QFile::exists(out));
        QCOMPARE(o.dialogs.proposals, QStringList{o.folder + u'/' + proposal});
        if (!pptx) {
            // The whole file is compared, so a line of the other language or a stray header would
            // fail the test.
            QCOMPARE(QString::fromUtf8(readAll(out)), slideOrText);
            return;
        }
        // The export is read back with the importer, which tells the boxes of a slide apart by
        // language.
        const auto slides = exchange::readSlides(readAll(out));
        QVERIFY(slides.ok());
        QStringList shown;
        for (const exchange::ImportedSlide &slide : *slides) {
            // Flattens a slide into one string: first the lines in the script's own language, then
            // each translation behind its code. A stacked slide becomes "Onde vais? [en] Where are
            // you going?". One in English alone has no lines of its own and starts with "[en]".
            QStringList boxes = slide.lines;
            for (const script::Translation &t : slide.translations)
                boxes << u'[' + t.lang + QStringLiteral("] ") + t.lines.join(u'/');
            shown << boxes.join(u' ');
        }
        // It is enough that one slide matches; the others are only printed when the test fails.
        QVERIFY2(shown.contains(slideOrText), qPrintable(shown.join(u'\n')));
    }

    // The language stacked below takes the look the active profile gives a
    // second language; a profile without one keeps the first box's look.
    void stackedSlidesTakeTheProfilesSecondLook_data()
    {
        QTest::addColumn<QString>("second");   // the profile's "second", empty: none
        QTest::addColumn<QString>("expected"); // in the English box's run properties
        QTest::addColumn<QString>("absent");
        // The profile's "#40c0ff" is expected in the slide without the hash and in capitals. A
        // second look by colour must not turn the text italic as well.
        QTest::newRow("in a colour") << R"({"style":"colour","color":"#40c0ff"})" << "40C0FF" << "i=\"1\"";
        // The absent text is an italic run followed at once by a fill, so italic must come without
        // a colour of its own.
        QTest::newRow("in italic") << R"({"style":"italic"})" << "i=\"1\"" << "i=\"1\"><a:solidFill";
        QTest::newRow("no second look") << "" << "" << "i=\"1\"";
    }
    void stackedSlidesTakeTheProfilesSecondLook()
    {
        QFETCH(QString, second);
        QFETCH(QString, expected);
        QFETCH(QString, absent);
        Opened o(QStringLiteral("Carmen_I_PROVISORIO.ombrel"),
                 "#= T\xC3\xADtulo: Carmen\n#= L\xC3\xADnguas: pt, en\n\nOnde vais?\n#[en] Where are you going?\n");
        QTRY_VERIFY(o.ws->scriptOpen());
        presentation::Profiles &profiles = o.w.layer->profiles();
        Json profile = presentation::defaultProfile();
        // With an empty `second` the default profile is stored as it is.
        if (!second.isEmpty())
            profile["second"] = Json::parse(second.toStdString());
        // Storing a profile and making it the active one are separate steps, and both must come
        // before the export that is to use it. The name is checked so that a failed load is not
        // mistaken for a wrong look on the slide.
        profiles.storeProfile(QStringLiteral("Sala"), profile);
        profiles.loadProfile(QStringLiteral("Sala"));
        QCOMPARE(profiles.activeName(), QStringLiteral("Sala"));
        const QString out = o.folder + QStringLiteral("/saida.pptx");
        o.dialogs.save = out;
        QVERIFY(o.w.layer->editor()->actions().trigger(QStringLiteral("export")));
        QTRY_VERIFY(visible<QWidget>(*o.w.window, QStringLiteral("dExport")));
        visible<QRadioButton>(*o.w.window, QStringLiteral("exp_pptx"))->click();
        QTRY_VERIFY(visible<QPushButton>(*o.w.window, QStringLiteral("expGo")));
        visible<QPushButton>(*o.w.window, QStringLiteral("expGo"))->click();
        QComboBox *languages = nullptr;
        QTRY_VERIFY((languages = visible<QComboBox>(*o.w.window, QStringLiteral("xLang"))));
        // Index 2 stacks both languages. Only then does the slide have a first and a second box to
        // tell apart.
        languages->setCurrentIndex(2);
        QTRY_VERIFY(visible<QPushButton>(*o.w.window, QStringLiteral("pptxGo")));
        visible<QPushButton>(*o.w.window, QStringLiteral("pptxGo"))->click();
        QTRY_VERIFY(QFile::exists(out));
        // The look sits in the run properties of the slide's XML, so the package is opened and its
        // raw text searched.
        const auto package = exchange::readZip(readAll(out));
        QVERIFY(package.ok());
        QString slide;
        // The slide is found by its words and not by its number, so slides before it do not
        // matter.
        for (const QString &name : package->names)
            if (name.startsWith(QStringLiteral("ppt/slides/slide")) && package->text(name).contains(QStringLiteral("Where are you going?")))
                slide = package->text(name);
        QVERIFY(!slide.isEmpty());
        // The English box: from its name to the end of its shape.
        const qsizetype at = slide.indexOf(QStringLiteral("[en]\""));
        QVERIFY2(at >= 0, qPrintable(slide));
        // Cuts from the end of the box's name up to its closing tag. With the name at 100 and the
        // tag at 400, that takes 300 characters. Without the cut, the look of the first box on the
        // same slide could satisfy or break the checks below.
        const QString box = slide.mid(at, slide.indexOf(QStringLiteral("</p:sp>"), at) - at);
        // Every string contains the empty one, so the row without a second look has only its
        // absent text to check.
        if (!expected.isEmpty())
            QVERIFY2(box.contains(expected), qPrintable(box));
        QVERIFY2(!box.contains(absent), qPrintable(box));
    }

    // A choice picked with the mouse keeps the focus; Enter still exports,
    // and the dialog stays where it is while the [TIRA] row comes and goes.
    void enterExportsWhateverHasTheFocus_data()
    {
        QTest::addColumn<QStringList>("clicks");   // object names clicked, in order
        QTest::addColumn<QString>("proposal");
        QTest::newRow("final text") << QStringList{"exp_final"} << "Carmen_I_FINAL.txt";
        QTest::newRow("numbered text") << QStringList{"exp_num"} << "Carmen_I_NUMERADO.txt";
        QTest::newRow("numbered Word") << QStringList{"exp_numdocx"} << "Carmen_I_NUMERADO.docx";
        QTest::newRow("the [TIRA] box") << QStringList{"exp_num", "expTira"} << "Carmen_I_NUMERADO.txt";
        // Going back to the final text hides the [TIRA] row again, so the card must shrink to its
        // first height.
        QTest::newRow("Word, then back to the final text")
            << QStringList{"exp_numdocx", "exp_final"} << "Carmen_I_FINAL.txt";
    }
    void enterExportsWhateverHasTheFocus()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QString, proposal);
        Opened o;
        o.w.showActive();
        // Keyboard focus belongs to the active window. Until this one is active there may be no
        // focus widget to receive the Enter key below.
        QVERIFY(QTest::qWaitForWindowActive(o.w.window.get()));
        QTRY_VERIFY(o.ws->scriptOpen());
        const QString out = o.folder + QStringLiteral("/saida.bin");
        o.dialogs.save = out;
        QVERIFY(o.w.layer->editor()->actions().trigger(QStringLiteral("export")));
        QFrame *card = nullptr;
        QTRY_VERIFY((card = visible<QFrame>(*o.w.window, QStringLiteral("dialogCard"))));
        QTRY_VERIFY(visible<QPushButton>(*o.w.window, QStringLiteral("expGo")) &&
                    visible<QPushButton>(*o.w.window, QStringLiteral("expGo"))->hasFocus());
        QTest::qWait(20); // the place settles once everything is in
        // The starting place and height are taken before any click, while the [TIRA] row is
        // hidden. Everything in the loop is measured against them, so reading them before the
        // layout has settled would make it fail at random.
        const QPoint top = card->pos();
        const int height = card->height();
        for (const QString &name : clicks) {
            QAbstractButton *target = visible<QAbstractButton>(*o.w.window, name);
            QVERIFY2(target, qPrintable(name));
            // The point is taken in window coordinates before the click, 8 pixels from the left
            // edge and at half height: (8, 10) for a widget 20 pixels high. The same point after
            // the click tells whether the widget slipped away under the mouse.
            const QPoint at = target->mapTo(o.w.window.get(), QPoint(8, target->height() / 2));
            QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(8, target->height() / 2));
            QVERIFY(target->hasFocus());
            // The card is taller exactly while a numbered choice is selected, which includes the
            // click on the [TIRA] box itself. It is retried because the layout only changes once
            // events are handled.
            QTRY_COMPARE(card->height() > height, name != u"exp_final" && name != u"exp_pptx");
            QTRY_COMPARE(target->mapTo(o.w.window.get(), QPoint(8, target->height() / 2)), at);
            // The card's top left corner stays put, so the extra row can only make it grow
            // downwards.
            QCOMPARE(card->pos(), top);
        }
        // Enter goes to the widget clicked last, a radio button or the box, and not to the export
        // button. The export must start all the same.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(QFile::exists(out));
        QCOMPARE(o.dialogs.proposals, QStringList{o.folder + u'/' + proposal});
    }

    // Each step can be cancelled, and none writes a file.
    void cancelAtEachStepWritesNothing_data()
    {
        // `cancelIn` is the object name of the dialog to cancel, or "save" for the file dialog
        // that follows.
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QString>("cancelIn");
        QTest::newRow("export dialog") << "exp_final" << "dExport";
        QTest::newRow("save dialog of the final text") << "exp_final" << "save";
        QTest::newRow("PowerPoint dialog") << "exp_pptx" << "dPptx";
        QTest::newRow("save dialog of the PowerPoint") << "exp_pptx" << "save";
    }
    void cancelAtEachStepWritesNothing()
    {
        QFETCH(QString, radio);
        QFETCH(QString, cancelIn);
        Opened o;
        QTRY_VERIFY(o.ws->scriptOpen());
        // The folder already holds the script, so its list of files is compared before and after.
        // QDir sorts by name, which keeps the two lists comparable.
        const QStringList before = QDir(o.folder).entryList(QDir::Files);
        // Without a value, `saveFile` answers as if the user had cancelled. The rows that stop
        // earlier never get to ask it.
        o.dialogs.save.reset();
        o.w.layer->editor()->actions().trigger(QStringLiteral("export"));
        QTRY_VERIFY(visible<QWidget>(*o.w.window, QStringLiteral("dExport")));
        visible<QRadioButton>(*o.w.window, radio)->click();
        QTRY_VERIFY(visible<QPushButton>(*o.w.window, QStringLiteral("expGo")));
        if (cancelIn == QLatin1String("dExport")) {
            visibleButton(*o.w.window, QStringLiteral("Cancelar"))->click();
        } else {
            visible<QPushButton>(*o.w.window, QStringLiteral("expGo"))->click();
            if (radio == QLatin1String("exp_pptx")) {
                // The second dialog has to be up before its cancel button is looked for, as the
                // button is found by its label alone.
                QTRY_VERIFY(visible<QPushButton>(*o.w.window, QStringLiteral("pptxGo")));
                if (cancelIn == QLatin1String("dPptx"))
                    visibleButton(*o.w.window, QStringLiteral("Cancelar"))->click();
                else
                    visible<QPushButton>(*o.w.window, QStringLiteral("pptxGo"))->click();
            }
        }
        QTRY_VERIFY(!visible<QWidget>(*o.w.window, QStringLiteral("dExport"))
                    && !visible<QWidget>(*o.w.window, QStringLiteral("dPptx")));
        // Leaves time for a late write or message to appear, since the checks below are about
        // things that must not happen.
        QTest::qWait(30);
        QCOMPARE(QDir(o.folder).entryList(QDir::Files), before);
        QVERIFY(!o.status().startsWith(QStringLiteral("Exportado")));
        // Cancelled in the save dialog, the export has asked for a name exactly once and does not
        // ask again. Cancelled earlier, it has not asked at all.
        QCOMPARE(o.dialogs.proposals.size(), cancelIn == QLatin1String("save") ? 1 : 0);
        // Cancelling is not an error, so no message may follow it.
        QVERIFY(dialogMessage(*o.w.window).isEmpty());
    }

    // A file that cannot be written: the reason, and the script untouched.
    void unwritableExportSaysWhy_data()
    {
        // The kind travels through the test table as a plain int and is cast back when the export
        // runs.
        QTest::addColumn<int>("kind");
        QTest::newRow("final text") << int(editor::ExportKind::Final);
        QTest::newRow("numbered Word") << int(editor::ExportKind::NumDocx);
    }
    void unwritableExportSaysWhy()
    {
        QFETCH(int, kind);
        Opened o;
        QTRY_VERIFY(o.ws->scriptOpen());
        const QString before = o.ws->active()->doc->text();
        // The folder does not exist, so the file cannot be created there.
        o.dialogs.save = QStringLiteral("/nonexistent-folder/saida.txt");
        // Starts the export directly, without going through the export dialog.
        o.w.layer->editor()->exports().run(editor::ExportKind(kind), true);
        QTRY_VERIFY(dialogMessage(*o.w.window).startsWith(QStringLiteral("Não foi possível exportar: ")));
        // Only asks that some reason follows the fixed words, because its text can differ from one
        // system to another.
        QVERIFY(dialogMessage(*o.w.window).size() > QStringLiteral("Não foi possível exportar: ").size());
        QVERIFY(!QFile::exists(*o.dialogs.save));
        QCOMPARE(o.ws->active()->doc->text(), before);
        QVERIFY(!o.ws->active()->isDirty());
    }

    // A model that cannot be used is refused and the model in use stays.
    void unusableModelKeepsThePreviousOne_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        // Empty bytes are a sign to the test to make a real Word file. A .docx is a ZIP package
        // too, so this row needs a check that looks further than the archive; the next row fails
        // as an archive already.
        QTest::newRow("renamed Word document") << QByteArray() << "o ficheiro não é um PowerPoint (.pptx)";
        QTest::newRow("not a ZIP at all") << QByteArray("just text") << "o ficheiro não é um PowerPoint (.pptx)";
    }
    void unusableModelKeepsThePreviousOne()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        Opened o;
        QTRY_VERIFY(o.ws->scriptOpen());
        const QString model = o.folder + QStringLiteral("/Modelo.pptx");
        if (bytes.isEmpty()) {
            // A real Word document under a PowerPoint name.
            o.dialogs.save = o.folder + QStringLiteral("/lista.docx");
            o.w.layer->editor()->exports().run(editor::ExportKind::NumDocx, true);
            QTRY_VERIFY(QFile::exists(*o.dialogs.save));
            // `QFile::rename` does not overwrite, so nothing may have created the model's path
            // before this.
            QVERIFY(QFile::rename(*o.dialogs.save, model));
        } else {
            writeFile(model, bytes);
        }
        o.dialogs.open = model;
        o.w.layer->editor()->actions().trigger(QStringLiteral("exportPptx"));
        QTRY_VERIFY(visible<QWidget>(*o.w.window, QStringLiteral("dPptx")));
        QLabel *row = visible<QLabel>(*o.w.window, QStringLiteral("pptxModel"));
        const QString before = row->text();
        QVERIFY(before.startsWith(QStringLiteral("o da app")));
        visible<QPushButton>(*o.w.window, QStringLiteral("pptxOther"))->click();
        QTRY_COMPARE(dialogMessage(*o.w.window), QStringLiteral("Não foi possível usar este PowerPoint como modelo: ") + reason);
        // The row is compared with its earlier text, so a model that was refused leaves no trace
        // in the dialog. The button that goes back to the app's model stays hidden for the same
        // reason.
        QCOMPARE(row->text(), before);
        QVERIFY(!visible<QPushButton>(*o.w.window, QStringLiteral("pptxBuiltIn")));
        QCOMPARE(o.dialogs.opened, QStringList{QStringLiteral("PowerPoint")});
        // The setting was never written: a refused model must not come back at the next export.
        QVERIFY(o.w.layer->services().settings.value("pptxModels").is_null());
    }

    // A good model is remembered for the script and used on its next export.
    void chosenModelIsRememberedForTheScript()
    {
        Opened o;
        QTRY_VERIFY(o.ws->scriptOpen());
        const QString model = o.folder + QStringLiteral("/Ensaio.pptx");
        // The model is a deck made by the app's own writer, and so a valid PowerPoint with slides
        // in it.
        writeFile(model, pptxOf(QStringLiteral("Um\n\nDois")));
        o.dialogs.open = model;
        o.w.layer->editor()->actions().trigger(QStringLiteral("exportPptx"));
        QTRY_VERIFY(visible<QWidget>(*o.w.window, QStringLiteral("dPptx")));
        visible<QPushButton>(*o.w.window, QStringLiteral("pptxOther"))->click();
        QTRY_VERIFY(visible<QLabel>(*o.w.window, QStringLiteral("pptxModel"))->text().startsWith(QStringLiteral("Ensaio.pptx · legendas: «")));
        QVERIFY(visible<QPushButton>(*o.w.window, QStringLiteral("pptxBuiltIn")));
        const Json models = o.w.layer->services().settings.value("pptxModels");
        QVERIFY(models.is_object());
        // There is one entry, for the script in use. The size is cast because QCOMPARE wants the
        // same type on both sides.
        QCOMPARE(models.size(), std::size_t(1));
        visible<QPushButton>(*o.w.window, QStringLiteral("pptxBuiltIn"))->click();
        QTRY_VERIFY(visible<QLabel>(*o.w.window, QStringLiteral("pptxModel"))->text().startsWith(QStringLiteral("o da app")));
        // Going back to the app's model takes the script's entry out again, instead of storing a
        // second kind of value for it.
        QVERIFY(o.w.layer->services().settings.value("pptxModels").empty());
    }

    // A model remembered for the script that is gone: the app's, with a word.
    void rememberedModelGoneFallsBackToTheBuiltIn()
    {
        Opened o;
        QTRY_VERIFY(o.ws->scriptOpen());
        const QString gone = o.folder + QStringLiteral("/Apagado.pptx");
        Json models = Json::object();
        // Models are kept by the script's handle, with the path as the value. The file at this
        // path was never created, and the entry must be in place before the dialog opens and looks
        // it up.
        models[o.ws->active()->handle.toStdString()] = gone.toStdString();
        o.w.layer->services().settings.set("pptxModels", models);
        o.w.layer->editor()->actions().trigger(QStringLiteral("exportPptx"));
        QTRY_VERIFY(visible<QWidget>(*o.w.window, QStringLiteral("dPptx")));
        QCOMPARE(o.status(), QStringLiteral("O modelo do PowerPoint deixou de estar disponível (") + gone
                                 + QStringLiteral("): usa-se o da app"));
        QVERIFY(visible<QLabel>(*o.w.window, QStringLiteral("pptxModel"))->text().startsWith(QStringLiteral("o da app")));
        QVERIFY(!visible<QPushButton>(*o.w.window, QStringLiteral("pptxBuiltIn")));
    }

    // The script has no header lines, so the cover starts empty and the dialog offers to insert
    // them. No file dialog is needed on this road, which is why a plain window is enough.
    void insertHeaderFromThePowerPointDialog()
    {
        EditorWindow w;
        const QString path = w.data.filePath(QStringLiteral("Sem.ombrel"));
        writeFile(path, "Um\n\nDois\n");
        editor::Workspace &ws = w.layer->editor()->workspace();
        w.layer->editor()->openPaths({path});
        QTRY_VERIFY(ws.scriptOpen());
        w.layer->editor()->actions().trigger(QStringLiteral("exportPptx"));
        QTRY_VERIFY(visible<QWidget>(*w.window, QStringLiteral("dPptx")));
        QCOMPARE(visible<QLabel>(*w.window, QStringLiteral("pptxCover"))->text(), QStringLiteral("sem cabeçalho: capa vazia"));
        // The long hint is shown whole, not squeezed by the card.
        QLabel *hint = visible<QLabel>(*w.window, QStringLiteral("pptxHint"));
        // `heightForWidth` gives the height the wrapped text needs at its present width; a smaller
        // label would cut lines off. On failure the four numbers are the height, the height
        // needed, the width, and the width of the parent.
        QTRY_VERIFY2(hint->height() >= hint->heightForWidth(hint->width()), qPrintable(QStringLiteral("%1 %2 %3 %4").arg(hint->height()).arg(hint->heightForWidth(hint->width())).arg(hint->width()).arg(hint->parentWidget()->width())));
        QVERIFY(hint->geometry().right() <= hint->parentWidget()->contentsRect().right());
        visible<QPushButton>(*w.window, QStringLiteral("pptxHeader"))->click();
        // The button closes the dialog before the export, so that the user can fill in the lines
        // now at the top of the script.
        QTRY_VERIFY(!visible<QWidget>(*w.window, QStringLiteral("dPptx")));
        QVERIFY(ws.active()->doc->text().startsWith(QStringLiteral("#= ")));
    }

    // Every road that opens a file imports a .pptx into a new unsaved tab.
    void importedFromEveryRoad_data()
    {
        QTest::addColumn<QString>("road");
        QTest::newRow("handed over by the system") << "handover";
        QTest::newRow("dropped on the welcome screen") << "drop";
        QTest::newRow("recent file") << "recent";
    }
    void importedFromEveryRoad()
    {
        QFETCH(QString, road);
        EditorWindow w;
        const QString pptx = w.data.filePath(QStringLiteral("Carmen_II.pptx"));
        writeFile(pptx, pptxOf(QString::fromUtf8(Script)));
        app::EditorEdition &e = *w.layer->editor();
        if (road == QLatin1String("handover")) {
            e.openPaths({pptx});
        } else if (road == QLatin1String("recent")) {
            e.session().openRecent(pptx, false);
        } else {
            // A drop asks first what to do with the file, so this road has one more click than the
            // others.
            e.session().dropPaths({pptx}, true);
            QTRY_VERIFY(visibleButton(*w.window, QStringLiteral("Editar")));
            visibleButton(*w.window, QStringLiteral("Editar"))->click();
        }
        editor::Workspace &ws = e.workspace();
        QTRY_VERIFY(ws.scriptOpen());
        editor::Tab &tab = *ws.active();
        QCOMPARE(tab.file.name, QStringLiteral("Carmen_II.ombrel"));
        // An empty handle means that no file stands behind the tab yet. The name and the suggested
        // path come from the .pptx, with the extension changed and the same folder.
        QVERIFY(tab.handle.isEmpty());
        QVERIFY(tab.isDirty());
        QCOMPARE(tab.suggest, w.data.filePath(QStringLiteral("Carmen_II.ombrel")));
        // The emphasis has to survive the whole way: asterisks in the script, formatting on the
        // slide, and asterisks again after the import.
        QVERIFY(tab.doc->text().contains(QStringLiteral("L'amour est un *oiseau* rebelle")));
        // The counts come from `Script`: two captions, one [TIRA], and the hidden line, which
        // `pptxOf` includes by default. The comment line is not counted.
        QCOMPARE(w.layer->services().status.text(),
                 QStringLiteral("PowerPoint importado: 2 legendas, 1 TIRA, 1 escondidas. Ao guardar, escolha onde "
                                "gravar \"Carmen_II.ombrel\""));
    }

    // Bad files: the reason, no tab, nothing written.
    void badPowerPointsOnlySayWhy_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        const QByteArray good = pptxOf(QString::fromUtf8(Script));
        const QString notPptx = QStringLiteral("Não foi possível importar o PowerPoint: o ficheiro não é um PowerPoint (.pptx)");
        // The only line is hidden and `withHidden` is false, so the deck is valid but has no
        // captions. The empty message stands for the one that names the file, filled in by the
        // test.
        QTest::newRow("no surtitles") << pptxOf(QStringLiteral("#! só escondida"), false) << QString();
        // 200 << 20 is 209,715,200 bytes. A file of this size must get the same plain answer as a
        // small one.
        QTest::newRow("200 MB that are no archive") << QByteArray(200 << 20, 'x') << notPptx;
        // The directory of a ZIP archive is at its end, so half of a good file still starts
        // correctly but has lost its list of contents.
        QTest::newRow("truncated") << good.left(good.size() / 2) << notPptx;
        QTest::newRow("encrypted (compound file)")
            << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(4096, '\0') << notPptx;
        QTest::newRow("empty file") << QByteArray() << notPptx;
    }
    void badPowerPointsOnlySayWhy()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        EditorWindow w;
        const QString pptx = w.data.filePath(QStringLiteral("Mau.pptx"));
        writeFile(pptx, bytes);
        app::EditorEdition &e = *w.layer->editor();
        e.openPaths({pptx});
        if (message.isEmpty())
            message = QStringLiteral("\"Mau.pptx\" não tem legendas.");
        // The import may end after `openPaths` has returned, so the message is waited for. Only
        // then does the absence of a tab mean that the file was refused.
        QTRY_COMPARE(dialogMessage(*w.window), message);
        QVERIFY(!e.workspace().scriptOpen());
    }

    // Prints through the real printing code into a PDF and reads the text back with pdftotext.
    // Where the tool is not installed the test is skipped and does not fail.
    void printsTheNumberedListToAPrinter()
    {
        const QString pdftotext = exchange::testing::findTool(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty())
            QSKIP("pdftotext not installed");
        Opened o;
        QTRY_VERIFY(o.ws->scriptOpen());
        const QString pdf = o.folder + QStringLiteral("/lista.pdf");
        // Takes the place of the print dialog: it sets up the printer and answers yes. The path is
        // captured by value, so the function does not depend on when it is called.
        o.w.layer->editor()->exports().usePrinterAsk([pdf](QPrinter &printer, std::function<void(bool)> answer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            answer(true);
        });
        o.w.layer->editor()->actions().trigger(QStringLiteral("print"));
        QTRY_VERIFY(QFile::exists(pdf));
        // A PDF may exist before anything has been written to it, so its size is waited for
        // separately.
        QTRY_VERIFY(QFileInfo(pdf).size() > 0);
        // The dash makes pdftotext write to standard output, where `text.out` picks it up.
        const auto text = exchange::testing::runTool(pdftotext, {pdf, QStringLiteral("-")});
        const qsizetype first = text.out.indexOf(QStringLiteral("L'amour est un oiseau rebelle"));
        const qsizetype tira = text.out.indexOf(QStringLiteral("[TIRA]"));
        const qsizetype last = text.out.indexOf(QStringLiteral("Que nul ne peut"));
        // A text that is not found has index -1, so this checks both that all three are there and
        // that they come in the script's order.
        QVERIFY2(first >= 0 && tira > first && last > tira, qPrintable(text.out));
        QVERIFY(!text.out.contains(QStringLiteral("escondida")));
        QVERIFY(!text.out.contains(QStringLiteral("entra o coro")));
    }

    // The print dialog is accepted but the PDF's folder does not exist, so printing fails only
    // after the user has said yes. The reason must be shown and the script stay as it was.
    void printerThatFailsSaysSo()
    {
        Opened o;
        QTRY_VERIFY(o.ws->scriptOpen());
        const QString before = o.ws->active()->doc->text();
        o.w.layer->editor()->exports().usePrinterAsk([](QPrinter &printer, std::function<void(bool)> answer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QStringLiteral("/nonexistent-folder/lista.pdf"));
            answer(true);
        });
        o.w.layer->editor()->actions().trigger(QStringLiteral("print"));
        QTRY_VERIFY(dialogMessage(*o.w.window).startsWith(QStringLiteral("Não foi possível imprimir: ")));
        QCOMPARE(o.ws->active()->doc->text(), before);
    }
};

// Creates the application object and runs the slots. The class is declared in a .cpp, so the code
// that moc generates for it has to be included after it.
QTEST_MAIN(EditorExportsTest)
#include "tst_editor_exports.moc"
