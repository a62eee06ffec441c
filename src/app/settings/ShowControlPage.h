#pragma once
// The settings page "Controlo do espetáculo": OSC, MIDI and the notes and
// controllers taught to commands ("Aprender"). A thin view over
// remote::ShowControlForm; OK stores the settings and the listeners start
// again where they now say, without a restart.
#include "remote/control/ShowControlForm.h"

#include <QWidget>
#include <map>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ombrel::app {

class RemoteControl;
class Settings;

class ShowControlPage : public QWidget {
    Q_OBJECT
public:
    ShowControlPage(RemoteControl &remote, Settings &settings, QWidget *parent = nullptr);
    ~ShowControlPage() override;

    // The fields' problems shown on the page; false when there are any.
    bool check();
    // Stores the values and restarts the listeners; false when one of them
    // could not open (the page says why, and so does the log).
    bool apply();

private:
    remote::ShowControlForm read() const;
    void fillMidiPorts();
    void learn(const QString &key);
    void showMapping();
    void showState();

    RemoteControl &m_remote;
    Settings &m_settings;
    remote::midi::MidiMapping m_map;
    bool m_passcodeStored = false;
    bool m_clearPasscode = false;
    QCheckBox *m_oscOn;
    QComboBox *m_address;
    QLineEdit *m_port;
    QLineEdit *m_passcode;
    QLabel *m_passcodeState;
    QPushButton *m_passcodeClear;
    QLineEdit *m_allowed;
    QLineEdit *m_minGo;
    QLabel *m_oscState;
    QCheckBox *m_midiOn;
    QCheckBox *m_jack;
    QComboBox *m_midiPort;
    QLineEdit *m_device;
    QLabel *m_midiState;
    QLabel *m_problems;
    struct Row {
        QLabel *heard;
        QPushButton *learn;
        QPushButton *forget;
    };
    std::map<QString, Row> m_rows;
    QString m_learning;                  // the command waiting for its note; empty: none
    std::unique_ptr<QObject> m_listening;
};

} // namespace ombrel::app
