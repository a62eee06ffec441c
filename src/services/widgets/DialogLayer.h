#pragma once
#include <QFrame>
#include <QWidget>
#include <functional>

class QVBoxLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;

namespace ombrel::app {

// One open dialog: a dimming layer over the whole host window holding the
// dialog's card in its middle. Esc runs the escape action; Enter clicks the
// focused button. To assistive technology the card is a dialog named by its
// title (else its message) and described by its message.
class DialogLayer : public QWidget {
    Q_OBJECT
public:
    DialogLayer(QWidget &host, std::function<void()> onEscape);

    QFrame *card() const { return m_card; }
    QVBoxLayout *body() const { return m_body; }
    QHBoxLayout *buttons() const { return m_buttons; }

    QLabel *addTitle(const QString &title);
    QLabel *addMessage(const QString &message);
    // Adds a button to the row, left to right; `primary` gives it the accent.
    QPushButton *addButton(const QString &text, bool primary, std::function<void()> onClick);

    void escape();
    // The button Enter presses when no button has the focus: the default
    // one, else the one in the primary style.
    QPushButton *mainButton() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    void fitHost();
    void placeCard(bool keepTop);

    static constexpr int margin = 20;
    bool m_settled = false;

    QWidget &m_host;
    QFrame *m_card;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_body;
    QHBoxLayout *m_buttons;
    std::function<void()> m_onEscape;
};

} // namespace ombrel::app
