/*
 * Builds the start page: three large buttons, a list of recent files and a footer with the version
 * and a news link. It opens nothing itself; clicks leave as signals for the owner to act on. The
 * fixed parts are made once in the constructor, while showRecent replaces the recent rows each
 * time it is called. The large buttons and the recent rows send their key presses through
 * eventFilter, which moves the focus along the order that buttons() works out from positions on
 * screen.
 */
#include "app/files/WelcomeScreen.h"

#include "services/KeyNotation.h"
#include "services/widgets/ClearLayout.h"
#include "files/RelativeTime.h"

#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ombrel::files {

namespace {

// File names and folders go into a rich text label, where a "<" or "&" in a name would otherwise
// be read as markup.
QString escaped(const QString &text) { return text.toHtmlEscaped(); }

#if defined(Q_OS_MACOS)
// Tells displayAccelerator which platform's key notation to use, as the shortcuts are written once
// as "CmdOrCtrl".
constexpr bool onMac = true;
#else
constexpr bool onMac = false;
#endif

} // namespace

WelcomeScreen::WelcomeScreen(const QString &version, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("welcome"));
    setAttribute(Qt::WA_StyledBackground);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(40, 40, 40, 24);
    // Spare height is shared 2 to 3 with the stretch below the column, so of 100 spare pixels 40
    // go above and 60 below, and the column sits a little over the middle.
    outer->addStretch(2);

    auto *column = new QVBoxLayout;
    column->setSpacing(10);
    auto *title = new QLabel(QStringLiteral("Ombrel Vadoduzi"), this);
    title->setObjectName(QStringLiteral("wTitle"));
    title->setAlignment(Qt::AlignCenter);
    auto *line = new QLabel(QStringLiteral("Vadoduzi para ópera e teatro"), this);
    line->setProperty("muted", true);
    line->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    column->addWidget(line);
    column->addSpacing(24);

    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    row->addStretch();
    // Kept as a member because focusFirst gives it the focus.
    m_first = bigButton(QStringLiteral("wNew"), QStringLiteral("Novo ficheiro"), QStringLiteral("CmdOrCtrl+N"));
    QPushButton *open = bigButton(QStringLiteral("wOpen"), QStringLiteral("Editar ficheiro…"), QStringLiteral("CmdOrCtrl+O"));
    QPushButton *present =
        bigButton(QStringLiteral("wPresent"), QStringLiteral("Apresentar ficheiro…"), QStringLiteral("CmdOrCtrl+Shift+O"));
    for (QPushButton *b : {m_first, open, present})
        row->addWidget(b);
    row->addStretch();
    column->addLayout(row);
    connect(m_first, &QPushButton::clicked, this, &WelcomeScreen::newFile);
    connect(open, &QPushButton::clicked, this, &WelcomeScreen::editFile);
    connect(present, &QPushButton::clicked, this, &WelcomeScreen::presentFile);

    // Title, clear button and list share this box, so showRecent can hide them together.
    m_recentBox = new QWidget(this);
    m_recentBox->setObjectName(QStringLiteral("wRecentBox"));
    auto *box = new QVBoxLayout(m_recentBox);
    box->setContentsMargins(0, 24, 0, 0);
    auto *head = new QHBoxLayout;
    auto *recentTitle = new QLabel(QStringLiteral("Recentes"), m_recentBox);
    recentTitle->setObjectName(QStringLiteral("wRecentTitle"));
    auto *clear = new QPushButton(QStringLiteral("Limpar"), m_recentBox);
    clear->setObjectName(QStringLiteral("wClear"));
    clear->setToolTip(QStringLiteral("Limpar a lista de recentes"));
    connect(clear, &QPushButton::clicked, this, &WelcomeScreen::clearRecent);
    head->addWidget(recentTitle);
    head->addStretch();
    head->addWidget(clear);
    box->addLayout(head);
    auto *list = new QWidget(m_recentBox);
    list->setObjectName(QStringLiteral("wRecent"));
    // The layout belongs to its own widget, which showRecent reaches through parentWidget() to
    // give new rows their parent.
    m_recentList = new QVBoxLayout(list);
    m_recentList->setContentsMargins(0, 0, 0, 0);
    m_recentList->setSpacing(4);
    box->addWidget(list);
    column->addWidget(m_recentBox);

    auto *centre = new QHBoxLayout;
    centre->addStretch();
    // The column needs a widget around it because a width limit cannot be set on a plain box
    // layout. Past 820 pixels the extra width goes to the stretches at both sides, which keeps it
    // centred.
    auto *holder = new QWidget(this);
    holder->setMaximumWidth(820); // room for the three large buttons side by side
    holder->setMinimumWidth(560);
    holder->setLayout(column);
    centre->addWidget(holder, 1);
    centre->addStretch();
    outer->addLayout(centre);
    outer->addStretch(3);

    auto *foot = new QHBoxLayout;
    foot->addStretch();
    m_version = new QLabel(QStringLiteral("Versão ") + version, this);
    m_version->setObjectName(QStringLiteral("wVersion"));
    m_version->setProperty("muted", true);
    // The "#" target only makes the text a link. QLabel does not open links by itself unless told
    // to, so activating it just emits showNews.
    auto *news = new QLabel(QStringLiteral("<a href=\"#\">Novidades</a>"), this);
    news->setObjectName(QStringLiteral("wNews"));
    news->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(news, &QLabel::linkActivated, this, &WelcomeScreen::showNews);
    foot->addWidget(m_version);
    foot->addSpacing(12);
    foot->addWidget(news);
    foot->addStretch();
    outer->addLayout(foot);

    // Starts with no entries, which hides the recent box until real ones are given. Must come
    // after m_recentBox and m_recentList are set.
    showRecent({}, 0);
}

// Safe to repeat: the mark is added only when the text does not already end with it.
void WelcomeScreen::markPortable()
{
    static const QString mark = QStringLiteral(" · portátil");
    if (!m_version->text().endsWith(mark))
        m_version->setText(m_version->text() + mark);
}

// The button has no text of its own; two labels laid out inside it show the caption and the
// shortcut. The accessible name therefore has to be set by hand, or a screen reader would have no
// caption to read.
QPushButton *WelcomeScreen::bigButton(const QString &id, const QString &text, const QString &accelerator)
{
    auto *button = new QPushButton(this);
    button->setObjectName(id);
    button->setProperty("big", true);
    button->setMinimumSize(180, 96);
    button->setAccessibleName(text);
    auto *inside = new QVBoxLayout(button);
    inside->setContentsMargins(12, 12, 12, 12);
    auto *label = new QLabel(text, button);
    label->setObjectName(QStringLiteral("wBigText"));
    label->setAlignment(Qt::AlignCenter);
    auto *key = new QLabel(app::displayAccelerator(accelerator, onMac), button);
    key->setProperty("muted", true);
    key->setAlignment(Qt::AlignCenter);
    // Without this the labels would be the target of the mouse, not the button they cover.
    for (QLabel *l : {label, key})
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    inside->addWidget(label);
    inside->addWidget(key);
    button->installEventFilter(this);
    return button;
}

// Throws away the old rows and builds one per entry, in the order given. Pointers to earlier row
// buttons must not be kept across a call.
void WelcomeScreen::showRecent(const RecentFiles &recent, qint64 now)
{
    app::clearLayout(*m_recentList);
    for (const RecentFile &entry : recent.entries()) {
        auto *row = new QHBoxLayout;
        row->setSpacing(6);
        auto *present = new QPushButton(QStringLiteral("▶"), m_recentList->parentWidget());
        present->setObjectName(QStringLiteral("wRecentPresent"));
        present->setToolTip(QStringLiteral("Apresentar (só leitura)"));
        present->setFixedWidth(40);
        auto *main = new QPushButton(m_recentList->parentWidget());
        main->setObjectName(QStringLiteral("wRecentOpen"));
        main->setToolTip(entry.path);
        main->setAccessibleName(entry.name);
        auto *inside = new QHBoxLayout(main);
        inside->setContentsMargins(10, 4, 10, 4);
        auto *text = new QLabel(QStringLiteral("<b>%1</b>&nbsp;&nbsp;<span>%2</span>")
                                    .arg(escaped(entry.name), escaped(recentFolderLabel(entry.path))),
                                main);
        // Both times are in milliseconds and the text is made from seconds: a difference of 90000
        // is passed on as 90. The label is not updated later, so it ages until the next call.
        auto *when = new QLabel(relativeTimeText((now - entry.t) / 1000), main);
        when->setProperty("muted", true);
        for (QLabel *l : {text, when})
            l->setAttribute(Qt::WA_TransparentForMouseEvents);
        inside->addWidget(text, 1);
        inside->addWidget(when);
        main->setMinimumHeight(34);
        // The handlers outlive this loop, so they capture their own copy of the path and not the
        // entry.
        const QString path = entry.path;
        connect(present, &QPushButton::clicked, this, [this, path] { Q_EMIT openRecent(path, true); });
        connect(main, &QPushButton::clicked, this, [this, path] { Q_EMIT openRecent(path, false); });
        // Added for each new row, since the arrow keys work only on buttons that have this filter.
        for (QPushButton *b : {present, main})
            b->installEventFilter(this);
        row->addWidget(present);
        row->addWidget(main, 1);
        m_recentList->addLayout(row);
    }
    // An empty list also hides the clear button, which takes it out of buttons().
    m_recentBox->setVisible(!recent.entries().isEmpty());
}

void WelcomeScreen::focusFirst()
{
    m_first->setFocus(Qt::OtherFocusReason);
}

// Collects the buttons at all depths that would show if this screen were shown, so it also works
// before the screen itself is visible. Buttons in a hidden recent box are left out.
QList<QPushButton *> WelcomeScreen::buttons() const
{
    QList<QPushButton *> out;
    for (QPushButton *b : findChildren<QPushButton *>())
        if (b->isVisibleTo(this))
            out << b;
    // Reading order: top to bottom, then left to right.
    std::sort(out.begin(), out.end(), [this](QPushButton *a, QPushButton *b) {
        // The buttons have different parents, so their own positions cannot be compared; both are
        // first mapped to this screen.
        const QPoint pa = a->mapTo(this, QPoint()), pb = b->mapTo(this, QPoint());
        // Buttons at (200, 0), (0, 120) and (0, 0) come out as (0, 0), (200, 0), (0, 120). Only an
        // equal top edge counts as the same row.
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return out;
}

// Moves the focus with the arrows, Home and End. Returning true ends the key press here, while
// false lets the button handle it as usual.
bool WelcomeScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    // Worked out anew for each key press, because showRecent may have replaced the rows since the
    // last one.
    const QList<QPushButton *> all = buttons();
    const int at = int(all.indexOf(static_cast<QPushButton *>(watched)));
    if (at < 0 || all.isEmpty())
        return false;
    int to = -1;
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        // The focus stops at the ends and does not wrap: with five buttons, Left at 0 stays at 0,
        // and Right at 4 gives min(4, 5), which is 4.
        to = std::max(0, at - 1);
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        to = std::min(int(all.size()) - 1, at + 1);
        break;
    case Qt::Key_Home:
        to = 0;
        break;
    case Qt::Key_End:
        to = int(all.size()) - 1;
        break;
    default:
        // Other keys, such as Space and Tab, keep their normal effect on the button.
        return false;
    }
    all[to]->setFocus(Qt::TabFocusReason);
    // Stops QPushButton's own arrow key handling, which could move the focus a second time.
    return true;
}

} // namespace ombrel::files
