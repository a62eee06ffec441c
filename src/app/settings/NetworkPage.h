#pragma once
// The settings page "Rede local": whether the show is served to phones on
// the venue's network, where, and whether its codes outlive a show. A thin
// view over remote::NetworkForm; OK stores and the server follows at once.
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace ombrel::app {

class Settings;
class ShowNetwork;

class NetworkPage : public QWidget {
    Q_OBJECT
public:
    NetworkPage(ShowNetwork &network, Settings &settings, QWidget *parent = nullptr);

    bool check();
    // False when the server was to open for the running show and could not.
    bool apply();

private:
    void showState();

    ShowNetwork &m_network;
    Settings &m_settings;
    QCheckBox *m_on;
    QComboBox *m_address;
    QLineEdit *m_port;
    QCheckBox *m_keep;
    QLabel *m_state;
    QLabel *m_problems;
};

} // namespace ombrel::app
