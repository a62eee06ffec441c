/*
 * Builds the form that edits the working projection values held by Profiles, and keeps the two in
 * step. An edit runs one of the apply methods, which copies the current value, overlays what the
 * fields say, hands it to Profiles and calls the changed hook. sync() goes the other way, from
 * Profiles to the fields. The apply methods do nothing while m_syncing or m_locked is set, so
 * filling the fields is not taken for an edit. The constructor creates every field before its
 * first sync(), which touches them all.
 */
#include "presentation/console/config/ConfigPanel.h"
#include "services/widgets/Regions.h"

#include "presentation/Profile.h"
#include "presentation/Profiles.h"
#include "presentation/console/config/AreaEditing.h"

#include <QCheckBox>
#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QScrollBar>
#include <QVBoxLayout>

namespace ombrel::presentation {

namespace {

// The position here is the row in m_font, and sync() finds the row with indexOf. The key itself
// travels as item data, so the shown name can change freely.
const QStringList fontKeys{QStringLiteral("atkinson"), QStringLiteral("source"), QStringLiteral("arial")};
// Rows 0, 1 and 2 of m_weight; the thresholds in sync() name these rows by number, so a change
// here needs one there.
const QList<int> weights{400, 500, 600};

QLabel *hint(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setProperty("muted", true);
    return label;
}

QLineEdit *numberField(const char *name, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setMaximumWidth(90);
    return field;
}

// Rewriting a focused field would disturb the typing: "5" would turn into "5.0" under the cursor.
// `leaving` is the exception, overwritten even with the focus. setText does not emit textEdited,
// so nothing is applied from here.
void setUnlessTyping(QLineEdit *field, const QString &text, const QLineEdit *leaving)
{
    if ((!field->hasFocus() || field == leaving) && field->text() != text)
        field->setText(text);
}

// Leaves the row alone while the user is choosing from the open list. setCurrentIndex does not
// emit activated, the signal the apply methods hang on.
void pick(QComboBox *box, int index)
{
    if (!box->hasFocus() || !box->view()->isVisible())
        box->setCurrentIndex(index);
}

} // namespace

QSize ConfigPanel::minimumSizeHint() const
{
    // The horizontal scroll bar is off, so a narrower panel would cut its fields. The vertical
    // bar's width is always counted: contents of 300, a bar of 16 and no frame ask for 316.
    const QSize inside = widget() ? widget()->minimumSizeHint() : QSize();
    return {inside.width() + verticalScrollBar()->sizeHint().width() + 2 * frameWidth(),
            QScrollArea::minimumSizeHint().height()};
}

ConfigPanel::ConfigPanel(Profiles &profiles, QWidget *profileSection, bool lockBuiltIn, ConfigPanelHooks hooks,
                         QWidget *parent)
    : QScrollArea(parent), m_profiles(profiles), m_hooks(std::move(hooks)), m_lockBuiltIn(lockBuiltIn)
{
    setObjectName(QStringLiteral("cConfigPanel"));
    // Keys are sent to the focused child, not to the panel, so the filter sits on the application
    // and eventFilter narrows it to the panel's descendants. Qt removes it when the panel is
    // destroyed.
    qApp->installEventFilter(this);
    app::markRegion(*this, QStringLiteral("configuração"));
    // F6 lands on the panel itself: a screen reader reads this name there.
    setAccessibleName(QStringLiteral("Configuração"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *inside = new QWidget(this);
    m_column = new QVBoxLayout(inside);
    m_column->setContentsMargins(4, 0, 8, 8);
    m_column->setSpacing(12);
    // group() parents its widgets to widget() and appends them to m_column, so both must be in
    // place before the first group() call.
    setWidget(inside);
    // The section is optional. Reparenting gives it to the panel's contents, and being first in
    // m_sections makes it the first stop of Ctrl+Tab.
    if (profileSection) {
        profileSection->setParent(inside);
        m_column->addWidget(profileSection);
        m_sections << profileSection;
    }
    // The click handlers below capture this by value, because the local lambda is gone once the
    // constructor returns.
    const auto focusBack = [this] {
        if (m_hooks.focusBack)
            m_hooks.focusBack();
    };

    QWidget *letter = group(QStringLiteral("Letra das legendas"));
    // The cast holds because group() gives every box it returns a QFormLayout.
    auto *letterForm = static_cast<QFormLayout *>(letter->layout());
    m_font = new QComboBox(letter);
    m_font->setObjectName(QStringLiteral("cfgFont"));
    for (const QString &key : fontKeys)
        m_font->addItem(letterDisplayName(key), key);
    m_weight = new QComboBox(letter);
    m_weight->setObjectName(QStringLiteral("cfgWeight"));
    for (int w : weights)
        m_weight->addItem(weightName(w), w);
    letterForm->addRow(QStringLiteral("Letra"), m_font);
    letterForm->addRow(QStringLiteral("Peso"), m_weight);
    letterForm->addRow(hint(QStringLiteral("Nos projetores, médio ou seminegrito lê-se melhor. "
                                           "O PowerPoint exportado continua em Arial."),
                            letter));
    // activated comes only from a choice by the user, so the rows set by sync() do not come back
    // as edits.
    for (QComboBox *box : {m_font, m_weight})
        connect(box, &QComboBox::activated, this, [this] { applyLetter(); });

    QWidget *area = group(QStringLiteral("Área das legendas"), QStringLiteral("(% do ecrã)"));
    auto *areaForm = static_cast<QFormLayout *>(area->layout());
    m_left = numberField("cfgLeft", area);
    m_right = numberField("cfgRight", area);
    m_top = numberField("cfgTop", area);
    m_bottom = numberField("cfgBottom", area);
    m_place = new QComboBox(area);
    m_place->setObjectName(QStringLiteral("cfgPlace"));
    // applyArea() and sync() know these rows by number: 0 top, 1 centre, 2 bottom. Reordering them
    // means changing both.
    m_place->addItem(QStringLiteral("Em cima"));
    m_place->addItem(QStringLiteral("Ao centro"));
    m_place->addItem(QStringLiteral("Em baixo"));
    m_size = numberField("cfgSize", area);
    areaForm->addRow(QStringLiteral("Margem esquerda"), m_left);
    areaForm->addRow(QStringLiteral("Margem direita"), m_right);
    areaForm->addRow(QStringLiteral("Margem de cima"), m_top);
    areaForm->addRow(QStringLiteral("Margem de baixo"), m_bottom);
    areaForm->addRow(QStringLiteral("Vadoduzi dentro da área"), m_place);
    areaForm->addRow(QStringLiteral("Tamanho da letra (%)"), m_size);
    // textEdited fires at each keystroke and not for setText, so the projection follows the typing
    // but not the refreshes.
    for (QLineEdit *field : {m_left, m_right, m_top, m_bottom, m_size})
        connect(field, &QLineEdit::textEdited, this, [this] { applyArea(); });
    connect(m_place, &QComboBox::activated, this, [this] { applyArea(); });

    QWidget *colours = group(QStringLiteral("Cores"));
    auto *colourForm = static_cast<QFormLayout *>(colours->layout());
    m_bg = numberField("cfgBg", colours);
    m_fg = numberField("cfgFg", colours);
    m_invert = new QPushButton(QStringLiteral("Inverter"), colours);
    m_invert->setObjectName(QStringLiteral("cfgInvert"));
    m_invert->setToolTip(QStringLiteral("Trocar a cor do fundo com a das legendas"));
    auto *fgRow = new QHBoxLayout;
    fgRow->addWidget(m_fg);
    fgRow->addWidget(m_invert);
    fgRow->addStretch(1);
    m_shadow = new QComboBox(colours);
    m_shadow->setObjectName(QStringLiteral("cfgShadow"));
    // The row number is itself the stored shadow value, written by applyLook() and clamped to 0–2
    // by sync().
    m_shadow->addItem(QStringLiteral("Sem sombra"));
    m_shadow->addItem(QStringLiteral("Suave (como no PowerPoint)"));
    m_shadow->addItem(QStringLiteral("Forte"));
    colourForm->addRow(QStringLiteral("Cor do fundo"), m_bg);
    colourForm->addRow(QStringLiteral("Cor das legendas"), fgRow);
    colourForm->addRow(QStringLiteral("Sombra nas legendas"), m_shadow);
    // A second language stacked below the first on an output that shows two.
    m_second = new QComboBox(colours);
    m_second->setObjectName(QStringLiteral("cfgSecond"));
    m_second->addItem(QStringLiteral("Em itálico"));
    m_second->addItem(QStringLiteral("Numa cor"));
    m_secondColour = numberField("cfgSecondColour", colours);
    colourForm->addRow(QStringLiteral("Segunda língua por baixo"), m_second);
    colourForm->addRow(QStringLiteral("Cor da segunda língua"), m_secondColour);
    connect(m_second, &QComboBox::activated, this, [this] { applySecond(); });
    connect(m_secondColour, &QLineEdit::textEdited, this, [this] { applySecond(); });
    for (QLineEdit *field : {m_bg, m_fg})
        connect(field, &QLineEdit::textEdited, this, [this] { applyLook(); });
    connect(m_shadow, &QComboBox::activated, this, [this] { applyLook(); });
    connect(m_invert, &QPushButton::clicked, this, [this, focusBack] {
        // setText does not trigger applyLook(), so the swap is applied once, after both fields
        // hold their new text, and the two colours are not equal in between.
        const QString bg = m_bg->text();
        m_bg->setText(m_fg->text());
        m_fg->setText(bg);
        applyLook();
        focusBack();
    });

    QWidget *projector = group(QStringLiteral("No projetor"),
                               QStringLiteral("(grelha e contornos ligam-se para afinar; a caixa e a opacidade "
                                              "da grelha ficam no perfil)"));
    auto *projectorForm = static_cast<QFormLayout *>(projector->layout());
    m_grid = new QCheckBox(QStringLiteral("Grelha  G"), projector);
    m_grid->setObjectName(QStringLiteral("cfgGrid"));
    m_debug = new QCheckBox(QStringLiteral("Contornos  L"), projector);
    m_debug->setObjectName(QStringLiteral("cfgDebug"));
    m_outlineColour = numberField("cfgOutlineColour", projector);
    m_outlineWidth = new QSpinBox(projector);
    m_outlineWidth->setObjectName(QStringLiteral("cfgOutlineWidth"));
    m_outlineWidth->setRange(1, 20);
    m_outlineStyle = new QComboBox(projector);
    m_outlineStyle->setObjectName(QStringLiteral("cfgOutlineStyle"));
    m_outlineStyle->addItem(QStringLiteral("Tracejada"));
    m_outlineStyle->addItem(QStringLiteral("Pontilhada"));
    m_outlineStyle->addItem(QStringLiteral("Contínua"));
    projectorForm->addRow(m_grid);
    projectorForm->addRow(m_debug);
    projectorForm->addRow(QStringLiteral("Caixa das legendas: cor"), m_outlineColour);
    projectorForm->addRow(QStringLiteral("Caixa das legendas: espessura (px, ecrã Full HD)"), m_outlineWidth);
    projectorForm->addRow(QStringLiteral("Caixa das legendas: linha"), m_outlineStyle);
    // clicked is not emitted by the setChecked in sync(), so showing the state does not call the
    // hook again.
    connect(m_grid, &QCheckBox::clicked, this, [this, focusBack](bool on) {
        if (m_hooks.setGrid)
            m_hooks.setGrid(on);
        focusBack();
    });
    connect(m_debug, &QCheckBox::clicked, this, [this, focusBack](bool on) {
        if (m_hooks.setDebug)
            m_hooks.setDebug(on);
        focusBack();
    });
    connect(m_outlineColour, &QLineEdit::textEdited, this, [this] { applyOutline(); });
    // Unlike the signals of the other fields, valueChanged also fires for setValue. sync() sets
    // the width before the line style, so applying at that moment would read the previous style.
    connect(m_outlineWidth, &QSpinBox::valueChanged, this, [this] {
        if (!m_syncing)
            applyOutline();
    });
    connect(m_outlineStyle, &QComboBox::activated, this, [this] { applyOutline(); });
    // Takes the spare height, so the groups stay together at the top.
    m_column->addStretch(1);
    // A value refused or limited ("-5", "abc", nothing) is not left on
    // screen: leaving the field shows what is in force.
    for (QLineEdit *field : {m_left, m_right, m_top, m_bottom, m_size, m_bg, m_fg, m_outlineColour, m_secondColour})
        connect(field, &QLineEdit::editingFinished, this, [this, field] {
            // Set only for this one sync(). After Enter the field still has the focus, and
            // setUnlessTyping would otherwise skip it.
            m_leaving = field;
            sync();
            m_leaving = nullptr;
        });
    // Screen readers (and scripted checks) find each field by its label.
    for (QFormLayout *form : findChildren<QFormLayout *>())
        for (int row = 0; row < form->rowCount(); ++row) {
            // Rows that span both columns, such as the check boxes and the hint, have no label
            // item and are passed over.
            auto *label = qobject_cast<QLabel *>(form->itemAt(row, QFormLayout::LabelRole)
                                                     ? form->itemAt(row, QFormLayout::LabelRole)->widget()
                                                     : nullptr);
            QLayoutItem *field = form->itemAt(row, QFormLayout::FieldRole);
            if (!label || !field)
                continue;
            QWidget *w = field->widget();
            // A field may be a layout, as in the row with the text colour and its swap button; the
            // first widget in it takes the label's name.
            if (!w && field->layout() && field->layout()->count() > 0)
                w = field->layout()->itemAt(0)->widget();
            if (w)
                w->setAccessibleName(label->text());
        }
    sync();
}

// The heading is rich text, hence the escaping of both strings. Only the box enters m_sections,
// not the title, so toSection() counts fields and not headings.
QWidget *ConfigPanel::group(const QString &heading, const QString &note)
{
    auto *title = new QLabel(QStringLiteral("<b>%1</b> %2").arg(heading.toHtmlEscaped(), note.toHtmlEscaped()),
                             widget());
    title->setWordWrap(true);
    m_column->addWidget(title);
    auto *box = new QWidget(widget());
    auto *form = new QFormLayout(box);
    form->setContentsMargins(0, 0, 0, 0);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    m_column->addWidget(box);
    m_sections << box;
    return box;
}

bool ConfigPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Watched before the focused field sees the key: a list field would
    // take Ctrl+Tab as a letter to search for.
    if ((event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) && watched->isWidgetType()
        && isAncestorOf(static_cast<QWidget *>(watched))) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The modifiers are compared for equality below, so the keypad flag is removed first; any
        // other extra modifier leaves the key to its usual handling.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        const bool forward = key->key() == Qt::Key_Tab && mods == Qt::ControlModifier;
        // Shift+Tab normally arrives as Key_Backtab, but a plain Key_Tab with Shift held is
        // accepted too.
        const bool back = (key->key() == Qt::Key_Backtab || key->key() == Qt::Key_Tab)
                          && mods == (Qt::ControlModifier | Qt::ShiftModifier);
        if (forward || back) {
            // Taken before any shortcut: behind the console, Ctrl+Tab would
            // change the editor's script.
            if (event->type() == QEvent::KeyPress)
                toSection(forward);
            // Accepting ShortcutOverride makes Qt deliver the key as a KeyPress instead of firing
            // a shortcut. The section changes only on that KeyPress, so one press moves one
            // section.
            event->accept();
            return true;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

bool ConfigPanel::toSection(bool next)
{
    // The first child of a section that can take the focus by Tab now. Children that pass their
    // focus on to a proxy are skipped, since the proxy is the real stop.
    const auto entry = [](QWidget *section) -> QWidget * {
        for (QWidget *w : section->findChildren<QWidget *>())
            if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
                return w;
        return nullptr;
    };
    // Sections with nothing to focus are left out: with the built-in profile locked, the letter
    // group has only disabled fields and is stepped over.
    QList<QWidget *> shown;
    for (QWidget *section : std::as_const(m_sections))
        if (section->isVisible() && entry(section))
            shown << section;
    if (shown.isEmpty())
        return false;
    const QWidget *focus = QApplication::focusWidget();
    qsizetype at = -1;
    for (qsizetype i = 0; i < shown.size(); ++i)
        if (focus && shown[i]->isAncestorOf(focus))
            at = i;
    // Between two sections (a heading, the panel itself) the next one is
    // the one below.
    const qsizetype n = shown.size();
    // Adding n - 1 steps back by one without a negative remainder: with four sections, back from 0
    // is (0 + 3) % 4 = 3, and forward from 3 is 4 % 4 = 0.
    const qsizetype to = at < 0 ? (next ? 0 : n - 1) : (at + (next ? 1 : n - 1)) % n;
    QWidget *w = entry(shown[to]);
    w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    ensureWidgetVisible(w);
    return true;
}

void ConfigPanel::sync()
{
    // Must stay set until every field is filled; an apply method running halfway would store a mix
    // of new and old values.
    m_syncing = true;
    const ProjectionState &state = m_profiles.projectionState();
    const SurtitleLetter letter = m_profiles.letter();
    // An unknown key gives -1 from indexOf and shows the first letter in the list.
    pick(m_font, std::max(0, int(fontKeys.indexOf(letter.key))));
    // Weights between the listed ones take the row below: 550 shows as 500, and 700 as 600.
    pick(m_weight, letter.weight >= 600 ? 2 : letter.weight >= 500 ? 1 : 0);
    setUnlessTyping(m_left, marginText(state.area.l), m_leaving);
    setUnlessTyping(m_right, marginText(state.area.r), m_leaving);
    setUnlessTyping(m_top, marginText(state.area.t), m_leaving);
    setUnlessTyping(m_bottom, marginText(state.area.b), m_leaving);
    pick(m_place, state.area.v == Placement::Top ? 0 : state.area.v == Placement::Bottom ? 2 : 1);
    setUnlessTyping(m_size, QString::number(sizePercent(state.area.s)), m_leaving);
    setUnlessTyping(m_bg, colourText(state.look.bg), m_leaving);
    setUnlessTyping(m_fg, colourText(state.look.fg), m_leaving);
    pick(m_shadow, std::clamp(state.look.shadow, 0, 2));
    pick(m_second, state.second.italic ? 0 : 1);
    setUnlessTyping(m_secondColour, colourText(state.second.colour), m_leaving);
    m_grid->setChecked(state.test);
    m_debug->setChecked(state.debug);
    setUnlessTyping(m_outlineColour, colourText(state.outline.color), m_leaving);
    // The spin box has no counterpart to m_leaving, so it is refreshed only by a sync() that finds
    // it without the focus.
    if (!m_outlineWidth->hasFocus())
        m_outlineWidth->setValue(state.outline.width);
    pick(m_outlineStyle, state.outline.style == LineStyle::Dotted ? 1 : state.outline.style == LineStyle::Solid ? 2 : 0);

    // Worked out only here, so after a change of profile the lock is right once sync() has run.
    // The grid and outline check boxes are not in the list below and stay usable.
    m_locked = m_lockBuiltIn && m_profiles.activeName() == builtInProfileName;
    for (QWidget *w : std::initializer_list<QWidget *>{m_font, m_weight, m_left, m_right, m_top, m_bottom, m_place,
                                                       m_size, m_bg, m_fg, m_invert, m_shadow, m_outlineColour,
                                                       m_outlineWidth, m_outlineStyle, m_second, m_secondColour})
        w->setEnabled(!m_locked);
    // Has to follow the loop, which enables this field along with the others. The colour counts
    // only when the second language is not in italics.
    m_secondColour->setEnabled(!m_locked && !state.second.italic);
    m_syncing = false;
}

void ConfigPanel::applyArea()
{
    if (m_syncing || m_locked)
        return;
    // Starting from the current area gives readMargin a value to fall back on; readSize gets none.
    // All the fields are read whichever was edited, so the size is stored as the whole percentage
    // on show.
    Area a = m_profiles.projectionState().area;
    a.l = readMargin(m_left->text(), a.l, sideMarginMax);
    a.r = readMargin(m_right->text(), a.r, sideMarginMax);
    a.t = readMargin(m_top->text(), a.t, heightMarginMax);
    a.b = readMargin(m_bottom->text(), a.b, heightMarginMax);
    a.v = m_place->currentIndex() == 0 ? Placement::Top : m_place->currentIndex() == 2 ? Placement::Bottom : Placement::Centre;
    a.s = readSize(m_size->text());
    m_profiles.setWorkingArea(a);
    if (m_hooks.changed)
        m_hooks.changed();
}

void ConfigPanel::applyLook()
{
    if (m_syncing || m_locked)
        return;
    Look look = m_profiles.projectionState().look;
    // Text that is not yet a colour keeps the one in force. "#12" changes nothing, while "#123" is
    // already valid, as #112233, and is applied at once.
    if (const QColor bg(m_bg->text().trimmed()); bg.isValid())
        look.bg = bg;
    if (const QColor fg(m_fg->text().trimmed()); fg.isValid())
        look.fg = fg;
    look.shadow = m_shadow->currentIndex();
    m_profiles.setWorkingLook(look);
    if (m_hooks.changed)
        m_hooks.changed();
}

void ConfigPanel::applySecond()
{
    if (m_syncing || m_locked)
        return;
    SecondLook second = m_profiles.projectionState().second;
    second.italic = m_second->currentIndex() == 0;
    if (const QColor c(m_secondColour->text().trimmed()); c.isValid())
        second.colour = c;
    m_profiles.setWorkingSecond(second);
    // Nothing here calls sync(), so the colour field is switched directly. The lock needs no test,
    // as a locked panel has already returned.
    m_secondColour->setEnabled(!second.italic);

    if (m_hooks.changed)
        m_hooks.changed();
}

void ConfigPanel::applyLetter()
{
    if (m_syncing || m_locked)
        return;
    // Both values come from the item data, not from the names on show.
    const SurtitleLetter letter{m_font->currentData().toString(), m_weight->currentData().toInt()};
    m_profiles.setWorkingLetter(letter);
    if (m_hooks.status)
        m_hooks.status(QStringLiteral("Letra das legendas: %1, %2")
                           .arg(letterDisplayName(letter.key), weightName(letter.weight).toLower()));
    if (m_hooks.changed)
        m_hooks.changed();
}

void ConfigPanel::applyOutline()
{
    if (m_syncing || m_locked)
        return;
    Outline outline = m_profiles.projectionState().outline;
    if (const QColor c(m_outlineColour->text().trimmed()); c.isValid())
        outline.color = c;
    outline.width = m_outlineWidth->value();
    outline.style = m_outlineStyle->currentIndex() == 1 ? LineStyle::Dotted
        : m_outlineStyle->currentIndex() == 2            ? LineStyle::Solid
                                                         : LineStyle::Dashed;
    m_profiles.setWorkingOutline(outline);
    // With the outlines off the edit could not be seen, so they are turned on after the new
    // outline is stored. The check box itself is updated by sync().
    if (!m_profiles.projectionState().debug && m_hooks.setDebug)
        m_hooks.setDebug(true);
    if (m_hooks.changed)
        m_hooks.changed();
}

} // namespace ombrel::presentation
