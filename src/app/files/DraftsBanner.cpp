/*
 * Shows a strip with the drafts' text and two buttons, and passes the choice to FileSession. The
 * banner keeps its own copy of the drafts but only a reference to the session, which must outlive
 * it. Either choice removes the banner.
 */
#include "app/files/DraftsBanner.h"

#include "app/files/FileSession.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace ombrel::files {

DraftsBanner::DraftsBanner(FileSession &session, const QList<Draft> &drafts, QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("banner"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 6);
    auto *text = new QLabel(draftsBannerText(drafts), this);
    text->setWordWrap(true);
    row->addWidget(text, 1);
    auto *restore = new QPushButton(QStringLiteral("Recuperar"), this);
    restore->setObjectName(QStringLiteral("bRestore"));
    auto *discard = new QPushButton(QStringLiteral("Descartar"), this);
    discard->setObjectName(QStringLiteral("bDiscard"));
    row->addWidget(restore);
    row->addWidget(discard);
    connect(restore, &QPushButton::clicked, this, [this, &session, drafts] {
        session.restoreDrafts(drafts);
        // Deferred, because this runs inside a signal of a button that the banner owns.
        deleteLater();
    });
    connect(discard, &QPushButton::clicked, this, [this, &session, drafts] {
        session.discardDrafts(drafts);
        deleteLater();
    });
}

} // namespace ombrel::files
