/*
 * Gives the application's widgets a flat look on top of Qt's Fusion style, with colours from
 * m_tokens and measures from the constants below and the look helpers. Three groups of methods
 * have to agree: sizeFromContents() adds room for edges and padding, subElementRect() and
 * subControlRect() take it off again, and the draw methods paint inside what is left. Change a
 * padding in one and text is cut or sits off centre. Panels are painted apart from this, by the
 * event filter that polish() installs. What a method does not handle goes on to QProxyStyle.
 */
#include "services/widgets/AppStyle.h"

#include "services/widgets/DeferredIcon.h"
#include "services/widgets/StyleLooks.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStyleFactory>
#include <QStyleOption>
#include <algorithm>

namespace ombrel::app {

namespace {

// Every field (line, spin box, list, text) has a 1 px edge and this much room
// around its text; buttons have more.
constexpr int fieldPadX = 6, fieldPadY = 4;
constexpr int fieldRadius = 5;
// Added to the width in sizeFromContents() and cut off again in subControlRect(); the text field
// gets the rest.
constexpr int spinButtonWidth = 16, comboArrowWidth = 18;
// The margin is left free around the painted handle: a bar 10 px wide shows a handle of 10 - 2 * 2
// = 6 px.
constexpr int scrollBarExtent = 10, scrollHandleMargin = 2, scrollHandleMin = 30;
constexpr int indicatorSize = 18; // 16 inside a 1 px edge

// A rounded box with an edge of its own colour: the edge is a ring, so a
// translucent fill never shows the edge colour through it.
void drawBox(QPainter *p, const QRectF &outer, qreal radius, const QColor &fill, const QColor &edge, qreal width)
{
    // Saved and restored so that antialiasing and the missing pen do not leak into what the caller
    // paints next.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(Qt::NoPen);
    const QRectF inner = outer.adjusted(width, width, -width, -width);
    // A radius of 5 with a 1 px edge gives 4 inside, which keeps the ring equally thick round the
    // corners. An edge wider than the radius gives square inner corners, not a negative radius.
    const qreal innerRadius = std::max<qreal>(0, radius - width);
    if (width > 0 && edge.alpha() > 0) {
        QPainterPath ring;
        // The inner box is covered twice and so left out by the odd-even rule; what remains filled
        // is the ring.
        ring.setFillRule(Qt::OddEvenFill);
        ring.addRoundedRect(outer, radius, radius);
        ring.addRoundedRect(inner, innerRadius, innerRadius);
        p->fillPath(ring, edge);
    }
    // With a width of 0 the inner box equals the outer one, so the fill alone covers the whole
    // shape.
    if (fill.alpha() > 0) {
        QPainterPath body;
        body.addRoundedRect(inner, innerRadius, innerRadius);
        p->fillPath(body, fill);
    }
    p->restore();
}

QRect inset(const QRect &r, int x, int y) { return r.adjusted(x, y, -x, -y); }

} // namespace

// The proxy style takes ownership of the Fusion style created here.
AppStyle::AppStyle(const Palette &palette) : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), m_tokens(palette)
{
}

void AppStyle::setTokens(const Palette &palette)
{
    m_tokens = palette;
    // Widgets not polished yet are skipped: polish() dresses them later, from the tokens just
    // stored.
    for (QWidget *w : QApplication::allWidgets()) {
        // Widgets with a style sheet of their own are drawn by it over this
        // style and still take their colours from here.
        if (!w->testAttribute(Qt::WA_WState_Polished))
            continue;
        look::dress(w, m_tokens);
        w->update();
    }
}

void AppStyle::polish(QWidget *w)
{
    // The base style goes first, so that what is set below has the last word.
    QProxyStyle::polish(w);
    if (look::hasPanel(w)) {
        // Polishing a widget again does not paint its panel twice: Qt keeps a filter object once
        // per watched object. WA_Hover is what makes the hover events arrive that eventFilter()
        // waits for.
        w->installEventFilter(this);
        w->setAttribute(Qt::WA_Hover);
    }
    if (auto *area = qobject_cast<QScrollArea *>(w))
        area->viewport()->setAutoFillBackground(false);
    // A scroll area's page shows what lies behind it (a panel, a dialog card).
    if (const QWidget *viewport = w->parentWidget()) {
        // The chain is page, viewport, area. The comparison with area->viewport() leaves out
        // widgets whose parent is some other child of the area.
        auto *area = qobject_cast<QScrollArea *>(viewport->parentWidget());
        if (area && area->viewport() == viewport)
            w->setAutoFillBackground(false);
    }
    look::dress(w, m_tokens);
}

void AppStyle::unpolish(QWidget *w)
{
    // Does nothing for a widget that never had the filter, so it needs no test for a panel.
    w->removeEventFilter(this);
    QProxyStyle::unpolish(w);
}

bool AppStyle::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // The filter sees all events of a watched widget, so the cheap test on the type comes before
    // the casts and look-ups.
    if (type != QEvent::Paint && type != QEvent::HoverEnter && type != QEvent::HoverLeave)
        return QProxyStyle::eventFilter(watched, event);
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w || !look::hasPanel(w))
        return QProxyStyle::eventFilter(watched, event);
    if (type == QEvent::HoverEnter || type == QEvent::HoverLeave) {
        // A repaint on hover is asked for this one name; other panels gain nothing from one here.
        if (look::named(w, "lsplit"))
            w->update();
    } else {
        const look::Panel look = look::panel(w, m_tokens);
        // The panel is painted before the widget handles the same event, so the widget's own
        // content lands on top. The painter must end with this block: the widget opens its own
        // next, and two cannot be active on one device.
        QPainter p(w);
        const QRect r = w->rect();
        if (look.radius > 0)
            drawBox(&p, r, look.radius, look.fill, look.edge, look.frame ? 1 : 0);
        else
            p.fillRect(r, look.fill);
        // The lines use the edge colour and go over the fill, so they come after it.
        if (look.topLine)
            p.fillRect(QRect(r.left(), r.top(), r.width(), 1), look.edge);
        // bottom() is the last row inside the rectangle: with a height of 40 and a top of 0 it is
        // row 39.
        if (look.bottomLine)
            p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), look.edge);
    }
    // Passed on, not consumed; otherwise the widget would not paint its own content.
    return QProxyStyle::eventFilter(watched, event);
}

QIcon AppStyle::standardIcon(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const
{
    // The lambda keeps neither `option` nor `widget`, and holds the base style by QPointer: an
    // icon can outlive all three, and with the style gone it comes out empty.
    if (icon == SP_ToolBarHorizontalExtensionButton || icon == SP_ToolBarVerticalExtensionButton)
        return deferredIcon([base = QPointer<QStyle>(baseStyle()), icon] {
            return base ? base->standardIcon(icon, nullptr, nullptr) : QIcon();
        });
    return QProxyStyle::standardIcon(icon, option, widget);
}

int AppStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    switch (metric) {
    case PM_ScrollBarExtent: return scrollBarExtent;
    // 30 + 2 * 2 = 34: drawScrollBar() takes the margin off both ends, which leaves 30 px to see.
    case PM_ScrollBarSliderMin: return scrollHandleMin + 2 * scrollHandleMargin;
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
        // Indicators asked for by other widgets keep the base style's size, as they keep its
        // drawing in drawPrimitive().
        if (qobject_cast<const QCheckBox *>(widget))
            return indicatorSize;
        break;
    case PM_CheckBoxLabelSpacing: return 8;
    // Zero, so a pressed button's label stays in place and a default button gets no extra frame
    // around it.
    case PM_ButtonShiftHorizontal:
    case PM_ButtonShiftVertical:
    case PM_ButtonDefaultIndicator: return 0;
    case PM_ToolTipLabelFrameWidth: return 3;
    case PM_DefaultFrameWidth:
        // The log body is left out because it has lines above and below but no edge all round.
        if (look::isTextField(widget) && !look::isLogBody(widget))
            return 1;
        break;
    default: break;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

int AppStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                        QStyleHintReturn *returnData) const
{
    // Scroll bars stay in view with room of their own, not as an overlay that fades.
    if (hint == SH_ScrollBar_Transient)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QSize AppStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                                 const QWidget *widget) const
{
    switch (type) {
    case CT_PushButton: {
        const look::Button look = look::button(widget);
        // The minimum applies to the content, before padding. With a padX of 10 and no minimum, a
        // label 50 px wide gives 50 + 2 * 11 = 72; the extra 1 is the edge. The 2 px focus edge is
        // not counted, so a button keeps its size when it gets the focus.
        int w = std::max(size.width(), look.minWidth) + 2 * (look.padX + 1);
        const int h = std::max(size.height(), look.minHeight) + 2 * (look.padY + 1);
        // Room for the menu arrow, which drawPushButton() cuts off the label again.
        if (const auto *b = qstyleoption_cast<const QStyleOptionButton *>(option);
            b && (b->features & QStyleOptionButton::HasMenu))
            w += pixelMetric(PM_MenuButtonIndicator, option, widget);
        return {w, h};
    }
    case CT_ToolButton: {
        // Qt's tool button asks for 3 px more than its text and edges.
        const look::Tool look = look::tool(look::toolKind(widget));
        return size + QSize(2 * (look.padX + look.edgeWidth) + 3, 2 * (look.padY + look.edgeWidth) + 3);
    }
    case CT_LineEdit:
        // A line width of 0 is a line edit without a frame, such as the one inside a spin box; its
        // owner has already added the padding.
        if (const auto *f = qstyleoption_cast<const QStyleOptionFrame *>(option); f && f->lineWidth > 0)
            return size + QSize(2 * (fieldPadX + 1), 2 * (fieldPadY + 1));
        return size;
    case CT_SpinBox:
        // For a text of 40 by 16: 40 + 14 + 16 = 70 wide and 16 + 10 = 26 high.
        return size + QSize(2 * (fieldPadX + 1) + spinButtonWidth, 2 * (fieldPadY + 1));
    case CT_ComboBox:
        return size + QSize(2 * (fieldPadX + 1) + comboArrowWidth, 2 * (fieldPadY + 1));
    case CT_CheckBox:
        // A text of 60 by 14 gives 18 + 8 + 60 = 86 by 18. Without a text the box stands alone,
        // with no spacing after it.
        if (size.width() > 0)
            return {indicatorSize + pixelMetric(PM_CheckBoxLabelSpacing, option, widget) + size.width(),
                    std::max(indicatorSize, size.height())};
        return {indicatorSize, indicatorSize};
    default: break;
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

QRect AppStyle::subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const
{
    switch (element) {
    case SE_LineEditContents:
        // The same 7 and 5 px per side that CT_LineEdit added in sizeFromContents().
        if (const auto *f = qstyleoption_cast<const QStyleOptionFrame *>(option); f && f->lineWidth > 0)
            return inset(option->rect, fieldPadX + 1, fieldPadY + 1);
        return option->rect;
    case SE_FrameContents:
    case SE_ShapedFrameContents:
        // No edge at the sides, so 6 px there; above and below there is a line, so 4 + 1.
        if (look::isLogBody(widget))
            return option->rect.adjusted(fieldPadX, fieldPadY + 1, -fieldPadX, -(fieldPadY + 1));
        if (look::isTextField(widget))
            return inset(option->rect, fieldPadX + 1, fieldPadY + 1);
        break;
    case SE_PushButtonContents:
        if (qstyleoption_cast<const QStyleOptionButton *>(option)) {
            const look::Button look = look::button(widget);
            // Takes off what CT_PushButton added, so the text gets back the size it asked for.
            return option->rect.adjusted(look.padX + 1, look.padY + 1, -look.padX - 1, -look.padY - 1);
        }
        break;
    // Empty because drawPushButton() shows the focus in the button's edge.
    case SE_PushButtonFocusRect: return {};
    default: break;
    }
    return QProxyStyle::subElementRect(element, option, widget);
}

QRect AppStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
                               const QWidget *widget) const
{
    const QRect r = option->rect;
    switch (control) {
    case CC_ScrollBar:
        if (const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option)) {
            const bool across = bar->orientation == Qt::Horizontal;
            const int length = across ? r.width() : r.height();
            // Worked out in 64 bits: the distance between two ints can be more than an int holds.
            const qint64 range = qint64(bar->maximum) - bar->minimum;
            // Capped at the groove's length, because std::clamp() requires its lower bound not to
            // exceed the upper one; a very short bar would break that.
            const int minimum = std::min(length, pixelMetric(PM_ScrollBarSliderMin, option, widget));
            // The handle is to the groove as a page is to the whole content. A groove of 200 with
            // values 0 to 300 and a page of 100 gives 100 * 200 / 400 = 50. Without a range it
            // fills the groove.
            const int handle = range > 0 ? std::clamp(int(qint64(bar->pageStep) * length / (range + bar->pageStep)),
                                                      minimum, length)
                                         : length;
            // The handle travels over what it leaves free. In the example above that is 150, so
            // position 150 of 300 puts it at 75.
            const int at = sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition,
                                                   length - handle, bar->upsideDown);
            const auto span = [&](int from, int size) {
                return across ? QRect(r.left() + from, r.top(), size, r.height())
                              : QRect(r.left(), r.top() + from, r.width(), size);
            };
            // The three parts meet without gap or overlap: 0 to 75, 75 to 125 and 125 to 200 in
            // the example. Arrow buttons get an empty rectangle, so the bar has none.
            switch (sub) {
            case SC_ScrollBarGroove: return r;
            case SC_ScrollBarSlider: return span(at, handle);
            case SC_ScrollBarSubPage: return span(0, at);
            case SC_ScrollBarAddPage: return span(at + handle, length - at - handle);
            default: return {};
            }
        }
        break;
    case CC_SpinBox: {
        // right() is the last column inside, so the buttons end one column before it and leave the
        // 1 px edge free, as they do at top and bottom.
        const QRect buttons(r.right() - spinButtonWidth, r.top() + 1, spinButtonWidth, r.height() - 2);
        switch (sub) {
        case SC_SpinBoxFrame: return r;
        case SC_SpinBoxEditField:
            return r.adjusted(fieldPadX + 1, fieldPadY + 1, -(fieldPadX + 1) - spinButtonWidth, -(fieldPadY + 1));
        // An odd height gives the spare row to the upper button: 25 rows are split into 13 and 12,
        // with none shared.
        case SC_SpinBoxUp: return buttons.adjusted(0, 0, 0, -buttons.height() / 2);
        case SC_SpinBoxDown: return buttons.adjusted(0, buttons.height() - buttons.height() / 2, 0, 0);
        default: break;
        }
        break;
    }
    case CC_ComboBox:
        switch (sub) {
        case SC_ComboBoxFrame:
        case SC_ComboBoxListBoxPopup: return r;
        case SC_ComboBoxEditField:
            // The text may run up to the arrow, without the padding on that side. A box 72 px wide
            // has 72 - 7 - 19 = 46 for it.
            return r.adjusted(fieldPadX + 1, fieldPadY + 1, -1 - comboArrowWidth, -(fieldPadY + 1));
        case SC_ComboBoxArrow: return QRect(r.right() - comboArrowWidth, r.top() + 1, comboArrowWidth, r.height() - 2);
        default: break;
        }
        break;
    default: break;
    }
    return QProxyStyle::subControlRect(control, option, sub, widget);
}

// The fill comes from the option's palette, so a widget's own Base colour is kept. The focus
// changes the edge's colour but not its width, so the text does not move.
void AppStyle::drawField(const QStyleOption *option, QPainter *painter, bool focused) const
{
    drawBox(painter, option->rect, fieldRadius, option->palette.color(QPalette::Base),
            focused ? m_tokens[Token::acc] : m_tokens[Token::controlLine], 1);
}

void AppStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                             const QWidget *widget) const
{
    const Palette &t = m_tokens;
    switch (element) {
    case PE_PanelLineEdit:
        // A line edit without a frame paints nothing here: what lies behind shows through, such as
        // the field its spin box has drawn.
        if (const auto *f = qstyleoption_cast<const QStyleOptionFrame *>(option); f && f->lineWidth > 0)
            drawField(option, painter, option->state & State_HasFocus);
        return;
    // Nothing to draw: the panel above already has the edge.
    case PE_FrameLineEdit: return;
    case PE_FrameFocusRect:
        // Push and tool buttons draw their focus with their edge.
        if (qobject_cast<const QAbstractButton *>(widget) && !qobject_cast<const QCheckBox *>(widget)
            && !widget->inherits("QRadioButton"))
            return;
        // A clear ring in the accent, not the platform's faint dotted box.
        drawBox(painter, option->rect, 4, Qt::transparent, t[Token::acc], 2);
        return;
    case PE_PanelTipLabel: painter->fillRect(option->rect, t[Token::tipbg]); return;
    case PE_IndicatorCheckBox: {
        if (!qobject_cast<const QCheckBox *>(widget))
            break; // menus and lists keep their own ticks
        const bool on = option->state & State_On, partly = option->state & State_NoChange;
        // Always 18 px square from the top left corner, even if the option's rectangle is larger.
        const QRect box = QRect(option->rect.topLeft(), QSize(indicatorSize, indicatorSize));
        drawBox(painter, box, 4, on ? t[Token::acc] : t[Token::control], on ? t[Token::acc] : t[Token::controlLine], 1);
        if (on) {
            // Loaded at the first tick drawn and kept for the next ones.
            if (m_tick.isNull())
                m_tick.load(QStringLiteral(":/ui/check.png"));
            // The box less its 1 px edge, 16 by 16, into which the image is scaled.
            painter->drawPixmap(inset(box, 1, 1), m_tick);
        } else if (partly) {
            // The partly checked state is a bar: 18 - 8 = 10 px wide and 2 px high.
            painter->fillRect(QRect(box.left() + 4, box.center().y() - 1, box.width() - 8, 2), t[Token::fg]);
        }
        return;
    }
    default: break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void AppStyle::drawPushButton(const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    const auto *b = qstyleoption_cast<const QStyleOptionButton *>(option);
    if (!b)
        return;
    const Palette &t = m_tokens;
    const look::Button look = look::button(widget);
    const bool primary = look::flagged(widget, "primary"), danger = look::flagged(widget, "danger");
    const bool enabled = b->state & State_Enabled, focus = b->state & State_HasFocus;
    // The first case that holds wins: a disabled button looks disabled even if it is primary, and
    // a primary one keeps the accent under the mouse.
    const QColor fill = !enabled                           ? t[Token::bg]
                        : primary                          ? t[Token::acc]
                        : (b->state & (State_MouseOver | State_Sunken)) ? t[Token::hover]
                                                           : t[Token::control];
    // On a primary button an accent edge would vanish into the accent fill, so focus takes the
    // text colour. A danger button keeps its colour and shows focus by the wider edge alone.
    const QColor edge = primary ? (focus ? t[Token::fg] : t[Token::acc])
                        : danger ? t[Token::err]
                        : focus  ? t[Token::acc]
                                 : t[Token::controlLine];
    drawBox(painter, b->rect, look.radius, fill, edge, focus ? 2 : 1);

    QStyleOptionButton label = *b;
    label.rect = subElementRect(SE_PushButtonContents, b, widget);
    // Without these flags the base style draws the label as for a button at rest.
    label.state &= ~(State_On | State_Sunken);
    label.palette.setColor(QPalette::ButtonText, !enabled ? t[Token::mut]
                                                 : primary ? t[Token::accfg]
                                                 : danger  ? t[Token::err]
                                                           : t[Token::fg]);
    if (b->features & QStyleOptionButton::HasMenu) {
        const int arrow = pixelMetric(PM_MenuButtonIndicator, b, widget);
        // Copying into a plain QStyleOption keeps the common part, palette included, so the arrow
        // gets the label's colour.
        QStyleOption indicator = label;
        // With a right end of 99 and an arrow of 12, the arrow takes 88 to 99 and the label then
        // ends at 87.
        indicator.rect = QRect(label.rect.right() - arrow + 1, label.rect.top(), arrow, label.rect.height());
        label.rect.setRight(label.rect.right() - arrow);
        proxy()->drawPrimitive(PE_IndicatorArrowDown, &indicator, painter, widget);
    }
    // The base style centres the text, so left alignment is drawn here. A button with an icon goes
    // to the base style, which places icon and text together.
    if (look.alignLeft && label.icon.isNull())
        proxy()->drawItemText(painter, label.rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                              label.palette, enabled, label.text, QPalette::ButtonText);
    else
        QProxyStyle::drawControl(CE_PushButtonLabel, &label, painter, widget);
}

void AppStyle::drawToolButton(const QStyleOptionComplex *option, QPainter *painter, const QWidget *widget) const
{
    const auto *tb = qstyleoption_cast<const QStyleOptionToolButton *>(option);
    if (!tb)
        return;
    const Palette &t = m_tokens;
    const look::ToolKind kind = look::toolKind(widget);
    const look::Tool look = look::tool(kind);
    const bool enabled = tb->state & State_Enabled;
    // A disabled button does not react to the mouse, whatever its state flags say.
    const bool hover = enabled && (tb->state & (State_MouseOver | State_Sunken));
    const bool on = tb->state & State_On;
    QColor fill = Qt::transparent, edge = Qt::transparent, text = t[Token::fg];
    switch (kind) {
    case look::ToolKind::Plain:
        // Switched on goes before hover, so a checked button looks the same under the mouse.
        if (on) {
            fill = t[Token::accsoft];
            edge = t[Token::acc];
        } else if (hover) {
            fill = t[Token::hover];
            edge = t[Token::line];
        }
        break;
    case look::ToolKind::TabClose:
        // The cross has no edge of its own and stays muted until the mouse is over it.
        text = hover ? t[Token::fg] : t[Token::mut];
        if (hover)
            fill = t[Token::hover];
        break;
    case look::ToolKind::Chip:
        // An active chip keeps the normal text colour set above; hover changes the fill of an
        // inactive one only.
        if (look::flagged(widget, "active")) {
            fill = t[Token::accsoft];
            edge = t[Token::acc];
        } else {
            fill = hover ? t[Token::hover] : QColor(Qt::transparent);
            edge = t[Token::line];
            text = t[Token::mut];
        }
        break;
    }
    // After the switch, so that it overrides the text colour of all kinds.
    if (!enabled)
        text = t[Token::mut];
    const bool focus = tb->state & State_HasFocus;
    // The focus ring takes the place of the edge and grows inwards; the label's rectangle below
    // still counts the normal edge, so nothing shifts.
    drawBox(painter, tb->rect, look.radius, fill, focus ? t[Token::acc] : edge, focus ? 2 : look.edgeWidth);

    QStyleOptionToolButton label = *tb;
    // The 3 px that sizeFromContents() adds on top stay inside the label's rectangle.
    label.rect = tb->rect.adjusted(look.padX + look.edgeWidth, look.padY + look.edgeWidth,
                                   -look.padX - look.edgeWidth, -look.padY - look.edgeWidth);
    label.palette.setColor(QPalette::ButtonText, text);
    // Both text roles are set, so the label and the arrow get the colour whichever of the two they
    // are drawn with.
    label.palette.setColor(QPalette::WindowText, text);
    if (tb->features & QStyleOptionToolButton::HasMenu) {
        const int arrow = 8;
        QStyleOption indicator = label;
        // The arrow lies over the bottom right corner, with no room taken from the label: in a
        // button of 30 by 30 it covers columns 19 to 26 and rows 20 to 27.
        indicator.rect = QRect(tb->rect.right() - arrow - 2, tb->rect.bottom() - arrow - 1, arrow, arrow);
        proxy()->drawPrimitive(PE_IndicatorArrowDown, &indicator, painter, widget);
    }
    proxy()->drawControl(CE_ToolButtonLabel, &label, painter, widget);
}

void AppStyle::drawScrollBar(const QStyleOptionComplex *option, QPainter *painter) const
{
    // The same rectangle Qt asks for when the mouse is pressed, so the handle seen is the one that
    // can be gripped. The groove gets no paint.
    const QRect handle = subControlRect(CC_ScrollBar, option, SC_ScrollBarSlider, nullptr);
    if (handle.isEmpty() || !(option->state & State_Enabled))
        return;
    // A width of 0 turns the edge off, so the empty edge colour is not used.
    drawBox(painter, inset(handle, scrollHandleMargin, scrollHandleMargin), 4, m_tokens[Token::controlLine], {}, 0);
}

void AppStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                           const QWidget *widget) const
{
    switch (element) {
    case CE_PushButton:
    case CE_PushButtonBevel: drawPushButton(option, painter, widget); return;
    case CE_ShapedFrame:
        if (look::isLogBody(widget)) {
            const QRect r = option->rect;
            // Two lines instead of a box: the log body reaches its sides without an edge, matching
            // the side padding in subElementRect().
            painter->fillRect(QRect(r.left(), r.top(), r.width(), 1), m_tokens[Token::line]);
            painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), m_tokens[Token::line]);
            return;
        }
        if (look::isTextField(widget)) {
            drawField(option, painter, widget->hasFocus());
            return;
        }
        break;
    default: break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void AppStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                  const QWidget *widget) const
{
    switch (control) {
    case CC_ToolButton: drawToolButton(option, painter, widget); return;
    case CC_ScrollBar: drawScrollBar(option, painter); return;
    case CC_SpinBox:
        if (const auto *spin = qstyleoption_cast<const QStyleOptionSpinBox *>(option)) {
            // Without a frame just the arrows are drawn, over whatever lies behind.
            if (spin->frame)
                drawField(option, painter, option->state & State_HasFocus);
            if (spin->buttonSymbols == QAbstractSpinBox::NoButtons)
                return;
            for (const auto &[sub, arrow, step] :
                 {std::tuple{SC_SpinBoxUp, PE_IndicatorArrowUp, QAbstractSpinBox::StepUpEnabled},
                  std::tuple{SC_SpinBoxDown, PE_IndicatorArrowDown, QAbstractSpinBox::StepDownEnabled}}) {
                // A fresh copy for each arrow, so that muting one does not carry over to the
                // other.
                QStyleOption o = *option;
                // Leaves 16 - 6 = 10 px of the button's width for the arrow.
                o.rect = subControlRect(CC_SpinBox, spin, sub, widget).adjusted(3, 1, -3, -1);
                // At its limit a spin box loses the step in that direction: at 10 in a range of 0
                // to 10 the up arrow is muted and the down arrow is not.
                if (!(spin->stepEnabled & step))
                    o.state &= ~State_Enabled;
                o.palette.setColor(QPalette::ButtonText, o.state & State_Enabled ? m_tokens[Token::fg] : m_tokens[Token::mut]);
                proxy()->drawPrimitive(arrow, &o, painter, widget);
            }
        }
        return;
    case CC_ComboBox:
        if (const auto *combo = qstyleoption_cast<const QStyleOptionComboBox *>(option)) {
            if (combo->frame)
                drawField(option, painter, option->state & State_HasFocus);
            // The field and the arrow are all that is drawn here; QComboBox asks for its text
            // separately, as CE_ComboBoxLabel, which drawControl() leaves to the base style.
            QStyleOption o = *option;
            o.rect = subControlRect(CC_ComboBox, combo, SC_ComboBoxArrow, widget).adjusted(5, 0, -5, 0);
            o.palette.setColor(QPalette::ButtonText, option->state & State_Enabled ? m_tokens[Token::fg] : m_tokens[Token::mut]);
            proxy()->drawPrimitive(PE_IndicatorArrowDown, &o, painter, widget);
        }
        return;
    default: break;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

} // namespace ombrel::app
