#pragma once
#include "services/theme/Palette.h"

#include <QPixmap>
#include <QProxyStyle>

namespace ombrel::app {

// The look of the whole application, drawn from the palette's tokens over
// Fusion. Widgets choose their look through object names and properties
// ("primary", "danger", "big", "muted", "active"), never through colours of
// their own. A Qt style sheet drew the same look before; it made every
// widget's polish, size and paint go through the sheet's rules, a third of
// the processor time to the first picture.
class AppStyle : public QProxyStyle {
    Q_OBJECT
public:
    explicit AppStyle(const Palette &palette);

    // New colours for every widget already shown (the colours and letters
    // given at polish are given again).
    void setTokens(const Palette &palette);
    const Palette &tokens() const { return m_tokens; }

    void polish(QWidget *widget) override;
    void unpolish(QWidget *widget) override;
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;

    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override;
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override;
    QRect subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
                         const QWidget *widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const override;

protected:
    // Paints the named panels (pane heads, status bar, dialog card, tips…)
    // before their own contents, since a plain widget draws no background.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void drawPushButton(const QStyleOption *option, QPainter *painter, const QWidget *widget) const;
    void drawToolButton(const QStyleOptionComplex *option, QPainter *painter, const QWidget *widget) const;
    void drawScrollBar(const QStyleOptionComplex *option, QPainter *painter) const;
    void drawField(const QStyleOption *option, QPainter *painter, bool focused) const;

    Palette m_tokens;
    // Loaded when first drawn, and let go with the style, while the
    // application that owns both is still there.
    mutable QPixmap m_tick;
};

} // namespace ombrel::app
