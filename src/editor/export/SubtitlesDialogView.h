#pragma once
// The content of "Exportar legendas temporizadas": which recorded show, from
// which moment the video's clock counts, an offset, the format; with the
// chosen show's report and timeline.
#include "exchange/subtitles/TimedSubtitles.h"
#include "files/ShowRecordFile.h"

#include <QWidget>

class QButtonGroup;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;

namespace ombrel::editor {

class SubtitlesDialogView : public QWidget {
    Q_OBJECT
public:
    // Precondition: `record` has at least one show. The newest is chosen.
    explicit SubtitlesDialogView(files::ShowRecord record, QWidget *parent = nullptr);

    const files::RecordedShow &show() const;
    exchange::SubtitleTiming timing() const;
    exchange::SubtitleFormat format() const;
    // The typed start, when "Hora escrita" is chosen and it does not read as a time.
    bool timingValid() const;
    void setFormat(exchange::SubtitleFormat format);
    // For a script with translations: the "Língua" row, the own language first.
    void addLanguageRow(const QStringList &languages);
    // The language chosen; empty without the row (the script's own text).
    QString language() const;

    // "01:02:03.5", "2:03", "75" (seconds): ms; none when it is not a time.
    static std::optional<qint64> readTime(const QString &text);

Q_SIGNALS:
    void changed();

private:
    void showChosen();

    files::ShowRecord m_record;
    QComboBox *m_shows;
    QWidget *m_timeline;
    QButtonGroup *m_start;
    QLineEdit *m_startTime;
    QDoubleSpinBox *m_offset;
    QButtonGroup *m_format;
    QComboBox *m_language = nullptr;
};

// "31/12/2026 20:00 · 1 h 52 min · 412 legendas".
QString showTitle(const files::RecordedShow &show);

} // namespace ombrel::editor
