#pragma once
// A projection box in the console, drawn by the one projection renderer at
// the widget's width: what the operator sees is what the audience sees.
#include "presentation/ProjectionBox.h"

#include <QWidget>

namespace ombrel::presentation {

class BoxPreview : public QWidget {
    Q_OBJECT
public:
    explicit BoxPreview(QWidget *parent = nullptr);

    ProjectionBox &box() { return m_box; }
    // The box is 16:9 at this width.
    void setBoxWidth(int width);
    void setFrameColour(const QColor &colour);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width * 9 / 16; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ProjectionBox m_box;
    int m_width = 320;
    QColor m_frame;
};

} // namespace ombrel::presentation
