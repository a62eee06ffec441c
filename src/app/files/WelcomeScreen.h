#pragma once
// The screen shown while no script is open: new, edit or present a file, and
// the recent files.
#include "files/RecentFiles.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace ombrel::files {

class WelcomeScreen : public QWidget {
    Q_OBJECT
public:
    // `version` as shown at the foot ("Versão " and it).
    WelcomeScreen(const QString &version, QWidget *parent = nullptr);

    // Redraws the recent list; `now` in ms for the relative times.
    void showRecent(const RecentFiles &recent, qint64 now);
    // "Novo ficheiro" takes the focus.
    void focusFirst();
    // The version line says that the data live beside the executable.
    void markPortable();

Q_SIGNALS:
    void newFile();
    void editFile();
    void presentFile();
    void openRecent(const QString &path, bool forPresenting);
    void clearRecent();
    void showNews();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPushButton *bigButton(const QString &id, const QString &text, const QString &accelerator);
    QList<QPushButton *> buttons() const;

    QLabel *m_version;
    QWidget *m_recentBox;
    QVBoxLayout *m_recentList;
    QPushButton *m_first = nullptr;
};

} // namespace ombrel::files
