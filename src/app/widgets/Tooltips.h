#pragma once
#include <QFrame>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QLabel;
class QVBoxLayout;

namespace ombrel::app {

// The one tooltip of the window: it shows 450 ms after the pointer enters a
// control with a tooltip text (its toolTip()) or a key hint, above the
// control or below it near the window's top, and hides on any press, key,
// wheel, scroll or loss of focus. Qt's own tooltips never show.
class Tooltips : public QObject {
    Q_OBJECT
public:
    explicit Tooltips(QWidget &window, QObject *parent = nullptr);
    ~Tooltips() override;

    // The key of a control's command ("CmdOrCtrl+S", "Esc"), shown after the
    // text in the platform's notation.
    static void setKeyHint(QWidget *control, const QString &accelerator);
    // "err" or "warn": each line starts with ✖ or ⚠.
    static void setKind(QWidget *control, const QString &kind);

    bool visible() const;
    QWidget *control() const { return m_control; }
    QWidget *tip() const { return m_tip; }
    void hide();
    void showNow(); // shows at once for the current control (the delay's end)

    static constexpr int delayMs = 450;
    static constexpr int margin = 8;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pointerOver(QWidget *widget);
    QWidget *targetOf(QWidget *widget) const;
    void fill(QWidget *control);

    QWidget &m_window;
    QFrame *m_tip;
    QVBoxLayout *m_lines;
    QPointer<QWidget> m_control;
    QString m_shownText;
    QTimer m_delay;
    QList<QMetaObject::Connection> m_scrollWatch;
};

} // namespace ombrel::app
