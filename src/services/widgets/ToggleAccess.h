#pragma once
// Checkable buttons that run a command when clicked ("Marcar partitura",
// "Versões", the console's modes). Qt's accessible "Toggle" only flips a
// button's checked look; pressed or toggled through assistive technology,
// these are clicked, as the pointer does.
#include <QPushButton>
#include <QToolButton>

namespace ombrel::app {

class CommandToolButton : public QToolButton {
    Q_OBJECT
public:
    explicit CommandToolButton(QWidget *parent = nullptr);
};

class CommandPushButton : public QPushButton {
    Q_OBJECT
public:
    explicit CommandPushButton(QWidget *parent = nullptr);
};

} // namespace ombrel::app
