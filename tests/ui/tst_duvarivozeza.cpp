// The Duvarivozeza from start to exit: straight into configuration mode with
// the sample surtitles, every change kept on this computer and shown again
// at the next start, the configuration saved as a file that the editor
// edition imports into a profile projecting the very same picture.
#include "EditorWindow.h"

#include "app/ConfigMode.h"
#include "app/EditorEdition.h"
#include "app/Presenting.h"
#include "app/ProfileConfig.h"
#include "app/UiLayer.h"
#include "app/duvarivozeza/ConfigurationFiles.h"
#include "app/duvarivozeza/Duvarivozeza.h"
#include "files/FS.h"
#include "files/FileDialogs.h"
#include "editor/actions/ActionTable.h"
#include "presentation/Profile.h"
#include "presentation/ProfileCommands.h"
#include "presentation/ProfileFile.h"
#include "presentation/ProjectionBox.h"
#include "presentation/Profiles.h"
#include "presentation/SurtitleText.h"
#include "presentation/console/ConsoleView.h"
#include "presentation/console/config/SampleSurtitles.h"
#include "services/log/EventLog.h"
#include "services/settings/Settings.h"
#include "services/widgets/Services.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <nlohmann/json.hpp>

using namespace ombrel;
using namespace ombrel::app;

namespace {

// The Duvarivozeza's main window on a data folder that outlives it, as a
// second start of the program finds it.
struct Tool {
    // Builds the start in order: the window first, because Native is handed *window, then the
    // UiLayer on Native, then start(). The console may not be there yet when the constructor
    // returns, so tests wait for console() before using it.
    explicit Tool(const QString &dataDir)
    {
        window = std::make_unique<shell::MainWindow>();
        // The unique_ptr owns the window. With delete-on-close on, a closed window would be
        // deleted once by Qt and again by the pointer.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->setWindowTitle(config.productName);
        native = std::make_unique<shell::Native>(
            shell::Native{config, shell::Edition::Duvarivozeza, dataDir, commands, events, *window});
        layer = new UiLayer(*native);
        layer->start();
        window->resize(1400, 900);
        window->activateWindow();
    }
    // Deletes the window while native, commands, events and config still exist. Left to member
    // order, native would go before the window, since members are destroyed in reverse of their
    // declaration. Does nothing when a test has released the window.
    ~Tool() { window.reset(); }
    Presenting &presenting() { return layer->duvarivozeza()->presenting(); }
    // Null while no console is open, so a test waits with QTRY_VERIFY(console()) before going
    // through it.
    presentation::ConsoleView *console() { return presenting().console(); }
    presentation::Profiles &profiles() { return layer->profiles(); }
    // Finds a button as a user would, by its exact text among the visible ones, so "Repor" never
    // matches "Repor a Predefinição". Null when there is none, which lets tests use it to check
    // absence too. It searches through window, so it cannot be called once the window has been
    // released.
    QPushButton *button(const QString &text)
    {
        for (QPushButton *b : window->findChildren<QPushButton *>())
            if (b->text() == text && b->isVisible())
                return b;
        return nullptr;
    }
    // Matches the whole text of one visible label, line breaks included; part of a message is not
    // enough.
    bool showing(const QString &text)
    {
        for (QLabel *l : window->findChildren<QLabel *>())
            if (l->text() == text && l->isVisible())
                return true;
        return false;
    }

    // The order of the members matters: config, commands, events and window are declared before
    // native, which is built from them.
    shell::AppConfig config = shell::duvarivozezaConfig();
    shell::CommandTable commands;
    shell::EventBus events;
    std::unique_ptr<shell::MainWindow> window;
    std::unique_ptr<shell::Native> native;
    UiLayer *layer = nullptr;
};

// Answers the file picks as the surtitler would; Qt's own dialog is tested
// on its own, and here only slows and unsettles a busy machine.
class AnsweringDialogs final : public files::FileDialogs {
public:
    // Every pick, to open or to save, gets this one path at once. It never answers with an empty
    // pick, so cancelling is not covered by these tests.
    explicit AnsweringDialogs(QString path) : m_path(std::move(path)) {}
    QStringList openFiles(const QList<files::FileFilter> &) override { return {m_path}; }
    std::optional<QString> openFile(const files::FileFilter &) override { return m_path; }
    std::optional<QString> saveFile(const QString &proposal, const files::FileFilter &) override
    {
        // Kept so a test can check the name offered to the user, apart from the path answered.
        proposed = proposal;
        return m_path;
    }
    QString proposed;

private:
    QString m_path;
};

// Paints one fixed sample surtitle at 1920×1080, so two pictures can differ only through the state
// and the letter given. Used to compare a projection before saving with the same one after
// importing.
QImage picture(const presentation::ProjectionState &state, const presentation::SurtitleLetter &letter)
{
    presentation::ProjectionBox box;
    box.setState(state);
    box.setLetter(letter);
    box.setText(presentation::formatSurtitle(presentation::sampleSurtitle(3)));
    QImage image(1920, 1080, QImage::Format_ARGB32);
    // A QImage made from a size starts with undefined pixels; without the fill two equal
    // projections could compare as different.
    image.fill(Qt::transparent);
    QPainter p(&image);
    box.paint(p, QRectF(0, 0, 1920, 1080));
    return image;
}

} // namespace

// Each test makes its own temporary data folder and starts a Tool on it, so nothing kept by one
// test reaches another. The folder is declared before the Tool and so outlives it. Changes that
// arrive through the event loop are awaited with the QTRY macros rather than checked at once.
class DuvarivozezaTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Checks the state right after the start, then tries the ways out of configuration mode one by
    // one: the key, the two menu actions and Escape, the last answered with "Continuar".
    void startsIntoConfiguration()
    {
        QTemporaryDir data;
        Tool t(data.path());
        QTRY_VERIFY(t.console());
        QVERIFY(QTest::qWaitForWindowActive(t.window.get()));
        ConfigMode *mode = t.presenting().configMode();
        QVERIFY(mode && mode->isOpen());
        QCOMPARE(t.console()->label("cTitle")->text(), QStringLiteral("Ombrel Duvarivozeza"));
        QCOMPARE(t.window->windowTitle(), QStringLiteral("Ombrel Duvarivozeza"));
        // The console is in test mode, as checked below, yet neither the state label nor the test
        // label is shown.
        QVERIFY(!t.console()->label("cState")->isVisible());
        QVERIFY(!t.console()->label("cTest")->isVisible());
        QVERIFY(t.console()->testMode());
        QCOMPARE(t.profiles().activeName(), QStringLiteral("Configuração"));
        // The active profile is already stored at the first start, before any change; other tests
        // rely on this when they dereference profileByName("Configuração").
        QVERIFY(t.profiles().isStored(QStringLiteral("Configuração")));
        QVERIFY(t.button(QStringLiteral("Gravar configuração…")));
        QVERIFY(!t.button(QStringLiteral("Novo…")));
        // Neither C nor the menu nor leaving test mode closes the mode.
        QTest::keyClick(t.window.get(), Qt::Key_C);
        QVERIFY(mode->isOpen());
        editor::ActionTable &actions = t.layer->duvarivozeza()->actions();
        // In order: the action for the projection area, then the one for test mode. Both the mode
        // and the test mode must survive the pair.
        actions.trigger(QStringLiteral("projArea"));
        actions.trigger(QStringLiteral("projTestMode"));
        QVERIFY(mode->isOpen());
        QVERIFY(t.console()->testMode());
        // Escape asks before quitting; "Continuar" goes back to the console.
        const QString question = QStringLiteral("Sair do Ombrel Duvarivozeza?\n\nA configuração fica neste computador: "
                                                "da próxima vez, continua daqui. Para a enviar à Ombrel, use antes "
                                                "Gravar configuração…");
        QTest::keyClick(t.window.get(), Qt::Key_Escape);
        // The question has to be on screen before "Continuar" is looked up, as button() returns
        // null while no such button is visible.
        QTRY_VERIFY(t.showing(question));
        t.button(QStringLiteral("Continuar"))->click();
        QTRY_VERIFY(!t.showing(question));
        QVERIFY(mode->isOpen());
        QVERIFY(t.console());
    }

    // Follows "Sair" through to the window's deletion, which needs the ownership used by the real
    // program instead of Tool's.
    void sairEndsTheProgram()
    {
        QTemporaryDir data;
        Tool t(data.path());
        QTRY_VERIFY(t.console());
        QVERIFY(QTest::qWaitForWindowActive(t.window.get()));
        // As the shell makes it: closing the main window deletes it.
        t.window->setAttribute(Qt::WA_DeleteOnClose, true);
        // Ownership leaves the unique_ptr, so ~Tool has nothing left to delete. The QPointer turns
        // null when Qt deletes the window, which is what the last check waits for.
        QPointer<QWidget> window = t.window.release();
        QTest::keyClick(window, Qt::Key_Escape);
        QPushButton *sair = nullptr;
        // QTRY_VERIFY evaluates its expression again and again, so the search sits inside it and
        // is repeated until the dialog's button appears. Tool::button() is no use here, since
        // t.window is now empty.
        QTRY_VERIFY((sair = [&]() -> QPushButton * {
            for (QPushButton *b : window->findChildren<QPushButton *>())
                if (b->text() == QStringLiteral("Sair") && b->isVisible())
                    return b;
            return nullptr;
        }()));
        sair->click();
        // Delete-on-close deletes through the event loop, not inside click(), so the null pointer
        // must be awaited.
        QTRY_VERIFY(!window);
    }

    // Changes a margin and the letter in a first run, then starts a second Tool on the same folder
    // and expects both in the profile, and the margin in its field.
    void configurationKeptAcrossARestart()
    {
        QTemporaryDir data;
        {
            // The inner block ends the first run before the second begins; the two must not be
            // open on the folder together.
            Tool t(data.path());
            QTRY_VERIFY(t.console());
        QVERIFY(QTest::qWaitForWindowActive(t.window.get()));
            auto *left = t.window->findChild<QLineEdit *>(QStringLiteral("cfgLeft"));
            left->setFocus();
            // Selecting first makes the typed "12.5" replace the old value instead of being added
            // to it.
            left->selectAll();
            QTest::keyClicks(left, QStringLiteral("12.5"));
            auto *font = t.window->findChild<QComboBox *>(QStringLiteral("cfgFont"));
            font->setCurrentIndex(1);
            // setCurrentIndex alone does not emit activated, which Qt keeps for a choice made by
            // the user, so the test emits it itself.
            Q_EMIT font->activated(1);
            QCOMPARE(t.console()->message(), QStringLiteral("Letra das legendas: Source Sans 3, normal"));
            // Kept at once, never saved to a file.
            const Json stored = *t.profiles().profileByName(QStringLiteral("Configuração"));
            // The typed text is stored as a number, 12.5, and without Enter being pressed in the
            // field.
            QCOMPARE(stored["area"]["l"].get<double>(), 12.5);
            QCOMPARE(QString::fromStdString(stored["font"].get<std::string>()), QStringLiteral("source"));
        }
        Tool again(data.path());
        QTRY_VERIFY(again.console());
        QVERIFY(QTest::qWaitForWindowActive(again.window.get()));
        QCOMPARE(again.profiles().projectionState().area.l, 12.5);
        QCOMPARE(again.profiles().letter().key, QStringLiteral("source"));
        QCOMPARE(again.window->findChild<QLineEdit *>(QStringLiteral("cfgLeft"))->text(), QStringLiteral("12.5"));
    }

    // Takes a configuration the whole way round: set in the tool, saved to a file, read back,
    // imported in the editor. State, letter and painted picture must come out equal to those noted
    // before saving.
    void savedFileImportsIntoTheSamePicture()
    {
        QTemporaryDir data, out;
        presentation::ProjectionState configured;
        presentation::SurtitleLetter letter;
        const QString path = out.filePath(QStringLiteral("Configuração Sala.json"));
        {
            Tool t(data.path());
            QTRY_VERIFY(t.console());
        QVERIFY(QTest::qWaitForWindowActive(t.window.get()));
            Json profile = presentation::defaultProfile();
            // Values inside the panel's limits, so that no repair on import disturbs the
            // comparison: t is 60 where the limit is 90, and the weight below is 600, the value a
            // too heavy one is brought down to.
            profile["area"] = Json{{"l", 4.5}, {"r", 2}, {"t", 60}, {"b", 3}, {"v", "flex-end"}, {"s", 1.2}};
            profile["look"] = Json{{"bg", "#101820"}, {"fg", "#ffd700"}, {"shadow", 2}};
            profile["font"] = "source";
            profile["weight"] = 600;
            t.profiles().storeProfile(QStringLiteral("Configuração"), profile);
            // Storing and loading are two steps; what is compared later is read from the loaded
            // state, not from this JSON.
            t.profiles().loadProfile(QStringLiteral("Configuração"));
            // The language stacked below the first: in a colour, chosen in the panel with keys.
            auto *second = t.window->findChild<QComboBox *>(QStringLiteral("cfgSecond"));
            auto *secondColour = t.window->findChild<QLineEdit *>(QStringLiteral("cfgSecondColour"));
            QVERIFY(second && secondColour);
            QVERIFY(!secondColour->isEnabled());
            second->setFocus();
            // One step down in the list makes the second language upright and unlocks its colour
            // field, which was disabled until then.
            QTest::keyClick(second, Qt::Key_Down);
            QVERIFY(!t.profiles().projectionState().second.italic);
            QVERIFY(secondColour->isEnabled());
            secondColour->setFocus();
            secondColour->selectAll();
            QTest::keyClicks(secondColour, QStringLiteral("#40c0ff"));
            QCOMPARE(t.profiles().projectionState().second.colour, QColor(0x40, 0xc0, 0xff));
            configured = t.profiles().projectionState();
            // The grid and the contours are the tool's, not the profile's.
            configured.test = configured.debug = false;
            letter = t.profiles().letter();

            t.button(QStringLiteral("Gravar configuração…"))->click();
            QTRY_VERIFY(t.showing(QStringLiteral("Estes dados vão com a configuração, para a Ombrel saber de onde vem.")));
            QPlainTextEdit *notes = nullptr;
            // The notes field is found by being visible; were several visible, the last one found
            // would be taken.
            for (QPlainTextEdit *e : t.window->findChildren<QPlainTextEdit *>())
                if (e->isVisible())
                    notes = e;
            QVERIFY(notes);
            notes->setPlainText(QStringLiteral("ledwall P2.6"));
            AnsweringDialogs dialogs(path);
            // Must be in place before "Gravar…" is clicked, since that click asks for the path.
            t.layer->duvarivozeza()->fs().useDialogs(&dialogs);
            t.button(QStringLiteral("Gravar…"))->click();
            QTRY_VERIFY(QFile::exists(path));
            // Only the file name is compared, as the proposal may carry a folder. The venue was
            // left empty, and the proposed name is then "Sala".
            QCOMPARE(QFileInfo(dialogs.proposed).fileName(), QStringLiteral("Configuração Sala.json"));
            QTRY_COMPARE(t.console()->message(),
                         QStringLiteral("Configuração gravada: Configuração Sala.json. Envie este ficheiro à Ombrel."));
            // Compared as text, so the order of the keys counts, and fields left blank must be
            // kept as empty strings.
            QCOMPARE(QString::fromStdString(t.layer->services().settings.record()["cfgInfo"].dump()),
                     QStringLiteral(R"({"sala":"","tecnico":"","notas":"ledwall P2.6"})"));
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.endsWith("}\n"));
        const auto read = presentation::readProfileFile(bytes);
        QVERIFY(read.ok());
        QCOMPARE(read->name, QStringLiteral("Sala"));
        QCOMPARE(QString::fromStdString((*read->origin)["app"].get<std::string>()), QStringLiteral("Ombrel Duvarivozeza"));
        // The width depends on the machine running the test, so it is only required to be above
        // zero.
        QVERIFY((*read->origin)["ecra"]["largura"].get<int>() > 0);

        EditorWindow editor;
        editor.window->show();
        editor.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(editor.window.get()));
        AnsweringDialogs dialogs(path);
        editor.layer->editor()->fs().useDialogs(&dialogs);
        editor.layer->editor()->findChild<ProfileConfig *>()->commands().importProfile();
        // The prompt proposes the venue's name: "Sala".
        QPushButton *ok = nullptr;
        // The prompt may open after importProfile() returns, so the search for its OK button is
        // repeated until it succeeds.
        QTRY_VERIFY((ok = [&]() -> QPushButton * {
            for (QPushButton *b : editor.window->findChildren<QPushButton *>())
                if (b->text() == QStringLiteral("OK") && b->isVisible())
                    return b;
            return nullptr;
        }()));
        ok->click();
        presentation::Profiles &profiles = editor.layer->profiles();
        QTRY_COMPARE(profiles.activeName(), QStringLiteral("Sala"));
        presentation::ProjectionState imported = profiles.projectionState();
        QCOMPARE(imported, configured);
        QCOMPARE(profiles.letter(), letter);
        // Equal fields could still hide a difference in painting, so the pixels are compared as
        // well.
        QVERIFY(picture(imported, profiles.letter()) == picture(configured, letter));
    }

    // The file name, "Perfil X.json", and the name inside, "Teatro X", differ on purpose: the
    // console's message must use the first and the stored venue the second.
    void openAndReset()
    {
        QTemporaryDir data, out;
        const QString path = out.filePath(QStringLiteral("Perfil X.json"));
        Json profile = presentation::defaultProfile();
        profile["area"]["r"] = 9;
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(presentation::profileFileText(presentation::profileFileRecord(QStringLiteral("Teatro X"), profile)));
        // Closing flushes the bytes to disk before the tool reads the file.
        f.close();
        Tool t(data.path());
        QTRY_VERIFY(t.console());
        QVERIFY(QTest::qWaitForWindowActive(t.window.get()));
        AnsweringDialogs dialogs(path);
        t.layer->duvarivozeza()->fs().useDialogs(&dialogs);
        t.button(QStringLiteral("Abrir configuração…"))->click();
        QTRY_COMPARE(t.profiles().projectionState().area.r, 9.0);
        QCOMPARE(t.console()->message(), QStringLiteral("Configuração aberta: Perfil X.json"));
        QCOMPARE(QString::fromStdString(t.layer->services().settings.record()["cfgInfo"]["sala"].get<std::string>()),
                 QStringLiteral("Teatro X"));
        // The panel shows one decimal: 9 in the file reads "9.0" in the field.
        QCOMPARE(t.window->findChild<QLineEdit *>(QStringLiteral("cfgRight"))->text(), QStringLiteral("9.0"));

        t.button(QStringLiteral("Repor a Predefinição"))->click();
        // The reset asks first; its confirming button carries just "Repor", and nothing has to
        // change until that is pressed.
        QTRY_VERIFY(t.button(QStringLiteral("Repor")));
        t.button(QStringLiteral("Repor"))->click();
        // Back from the 9 of the opened file to the default right margin, 0.
        QTRY_COMPARE(t.profiles().projectionState().area.r, 0.0);
        QCOMPARE(t.console()->message(), QStringLiteral("Configuração reposta: a Predefinição"));
    }

    // A venue's file with values the panel cannot set opens repaired, and
    // says what was repaired, in the tool and in the editor that imports it.
    void impossibleValuesAreRepairedAndTold()
    {
        QTemporaryDir data, out;
        const QString path = out.filePath(QStringLiteral("Configuração Sala.json"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(R"({"tipo": "Ombrel Vadoduzi: perfil da projeção", "nome": "Sala",
                    "perfil": {"v": 2, "area": {"t": 180, "r": -3}, "weight": 5000}})");
        f.close();
        // The order is part of what is checked, since the list is joined into whole messages: the
        // right margin comes before the top one although the file gives t first.
        const QStringList repairs{QStringLiteral("Margem direita: -3 % → 0 %"),
                                  QStringLiteral("Margem de cima: 180 % → 90 %"),
                                  QStringLiteral("Peso: 5000 → 600 (Seminegrito)")};
        // Gives the text of the newest log entry, or an empty string when there is none, so it has
        // to be read before anything else is logged.
        const auto logged = [](UiLayer &layer) {
            const auto &entries = layer.services().log.entries();
            return entries.empty() ? QString() : entries.back().m;
        };
        {
            Tool t(data.path());
            QTRY_VERIFY(t.console());
            QVERIFY(QTest::qWaitForWindowActive(t.window.get()));
            AnsweringDialogs dialogs(path);
            t.layer->duvarivozeza()->fs().useDialogs(&dialogs);
            t.button(QStringLiteral("Abrir configuração…"))->click();
            // 180 is cut to the upper limit, 90; below, -3 rises to 0 and the weight 5000 falls to
            // 600.
            QTRY_COMPARE(t.profiles().projectionState().area.t, 90.0);
            QCOMPARE(t.profiles().projectionState().area.r, 0.0);
            QCOMPARE(t.profiles().letter().weight, 600);
            QCOMPARE(t.window->findChild<QLineEdit *>(QStringLiteral("cfgTop"))->text(), QStringLiteral("90.0"));
            QCOMPARE(t.console()->message(), QStringLiteral("Configuração aberta: Configuração Sala.json · "
                                                            "valores corrigidos: ")
                                                 + repairs.join(QStringLiteral("; ")));
            QCOMPARE(logged(*t.layer), QStringLiteral("Configuração aberta de Configuração Sala.json com valores "
                                                      "corrigidos: ")
                                           + repairs.join(QStringLiteral("; ")));
        }

        EditorWindow editor;
        editor.window->show();
        editor.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(editor.window.get()));
        AnsweringDialogs dialogs(path);
        editor.layer->editor()->fs().useDialogs(&dialogs);
        editor.layer->editor()->findChild<ProfileConfig *>()->commands().importProfile();
        // The editor tells the repairs before the import is accepted, one to a line inside the
        // prompt; the console and the log join the same list with "; ".
        const QString question = QStringLiteral("Nome do perfil importado (por exemplo, a sala):\n\n"
                                                "Valores corrigidos (estavam fora dos limites do painel):\n")
                                 + repairs.join(QLatin1Char('\n'));
        QTRY_VERIFY([&] {
            for (QLabel *l : editor.window->findChildren<QLabel *>())
                if (l->isVisible() && l->text() == question)
                    return true;
            return false;
        }());
        QPushButton *ok = nullptr;
        // No waiting here, unlike the other import test: the prompt's text has already been seen,
        // so its button is there too.
        for (QPushButton *b : editor.window->findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("OK") && b->isVisible())
                ok = b;
        QVERIFY(ok);
        ok->click();
        presentation::Profiles &profiles = editor.layer->profiles();
        QTRY_COMPARE(profiles.activeName(), QStringLiteral("Sala"));
        QCOMPARE(profiles.projectionState().area.t, 90.0);
        QCOMPARE(logged(*editor.layer), QStringLiteral("Perfil \"Sala\" importado de Configuração Sala.json com "
                                                       "valores corrigidos: ")
                                            + repairs.join(QStringLiteral("; ")));
    }

    // Two ways to be refused, each with its own alert: bytes that do not parse as JSON, and valid
    // JSON whose "tipo" is another kind, even though it has a "perfil".
    void openRefusesWhatIsNotAConfiguration_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("alert");
        QTest::newRow("not JSON") << QByteArray("\x89PNG") << "Este ficheiro não é uma configuração da projeção.";
        QTest::newRow("another kind") << QByteArray(R"({"tipo":"marcas","perfil":{}})")
                                      << "Este ficheiro não é uma configuração da projeção do Ombrel.";
    }
    void openRefusesWhatIsNotAConfiguration()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, alert);
        QTemporaryDir data, out;
        const QString path = out.filePath(QStringLiteral("x.json"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        Tool t(data.path());
        QTRY_VERIFY(t.console());
        QVERIFY(QTest::qWaitForWindowActive(t.window.get()));
        // The stored profile is noted as text before the attempt; a refused file must leave it
        // exactly the same.
        const std::string before = t.profiles().profileByName(QStringLiteral("Configuração"))->dump();
        AnsweringDialogs dialogs(path);
        t.layer->duvarivozeza()->fs().useDialogs(&dialogs);
        t.button(QStringLiteral("Abrir configuração…"))->click();
        // The alert shows that the refusal has happened; comparing the profile sooner could pass
        // before the file was even read.
        QTRY_VERIFY(t.showing(alert));
        QCOMPARE(t.profiles().profileByName(QStringLiteral("Configuração"))->dump(), before);
    }
};

QTEST_MAIN(DuvarivozezaTest)
#include "tst_duvarivozeza.moc"
