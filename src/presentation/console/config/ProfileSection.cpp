/*
 * Shows the stored profiles in a combo box with a row of command buttons, and passes the user's
 * choices on. Choosing, creating, duplicating, renaming, deleting, exporting and importing go to
 * ProfileCommands, while reverting and saving go straight to Profiles and are followed by sync().
 * sync() reads everything back from Profiles: the names, the active one, and whether it has
 * unsaved changes. m_listed mirrors the combo box's items, so a name's place in it is also the
 * index to select.
 */
#include "presentation/console/config/ProfileSection.h"

#include "presentation/Profile.h"
#include "presentation/ProfileCommands.h"
#include "presentation/Profiles.h"
#include "services/widgets/FlowRow.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace ombrel::presentation {

ProfileSection::ProfileSection(Profiles &profiles, ProfileCommands &commands, QWidget *parent)
    : QWidget(parent), m_profiles(profiles), m_commands(commands)
{
    setObjectName(QStringLiteral("cfgProfileSection"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *title = new QLabel(QStringLiteral("<b>Perfil</b> (uma configuração por sala)"), this);
    column->addWidget(title);
    auto *form = new QFormLayout;
    m_list = new QComboBox(this);
    m_list->setObjectName(QStringLiteral("cfgProfile"));
    form->addRow(QStringLiteral("Perfil ativo"), m_list);
    column->addLayout(form);
    // The name is copied out first, because the index means something only for the list as it
    // stands now. Setting the index back doesn't emit activated, so this handler doesn't call
    // itself.
    connect(m_list, &QComboBox::activated, this, [this](int index) {
        const QString chosen = m_list->itemText(index);
        // The list shows the active name until the change is confirmed.
        m_list->setCurrentIndex(int(m_listed.indexOf(m_profiles.activeName())));
        m_commands.choose(chosen);
    });

    auto *buttons = new QWidget(this);
    auto *row = new app::FlowRow(buttons);
    // Creates a button, wires it and adds it to the row, so the order of the calls is the order of
    // the buttons. The returned pointer is kept just for the buttons that sync() enables or shows.
    const auto button = [this, buttons, row](const char *name, const QString &text, const QString &tip,
                                             std::function<void()> run) {
        auto *b = new QPushButton(text, buttons);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(tip);
        connect(b, &QPushButton::clicked, this, std::move(run));
        row->addWidget(b);
        return b;
    };
    button("cfgNew", QStringLiteral("Novo…"), QStringLiteral("Perfil novo, igual à Predefinição (como no slide do PowerPoint)"),
           [this] { m_commands.create(); });
    button("cfgDuplicate", QStringLiteral("Duplicar…"), QStringLiteral("Perfil novo, igual ao ativo"),
           [this] { m_commands.duplicate(); });
    m_rename = button("cfgRename", QStringLiteral("Mudar o nome…"), {}, [this] { m_commands.rename(); });
    m_delete = button("cfgDelete", QStringLiteral("Apagar…"), {}, [this] { m_commands.remove(); });
    button("cfgExport", QStringLiteral("Exportar…"),
           QStringLiteral("Gravar o perfil ativo num ficheiro (.json), para o levar para outro computador ou partilhar"),
           [this] { m_commands.exportProfile(); });
    button("cfgImport", QStringLiteral("Importar…"), QStringLiteral("Juntar aos perfis um perfil exportado (.json)"),
           [this] { m_commands.importProfile(); });
    // sync() must come after the revert, since it asks profileChanged() again to decide whether
    // this button and "Guardar" stay visible. The same order holds for saving.
    m_revert = button("cfgRevert", QStringLiteral("Cancelar alterações"), QStringLiteral("Voltar ao que está gravado no perfil"),
                      [this] { m_profiles.revertProfile(); sync(); });
    m_save = button("cfgSave", QStringLiteral("Guardar"), {}, [this] { m_profiles.saveProfile(); sync(); });
    m_save->setDefault(true);
    m_save->setProperty("primary", true);
    column->addWidget(buttons);
    m_hint = new QLabel(this);
    m_hint->setWordWrap(true);
    m_hint->setProperty("muted", true);
    column->addWidget(m_hint);
    // Last, because it uses the list, the kept buttons and the hint without null checks.
    sync();
}

void ProfileSection::sync()
{
    const QStringList names = profileListNames(m_profiles.storedNames());
    // The items are rebuilt only when the names differ. clear() and addItems() move the current
    // index on their way, and the blocker keeps those passing changes from being signalled.
    if (names != m_listed) {
        const QSignalBlocker quiet(m_list);
        m_list->clear();
        m_list->addItems(names);
        m_listed = names;
    }
    const QString active = m_profiles.activeName();
    // Needed even when the list wasn't rebuilt, as the active profile can change while the names
    // stay the same. A name that isn't listed gives -1, which leaves no item selected.
    m_list->setCurrentIndex(int(m_listed.indexOf(active)));
    const bool builtIn = active == builtInProfileName;
    m_rename->setEnabled(!builtIn);
    m_delete->setEnabled(!builtIn);
    const bool changed = m_profiles.profileChanged();
    m_revert->setVisible(changed);
    m_save->setVisible(changed);
    m_hint->setText(builtIn ? QStringLiteral("A Predefinição (como no slide do PowerPoint) não se pode mudar: "
                                             "para a alterar, duplique-a.")
                            : QStringLiteral("O que se muda aqui vê-se logo; para ficar no perfil, carregue em Guardar."));
}

} // namespace ombrel::presentation
