/*
 * Turns a log view into one HTML page and shows it. logBodyHtml() writes for each session a
 * heading(), its summaries and a row() per entry. The links are commands rather than addresses:
 * "copy:" with a session id and "detail:" with a detailKey(), left to whoever listens for the
 * browser's clicks. Which details are open is not kept in the widget: the caller passes the set of
 * keys, has the page built again and hands it to setContent(), which keeps the scroll position.
 */
#include "app/widgets/LogBody.h"

#include <QMouseEvent>
#include <QTextBlock>
#include <QScrollBar>
#include <QStringList>

namespace ombrel::app {

namespace {

// Log texts may hold <, & or quotes. Escaping turns the double quote into an entity too, so the
// result can also stand inside a title="…" attribute.
QString esc(const QString &s) { return s.toHtmlEscaped(); }

QString colour(const Palette &p, Token t) { return p[t].name(); }

QString levelWord(LogLevel k)
{
    return k == LogLevel::Error ? QStringLiteral("erro") : k == LogLevel::Warn ? QStringLiteral("aviso") : QString();
}

// The time span and the counts come from s.session, the session itself, and not from s.entries,
// the list that logBodyHtml() prints as rows.
QString heading(const ShownSession &s, const Palette &p, qint64 now, const QString &appName)
{
    const std::vector<LogEntry> &all = s.session.entries;
    // Takes the first and last entries as the ends of the span, which relies on entries being in
    // time order. A session without entries falls back on its own from and to, since front() and
    // back() of an empty vector are undefined.
    const qint64 first = all.empty() ? s.session.from : all.front().t;
    const qint64 last = all.empty() ? s.session.to : all.back().t;
    QString h = QStringLiteral("<b>") + esc(dayLabel(first, now)) + QLatin1Char(' ') + clockTime(first)
                + QStringLiteral("–") + clockTime(last) + QStringLiteral("</b>");
    const QString label = s.current ? QStringLiteral("esta sessão") : s.session.version;
    if (!label.isEmpty())
        h += QStringLiteral(" &nbsp;<span style=\"color:%1\">%2</span>").arg(colour(p, Token::mut), esc(label));
    // %2 appears twice, as the visible count and in the tooltip, and one arg() fills both: 3
    // errors give "✖ 3" with a title that starts with 3. A count of zero adds no mark.
    if (s.session.errors)
        h += QStringLiteral(" &nbsp;<span style=\"color:%1\" title=\"%2 %3\">✖ %2</span>")
                 .arg(colour(p, Token::err)).arg(s.session.errors).arg(countWord(s.session.errors, "erro", "erros"));
    if (s.session.warnings)
        h += QStringLiteral(" &nbsp;<span style=\"color:%1\" title=\"%2 %3\">⚠ %2</span>")
                 .arg(colour(p, Token::warn)).arg(s.session.warnings)
                 .arg(countWord(s.session.warnings, "aviso", "avisos"));
    const QString copyTip = QStringLiteral("Copiar o relatório desta sessão (")
                            + (s.session.version.isEmpty() ? appName : s.session.version)
                            + QStringLiteral("), com o detalhe técnico, para o enviar");
    // A table because the "Copiar" link has to sit at the right edge of the same line as the
    // heading.
    return QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\"><tr><td>") + h
           + QStringLiteral("</td><td align=\"right\"><a href=\"copy:%1\" title=\"%2\" style=\"color:%3\">Copiar</a>"
                            "</td></tr></table>")
                 .arg(s.session.id)
                 .arg(esc(copyTip), colour(p, Token::acc));
}

// `index` is the entry's place among the rows of its session and becomes part of the key of its
// detail link, so it must be counted the same way each time the page is built.
QString row(const LogEntry &e, int index, const QSet<QString> &open, const Palette &p)
{
    QString tip = channelName(e.c);
    if (e.k != LogLevel::Info)
        tip += QStringLiteral(" · ") + levelWord(e.k);
    QString html = QStringLiteral("<p style=\"margin:0 0 4px 0\" title=\"%1\">").arg(esc(tip));
    html += QStringLiteral("<span style=\"color:%1\">▎</span>").arg(p.channel(e.c).name());
    // The row shows the short time; the tooltip holds the form that clockTime() gives with its
    // second argument set.
    html += QStringLiteral("<span style=\"color:%1\" title=\"%2\">%3</span> ")
                .arg(colour(p, Token::mut), clockTime(e.t, true), clockTime(e.t));
    if (e.k == LogLevel::Error)
        html += QStringLiteral("<span style=\"color:%1\">✖</span> ").arg(colour(p, Token::err));
    else if (e.k == LogLevel::Warn)
        html += QStringLiteral("<span style=\"color:%1\">⚠</span> ").arg(colour(p, Token::warn));
    if (!e.src.isEmpty())
        html += QStringLiteral("<span style=\"color:%1\">%2: </span>").arg(p.channel(e.c).name(), esc(e.src));
    html += QStringLiteral("<span title=\"%1\">%2</span>").arg(esc(tip), esc(e.m));
    if (!e.d.isEmpty()) {
        const QString key = detailKey(e, index);
        const bool isOpen = open.contains(key);
        html += QStringLiteral("<br/>&nbsp;&nbsp;<a href=\"detail:%1\" style=\"color:%2; text-decoration:none\">%3 "
                               "Detalhe técnico</a>")
                    .arg(key, colour(p, Token::mut), isOpen ? QStringLiteral("▾") : QStringLiteral("▸"));
        // The paragraph is closed before the <pre>, as a block element cannot sit inside a <p>.
        // The closed state has to end the paragraph itself, so both branches write the </p>.
        if (isOpen)
            html += QStringLiteral("</p><pre style=\"margin:2px 0 6px 14px; color:%1; font-size:12px\">%2</pre>")
                        .arg(colour(p, Token::mut), esc(e.d));
        else
            html += QStringLiteral("</p>");
        return html;
    }
    return html + QStringLiteral("</p>");
}

} // namespace

// Names one detail block as session, time and position: s 3, t 1700000000000 and index 2 give
// "3-1700000000000-2". The position keeps apart two entries of one session logged at the same
// moment. The open set must hold keys made here, or row() will not find them.
QString detailKey(const LogEntry &entry, int index)
{
    return QString::number(entry.s) + QLatin1Char('-') + QString::number(entry.t) + QLatin1Char('-')
           + QString::number(index);
}

QString logBodyHtml(const LogView &view, const LogFilter &filter, const QSet<QString> &openDetails,
                    const Palette &p, qint64 now, const QString &appName)
{
    QString html = QStringLiteral("<html><body style=\"color:%1\">").arg(colour(p, Token::fg));
    // view.empty stands for an empty log. A view that merely leaves entries out goes through the
    // loop instead and ends with the skipped line.
    if (view.empty) {
        html += QStringLiteral("<p style=\"color:%1\">O registo está vazio.</p>").arg(colour(p, Token::mut));
        return html + QStringLiteral("</body></html>");
    }
    for (const ShownSession &s : view.sessions) {
        html += QStringLiteral("<div style=\"margin:4px 0 10px 0\">") + heading(s, p, now, appName);
        if (!s.summaries.empty()) {
            html += QStringLiteral("<ul style=\"margin:4px 0 4px 0\">");
            for (const LogEntry &e : s.summaries)
                html += QStringLiteral("<li>") + esc(e.m) + QStringLiteral("</li>");
            html += QStringLiteral("</ul>");
        }
        // Without this a session with neither summaries nor rows would be a bare heading.
        if (s.summaries.empty() && s.entries.empty())
            html += QStringLiteral("<p style=\"color:%1\">Nada a assinalar.</p>").arg(colour(p, Token::mut));
        // Starts again at 0 for each session; the session number in the key keeps equal positions
        // apart.
        int index = 0;
        for (const LogEntry &e : s.entries)
            html += row(e, index++, openDetails, p);
        html += QStringLiteral("</div><hr/>");
    }
    if (view.skipped)
        html += QStringLiteral("<p style=\"color:%1\">%2</p>")
                    .arg(colour(p, Token::mut), esc(skippedLine(view.skipped, filter.active())));
    return html + QStringLiteral("</body></html>");
}

LogBody::LogBody(QWidget *parent) : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("lgBody"));
    // With links closed to the browser a click just emits anchorClicked(). Otherwise QTextBrowser
    // would try to load "copy:…" or "detail:…" as a document and replace the page.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setMouseTracking(true);
    // Mouse events of a scroll area arrive at its viewport, and without tracking it gets moves
    // only while a button is held.
    viewport()->setMouseTracking(true);
    // Tells Tooltips to read the tooltip again on each move: the text changes inside this one
    // widget, with no new Enter event.
    viewport()->setProperty("tipDynamic", true);
}

// setHtml() puts the view back at the top, so opening a detail would lose the reader's place. If
// the new page is shorter, setValue() limits the old position to the new range.
void LogBody::setContent(const QString &html)
{
    const int scroll = verticalScrollBar()->value();
    setHtml(html);
    verticalScrollBar()->setValue(scroll);
}

void LogBody::mouseMoveEvent(QMouseEvent *event)
{
    QTextBrowser::mouseMoveEvent(event);
    // Rows, marks and buttons carry their tooltip in the text; the shared
    // tooltip reads it from the viewport.
    const QString anchor = anchorAt(event->position().toPoint());
    QString tip;
    QTextCursor cursor = cursorForPosition(event->position().toPoint());
    tip = cursor.charFormat().toolTip();
    // Over a link whose characters carry no tooltip, the one of the whole paragraph is used
    // instead.
    if (tip.isEmpty() && !anchor.isEmpty())
        tip = cursor.block().blockFormat().stringProperty(QTextFormat::TextToolTip);
    // Compared first because mouse moves are frequent and each setToolTip() sends a change event
    // to the viewport.
    if (viewport()->toolTip() != tip)
        viewport()->setToolTip(tip);
}

} // namespace ombrel::app
