#pragma once
#include "files/Drafts.h"

#include <QFrame>

namespace ombrel::files {

class FileSession;

// Offers the drafts of unsaved work kept from the last run.
class DraftsBanner : public QFrame {
    Q_OBJECT
public:
    DraftsBanner(FileSession &session, const QList<Draft> &drafts, QWidget *parent = nullptr);
};

} // namespace ombrel::files
