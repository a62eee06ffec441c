#pragma once
// The projection configuration panel that replaces the step list in
// configuration mode: letter, area, colours and what shows on the projector.
// Every change reaches the projection at once through the profiles.
#include <QList>
#include <QScrollArea>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QVBoxLayout;

namespace ombrel::presentation {

class Profiles;

struct ConfigPanelHooks {
    std::function<void(bool on)> setGrid;
    std::function<void(bool on)> setDebug;
    std::function<void(const QString &message)> status;
    // A check box or a button was clicked: the console takes the keys back.
    std::function<void()> focusBack;
    // A working value changed: the save buttons follow (or, where every
    // change is kept at once, the profile is stored).
    std::function<void()> changed;
};

class ConfigPanel : public QScrollArea {
    Q_OBJECT
public:
    // As wide as its fields: the panel scrolls down, never sideways.
    QSize minimumSizeHint() const override;
    // `profileSection` goes first; `lockBuiltIn`: the built-in profile's
    // fields are disabled while it is active.
    ConfigPanel(Profiles &profiles, QWidget *profileSection, bool lockBuiltIn, ConfigPanelHooks hooks,
                QWidget *parent = nullptr);

    // Shows the current values, but in the field being typed in.
    void sync();
    bool locked() const { return m_locked; }

protected:
    // Ctrl+Tab and Ctrl+Shift+Tab go to the first control of the next or
    // the previous section, as between the pages of a settings window.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *group(const QString &heading, const QString &note = {});
    bool toSection(bool next);
    void applyArea();
    void applyLook();
    void applyLetter();
    void applyOutline();
    void applySecond();

    Profiles &m_profiles;
    ConfigPanelHooks m_hooks;
    bool m_lockBuiltIn;
    bool m_locked = false;
    bool m_syncing = false;
    // The field being left: it shows the value in force even though it
    // may still hold the focus (Enter).
    QLineEdit *m_leaving = nullptr;
    QVBoxLayout *m_column = nullptr;
    QList<QWidget *> m_sections;
    QComboBox *m_font = nullptr;
    QComboBox *m_weight = nullptr;
    QLineEdit *m_left = nullptr;
    QLineEdit *m_right = nullptr;
    QLineEdit *m_top = nullptr;
    QLineEdit *m_bottom = nullptr;
    QComboBox *m_place = nullptr;
    QLineEdit *m_size = nullptr;
    QLineEdit *m_bg = nullptr;
    QLineEdit *m_fg = nullptr;
    QPushButton *m_invert = nullptr;
    QComboBox *m_shadow = nullptr;
    QCheckBox *m_grid = nullptr;
    QCheckBox *m_debug = nullptr;
    QLineEdit *m_outlineColour = nullptr;
    QSpinBox *m_outlineWidth = nullptr;
    QComboBox *m_outlineStyle = nullptr;
    QComboBox *m_second = nullptr;
    QLineEdit *m_secondColour = nullptr;
};

} // namespace ombrel::presentation
