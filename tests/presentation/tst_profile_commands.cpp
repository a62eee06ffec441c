// The commands on projection profiles driven with answers given in advance:
// names refused in any letter case, import with its questions and checks,
// export with its file name and failure, the unsaved-changes question.
#include "presentation/Profile.h"
#include "presentation/ProfileCommands.h"
#include "presentation/ProfileFile.h"
#include "presentation/Profiles.h"

#include "JsonText.h"

#include <QTest>
#include <deque>
#include <nlohmann/json.hpp>

using ombrel::Json;
using namespace ombrel;
using namespace ombrel::presentation;

Q_DECLARE_METATYPE(ombrel::Json)

namespace {

struct Asked {
    QString question, proposal;
};

// The application around the commands: a settings record and dialogs that
// answer from queues (a prompt with no answer left is cancelled).
struct Fake {
    // Profiles works on this record through a reference, so a case can change the settings
    // directly and read the outcome here.
    Json settings = Json::object();
    // Answers are taken from the front, in order. An entry of std::nullopt cancels that one
    // prompt, which lets a case cancel a later question after answering an earlier one.
    std::deque<std::optional<QString>> typed;
    // Indexes of the buttons chosen; -1, also given when the queue is empty, stands for closing
    // the question without a choice.
    std::deque<int> chosen;
    std::deque<bool> confirmed;
    QList<Asked> prompts;
    QStringList choices, confirms, alerts, statuses, logged, warned, saveProposals;
    std::optional<PickedJson> picked;
    // Only the name counts: the write callback keeps the bytes in memory and puts nothing on disk.
    // Reset it to cancel the save dialog.
    std::optional<QString> savePath = QStringLiteral("/tmp/out.json");
    QString writeError;
    QByteArray writtenBytes;
    int dones = 0;

    // The lambdas hold the address of this Fake, so it must stay where it is and outlive the
    // Profiles built on it. Questions asked through here are noted without their buttons, those
    // from asks() with them, so choices shows which way a question came.
    ProfileHost host()
    {
        return ProfileHost{[this]() -> Json & { return settings; }, [] {},
                           [this](const QString &m) { statuses.append(m); },
                           [this](const QString &m, const QStringList &, std::function<void(int)> done) {
                               choices.append(m);
                               // The answer leaves the queue before done() runs, because done()
                               // may ask again at once and must then find the next answer, not the
                               // same one.
                               const int c = chosen.empty() ? -1 : chosen.front();
                               if (!chosen.empty())
                                   chosen.pop_front();
                               done(c);
                           }};
    }
    // The answers are given inside the call itself, so a command and its follow-up questions are
    // over when its method returns, and a case can check the outcome on the next line.
    ProfileAsks asks()
    {
        ProfileAsks a;
        a.prompt = [this](const QString &q, const QString &p, std::function<void(std::optional<QString>)> answer) {
            prompts.append({q, p});
            std::optional<QString> t;
            if (!typed.empty()) {
                t = typed.front();
                typed.pop_front();
            }
            answer(t);
        };
        a.choose = [this](const QString &m, const QStringList &buttons, std::function<void(int)> answer) {
            choices.append(m + QStringLiteral(" | ") + buttons.join(QStringLiteral(" | ")));
            const int c = chosen.empty() ? -1 : chosen.front();
            if (!chosen.empty())
                chosen.pop_front();
            answer(c);
        };
        a.confirm = [this](const QString &m, const QString &ok, std::function<void(bool)> answer) {
            confirms.append(m + QStringLiteral(" | ") + ok);
            const bool c = !confirmed.empty() && confirmed.front();
            if (!confirmed.empty())
                confirmed.pop_front();
            answer(c);
        };
        a.alert = [this](const QString &m) { alerts.append(m); };
        a.status = [this](const QString &m) { statuses.append(m); };
        a.pickJson = [this]() -> Result<std::optional<PickedJson>> { return picked; };
        a.pickSave = [this](const QString &proposal) {
            saveProposals.append(proposal);
            return savePath;
        };
        a.write = [this](const QString &, const QByteArray &bytes) -> Status {
            if (!writeError.isEmpty())
                return fail(writeError);
            writtenBytes = bytes;
            return Done{};
        };
        a.logFailure = [this](const QString &c, const QString &e) { logged.append(c + QStringLiteral(": ") + e); };
        a.logWarning = [this](const QString &m) { warned.append(m); };
        a.done = [this] { ++dones; };
        return a;
    }
};

// Members are destroyed in reverse order: commands goes before the profiles it was given, and both
// before the fake they call back. Moving a Setup would leave the lambdas pointing at the old fake.
struct Setup {
    Fake fake;
    std::unique_ptr<Profiles> profiles;
    std::unique_ptr<ProfileCommands> commands;

    // The settings are filled before start() is called on them. Each stored name gets the default
    // profile; the active name may also be the built-in one, which isn't among the stored.
    Setup(const QStringList &stored, const QString &active)
    {
        fake.settings["profiles"] = Json::object();
        for (const QString &n : stored)
            fake.settings["profiles"][n.toStdString()] = defaultProfile();
        fake.settings["profile"] = active.toStdString();
        profiles = std::make_unique<Profiles>(fake.host());
        profiles->start();
        commands = std::make_unique<ProfileCommands>(*profiles, fake.asks());
    }
};

// A null name or a null origin leaves its key out of the file, so the import has to do without it;
// an empty name that isn't null would still be written.
QByteArray fileText(const QString &name, const Json &profile, const Json &origin = Json())
{
    Json f = Json::object();
    f["tipo"] = profileFileType.toStdString();
    if (!name.isNull())
        f["nome"] = name.toStdString();
    f["perfil"] = profile;
    if (!origin.is_null())
        f["origem"] = origin;
    return profileFileText(f);
}

Json narrow()
{
    Json p = defaultProfile();
    p["area"]["l"] = 20;
    p["area"]["r"] = 20;
    return p;
}

} // namespace

class ProfileCommandsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Names are compared without regard to case, even with the profile's own: CCB to ccb is
    // refused. Exactly the same name, once trimmed, passes without a message, so that check has to
    // come before the one for names in use. Inner runs of spaces shrink to one: "  Sala   Nova "
    // becomes "Sala Nova".
    void rename_data()
    {
        QTest::addColumn<std::optional<QString>>("typed");
        QTest::addColumn<QString>("active");
        QTest::addColumn<QStringList>("statuses");
        QTest::newRow("«CCB» to «ccb» refused as in use") << std::optional<QString>("ccb") << "CCB"
                                                          << QStringList{"Já há um perfil \"ccb\""};
        QTest::newRow("another stored name in other case") << std::optional<QString>("OUTRO") << "CCB"
                                                           << QStringList{"Já há um perfil \"OUTRO\""};
        QTest::newRow("the built-in name") << std::optional<QString>("predefinição") << "CCB"
                                           << QStringList{"Já há um perfil \"predefinição\""};
        QTest::newRow("unchanged changes nothing") << std::optional<QString>(" CCB ") << "CCB" << QStringList{};
        QTest::newRow("cancelled") << std::optional<QString>() << "CCB" << QStringList{};
        QTest::newRow("blank") << std::optional<QString>("   ") << "CCB" << QStringList{};
        QTest::newRow("new name collapsed") << std::optional<QString>("  Sala   Nova ") << "Sala Nova"
                                            << QStringList{"Perfil \"CCB\" passa a chamar-se \"Sala Nova\""};
    }
    void rename()
    {
        QFETCH(std::optional<QString>, typed);
        QFETCH(QString, active);
        QFETCH(QStringList, statuses);
        Setup s({"CCB", "Outro"}, "CCB");
        s.fake.settings["projArea"]["l"] = 7; // working changes travel with the name
        s.fake.statuses.clear();
        s.fake.typed = {typed};
        s.commands->rename();
        QCOMPARE(s.fake.prompts.first().question, QStringLiteral("Novo nome do perfil:"));
        QCOMPARE(s.fake.prompts.first().proposal, QStringLiteral("CCB"));
        QCOMPARE(s.profiles->activeName(), active);
        QCOMPARE(s.fake.statuses, statuses);
        QCOMPARE(s.profiles->storedNames().size(), 2);
        QCOMPARE(s.profiles->storedNames().first(), active); // keeps its place in the list
        QCOMPARE(s.fake.settings["projArea"]["l"].get<double>(), 7.0);
        // done() is called once in every row, refusals and cancelled prompts included.
        QCOMPARE(s.fake.dones, 1);
    }

    // The questions are checked as well as the names: with empty queues a prompt would be
    // cancelled and the profile kept anyway, so the names alone wouldn't show that something was
    // asked.
    void builtInCannotBeRenamedOrDeleted()
    {
        Setup s({"CCB"}, "Predefinição");
        s.commands->rename();
        s.commands->remove();
        QVERIFY(s.fake.prompts.isEmpty());
        QVERIFY(s.fake.confirms.isEmpty());
        QCOMPARE(s.profiles->storedNames(), QStringList{"CCB"});
    }

    // A refused name leaves CCB active; an accepted one becomes active at once and holds the
    // default values, completed.
    void create_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("active");
        QTest::newRow("«predefinição» refused") << "predefinição" << "CCB";
        QTest::newRow("new name") << "Sala 2" << "Sala 2";
    }
    void create()
    {
        QFETCH(QString, typed);
        QFETCH(QString, active);
        Setup s({"CCB"}, "CCB");
        s.fake.typed = {typed};
        s.commands->create();
        QCOMPARE(s.profiles->activeName(), active);
        if (active != QLatin1String("CCB"))
            QCOMPARE_JSON(*s.profiles->profileByName(active), completeProfile(defaultProfile()));
    }

    // Estreita is put straight into the settings after start() and then loaded; the copy must
    // carry its margins of 20. The name proposed is the active one with "(cópia)" after it.
    void duplicateCopiesTheActive()
    {
        Setup s({}, "Predefinição");
        s.fake.settings["profiles"]["Estreita"] = narrow();
        s.profiles->loadProfile("Estreita");
        s.fake.statuses.clear();
        s.fake.typed = {QStringLiteral("Estreita (cópia)")};
        s.commands->duplicate();
        QCOMPARE(s.fake.prompts.first().proposal, QStringLiteral("Estreita (cópia)"));
        QCOMPARE(s.profiles->activeName(), QStringLiteral("Estreita (cópia)"));
        QCOMPARE_JSON((*s.profiles->profileByName("Estreita (cópia)"))["area"], narrow()["area"]);
        QCOMPARE(s.fake.statuses.last(), QStringLiteral("Perfil novo: Estreita (cópia) (cópia de Estreita)"));
    }

    // After a confirmed deletion the built-in profile takes over, since the active name may not
    // point to a profile that is gone.
    void removeAsksFirst_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("cancelled") << false;
        QTest::newRow("confirmed") << true;
    }
    void removeAsksFirst()
    {
        QFETCH(bool, yes);
        Setup s({"CCB"}, "CCB");
        s.fake.confirmed = {yes};
        s.commands->remove();
        QCOMPARE(s.fake.confirms, QStringList{"Apagar o perfil \"CCB\"? Não se pode desfazer. | Apagar"});
        QCOMPARE(s.profiles->isStored("CCB"), !yes);
        QCOMPARE(s.profiles->activeName(), yes ? QStringLiteral("Predefinição") : QStringLiteral("CCB"));
    }

    // Answer 1 saves and 0 drops the changes, and both then switch; -1 stays. The stored left
    // margin tells them apart: 9 after saving, 0 otherwise, because working changes live in
    // projArea and reach the stored profile only when saved.
    void unsavedChangesQuestion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("active");
        QTest::addColumn<double>("storedLeft");
        QTest::newRow("cancel keeps the profile and its changes") << -1 << "CCB" << 0.0;
        QTest::newRow("save, then switch") << 1 << "Outro" << 9.0;
        QTest::newRow("drop, then switch") << 0 << "Outro" << 0.0;
    }
    void unsavedChangesQuestion()
    {
        QFETCH(int, answer);
        QFETCH(QString, active);
        QFETCH(double, storedLeft);
        Setup s({"CCB", "Outro"}, "CCB");
        s.fake.settings["projArea"]["l"] = 9;
        s.fake.chosen = {answer};
        s.commands->choose("Outro");
        // No buttons follow the question, so it came through the host given to Profiles, not
        // through the asks given to the commands.
        QCOMPARE(s.fake.choices, QStringList{"O perfil \"CCB\" tem alterações por guardar. Guardar?"});
        QCOMPARE(s.profiles->activeName(), active);
        QCOMPARE((*s.profiles->profileByName("CCB"))["area"]["l"].get<double>(), storedLeft);
    }

    // The prompt draws on origem for the person, the day, the screen with its width and height,
    // and the notes. The timestamp turns into day/month/year; being at noon UTC, it keeps its day
    // in zones less than twelve hours away. Cancelling the name leaves nothing stored.
    void importConfigurationShowsWhereItComesFrom()
    {
        Setup s({}, "Predefinição");
        const Json origin = js("{'app':'Ombrel Duvarivozeza','versao':'1.2.0','data':'2026-03-04T12:00:00.000Z',"
                               "'sala':'CCB','tecnico':'Rui','notas':'balcão',"
                               "'ecra':{'nome':'LED','largura':3840,'altura':768,'escala':1,'segundoEcra':true}}");
        s.fake.picked = PickedJson{"Configuração CCB.json", fileText(QString(), narrow(), origin)};
        s.fake.typed = {std::nullopt};
        s.commands->importProfile();
        QCOMPARE(s.fake.prompts.size(), 1);
        QCOMPARE(s.fake.prompts[0].question,
                 QStringLiteral("Nome do perfil importado (por exemplo, a sala):\n\n"
                                "Configurado no Ombrel Duvarivozeza por Rui a 04/03/2026.\n"
                                "Ecrã: LED (3840×768).\nNotas: balcão"));
        QCOMPARE(s.fake.prompts[0].proposal, QStringLiteral("CCB"));
        QVERIFY(s.profiles->storedNames().isEmpty()); // cancelled: nothing stored
    }

    // Values out of range are pulled to the limit and the import goes on without an alert: right
    // margin -1 becomes 0, top 180 becomes 90, letter size 100 becomes 2.5, told as 10000 % and
    // 250 %. An unknown font gives way to atkinson. The prompt lists the repairs one to a line,
    // the log joins them with semicolons.
    void importRepairsImpossibleValuesAndSaysWhich()
    {
        Setup s({}, "Predefinição");
        const Json origin = js("{'app':'Ombrel Duvarivozeza','sala':'CCB','tecnico':'Rui'}");
        s.fake.picked = PickedJson{"Configuração CCB.json",
                                   fileText("CCB", js("{'v':2,'area':{'r':-1,'t':180,'s':100},'font':'x'}"), origin)};
        s.fake.typed = {QStringLiteral("CCB")};
        s.commands->importProfile();
        QVERIFY(s.fake.alerts.isEmpty());
        QCOMPARE(s.fake.prompts.size(), 1);
        QCOMPARE(s.fake.prompts[0].question,
                 QStringLiteral("Nome do perfil importado (por exemplo, a sala):\n\n"
                                "Configurado no Ombrel Duvarivozeza por Rui.\n\n"
                                "Valores corrigidos (estavam fora dos limites do painel):\n"
                                "Margem direita: -1 % → 0 %\nMargem de cima: 180 % → 90 %\n"
                                "Tamanho da letra: 10000 % → 250 %\nLetra: «x» → Atkinson Hyperlegible Next"));
        QCOMPARE(s.profiles->activeName(), QStringLiteral("CCB"));
        const Area area = s.profiles->projectionState().area;
        QCOMPARE(area.r, 0.0);
        QCOMPARE(area.t, 90.0);
        QCOMPARE(area.s, 2.5);
        QCOMPARE(s.profiles->letter().key, QStringLiteral("atkinson"));
        QCOMPARE(s.fake.statuses.last(), QStringLiteral("Perfil importado: CCB (com valores corrigidos)"));
        QCOMPARE(s.fake.warned,
                 QStringList{"Perfil \"CCB\" importado de Configuração CCB.json com valores corrigidos: "
                             "Margem direita: -1 % → 0 %; Margem de cima: 180 % → 90 %; "
                             "Tamanho da letra: 10000 % → 250 %; Letra: «x» → Atkinson Hyperlegible Next"});
    }

    // The repair is told in the prompt, before the user decides, but logged only when the import
    // goes through.
    void importCancelledLogsNoRepair()
    {
        Setup s({}, "Predefinição");
        s.fake.picked = PickedJson{"x.json", fileText("X", js("{'v':2,'area':{'l':-5}}"))};
        s.fake.typed = {std::nullopt};
        s.commands->importProfile();
        QVERIFY(s.fake.prompts[0].question.endsWith(QStringLiteral("Margem esquerda: -5 % → 0 %")));
        QVERIFY(s.fake.warned.isEmpty());
        QVERIFY(s.profiles->storedNames().isEmpty());
    }

    // The built-in profile can't be replaced, so no choice is offered: a second prompt follows,
    // with a shorter question and "(importado)" added to the name proposed. That is why two
    // answers are queued.
    void importBuiltInNameAsksAnother()
    {
        Setup s({}, "Predefinição");
        s.fake.picked = PickedJson{"p.json", fileText("predefinição", narrow())};
        s.fake.typed = {QStringLiteral("predefinição"), QStringLiteral("predefinição (importado)")};
        s.commands->importProfile();
        QCOMPARE(s.fake.prompts.size(), 2);
        QCOMPARE(s.fake.prompts[0].proposal, QStringLiteral("predefinição"));
        QCOMPARE(s.fake.prompts[1].question, QStringLiteral("Nome do perfil importado:"));
        QCOMPARE(s.fake.prompts[1].proposal, QStringLiteral("predefinição (importado)"));
        QVERIFY(s.fake.choices.isEmpty());
        QCOMPARE(s.profiles->activeName(), QStringLiteral("predefinição (importado)"));
        QCOMPARE(s.fake.statuses.last(), QStringLiteral("Perfil importado: predefinição (importado)"));
    }

    // Answer 0 asks for another name, 1 replaces, -1 gives up. CCB meets the stored ccb in spite
    // of the case, and replacing keeps the spelling ccb, so no second entry that differs only by
    // case arises.
    void importOverAStoredName_data()
    {
        QTest::addColumn<QList<int>>("chosen");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("active");
        QTest::newRow("«Substituir» keeps the stored spelling") << QList<int>{1} << QStringList{"ccb"} << "ccb";
        QTest::newRow("another name") << QList<int>{0} << QStringList{"ccb", "CCB (importado)"} << "CCB (importado)";
        QTest::newRow("cancelled") << QList<int>{-1} << QStringList{"ccb"} << "Predefinição";
    }
    void importOverAStoredName()
    {
        QFETCH(QList<int>, chosen);
        QFETCH(QStringList, stored);
        QFETCH(QString, active);
        Setup s({"ccb"}, "Predefinição");
        s.fake.picked = PickedJson{"x.json", fileText("CCB", narrow())};
        s.fake.typed = {QStringLiteral("CCB"), QStringLiteral("CCB (importado)")};
        s.fake.chosen = {chosen.begin(), chosen.end()};
        s.commands->importProfile();
        QCOMPARE(s.fake.choices.first(),
                 QStringLiteral("Já há um perfil \"ccb\". | Importar com outro nome | Substituir \"ccb\""));
        QCOMPARE(s.profiles->storedNames(), stored);
        QCOMPARE(s.profiles->activeName(), active);
        // After a cancel ccb must still hold the default area, which shows that nothing was
        // overwritten before the question was answered.
        if (active != QStringLiteral("Predefinição"))
            QCOMPARE_JSON((*s.profiles->profileByName(active))["area"], narrow()["area"]);
        else
            QCOMPARE_JSON((*s.profiles->profileByName("ccb"))["area"], defaultProfile()["area"]);
    }

    // The grid of a version 1 file isn't kept: 0.1 comes in as 0.5, both in the stored profile and
    // in the projection state. The file holds no name, so the proposal is its file name without
    // the extension.
    void importVersionOneLosesGrid()
    {
        Setup s({}, "Predefinição");
        s.fake.picked = PickedJson{"Velho.json", fileText(QString(), js("{'v':1,'grid':0.1,'font':'source'}"))};
        s.fake.typed = {QStringLiteral("Velho")};
        s.commands->importProfile();
        QCOMPARE(s.fake.prompts[0].proposal, QStringLiteral("Velho"));
        QCOMPARE_JSON((*s.profiles->profileByName("Velho"))["grid"], Json(0.5));
        QCOMPARE(s.profiles->projectionState().grid, 0.5);
    }

    // Three different refusals: no JSON at all, JSON of another shape, and a profile version
    // higher than the program knows. The last has its own message because updating the program is
    // the way out.
    void badFilesChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("alert");
        QTest::newRow("not JSON") << QByteArray("<html>") << "Este ficheiro não é um perfil da projeção.";
        QTest::newRow("wrong shape") << QByteArray(R"({"perfil":{}})")
                                     << "Este ficheiro não é um perfil da projeção do Ombrel Vadoduzi.";
        QTest::newRow("future version") << fileText("X", js("{'v':7}"))
            << "Este perfil foi gravado por uma versão mais recente do Ombrel Vadoduzi: atualize o programa para o importar.";
    }
    void badFilesChangeNothing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, alert);
        Setup s({"CCB"}, "CCB");
        const std::string before = s.fake.settings.dump();
        s.fake.picked = PickedJson{"CCB.json", bytes};
        // These answers would replace the stored CCB if the file were let through, so unchanged
        // settings prove that it was stopped in time.
        s.fake.typed = {QStringLiteral("CCB")};
        s.fake.chosen = {1};
        s.commands->importProfile();
        QCOMPARE(s.fake.alerts, QStringList{alert});
        QVERIFY(s.fake.prompts.isEmpty());
        QCOMPARE(QString::fromStdString(s.fake.settings.dump()), QString::fromStdString(before));
    }

    // A slash can't stand in a file name and becomes a hyphen there, but the name inside the file
    // keeps it, so reading it back gives "Sala 1/2". The status shows only the last part of the
    // path.
    void exportProposesASafeName()
    {
        Setup s({"Sala 1/2"}, "Sala 1/2");
        s.commands->exportProfile();
        QCOMPARE(s.fake.saveProposals, QStringList{"Perfil Sala 1-2.json"});
        QCOMPARE(s.fake.statuses.last(), QStringLiteral("Perfil \"Sala 1/2\" exportado: out.json"));
        const auto back = readProfileFile(s.fake.writtenBytes);
        QVERIFY(back.ok());
        QCOMPARE(back->name, QStringLiteral("Sala 1/2"));
    }

    void exportOfTheBuiltIn()
    {
        Setup s({}, "Predefinição");
        s.commands->exportProfile();
        QCOMPARE(s.fake.saveProposals, QStringList{"Perfil Predefinição.json"});
        QCOMPARE_JSON(*readProfileFile(s.fake.writtenBytes)->profile, completeProfile(defaultProfile()));
    }

    // The context and the error reach logFailure() apart and the fake joins them, so the log entry
    // reads like the alert.
    void exportFailureIsToldAndLogged()
    {
        Setup s({"CCB"}, "CCB");
        s.fake.writeError = QStringLiteral("disco cheio");
        s.commands->exportProfile();
        QCOMPARE(s.fake.alerts, QStringList{"Não foi possível exportar o perfil: disco cheio"});
        QCOMPARE(s.fake.logged, QStringList{"Não foi possível exportar o perfil: disco cheio"});
    }

    // Cancelling is no failure: there is no alert, yet done() is still called.
    void exportCancelledWritesNothing()
    {
        Setup s({"CCB"}, "CCB");
        s.fake.savePath.reset();
        s.commands->exportProfile();
        QVERIFY(s.fake.writtenBytes.isEmpty());
        QVERIFY(s.fake.alerts.isEmpty());
        QCOMPARE(s.fake.dones, 1);
    }

    // The menu needs something to choose from, so at least two profiles counting the built-in, and
    // stays shut during a presentation. Test mode lifts only the second condition, as the last row
    // shows.
    void menuEnabled_data()
    {
        QTest::addColumn<int>("profiles");
        QTest::addColumn<bool>("presenting");
        QTest::addColumn<bool>("testMode");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("only the built-in") << 1 << false << false << false;
        QTest::newRow("two, editing") << 2 << false << false << true;
        QTest::newRow("two, presenting") << 2 << true << false << false;
        QTest::newRow("two, presenting in test mode") << 2 << true << true << true;
        QTest::newRow("only the built-in in test mode") << 1 << true << true << false;
    }
    void menuEnabled()
    {
        QFETCH(int, profiles);
        QFETCH(bool, presenting);
        QFETCH(bool, testMode);
        QFETCH(bool, enabled);
        QCOMPARE(profileMenuEnabled(profiles, presenting, testMode), enabled);
    }

    // The built-in comes first whatever its letter. The others are ordered without regard to case
    // or accents: Óbidos stands before ópera because b precedes p. A plain comparison by character
    // code would put b, Óbidos and ópera after Zé.
    void listOrder()
    {
        QCOMPARE(profileListNames({"Zé", "ópera", "Arena", "Óbidos", "b"}),
                 (QStringList{"Predefinição", "Arena", "b", "Óbidos", "ópera", "Zé"}));
    }
};

QTEST_GUILESS_MAIN(ProfileCommandsTest)
#include "tst_profile_commands.moc"
