/*
 * Fills a set of widgets from the stored network settings and turns them back into a
 * remote::NetworkForm, once in check() to show what is wrong and once in apply() to store the
 * result and hand it to the running ShowNetwork. The rules for valid values lie in the form, not
 * here. apply() does not look at the problems itself, so check() has to pass first. State flows
 * the other way: ShowNetwork signals a change and showState() redraws the line.
 */
#include "app/settings/NetworkPage.h"

#include "app/ShowNetwork.h"
#include "app/settings/SettingsPages.h"
#include "remote/control/ListenAddresses.h"
#include "remote/network/NetworkSettings.h"
#include "services/settings/Settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <nlohmann/json.hpp>

namespace ombrel::app {

NetworkPage::NetworkPage(ShowNetwork &network, Settings &settings, QWidget *parent)
    : QWidget(parent), m_network(network), m_settings(settings)
{
    setObjectName(QStringLiteral("sNetwork"));
    const remote::NetworkForm form = remote::NetworkForm::of(remote::networkSettings(settings.record()));
    auto *column = new QVBoxLayout(this);
    column->setSpacing(8);
    m_on = new QCheckBox(QStringLiteral("Mostrar as legendas nos telemóveis da sala (rede local)"), this);
    m_on->setObjectName(QStringLiteral("nOn"));
    m_on->setChecked(form.on);
    column->addWidget(m_on);

    auto *rows = new QFormLayout;
    m_address = new QComboBox(this);
    m_address->setObjectName(QStringLiteral("nAddress"));
    // Each entry shows the label but carries the address as its data, which is what check() and
    // apply() read back.
    for (const remote::ListenAddress &a : remote::withKept(remote::listenAddresses(), form.address))
        m_address->addItem(a.label, a.address);
    // findData gives -1 for an address that is not listed; max turns that into 0, the first entry.
    m_address->setCurrentIndex(std::max(0, m_address->findData(form.address)));
    rows->addRow(QStringLiteral("Endereço"), m_address);
    m_port = new QLineEdit(form.port, this);
    m_port->setObjectName(QStringLiteral("nPort"));
    // An empty field counts as unfinished rather than refused, so the text can still be empty when
    // check() reads it.
    m_port->setValidator(new QIntValidator(1, 65535, m_port));
    m_port->setMaximumWidth(100);
    rows->addRow(QStringLiteral("Porta"), m_port);
    column->addLayout(rows);

    m_keep = new QCheckBox(QStringLiteral("Manter os códigos de uma apresentação para a seguinte"), this);
    m_keep->setObjectName(QStringLiteral("nKeepCodes"));
    m_keep->setChecked(form.keepCodes);
    column->addWidget(m_keep);
    auto *keepNote = new QLabel(QStringLiteral("Sem isto, cada apresentação faz códigos novos. Mantidos, valem enquanto o "
                                               "programa estiver aberto; «Novos códigos» troca-os na mesma."),
                                this);
    keepNote->setProperty("muted", true);
    keepNote->setWordWrap(true);
    column->addWidget(keepNote);

    auto *stateRow = new QFormLayout;
    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("nState"));
    m_state->setWordWrap(true);
    stateRow->addRow(QStringLiteral("Estado"), m_state);
    column->addLayout(stateRow);
    if (network.flagged()) {
        auto *flags = new QLabel(QStringLiteral("Nesta sessão, a linha de comando (--network) manda sobre estas opções."), this);
        flags->setProperty("muted", true);
        flags->setWordWrap(true);
        column->addWidget(flags);
    }
    m_problems = new QLabel(this);
    m_problems->setObjectName(QStringLiteral("nProblems"));
    m_problems->setProperty("kind", QStringLiteral("err"));
    m_problems->setWordWrap(true);
    m_problems->hide();
    column->addWidget(m_problems);
    column->addStretch(1);
    connect(&network, &ShowNetwork::stateChanged, this, &NetworkPage::showState);
    // The signal tells only of later changes, so the first state is fetched here.
    showState();
}

bool NetworkPage::check()
{
    // The values go in by position, so their order has to follow the members of the form.
    const remote::NetworkForm form{m_on->isChecked(), m_address->currentData().toString(), m_port->text(), m_keep->isChecked()};
    const QList<remote::FormProblem> problems = form.problems();
    QStringList lines;
    for (const remote::FormProblem &p : problems)
        lines << p.reason;
    m_problems->setText(lines.join(QLatin1Char('\n')));
    // A later check without problems hides the label again.
    m_problems->setVisible(!problems.isEmpty());
    return problems.isEmpty();
}

bool NetworkPage::apply()
{
    const remote::NetworkForm form{m_on->isChecked(), m_address->currentData().toString(), m_port->text(), m_keep->isChecked()};
    const remote::NetworkSettings settings = form.applied();
    // The lambda refers to the local settings, so it has to run before apply() returns.
    m_settings.change([&settings](Json &record) { remote::storeNetworkSettings(record, settings); });
    m_network.configure(settings);
    // Asked after configure(), so it tells how the new settings fared. With the network on, no
    // command line flags and a failed server, all three terms are false and so is the result;
    // switched off, it is true whatever failed() says.
    return m_network.flagged() || !settings.on || !m_network.failed();
}

void NetworkPage::showState()
{
    m_state->setText(m_network.stateText());
    showFailed(m_state, m_network.failed());
}

} // namespace ombrel::app
