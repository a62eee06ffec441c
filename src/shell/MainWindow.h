#pragma once
#include <QWidget>
#include <functional>
#include <vector>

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

    // Tab and Shift+Tab: `walk(next)` moves the focus and returns true, or
    // false to leave it to Qt's own order.
    using FocusWalk = std::function<bool(bool next)>;
    void setFocusWalk(FocusWalk walk) { m_focusWalk = std::move(walk); }

    // Closes without asking again (after the layer has decided).
    void closeNow();

    static QString label() { return QStringLiteral("main"); }

    // Runs `task` once the window's first frame has been drawn (at once
    // after that), so that start-up work the first frame does not need
    // does not hold it up. Without a first frame within a second it runs then.
    void afterFirstFrame(std::function<void()> task);
    bool framed() const { return m_framed; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void runAfterFirstFrame();

    CloseRequestHandler m_onCloseRequest;
    FocusWalk m_focusWalk;
    bool m_closing = false;
    bool m_framed = false;
    std::vector<std::function<void()>> m_afterFirstFrame;
};

} // namespace ombrel::shell
