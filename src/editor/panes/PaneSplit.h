#pragma once
// The editor panel and the right panel side by side, the divider between
// them setting the editor's share of the width in percent.
#include <QSplitter>

namespace ombrel::editor {

class PaneSplit : public QSplitter {
    Q_OBJECT
public:
    static constexpr int least = 20;
    static constexpr int most = 80;

    PaneSplit(QWidget *editor, QWidget *right, QWidget *parent = nullptr);

    // The editor's share, applied whenever both panels show.
    void setSplit(double percent);
    double split() const { return m_split; }

Q_SIGNALS:
    // The divider was let go at a new share.
    void splitChosen(double percent);

protected:
    QSplitterHandle *createHandle() override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    friend class PaneSplitHandle;
    void apply();
    void dragged();
    void released();

    double m_split = 52;
    bool m_dragging = false;
};

} // namespace ombrel::editor
