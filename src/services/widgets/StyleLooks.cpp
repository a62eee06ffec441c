/*
 * Turns a widget's class, object name and properties into measures and colours. The small queries
 * (button, tool, panel) return plain values for whoever paints, while dress changes the widget's
 * own palette and font. Colours come from the Palette passed in, so a new theme means calling
 * dress and panel again with new tokens. Nothing is stored between calls.
 */
#include "services/widgets/StyleLooks.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolButton>
#include <algorithm>

namespace ombrel::app::look {

namespace {

// Starts from the widget's present palette so that roles not listed keep their colours.
void setRole(QWidget *w, std::initializer_list<QPalette::ColorRole> roles, const QColor &colour)
{
    QPalette p = w->palette();
    for (QPalette::ColorRole role : roles)
        p.setColor(role, colour);
    w->setPalette(p);
}

// A size or weight of 0 leaves that part of the font as it is. The font is set only if it differs,
// which spares a font change and a new layout when dress runs again for a theme that alters
// colours alone.
void setLetter(QWidget *w, int pixels, int weight = 0)
{
    QFont f = w->font();
    if (pixels > 0)
        f.setPixelSize(pixels);
    if (weight > 0)
        f.setWeight(QFont::Weight(weight));
    if (f != w->font())
        w->setFont(f);
}

// The search begins at the parent, so a widget bearing the name itself does not count as its own
// ancestor.
const QWidget *ancestorNamed(const QWidget *w, const char *name)
{
    for (const QWidget *p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (named(p, name))
            return p;
    return nullptr;
}

} // namespace

bool named(const QWidget *w, const char *name) { return w && w->objectName() == QLatin1String(name); }
bool flagged(const QWidget *w, const char *property) { return w && w->property(property).toBool(); }

bool isTextField(const QWidget *w) { return qobject_cast<const QTextEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w); }
bool isLogBody(const QWidget *w) { return named(w, "lgBody"); }

Button button(const QWidget *w)
{
    Button look;
    if (flagged(w, "big"))
        look = {12, 6, 240, 84, 10, false};
    // Set after the "big" case because that assignment replaces the whole struct, alignLeft
    // included.
    look.alignLeft = named(w, "wRecentOpen") || named(w, "wRecentPresent");
    return look;
}

ToolKind toolKind(const QWidget *w)
{
    if (named(w, "tabClose"))
        return ToolKind::TabClose;
    // Only a direct child of the filter row is a chip; a button nested deeper counts as plain.
    if (w && named(w->parentWidget(), "lgFilter"))
        return ToolKind::Chip;
    return ToolKind::Plain;
}

Tool tool(ToolKind kind)
{
    switch (kind) {
    case ToolKind::TabClose: return {4, 0, 0, 5};
    case ToolKind::Chip: return {9, 2, 1, 11};
    case ToolKind::Plain: break;
    }
    return {6, 2, 1, 5};
}

bool hasPanel(const QWidget *w)
{
    // Keep these names in step with the branches of panel(): a name listed only here gets an empty
    // Panel, without fill or edge.
    static const char *const names[] = {"workspace", "welcome", "paneHead", "statusBar", "logside",
                                        "lsplit",    "dialogLayer", "dialogCard", "tip"};
    return std::any_of(std::begin(names), std::end(names), [w](const char *n) { return named(w, n); });
}

Panel panel(const QWidget *w, const Palette &t)
{
    const auto flat = [](const QColor &fill) {
        Panel p;
        p.fill = fill;
        return p;
    };
    if (named(w, "workspace") || named(w, "welcome"))
        return flat(t[Token::bg]);
    // The values follow Panel's field order: fill, edge, radius, topLine, bottomLine, frame. The
    // pane head thus has its line at the bottom and the status bar at the top.
    if (named(w, "paneHead"))
        return {t[Token::panel], t[Token::line], 0, false, true};
    if (named(w, "statusBar"))
        return {t[Token::panel], t[Token::line], 0, true, false};
    if (named(w, "logside"))
        return flat(t[Token::panel]);
    // The pointer is looked up at the moment of the call, so the accent shows only when the
    // splitter is painted again on enter and leave.
    if (named(w, "lsplit"))
        return flat(w->underMouse() ? t[Token::acc] : t[Token::line]);
    if (named(w, "dialogLayer"))
        return flat(t[Token::scrim]);
    if (named(w, "dialogCard"))
        return {t[Token::panel], t[Token::line], 10, false, false, true};
    if (named(w, "tip"))
        return {t[Token::tipbg], {}, 6};
    return {};
}

void dress(QWidget *w, const Palette &t)
{
    // The log's body fails this test and the ones below, so it leaves dress unchanged.
    if ((isTextField(w) && !isLogBody(w)) || qobject_cast<QLineEdit *>(w) || qobject_cast<QAbstractSpinBox *>(w)
        || qobject_cast<QComboBox *>(w)) {
        setRole(w, {QPalette::Base}, t[Token::control]);
        return;
    }
    if (qobject_cast<QAbstractItemView *>(w)) {
        // The list is recognised by a combo box among its ancestors; other item views keep the
        // palette they have.
        for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
            if (qobject_cast<const QComboBox *>(p)) { // the list a combo box opens
                QPalette list = w->palette();
                list.setColor(QPalette::Base, t[Token::panel]);
                list.setColor(QPalette::Highlight, t[Token::accsoft]);
                list.setColor(QPalette::HighlightedText, t[Token::fg]);
                w->setPalette(list);
                break;
            }
        return;
    }
    if (qobject_cast<QToolButton *>(w)) {
        if (toolKind(w) == ToolKind::TabClose)
            setLetter(w, 15);
        else if (toolKind(w) == ToolKind::Chip)
            setLetter(w, 12);
        return;
    }
    if (!qobject_cast<QLabel *>(w))
        return;
    const auto colour = [w](const QColor &c) { setRole(w, {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}, c); };
    // The first match wins, and the container comes before the label's own marks: a "muted" label
    // inside the tip still gets the tip's colour.
    if (ancestorNamed(w, "tip")) {
        setLetter(w, 13);
        colour(named(w, "tipKey") ? t[Token::mut] : t[Token::tipfg]);
    } else if (ancestorNamed(w, "statusBar")) {
        setLetter(w, 13);
        colour(named(w, "msg") ? t[Token::fg] : named(w, "sLog") ? t[Token::err] : t[Token::mut]);
    } else if (named(w, "wTitle")) {
        setLetter(w, 34, 600);
    } else if (named(w, "wBigText") || named(w, "dialogTitle")) {
        setLetter(w, 16, 600);
    } else if (named(w, "lgTitle")) {
        setLetter(w, 15, 600);
    } else if (named(w, "wRecentTitle")) {
        // Only the weight changes here; the 0 keeps the inherited size.
        setLetter(w, 0, 600);
        colour(t[Token::mut]);
    } else if (named(w, "formLabel")) {
        setLetter(w, 13);
        colour(t[Token::mut]);
    } else if (named(w, "warnSummary") || flagged(w, "muted")) {
        colour(t[Token::mut]);
    } else if (w->property("kind").toString() == QLatin1String("err")) {
        // Reached only when no earlier branch matched, so a label both "muted" and of kind "err"
        // shows muted.
        colour(t[Token::err]);
    } else if (w->property("kind").toString() == QLatin1String("warn")) {
        colour(t[Token::warn]);
    }
}

} // namespace ombrel::app::look
