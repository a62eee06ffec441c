/*
 * Shows modal dialogs as layers inside the host window and hands their answers back through
 * replies. Alerts, confirmations and prompts go through one builder, openGeneral; choices and
 * forms build their own layers, and openCustom wraps a ready widget. Open layers form a stack
 * whose top one takes the input, while an application-wide event filter keeps keys, clicks and the
 * wheel from the rest of that window. Closing a layer gives the focus back to the layer below or,
 * after the last, to the widget that had it before the first opened.
 */
#include "services/widgets/Dialogs.h"

#include "services/widgets/DialogLayer.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace ombrel::app {

namespace {

Dialogs *running = nullptr;

// Painting, resizing and plain mouse moves are not listed, so the window under a dialog goes on
// drawing itself.
bool isInputEvent(QEvent::Type t)
{
    switch (t) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

} // namespace

Dialogs::Dialogs(QWidget &host, QObject *parent) : QObject(parent), m_host(host)
{
    // The latest instance constructed is the one instance() returns.
    running = this;
    // Installed on the application, the filter sees events before the widgets they are meant for,
    // which is what lets it hold them back.
    qApp->installEventFilter(this);
}

Dialogs::~Dialogs()
{
    // A newer instance may have taken the place since; it must stay registered.
    if (running == this)
        running = nullptr;
}

Dialogs *Dialogs::instance() { return running; }

DialogLayer *Dialogs::top() const
{
    // Searched from the newest back, passing over entries whose layer is already gone.
    for (auto it = m_layers.rbegin(); it != m_layers.rend(); ++it)
        if (*it)
            return *it;
    return nullptr;
}

DialogLayer *Dialogs::openLayer(std::function<void()> onEscape)
{
    // Only the first layer records the focus. For a layer opened over another, the focus at that
    // moment lies in the dialog below, and closeLayer finds it there.
    if (m_layers.isEmpty())
        m_focusBefore = QApplication::focusWidget();
    auto *layer = new DialogLayer(m_host, std::move(onEscape));
    m_layers.append(layer);
    return layer;
}

void Dialogs::closeLayer(DialogLayer *layer)
{
    // Taken off the stack first, so that top() below means the layer underneath and not the one
    // closing.
    m_layers.removeAll(layer);
    m_layers.removeAll(nullptr);
    // The focus goes where it belongs before the layer hides: hidden with
    // the focus, the layer would first hand it to another of its buttons,
    // and a screen reader would read that button as the dialog closes.
    if (QWidget *focus = QApplication::focusWidget(); focus && layer->isAncestorOf(focus)) {
        DialogLayer *below = top();
        // The layer below gets the focus on the control that last had it in its card, or on itself
        // when there was none, so that its Esc and Enter handling still receives keys.
        QWidget *to = below ? (below->card()->focusWidget() ? below->card()->focusWidget() : below) : m_focusBefore.data();
        if (to)
            to->setFocus();
        else
            focus->clearFocus();
    }
    layer->hide();
    // Deleted later, because the call often comes from a click on one of this layer's own buttons,
    // which must outlive its signal.
    layer->deleteLater();
    if (DialogLayer *below = top()) {
        below->setFocus();
        if (QWidget *w = below->card()->focusWidget())
            w->setFocus();
    } else if (m_focusBefore) {
        m_focusBefore->setFocus();
    }
}

// The content becomes a child of the layer and is deleted with it. No button is added here: the
// caller closes the layer through close(), from onEscape or from the content.
DialogLayer *Dialogs::openCustom(QWidget *content, std::function<void()> onEscape)
{
    DialogLayer *layer = openLayer(std::move(onEscape));
    content->setParent(layer->card());
    layer->body()->addWidget(content);
    layer->show();
    layer->raise();
    return layer;
}

void Dialogs::close(DialogLayer *layer)
{
    // A layer no longer on the stack is ignored, so closing twice does nothing.
    if (layer && m_layers.contains(layer))
        closeLayer(layer);
}

void Dialogs::openGeneral(const General &request, GeneralAnswer answer)
{
    // The same message is not stacked twice: while it is open, a second request is answered "no"
    // at once, even if its title or options differ.
    if (m_openMessages.contains(request.message)) {
        answer(false, QString());
        return;
    }
    m_openMessages.insert(request.message);

    // Answered once, whichever way the dialog closes first.
    auto state = std::make_shared<GeneralAnswer>(std::move(answer));
    // Filled in after openLayer returns: finish has to exist before the layer, since the layer's
    // escape action calls it.
    auto layerRef = std::make_shared<QPointer<DialogLayer>>();
    const QString message = request.message;
    auto finish = [this, state, layerRef, message](bool confirmed, const QString &text) {
        GeneralAnswer done = std::exchange(*state, nullptr);
        if (!done)
            return;
        // The message is released and the layer closed before the answer goes out, so the receiver
        // may ask the same question again straight away.
        m_openMessages.remove(message);
        if (*layerRef)
            closeLayer(*layerRef);
        done(confirmed, text);
    };

    const ConfirmOptions &o = request.options;
    // An empty initial text still makes a prompt; only an absent one means no field.
    const bool hasInput = request.input.has_value();
    QLineEdit *field = nullptr;

    DialogLayer *layer = openLayer([finish, hasInput, showCancel = o.showCancel] {
        // Esc: none for a prompt; "no" when there is a cancelling button, else
        // the dialog completes as if confirmed (an alert closed with Esc).
        if (hasInput || showCancel)
            finish(false, QString());
        else
            finish(true, QString());
    });
    *layerRef = layer;
    layer->card()->setMaximumWidth(maxWidth);
    if (!request.title.isEmpty())
        layer->addTitle(request.title);
    layer->addMessage(request.message);
    if (hasInput) {
        field = new QLineEdit(*request.input, layer->card());
        // The question names the field for a screen reader.
        field->setAccessibleName(request.title.isEmpty() ? request.message : request.title);
        layer->body()->addWidget(field);
        connect(field, &QLineEdit::returnPressed, layer, [finish, field] { finish(true, field->text()); });
    }

    auto confirm = [finish, field] { finish(true, field ? field->text() : QString()); };
    auto cancel = [finish] { finish(false, QString()); };
    QPushButton *ok = nullptr;
    QPushButton *cancelButton = nullptr;
    // For a dangerous action the accent and the last place go to cancelling, and further down the
    // focus too, so Enter pressed without thought refuses.
    if (o.danger && o.showCancel) {
        ok = layer->addButton(o.okText, false, confirm);
        ok->setProperty("danger", true);
        cancelButton = layer->addButton(o.cancelText, true, cancel);
    } else {
        if (o.showCancel)
            cancelButton = layer->addButton(o.cancelText, false, cancel);
        ok = layer->addButton(o.okText, true, confirm);
    }
    layer->show();
    layer->raise();
    if (field) {
        field->setFocus();
        field->selectAll();
    } else if (o.danger && cancelButton) {
        cancelButton->setFocus();
    } else {
        ok->setFocus();
    }
}

Reply<Done> Dialogs::alert(const QString &message, const QString &title)
{
    Reply<Done> reply;
    ConfirmOptions options;
    options.showCancel = false;
    // Button and Esc both resolve the reply; the confirmed flag carries nothing for an alert.
    openGeneral({title, message, std::nullopt, options}, [reply](bool, const QString &) { reply.resolve(Done{}); });
    return reply;
}

Reply<bool> Dialogs::confirm(const QString &message, const ConfirmOptions &options)
{
    Reply<bool> reply;
    openGeneral({options.title, message, std::nullopt, options},
                [reply](bool confirmed, const QString &) { reply.resolve(confirmed); });
    return reply;
}

Reply<std::optional<QString>> Dialogs::prompt(const QString &message, const QString &initial)
{
    Reply<std::optional<QString>> reply;
    openGeneral({QString(), message, initial, ConfirmOptions{}}, [reply](bool confirmed, const QString &text) {
        // A confirmed empty field gives an empty string, a dismissed prompt gives no value.
        reply.resolve(confirmed ? std::optional<QString>(text) : std::nullopt);
    });
    return reply;
}

Reply<std::optional<QString>> Dialogs::choice(const QString &message, const std::vector<ChoiceEntry> &choices,
                                              const QString &cancelText)
{
    Reply<std::optional<QString>> reply;
    auto layerRef = std::make_shared<QPointer<DialogLayer>>();
    auto finish = [this, reply, layerRef](std::optional<QString> value) {
        // The reply itself marks whether an answer was given; later calls do nothing.
        if (reply.ready())
            return;
        if (*layerRef)
            closeLayer(*layerRef);
        reply.resolve(std::move(value));
    };
    DialogLayer *layer = openLayer([finish] { finish(std::nullopt); });
    *layerRef = layer;
    layer->addMessage(message);
    layer->addButton(cancelText, false, [finish] { finish(std::nullopt); });
    QPushButton *last = nullptr;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        // The last choice gets the accent and the focus: of three, the one at index 2 is what
        // Enter picks.
        const bool isLast = i + 1 == choices.size();
        last = layer->addButton(choices[i].text, isLast, [finish, value = choices[i].value] { finish(value); });
    }
    layer->show();
    layer->raise();
    if (last)
        last->setFocus();
    return reply;
}

Reply<std::optional<FormAnswer>> Dialogs::form(const QString &message, const std::vector<FormField> &fields,
                                               const FormOptions &options)
{
    Reply<std::optional<FormAnswer>> reply;
    auto layerRef = std::make_shared<QPointer<DialogLayer>>();
    struct Input {
        QString key;
        QLineEdit *line = nullptr;
        QPlainTextEdit *area = nullptr;
    };
    // Shared, because submit is connected to the fields while the list is still being filled; it
    // reads the list only when it runs.
    auto inputs = std::make_shared<std::vector<Input>>();
    auto finish = [this, reply, layerRef](std::optional<FormAnswer> answer) {
        if (reply.ready())
            return;
        if (*layerRef)
            closeLayer(*layerRef);
        reply.resolve(std::move(answer));
    };
    auto submit = [finish, inputs] {
        FormAnswer answer;
        // Each input has either a line or an area. Spaces and line breaks at both ends are
        // dropped: "  a b " becomes "a b".
        for (const Input &in : *inputs)
            answer.insert(in.key, (in.line ? in.line->text() : in.area->toPlainText()).trimmed());
        finish(answer);
    };

    DialogLayer *layer = openLayer([finish] { finish(std::nullopt); });
    *layerRef = layer;
    if (!options.title.isEmpty())
        layer->addTitle(options.title);
    if (!message.isEmpty())
        layer->addMessage(message);
    QWidget *first = nullptr;
    for (const FormField &f : fields) {
        auto *label = new QLabel(f.label, layer->card());
        label->setObjectName(QStringLiteral("formLabel"));
        label->setTextFormat(Qt::PlainText);
        layer->body()->addWidget(label);
        Input in{f.key};
        if (f.area) {
            in.area = new QPlainTextEdit(f.value, layer->card());
            in.area->setPlaceholderText(f.hint);
            // Without this, Tab would type a tab character and the keyboard could not leave the
            // area.
            in.area->setTabChangesFocus(true);
            // Room for three lines and some padding: a line spacing of 17 gives 17 * 3 + 16 = 67
            // pixels.
            in.area->setFixedHeight(in.area->fontMetrics().lineSpacing() * 3 + 16);
            in.area->setAccessibleName(f.label);
            layer->body()->addWidget(in.area);
            label->setBuddy(in.area);
            first = first ? first : in.area;
        } else {
            in.line = new QLineEdit(f.value, layer->card());
            in.line->setPlaceholderText(f.hint);
            in.line->setAccessibleName(f.label);
            layer->body()->addWidget(in.line);
            label->setBuddy(in.line);
            // Enter submits from a one-line field; in an area it starts a new line.
            connect(in.line, &QLineEdit::returnPressed, layer, submit);
            first = first ? first : in.line;
        }
        inputs->push_back(in);
    }
    layer->addButton(options.cancelText, false, [finish] { finish(std::nullopt); });
    QPushButton *ok = layer->addButton(options.okText, true, submit);
    layer->show();
    layer->raise();
    (first ? first : ok)->setFocus();
    return reply;
}

bool Dialogs::eventFilter(QObject *watched, QEvent *event)
{
    // The widget check also guards the cast below, as an application-wide filter is given objects
    // of other kinds too.
    if (m_layers.isEmpty() || !isInputEvent(event->type()) || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    DialogLayer *layer = top();
    auto *widget = static_cast<QWidget *>(watched);
    // Widgets with a top-level window of their own, such as open menus, keep their input.
    if (!layer || widget->window() != m_host.window())
        return QObject::eventFilter(watched, event);
    // Only the top layer counts as inside, so a dialog lying under another is blocked like the
    // rest of the window.
    const bool inside = widget == layer || layer->isAncestorOf(widget);
    if (event->type() == QEvent::ShortcutOverride) {
        // Keys belong to the dialog: no shortcut of the window below may run.
        event->accept();
        return true;
    }
    return !inside; // the window below the dialog takes no input
}

} // namespace ombrel::app
