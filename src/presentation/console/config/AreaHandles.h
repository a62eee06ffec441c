#pragma once
// The surtitle area on the live preview, taken like a text box: its sides
// and corners resize it, inside moves it.
#include "presentation/console/config/AreaEditing.h"

#include <QWidget>
#include <optional>

namespace ombrel::presentation {

class AreaHandles : public QWidget {
    Q_OBJECT
public:
    // Covers `preview` whole and follows its size.
    explicit AreaHandles(QWidget *preview);

    void setArea(const Area &area);
    const Area &area() const { return m_area; }
    // The box of the preview the area lies in, in this widget's pixels.
    QRectF boxRect() const;
    QRectF areaRect() const;

Q_SIGNALS:
    // A drag moved or resized the area (already within its limits).
    void areaDragged(const Area &area);
    void dragFinished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    static constexpr double reach = 7;
    Area m_area;
    struct Drag {
        Grip grip;
        QPointF from;
        Area start;
    };
    std::optional<Drag> m_drag;
};

} // namespace ombrel::presentation
