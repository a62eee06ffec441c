#pragma once
#include <QWidget>
#include <functional>

namespace ombrel::shell {

// The window labelled "main". A close request (title-bar button, platform
// quit, menu) goes to the user-interface layer, which may refuse it and
// finish later with closeNow(). Destroying it ends the process.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);

    // Returns true to let the window close now. Without a handler it closes.
    using CloseRequestHandler = std::function<bool()>;
    void setCloseRequestHandler(CloseRequestHandler handler) { m_onCloseRequest = std::move(handler); }

    // Closes without asking again (after the layer has decided).
    void closeNow();

    static QString label() { return QStringLiteral("main"); }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    CloseRequestHandler m_onCloseRequest;
    bool m_closing = false;
};

} // namespace ombrel::shell
