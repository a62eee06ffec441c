#pragma once
// What the audience sees: one projection box, the largest 16:9 rectangle that
// fits, on the look's background. Black until the first message arrives.
#include "presentation/ProjectionBox.h"
#include "presentation/ProjectionMessage.h"

#include <QRegion>
#include <QWidget>

namespace ombrel::presentation {

class ProjectionView : public QWidget {
    Q_OBJECT
public:
    explicit ProjectionView(QWidget *parent = nullptr);

    // Every message describes the whole picture, so it simply replaces it.
    void apply(const ProjectionMessage &message);
    bool hasPicture() const { return m_hasPicture; }
    const ProjectionBox &box() const { return m_box; }
    QRectF boxRect() const;
    // What the last message changed on screen: the rows before and after
    // with their shadows when only the text changed, else the whole view.
    QRegion changedRegion() const { return m_changed; }

Q_SIGNALS:
    // Shown and listening: whatever was sent before may have been missed.
    void ready();
    // A failure of the view, already worded: level key ("info", "warn",
    // "error"), message and detail, as a relayed log entry carries them.
    void logged(const QString &level, const QString &message, const QString &detail);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void report(const QString &context, const std::exception &error);
    void markOverflow();
    void prepareNext();

    ProjectionBox m_box;
    QColor m_background = Qt::black;
    bool m_hasPicture = false;
    bool m_announced = false;
    QRegion m_changed;
    // The next cue's rows, laid out once this picture is on screen.
    std::optional<TextBlock> m_next;
    bool m_nextPending = false;
};

} // namespace ombrel::presentation
