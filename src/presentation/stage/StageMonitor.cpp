/*
 * Draws the stage screen from the last show state received. receive() and setLanguages() store
 * what they are given and ask for a repaint; shown() turns the stored state, the languages and the
 * clock into plain strings, and paintEvent() lays those strings out without reading the state
 * itself. A one-second timer asks for the same repaint. Until a first state arrives the screen
 * reads BLACKOUT, with a dash for the number.
 */
#include "presentation/stage/StageMonitor.h"

#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <algorithm>

namespace ombrel::presentation {

namespace {

const QColor ground(12, 12, 14);
const QColor textColour(240, 240, 240);
const QColor dim(150, 150, 158);
const QColor air(64, 200, 110);
const QColor black(235, 64, 52);
const QColor noteColour(245, 200, 70);

// Keeps the runs' text alone, joined with nothing between them; font and colour are the monitor's
// own.
QString rowText(const Row &row)
{
    QString out;
    for (const Run &run : row)
        out += run.text;
    return out;
}

QFont letter(const QString &family, double px, int weight)
{
    QFont f(family);
    // The fraction is cut, and 8 is the floor: setPixelSize() does not accept zero or less.
    f.setPixelSize(std::max(8, int(px)));
    f.setWeight(QFont::Weight(weight));
    return f;
}

} // namespace

QString elapsedText(qint64 ms)
{
    // Whole seconds, cut and not rounded: 3729000 ms is 3729 s, so 1 hour, 62 % 60 = 2 minutes and
    // 9 seconds, "1:02:09". A negative time, as after the wall clock is set back, counts as 0.
    const qint64 s = std::max<qint64>(0, ms / 1000);
    return QStringLiteral("%1:%2:%3").arg(s / 3600).arg(s / 60 % 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'));
}

StageMonitor::StageMonitor(QWidget *parent, Clock clock) : QWidget(parent), m_clock(std::move(clock))
{
    // Calling an empty std::function throws, so shown() needs a clock here in every case.
    if (!m_clock)
        m_clock = [] { return QDateTime::currentMSecsSinceEpoch(); };
    setObjectName(QStringLiteral("stageMonitor"));
    setWindowTitle(QStringLiteral("Ombrel · Monitor de palco"));
    setAccessibleName(QStringLiteral("Monitor de palco"));
    // Qt no longer clears the background, so paintEvent() has to fill the whole rectangle before
    // it draws.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    setMinimumSize(320, 180);
    // The clocks move on between cues.
    m_tick.setInterval(1000);
    connect(&m_tick, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    m_tick.start();
}

void StageMonitor::receive(const ShowState &state)
{
    m_state = state;
    m_startedAtMs = state.startedAtMs;
    // Only queues the painting: several states received before the event loop runs again are drawn
    // once, as the last of them.
    update();
}

void StageMonitor::setLanguages(const OutputLanguages &langs)
{
    m_langs = langs;
    update();
}

StageMonitor::Shown StageMonitor::shown() const
{
    Shown out;
    const qint64 now = m_clock();
    out.clock = QDateTime::fromMSecsSinceEpoch(now).toString(QStringLiteral("HH:mm:ss"));
    // Measured from the wall clock at the start, so it moves on between states.
    out.sinceStart = m_state ? elapsedText(now - m_startedAtMs) : elapsedText(0);
    if (!m_state) {
        out.state = QStringLiteral("BLACKOUT");
        out.number = QStringLiteral("—");
        return out;
    }
    const ShowState &s = *m_state;
    out.state = s.black ? QStringLiteral("BLACKOUT") : QStringLiteral("NO AR");
    out.number = s.onAir.number;
    // When projectedIn() gives no rows, the state's own projected rows are taken, except in
    // blackout.
    if (const std::optional<LanguageRows> rows = projectedIn(s, m_langs)) {
        for (const Row &row : rows->first)
            out.rows << rowText(row);
        if (rows->second)
            for (const Row &row : *rows->second)
                out.second << rowText(row);
    } else if (!s.black) {
        for (const Row &row : s.projected)
            out.rows << rowText(row);
    }
    QStringList next;
    for (const Row &row : rowsIn(s.next, m_langs, s.languages).first)
        next << rowText(row);
    // Rows "Um" and "Dois" read "Um / Dois". Both values go through one arg() call, so a "%2"
    // inside the surtitle's number is not taken for a place to fill.
    out.next = s.next.index < 0 ? QStringLiteral("Próxima: fim")
                                : QStringLiteral("Próxima: %1 · %2")
                                      .arg(s.next.number, s.next.tira ? QStringLiteral("TIRA") : next.join(QStringLiteral(" / ")));
    out.notes = s.onAir.notes;
    return out;
}

void StageMonitor::showOn(QScreen *screen)
{
    if (screen) {
        // Set before show(), because changing the flags hides a window that is already visible.
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
        setAttribute(Qt::WA_ShowWithoutActivating);
        // Creates the native window now; until it exists windowHandle() can be null, and the next
        // line uses it.
        winId();
        windowHandle()->setScreen(screen);
        setGeometry(screen->geometry());
        show();
        return;
    }
    setWindowFlags(Qt::Window);
    resize(960, 540);
    show();
}

void StageMonitor::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.fillRect(rect(), ground);
    const Shown s = shown();
    const double h = height(), w = width();
    const double pad = h * 0.04;
    const QString mono = QStringLiteral("JetBrains Mono");
    const QString sans = QStringLiteral("Atkinson Hyperlegible Next");
    // Colours and layout hang on this word, so it must match the one shown() writes.
    const bool blackout = s.state == QLatin1String("BLACKOUT");

    // Top band: the state, the clock, the time since the start.
    const double band = h * 0.1;
    p.setFont(letter(sans, band * 0.62, 800));
    p.setPen(blackout ? black : air);
    const QRectF top(pad, pad * 0.5, w - 2 * pad, band);
    p.drawText(top, Qt::AlignLeft | Qt::AlignVCenter, s.state);
    p.setFont(letter(mono, band * 0.5, 600));
    p.setPen(textColour);
    p.drawText(top, Qt::AlignRight | Qt::AlignVCenter,
               s.clock + QStringLiteral("   ") + QStringLiteral("▶ ") + s.sinceStart);

    // The live number, large, on the left; the surtitle beside it.
    const double numberWidth = w * 0.26;
    const QRectF numberRect(pad, top.bottom() + pad, numberWidth, h * 0.42);
    p.setFont(letter(mono, numberRect.height() * 0.62, 800));
    p.setPen(blackout ? black : air);
    p.drawText(numberRect, Qt::AlignCenter, s.number);

    // Two pads come off the width: the gap after the number and the right margin.
    const QRectF textRect(numberRect.right() + pad, numberRect.top(), w - numberRect.right() - 2 * pad, numberRect.height());
    if (blackout) {
        p.setFont(letter(sans, textRect.height() * 0.3, 800));
        p.setPen(black);
        p.drawText(textRect, Qt::AlignCenter, QStringLiteral("BLACKOUT"));
    } else {
        // Counting at least two lines avoids a division by zero and keeps one row no larger than
        // two. At 1920 × 1080 the area is about 1291 × 454: two lines would allow 158 px by
        // height, but the width limits them to 58; with six lines the height decides, at 52.
        const int lines = std::max(2, int(s.rows.size() + s.second.size()));
        const double px = std::min(textRect.height() / lines * 0.7, textRect.width() / 22.0);
        p.setFont(letter(sans, px, 600));
        p.setPen(textColour);
        if (s.second.isEmpty()) {
            p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, s.rows.join(QLatin1Char('\n')));
        } else {
            // The second language below the first, in italic and dimmer.
            const double share = double(s.rows.size()) / double(s.rows.size() + s.second.size());
            // Height is shared by row count: two rows over one take two thirds. The first text
            // sits at the bottom of its part and the second at the top of its own, so they meet at
            // the dividing line.
            const QRectF firstRect(textRect.left(), textRect.top(), textRect.width(), textRect.height() * share);
            const QRectF secondRect(textRect.left(), firstRect.bottom(), textRect.width(), textRect.height() - firstRect.height());
            p.drawText(firstRect, Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap, s.rows.join(QLatin1Char('\n')));
            QFont italic = letter(sans, px, 500);
            italic.setItalic(true);
            p.setFont(italic);
            p.setPen(dim);
            p.drawText(secondRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, s.second.join(QLatin1Char('\n')));
        }
    }

    // The next one, dimmer; the notes under it.
    const QRectF nextRect(pad, numberRect.bottom() + pad, w - 2 * pad, h * 0.14);
    p.setFont(letter(sans, nextRect.height() * 0.42, 500));
    p.setPen(dim);
    // The metrics are those of the font just set, so the text is cut to the size it is drawn in.
    p.drawText(nextRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               p.fontMetrics().elidedText(s.next, Qt::ElideRight, int(nextRect.width())));
    if (!s.notes.isEmpty()) {
        const QRectF notesRect(pad, nextRect.bottom(), w - 2 * pad, h - nextRect.bottom() - pad);
        // The rows above end at 0.76 of the height, which leaves 0.2 with the margin off. At 1080
        // that is 216 px: two notes get 59 px, three get 50.
        p.setFont(letter(sans, std::min(h * 0.055, notesRect.height() / s.notes.size() * 0.7), 600));
        p.setPen(noteColour);
        QStringList lines;
        for (const QString &n : s.notes)
            lines << QStringLiteral("# ") + n;
        p.drawText(notesRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, lines.join(QLatin1Char('\n')));
    }
}

} // namespace ombrel::presentation
