#pragma once
// Speaks without taking the focus: a screen reader reads a notification as
// it appears, wherever the operator's focus is, so each sentence is
// published as a notification whose name is the sentence, shown anew. The
// widget draws nothing and takes no room or clicks.
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace ombrel::app {

class LiveRegion : public QWidget {
    Q_OBJECT
public:
    explicit LiveRegion(QWidget *parent);

    // Sentences said in one turn of the event loop are told together, each
    // once: a screen reader reads the name when it gets to the event, so two
    // names in a row would both be read as the second.
    void say(const QString &sentence);
    // What assistive technology reads now.
    const QString &sentence() const { return m_sentence; }

protected:
    void paintEvent(QPaintEvent *) override {}

private:
    void tell();

    QString m_sentence;
    QStringList m_pending;
    QTimer m_turn;
};

} // namespace ombrel::app
