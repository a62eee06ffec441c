/*
 * Builds the head of the panel as a title, a row of three buttons and a hint, and passes each
 * click on to the matching callback in ConfigurationActions. It keeps no state of its own. The
 * section is returned without a parent, so the caller must place it in a layout or own it; the
 * widgets inside belong to it and go with it.
 */
#include "app/duvarivozeza/ConfigurationSection.h"
#include "services/widgets/FlowRow.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ombrel::app {

QWidget *configurationSection(ConfigurationActions actions)
{
    auto *section = new QWidget;
    section->setObjectName(QStringLiteral("cfgConfigurationSection"));
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QLabel(QStringLiteral("<b>Configuração</b> (fica neste computador)"), section));
    // The buttons wrap at 200 % or on a small screen: the panel never scrolls sideways.
    auto *buttons = new QWidget(section);
    auto *row = new FlowRow(buttons, 8);
    row->setContentsMargins(0, 0, 0, 0);
    // Shared by the three buttons. The section is the context of the connection, so a callback can
    // no longer run once the section is destroyed. The button is returned for the one caller that
    // sets more on it.
    const auto button = [section, buttons, row](const char *name, const QString &text, const QString &tip,
                                                std::function<void()> run) {
        auto *b = new QPushButton(text, buttons);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(tip);
        QObject::connect(b, &QPushButton::clicked, section, std::move(run));
        row->addWidget(b);
        return b;
    };
    button("cfgOpen", QStringLiteral("Abrir configuração…"),
           QStringLiteral("Continuar uma configuração gravada antes (ou um perfil enviado pela Ombrel)"), actions.open);
    button("cfgReset", QStringLiteral("Repor a Predefinição"),
           QStringLiteral("Voltar à Predefinição (como no slide do PowerPoint)"), actions.reset);
    QPushButton *save = button("cfgSaveConfiguration", QStringLiteral("Gravar configuração…"),
                               QStringLiteral("Gravar num ficheiro (.json) para enviar à Ombrel"), actions.save);
    save->setDefault(true);
    // A dynamic property changes nothing by itself in Qt; it is there for a style sheet to select
    // on, like "muted" on the hint below.
    save->setProperty("primary", true);
    column->addWidget(buttons);
    auto *hint = new QLabel(QStringLiteral("Afine a letra, a área e as cores com a grelha e a legenda de exemplo no "
                                           "projetor ou na ledwall. Quando estiver como deve ser, carregue em "
                                           "<b>Gravar configuração…</b> e envie o ficheiro (.json) à Ombrel."),
                            section);
    hint->setWordWrap(true);
    hint->setProperty("muted", true);
    column->addWidget(hint);
    return section;
}

} // namespace ombrel::app
