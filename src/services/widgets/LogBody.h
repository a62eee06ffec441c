#pragma once
#include "services/log/LogView.h"
#include "services/theme/Palette.h"
#include "services/widgets/Tooltips.h"

#include <QSet>
#include <QString>
#include <QTextBrowser>

namespace ombrel::app {

// The HTML of the log panel's list: sessions with their heading, summary
// lines and entry rows; closed "Detalhe técnico" sections unless their key
// is in `openDetails`. Links: "copy:<session>" and "detail:<key>".
QString logBodyHtml(const LogView &view, const LogFilter &filter, const QSet<QString> &openDetails,
                    const Palette &palette, qint64 now, const QString &appName);

// Key of an entry's detail section, stable across redraws.
QString detailKey(const LogEntry &entry, int index);

// The list `lgBody`: a text browser that keeps its scroll position across
// redraws and shows the tooltip of the text under the pointer.
class LogBody : public QTextBrowser {
    Q_OBJECT
public:
    explicit LogBody(QWidget *parent = nullptr);
    void setContent(const QString &html); // keeps the scroll position

    // The tooltip of the text at a point of the viewport.
    TipAt tipAt(QPoint pos) const;
};

} // namespace ombrel::app
