/*
 * Shows the stored OSC and MIDI settings in widgets, and read() gathers them again into a
 * remote::ShowControlForm for check() and apply(). What no widget holds, the learned mapping and
 * the wish to clear the passcode, is kept in members until then. Learning runs beside this:
 * learn() opens an input, the trigger it hears goes into m_map, and showMapping() redraws the
 * rows. The settings are changed only in apply(), which does not look for problems itself, so
 * check() has to come first.
 */
#include "app/settings/ShowControlPage.h"

#include "app/RemoteControl.h"
#include "app/settings/SettingsPages.h"
#include "remote/control/ListenAddresses.h"
#include "remote/control/midi/MidiControl.h"
#include "services/settings/Settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <nlohmann/json.hpp>

namespace ombrel::app {

using remote::ShowControlForm;

namespace {

QLabel *heading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("lgTitle"));
    return label;
}

QLabel *note(const QString &text, QWidget *parent, const char *name)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setProperty("muted", true);
    label->setWordWrap(true);
    return label;
}

// Selects the entry whose data is `value`. An unknown value gives -1 and falls back to index 0,
// which in the MIDI list is the program's own port.
void choose(QComboBox *box, const QString &value)
{
    const int at = box->findData(value);
    box->setCurrentIndex(at < 0 ? 0 : at);
}

} // namespace

ShowControlPage::ShowControlPage(RemoteControl &remote, Settings &settings, QWidget *parent)
    : QWidget(parent), m_remote(remote), m_settings(settings)
{
    setObjectName(QStringLiteral("sShowControl"));
    const remote::RemoteSettings stored = remote::remoteSettings(settings.record());
    const ShowControlForm form = ShowControlForm::of(stored);
    m_map = form.map;
    // Only the fact that a passcode is stored is kept; the field itself starts empty and the line
    // below it tells the rest.
    m_passcodeStored = !stored.osc.passcode.none();

    auto *column = new QVBoxLayout(this);
    column->setSpacing(8);
    column->addWidget(heading(QStringLiteral("OSC"), this));
    m_oscOn = new QCheckBox(QStringLiteral("Receber comandos OSC"), this);
    m_oscOn->setObjectName(QStringLiteral("cOscOn"));
    m_oscOn->setChecked(form.oscOn);
    column->addWidget(m_oscOn);

    auto *osc = new QFormLayout;
    m_address = new QComboBox(this);
    m_address->setObjectName(QStringLiteral("cOscAddress"));
    for (const remote::ListenAddress &a : remote::withKept(remote::listenAddresses(), form.address))
        m_address->addItem(a.label, a.address);
    choose(m_address, form.address);
    osc->addRow(QStringLiteral("Endereço"), m_address);
    m_port = new QLineEdit(form.port, this);
    m_port->setObjectName(QStringLiteral("cOscPort"));
    m_port->setValidator(new QIntValidator(0, 65535, m_port));
    m_port->setMaximumWidth(100);
    osc->addRow(QStringLiteral("Porta"), m_port);

    auto *passRow = new QHBoxLayout;
    m_passcode = new QLineEdit(this);
    m_passcode->setObjectName(QStringLiteral("cOscPasscode"));
    m_passcode->setEchoMode(QLineEdit::Password);
    m_passcode->setPlaceholderText(QStringLiteral("Código novo"));
    m_passcode->setAccessibleName(QStringLiteral("Código novo"));
    m_passcodeClear = new QPushButton(QStringLiteral("Tirar o código"), this);
    m_passcodeClear->setObjectName(QStringLiteral("cOscPasscodeClear"));
    m_passcodeState = note({}, this, "cOscPasscodeState");
    passRow->addWidget(m_passcode, 1);
    passRow->addWidget(m_passcodeClear);
    osc->addRow(QStringLiteral("Código"), passRow);
    osc->addRow(QString(), m_passcodeState);
    // Typed text comes first, then a stored code that is not to be cleared, then none. With a
    // stored code, a click on the clear button makes `stays` false: the line says there is no code
    // and the button goes off. Typing alone leaves the button on, since it depends only on
    // `stays`.
    const auto showPasscode = [this] {
        const bool stays = m_passcodeStored && !m_clearPasscode;
        m_passcodeState->setText(!m_passcode->text().isEmpty() ? QStringLiteral("O código novo fica guardado ao carregar em OK")
                                 : stays ? QStringLiteral("Há um código guardado (não se mostra)")
                                         : QStringLiteral("Sem código: basta estar na lista de endereços"));
        m_passcodeClear->setEnabled(stays);
    };
    connect(m_passcode, &QLineEdit::textChanged, this, showPasscode);
    connect(m_passcodeClear, &QPushButton::clicked, this, [this, showPasscode] {
        // The stored code is not touched yet; read() passes this wish on when OK is pressed.
        m_clearPasscode = true;
        showPasscode();
    });
    showPasscode();

    m_allowed = new QLineEdit(form.allowed, this);
    m_allowed->setObjectName(QStringLiteral("cOscAllowed"));
    m_allowed->setPlaceholderText(QStringLiteral("Qualquer endereço (com o código)"));
    osc->addRow(QStringLiteral("Só de"), m_allowed);
    m_minGo = new QLineEdit(form.minGo, this);
    m_minGo->setObjectName(QStringLiteral("cMinGo"));
    m_minGo->setMaximumWidth(100);
    osc->addRow(QStringLiteral("Tempo mínimo entre dois GO (s)"), m_minGo);
    osc->addRow(QString(), note(QStringLiteral("Vale para todos os GO, da consola e de fora; 0 desliga."), this, "cMinGoNote"));
    m_oscState = note({}, this, "cOscState");
    osc->addRow(QStringLiteral("Estado"), m_oscState);
    column->addLayout(osc);

    column->addWidget(heading(QStringLiteral("MIDI"), this));
    m_midiOn = new QCheckBox(QStringLiteral("Receber MIDI (MSC e as notas aprendidas)"), this);
    m_midiOn->setObjectName(QStringLiteral("cMidiOn"));
    m_midiOn->setChecked(form.midiOn);
    column->addWidget(m_midiOn);
    auto *midi = new QFormLayout;
    m_jack = new QCheckBox(QStringLiteral("Pelo JACK"), this);
    m_jack->setObjectName(QStringLiteral("cMidiJack"));
    m_jack->setChecked(form.midiJack);
    midi->addRow(QString(), m_jack);
    m_midiPort = new QComboBox(this);
    m_midiPort->setObjectName(QStringLiteral("cMidiPort"));
    // The list is still empty and cannot hold a choice, so the stored port is left on the box for
    // the first fill.
    m_midiPort->setProperty("stored", form.midiPort);
    midi->addRow(QStringLiteral("Porta de entrada"), m_midiPort);
    // Needs m_jack and the stored port in place, since it reads both.
    fillMidiPorts();
    // Connected after the box got its stored value, so only later toggles fill the list again.
    connect(m_jack, &QCheckBox::toggled, this, &ShowControlPage::fillMidiPorts);
    m_device = new QLineEdit(form.device, this);
    m_device->setObjectName(QStringLiteral("cMidiDevice"));
    m_device->setMaximumWidth(60);
    midi->addRow(QStringLiteral("Aparelho MSC"), m_device);
    midi->addRow(QString(), note(QStringLiteral("Em hexadecimal; 7F: todos."), this, "cMidiDeviceNote"));
    m_midiState = note({}, this, "cMidiState");
    midi->addRow(QStringLiteral("Estado"), m_midiState);
    column->addLayout(midi);

    column->addWidget(heading(QStringLiteral("Notas e controladores aprendidos"), this));
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    int row = 0;
    for (const remote::midi::MappableCommand &c : remote::midi::mappableCommands()) {
        // One key stands for the command throughout: in m_map, in m_rows and at the end of the
        // names of the row's widgets.
        const QString key = QLatin1String(c.key);
        auto *name = new QLabel(c.label, this);
        // The name given here is only a filler; the one with the key replaces it below.
        Row r{note({}, this, "cHeard"), new QPushButton(QStringLiteral("Aprender"), this),
              new QPushButton(QStringLiteral("Esquecer"), this)};
        r.heard->setObjectName(QStringLiteral("cHeard_") + key);
        r.learn->setObjectName(QStringLiteral("cLearn_") + key);
        r.forget->setObjectName(QStringLiteral("cForget_") + key);
        r.learn->setAccessibleName(QStringLiteral("Aprender ") + c.label);
        r.forget->setAccessibleName(QStringLiteral("Esquecer ") + c.label);
        grid->addWidget(name, row, 0);
        grid->addWidget(r.heard, row, 1);
        grid->addWidget(r.learn, row, 2);
        grid->addWidget(r.forget, row, 3);
        connect(r.learn, &QPushButton::clicked, this, [this, key] { learn(key); });
        connect(r.forget, &QPushButton::clicked, this, [this, key] {
            // The wait has to end before the mapping is cleared, or a note heard afterwards would
            // set it again.
            if (m_learning == key)
                learn(key);   // stops waiting
            m_map.clear(key);
            showMapping();
        });
        m_rows[key] = r;
        ++row;
    }
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);
    // Comes after the loop because it walks m_rows, which has to be complete.
    showMapping();

    m_problems = new QLabel(this);
    m_problems->setObjectName(QStringLiteral("cProblems"));
    m_problems->setProperty("kind", QStringLiteral("err"));
    m_problems->setWordWrap(true);
    m_problems->hide();
    column->addWidget(m_problems);
    // One option given on the command line is enough for the note; the fields stay editable and
    // are stored as usual.
    if (remote.flags().oscPort || remote.flags().oscAddress || remote.flags().oscPasscode || remote.flags().midiPort)
        column->addWidget(note(QStringLiteral("Nesta sessão, as opções da linha de comando mandam sobre estas."), this,
                               "cFlagsNote"));
    column->addStretch(1);
    connect(&remote, &RemoteControl::stateChanged, this, &ShowControlPage::showState);
    showState();
}

// A page closed while it is learning ends the wait too: m_listening owns the input and is
// destroyed with the members.
ShowControlPage::~ShowControlPage() = default;

// Builds the list of inputs anew, for JACK or not, without losing the choice. Say "Mesa" is chosen
// and JACK is ticked, but JACK lists no such port: findData gives -1, "Mesa" is added at the end
// with its remark, and choose() selects it.
void ShowControlPage::fillMidiPorts()
{
    // Has to be read before clear(), which drops the choice. The first fill finds an empty box and
    // takes the stored port; later ones take what is selected now, even if it was never stored.
    const QString keep = m_midiPort->count() ? m_midiPort->currentData().toString() : m_midiPort->property("stored").toString();
    m_midiPort->clear();
    // Empty data stands for the own port, so an empty `keep` adds no extra entry below and ends at
    // this first one.
    m_midiPort->addItem(QStringLiteral("Porta própria («%1»)").arg(QLatin1String(remote::midi::MidiControl::ownPort)),
                        QString());
    for (const QString &name : remote::midi::MidiControl::inputPorts(m_jack->isChecked()))
        m_midiPort->addItem(name, name);
    // A stored port that is not there now (the desk unplugged) stays chosen.
    if (!keep.isEmpty() && m_midiPort->findData(keep) < 0)
        m_midiPort->addItem(QStringLiteral("%1 (não está ligada agora)").arg(keep), keep);
    choose(m_midiPort, keep);
}

// Takes the texts as typed, without judging them; that is left to the form's problems().
ShowControlForm ShowControlPage::read() const
{
    ShowControlForm f;
    f.oscOn = m_oscOn->isChecked();
    f.address = m_address->currentData().toString();
    f.port = m_port->text();
    f.newPasscode = m_passcode->text();
    f.clearPasscode = m_clearPasscode;
    f.allowed = m_allowed->text();
    f.minGo = m_minGo->text();
    f.midiOn = m_midiOn->isChecked();
    f.midiPort = m_midiPort->currentData().toString();
    f.midiJack = m_jack->isChecked();
    f.device = m_device->text();
    f.map = m_map;
    return f;
}

bool ShowControlPage::check()
{
    const QList<remote::FormProblem> problems = read().problems();
    QStringList lines;
    for (const remote::FormProblem &p : problems)
        lines << p.reason;
    m_problems->setText(lines.join(QLatin1Char('\n')));
    m_problems->setVisible(!problems.isEmpty());
    // Only the first problem gets the focus. Its field is looked up as an object name, so the
    // names set in the constructor have to agree with those the form reports; without a match the
    // focus stays where it is.
    if (!problems.isEmpty())
        if (QWidget *field = findChild<QWidget *>(problems.front().field))
            field->setFocus();
    return problems.isEmpty();
}

bool ShowControlPage::apply()
{
    // The input learning on its own port lets it go before the listeners open.
    m_listening.reset();
    m_learning.clear();
    // Read before the passcode field is emptied below, or a new passcode would be lost.
    const ShowControlForm form = read();
    // The form is laid over the settings found in the record at this moment, not over the copy the
    // constructor read.
    m_settings.change([&form](Json &record) { remote::storeRemoteSettings(record, form.applied(remote::remoteSettings(record))); });
    m_passcode->clear();
    // No values are passed along here, so the record has to be changed first.
    m_remote.apply();
    // A listener that is switched off counts as fine. With OSC on but not open and MIDI off, this
    // is false and midiFine true, so the page reports failure.
    const bool oscFine = !form.oscOn || m_remote.osc();
    const bool midiFine = !form.midiOn || m_remote.midi();
    return oscFine && midiFine;
}

// Works as a switch, with at most one command waiting. Pressed for the command that waits, it only
// stops; pressed for another, it closes the first input and then opens one for the new key.
void ShowControlPage::learn(const QString &key)
{
    // Compared before m_learning is cleared, or a second press would start again instead of
    // stopping.
    const bool again = m_learning == key;
    m_listening.reset();
    m_learning.clear();
    if (!again) {
        // Taken from the widgets rather than the settings, so a port just picked can be used for
        // learning before OK.
        remote::MidiSettings port;
        port.port = m_midiPort->currentData().toString();
        port.jack = m_jack->isChecked();
        QString error;
        // Turns null when the page is destroyed, so a trigger that arrives later finds that out
        // instead of using a dead page.
        QPointer<ShowControlPage> self(this);
        m_listening = m_remote.learn(
            port,
            [self, key](const remote::midi::MidiTrigger &t) {
                if (!self)
                    return;
                self->m_map.set(key, t);
                // One trigger ends the wait. The input leaves m_listening and is deleted once
                // control is back in the event loop, after this callback has returned.
                self->m_learning.clear();
                // Not reset here: this runs inside the object that heard it.
                if (QObject *done = self->m_listening.release())
                    done->deleteLater();
                self->showMapping();
            },
            &error);
        // The key is marked as waiting only when an input did open; otherwise the row goes back to
        // its idle look.
        if (m_listening)
            m_learning = key;
        else {
            // The reason borrows the MIDI state line and stays until showState() next writes it.
            m_midiState->setText(error);
            showFailed(m_midiState, true);
        }
    }
    showMapping();
}

// Draws each row from m_map and m_learning, with waiting ahead of a known trigger. Learning again
// leaves the old trigger in m_map until a new one is heard, so stopping brings its text back.
void ShowControlPage::showMapping()
{
    for (auto &[key, row] : m_rows) {
        const std::optional<remote::midi::MidiTrigger> t = m_map.trigger(key);
        const bool waiting = m_learning == key;
        row.heard->setText(waiting ? QStringLiteral("À espera de uma nota ou de um controlador…")
                           : t     ? remote::midi::triggerText(*t)
                                   : QStringLiteral("—"));
        row.learn->setText(waiting ? QStringLiteral("Parar") : QStringLiteral("Aprender"));
        // Off while the row waits, so that only the other button ends the wait.
        row.forget->setEnabled(t.has_value() && !waiting);
    }
}

// Also replaces an error that learn() left in the MIDI line.
void ShowControlPage::showState()
{
    m_oscState->setText(m_remote.oscState());
    showFailed(m_oscState, m_remote.oscFailed());
    m_midiState->setText(m_remote.midiState());
    showFailed(m_midiState, m_remote.midiFailed());
}

} // namespace ombrel::app
