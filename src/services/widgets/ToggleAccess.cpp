/*
 * Gives the two checkable button classes an accessible interface whose press and toggle both
 * perform a real click. The first button constructed installs a factory with QAccessible, which
 * then answers for these classes and leaves other objects to Qt.
 */
#include "services/widgets/ToggleAccess.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>

namespace ombrel::app {

namespace {

class ToggleButtonAccessible : public QAccessibleWidget {
public:
    explicit ToggleButtonAccessible(QAbstractButton *button) : QAccessibleWidget(button, QAccessible::CheckBox)
    {
        // Objects connected to this signal are reported as controlled by the button.
        addControllingSignal(QStringLiteral("clicked(bool)"));
    }
    QAbstractButton *button() const { return static_cast<QAbstractButton *>(object()); }

    QString text(QAccessible::Text t) const override
    {
        QString out = QAccessibleWidget::text(t);
        // The name falls back from the base's answer to the label without its mnemonic mark
        // ("&Abrir" gives "Abrir"), then to the tooltip, which serves buttons showing only an
        // icon.
        if (t == QAccessible::Name && out.isEmpty())
            out = QString(button()->text()).remove(QLatin1Char('&'));
        if (t == QAccessible::Name && out.isEmpty())
            out = button()->toolTip();
        return out;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = button()->isChecked();
        return s;
    }
    QStringList actionNames() const override
    {
        return {pressAction(), toggleAction()};
    }
    void doAction(const QString &name) override
    {
        // A disabled button ignores every action, including those the base class would handle.
        if (!button()->isEnabled())
            return;
        if (name == pressAction() || name == toggleAction())
            button()->click();
        else
            QAccessibleWidget::doAction(name);
    }
};

QAccessibleInterface *toggleFactory(const QString &className, QObject *object)
{
    // Qt asks again with each base class's name, so subclasses are matched too.
    if (className != QLatin1String("ombrel::app::CommandPushButton")
        && className != QLatin1String("ombrel::app::CommandToolButton"))
        return nullptr;
    auto *button = qobject_cast<QAbstractButton *>(object);
    if (!button || !button->isCheckable())
        return nullptr;
    return new ToggleButtonAccessible(button);
}

void installToggleAccess()
{
    // The static's initialiser runs once, so further buttons do not add the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(toggleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

CommandToolButton::CommandToolButton(QWidget *parent) : QToolButton(parent)
{
    installToggleAccess();
    setCheckable(true);
}

CommandPushButton::CommandPushButton(QWidget *parent) : QPushButton(parent)
{
    installToggleAccess();
    setCheckable(true);
}

} // namespace ombrel::app
