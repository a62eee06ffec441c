#pragma once
#include "services/Reply.h"
#include "script/Result.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QWidget;
class QPushButton;

namespace ombrel::app {

class DialogLayer;

struct ConfirmOptions {
    QString title;
    QString okText = QStringLiteral("OK");
    QString cancelText = QStringLiteral("Cancelar");
    bool showCancel = true;
    bool danger = false; // a dangerous action: the safe button is the default
};

struct ChoiceEntry {
    QString text;
    QString value;
};

struct FormField {
    QString key;
    QString label;
    QString value;
    bool area = false; // three lines instead of one
    QString hint;      // placeholder
};

struct FormOptions {
    QString title;
    QString okText = QStringLiteral("OK");
    QString cancelText = QStringLiteral("Cancelar");
};

using FormAnswer = QMap<QString, QString>; // key → text trimmed of surrounding blanks

// The in-window modal dialogs of the application, all of one look. Each
// answers through a Reply, on a later turn of the event loop: nothing blocks
// and no nested event loop runs. Several may be open, one above the other.
// Two general dialogs (alert, confirm, prompt) with the same message are never
// open together: the second is answered at once as cancelled.
//
//   dialogs.confirm("Apagar o registo todo?", {.okText = "Apagar", .danger = true})
//       .then(this, [this](bool yes) { if (yes) ... });
//
// With a context object the answer is dropped when the context dies first.
class Dialogs : public QObject {
    Q_OBJECT
public:
    // The dialogs cover `host` (the main window).
    explicit Dialogs(QWidget &host, QObject *parent = nullptr);
    ~Dialogs() override;

    Reply<Done> alert(const QString &message, const QString &title = {});
    Reply<bool> confirm(const QString &message, const ConfirmOptions &options = {});
    Reply<std::optional<QString>> prompt(const QString &message, const QString &initial = {});
    Reply<std::optional<QString>> choice(const QString &message, const std::vector<ChoiceEntry> &choices,
                                         const QString &cancelText = QStringLiteral("Cancelar"));
    Reply<std::optional<FormAnswer>> form(const QString &message, const std::vector<FormField> &fields,
                                          const FormOptions &options = {});

    // A dialog with content of its own (settings, export…): the card holds
    // `content`; Esc calls onEscape. Close it with close(layer).
    DialogLayer *openCustom(QWidget *content, std::function<void()> onEscape);
    void close(DialogLayer *layer);

    bool anyOpen() const { return !m_layers.isEmpty(); }
    DialogLayer *top() const;
    QWidget &host() const { return m_host; }

    static Dialogs *instance();

    static constexpr int maxWidth = 460;

private:
    struct General {
        QString title, message;
        std::optional<QString> input;
        ConfirmOptions options;
    };
    // answer: true = confirmed (with the field's text), false = cancelled.
    using GeneralAnswer = std::function<void(bool confirmed, const QString &text)>;
    void openGeneral(const General &request, GeneralAnswer answer);
    DialogLayer *openLayer(std::function<void()> onEscape);
    void closeLayer(DialogLayer *layer);

    bool eventFilter(QObject *watched, QEvent *event) override;

    QWidget &m_host;
    QList<QPointer<DialogLayer>> m_layers;
    QSet<QString> m_openMessages;
    QPointer<QWidget> m_focusBefore;
};

} // namespace ombrel::app
