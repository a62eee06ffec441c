/*
 * Turns a prepared log view into one HTML string and shows it in a text browser. logBodyHtml
 * writes a heading, summaries and rows for each session, with colours and tooltips inline, so a
 * change of palette or of open details needs new HTML. Actions travel as link addresses that the
 * browser does not follow itself; its owner acts on them. Text from the log is escaped before it
 * enters the markup.
 */
#include "services/widgets/LogBody.h"

#include <QMouseEvent>
#include <QTextBlock>
#include <QScrollBar>
#include <QStringList>

namespace ombrel::app {

namespace {

QString esc(const QString &s) { return s.toHtmlEscaped(); }

QString colour(const Palette &p, Token t) { return p[t].name(); }

QString levelWord(LogLevel k)
{
    return k == LogLevel::Error ? QStringLiteral("erro") : k == LogLevel::Warn ? QStringLiteral("aviso") : QString();
}

QString heading(const ShownSession &s, const Palette &p, qint64 now, const QString &appName)
{
    // The times span the session's whole entry list, not just the rows shown below; a session
    // without entries falls back to its own from and to.
    const std::vector<LogEntry> &all = s.session.entries;
    const qint64 first = all.empty() ? s.session.from : all.front().t;
    const qint64 last = all.empty() ? s.session.to : all.back().t;
    QString h = QStringLiteral("<b>") + esc(dayLabel(first, now)) + QLatin1Char(' ') + clockTime(first)
                + QStringLiteral("–") + clockTime(last) + QStringLiteral("</b>");
    const QString label = s.current ? QStringLiteral("esta sessão") : s.session.version;
    // An earlier session with no version gets no label at all, rather than an empty coloured span.
    if (!label.isEmpty())
        h += QStringLiteral(" &nbsp;<span style=\"color:%1\">%2</span>").arg(colour(p, Token::mut), esc(label));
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
    // The tooltip and the colour go in through one two-argument arg() call, which substitutes in a
    // single pass, so a percent sign in the version text is not taken for a marker. The heading is
    // joined outside arg() for the same reason.
    return QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\"><tr><td>") + h
           + QStringLiteral("</td><td align=\"right\"><a href=\"copy:%1\" title=\"%2\" style=\"color:%3\">Copiar</a>"
                            "</td></tr></table>")
                 .arg(s.session.id)
                 .arg(esc(copyTip), colour(p, Token::acc));
}

// One entry; built by appending (a full log has 2000 of them).
void appendRow(QString &html, const LogEntry &e, int index, const QSet<QString> &open, const Palette &p)
{
    // The tooltip names the channel, and for an error adds " · erro". Info has an empty level
    // word, so it is left out together with its separator.
    QString tip = channelName(e.c);
    if (e.k != LogLevel::Info)
        tip += QStringLiteral(" · ") + levelWord(e.k);
    const QString channel = p.channel(e.c).name();
    const QString mut = colour(p, Token::mut);
    html += QStringLiteral("<p style=\"margin:0 0 4px 0\"><span style=\"color:")
            % channel % QStringLiteral("\">▎</span><span style=\"color:") % mut % QStringLiteral("\" title=\"")
            % clockTime(e.t, true) % QStringLiteral("\">") % clockTime(e.t) % QStringLiteral("</span> ");
    if (e.k == LogLevel::Error)
        html += QStringLiteral("<span style=\"color:") % colour(p, Token::err) % QStringLiteral("\">✖</span> ");
    else if (e.k == LogLevel::Warn)
        html += QStringLiteral("<span style=\"color:") % colour(p, Token::warn) % QStringLiteral("\">⚠</span> ");
    if (!e.src.isEmpty())
        html += QStringLiteral("<span style=\"color:") % channel % QStringLiteral("\">") % esc(e.src)
                % QStringLiteral(": </span>");
    html += QStringLiteral("<span title=\"") % esc(tip) % QStringLiteral("\">") % esc(e.m) % QStringLiteral("</span>");
    // The paragraph is still open here. An entry without detail closes it at once; otherwise the
    // detail link goes on a second line of the same paragraph and closes it.
    if (e.d.isEmpty()) {
        html += QStringLiteral("</p>");
        return;
    }
    const QString key = detailKey(e, index);
    const bool isOpen = open.contains(key);
    html += QStringLiteral("<br/>&nbsp;&nbsp;<a href=\"detail:") % key % QStringLiteral("\" style=\"color:") % mut
            % QStringLiteral("; text-decoration:none\">") % (isOpen ? QStringLiteral("▾") : QStringLiteral("▸"))
            % QStringLiteral(" Detalhe técnico</a></p>");
    if (isOpen)
        html += QStringLiteral("<pre style=\"margin:2px 0 6px 14px; color:") % mut
                % QStringLiteral("; font-size:12px\">") % esc(e.d) % QStringLiteral("</pre>");
}

} // namespace

// Joins s, t and the row index with hyphens: 7, 1200 and 3 give "7-1200-3". The index keeps apart
// two rows of a session whose other parts are equal. The key goes unescaped into a link, which
// digits and hyphens allow.
QString detailKey(const LogEntry &entry, int index)
{
    return QString::number(entry.s) + QLatin1Char('-') + QString::number(entry.t) + QLatin1Char('-')
           + QString::number(index);
}

QString logBodyHtml(const LogView &view, const LogFilter &filter, const QSet<QString> &openDetails,
                    const Palette &p, qint64 now, const QString &appName)
{
    QString html;
    // Only a guess to save reallocations while appending: two sessions reserve 1024 + 320 * 100 =
    // 33024 characters. A longer list still grows as usual.
    html.reserve(1024 + 320 * int(view.sessions.size() * 50));
    html += QStringLiteral("<html><body style=\"color:%1\">").arg(colour(p, Token::fg));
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
        if (s.summaries.empty() && s.entries.empty())
            html += QStringLiteral("<p style=\"color:%1\">Nada a assinalar.</p>").arg(colour(p, Token::mut));
        // Counts the rows of this session only, starting again at 0 for the next one.
        int index = 0;
        for (const LogEntry &e : s.entries)
            appendRow(html, e, index++, openDetails, p);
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
    // QTextBrowser would otherwise try to load "copy:" and "detail:" addresses as documents and
    // replace the list. anchorClicked is still emitted.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setMouseTracking(true);
    // Rows, marks and buttons carry their tooltip in the text.
    Tooltips::setTipSource(viewport(), [this](QPoint pos) { return tipAt(pos); });
}

// The character format's tooltip comes first; over a link without one, the tooltip of its text
// block is used. The returned rectangle is the cursor's, in viewport coordinates.
TipAt LogBody::tipAt(QPoint pos) const
{
    const QTextCursor cursor = cursorForPosition(pos);
    QString tip = cursor.charFormat().toolTip();
    if (tip.isEmpty() && !anchorAt(pos).isEmpty())
        tip = cursor.block().blockFormat().stringProperty(QTextFormat::TextToolTip);
    return TipAt{tip, {}, cursorRect(cursor)};
}

void LogBody::setContent(const QString &html)
{
    // setHtml builds a new document and goes back to the top, so the position is read before and
    // set after. If the new list is shorter, the scroll bar limits the value to its range.
    const int scroll = verticalScrollBar()->value();
    setHtml(html);
    verticalScrollBar()->setValue(scroll);
}

} // namespace ombrel::app
