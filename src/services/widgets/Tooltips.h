#pragma once
#include <QFrame>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>
#include <functional>

class QLabel;
class QVBoxLayout;

namespace ombrel::app {

// What a control shows where the pointer is, for controls whose tip depends
// on the place (the editor's marked text, the log's rows).
struct TipAt {
    QString text;
    QString kind; // "err", "warn" or none
    QRect area;   // the part of the control it is about; empty: the whole control
    bool operator==(const TipAt &) const = default;
};

// The one tooltip of the window: it shows 450 ms after the pointer enters a
// control with a tooltip text (its toolTip()), a key hint or a tip at the
// pointer, above the control or below it near the window's top, and hides on
// any press, key, wheel, scroll or loss of focus, and when a tip at the
// pointer no longer matches what the control shows there (another document
// shown under a resting pointer). Qt's own tooltips never show.
class Tooltips : public QObject {
    Q_OBJECT
public:
    explicit Tooltips(QWidget &window, QObject *parent = nullptr);
    ~Tooltips() override;

    // `source` answers for points of `control` (its own coordinates); an
    // empty text shows nothing there. The tip follows the pointer as it moves
    // and the source goes with the control.
    using TipSource = std::function<TipAt(QPoint pos)>;
    static void setTipSource(QWidget *control, TipSource source);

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
    void pointerOver(QWidget *widget, QPoint globalPos);
    // Asks the control's source again for the resting pointer: the tip goes
    // when what is under the pointer is no longer what it was about.
    void recheck();
    // The control showing a tip at the pointer (the widget or an ancestor), and its tip.
    std::pair<QWidget *, TipAt> targetOf(QWidget *widget, QPoint globalPos) const;
    void fill(QWidget *control);
    void watchScrolling();

    QWidget &m_window;
    QFrame *m_tip;
    QVBoxLayout *m_lines;
    QPointer<QWidget> m_control;
    TipAt m_current;
    QPoint m_pointer; // global, where the pointer was last seen over a control
    QTimer m_delay;
    QList<QMetaObject::Connection> m_scrollWatch;
};

} // namespace ombrel::app
