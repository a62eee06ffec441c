/*
 * Lets the user choose a recorded show, the point in it where the video starts, an offset and a
 * subtitle format. The view owns the record: the combo stores indexes into its list of shows and
 * the timeline points at one of them, so the list must not change while the view lives. What the
 * user changes is announced by changed(), after which the owner can read show(), timing() and
 * format(). timingValid() tells whether a typed start can be read, since timing() gives 0 for one
 * that cannot.
 */
#include "editor/export/SubtitlesDialogView.h"

#include "editor/export/DialogRows.h"

#include "presentation/show/ShowReport.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateTime>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace ombrel::editor {

namespace {

// Paints one show through paintTimeline. The show is borrowed, not copied: the pointer must not be
// null, because paintEvent dereferences it, and the show has to exist for as long as the widget
// may repaint.
class Timeline : public QWidget {
public:
    Timeline(const files::RecordedShow *show, QWidget *parent) : QWidget(parent), m_show(show)
    {
        setObjectName(QStringLiteral("subTimeline"));
        setFixedHeight(150);
        setAccessibleName(QStringLiteral("Cronologia da apresentação"));
    }
    void setShow(const files::RecordedShow *show)
    {
        m_show = show;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // Lightness runs from 0 to 255, so a window colour in the lower half counts as dark.
        // Reading the palette at each paint follows a change of theme.
        const bool dark = palette().color(QPalette::Window).lightness() < 128;
        presentation::paintTimeline(p, QRectF(rect()), *m_show, dark);
    }

private:
    const files::RecordedShow *m_show;
};

} // namespace

QString showTitle(const files::RecordedShow &show)
{
    const presentation::ShowReport report = presentation::reportOf(show);
    // show.from is in milliseconds since the epoch and is shown in local time. A count of 1 gives
    // "legenda"; 0 and 2 give "legendas".
    return QDateTime::fromMSecsSinceEpoch(show.from).toString(QStringLiteral("dd/MM/yyyy HH:mm")) + QStringLiteral(" · ")
           + presentation::lengthText(report.length) + QStringLiteral(" · ")
           + QStringLiteral("%1 %2").arg(report.surtitles).arg(report.surtitles == 1 ? QStringLiteral("legenda")
                                                                                     : QStringLiteral("legendas"));
}

// The record must hold at least one show: the timeline takes the last one, and show() has to
// return a reference to one.
SubtitlesDialogView::SubtitlesDialogView(files::ShowRecord record, QWidget *parent)
    : QWidget(parent), m_record(std::move(record))
{
    setObjectName(QStringLiteral("dSubtitles"));
    setFixedWidth(exportContentWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto *title = new QLabel(QStringLiteral("Exportar legendas temporizadas"), this);
    title->setObjectName(QStringLiteral("dialogTitle"));
    column->addWidget(title);

    column->addWidget(rowLabel(QStringLiteral("Apresentação"), this));
    m_shows = new QComboBox(this);
    m_shows->setObjectName(QStringLiteral("subShow"));
    m_shows->setAccessibleName(QStringLiteral("Apresentação"));
    // Walked backwards, so the last show in the record comes first and is the one selected at the
    // start. The data keeps the index in the record: with three shows, the combo's row 0 holds 2.
    for (qsizetype i = m_record.shows.size() - 1; i >= 0; --i)
        m_shows->addItem(showTitle(m_record.shows[i]), int(i));
    column->addWidget(m_shows);
    // The same show the combo starts on, so list and picture agree from the beginning.
    auto *timeline = new Timeline(&m_record.shows.last(), this);
    m_timeline = timeline;
    column->addWidget(m_timeline);

    column->addWidget(rowLabel(QStringLiteral("O vídeo começa"), this));
    m_start = new QButtonGroup(this);
    auto *first = new QRadioButton(QStringLiteral("na primeira legenda"), this);
    first->setObjectName(QStringLiteral("subFromFirst"));
    auto *typed = new QRadioButton(QStringLiteral("a este tempo da apresentação:"), this);
    typed->setObjectName(QStringLiteral("subFromTime"));
    // timing(), timingValid() and the click handler test these ids: 0 is the first surtitle, 1 the
    // typed time.
    m_start->addButton(first, 0);
    m_start->addButton(typed, 1);
    first->setChecked(true);
    m_startTime = new QLineEdit(QStringLiteral("00:00:00.000"), this);
    m_startTime->setObjectName(QStringLiteral("subStartTime"));
    m_startTime->setAccessibleName(QStringLiteral("Tempo da apresentação em que o vídeo começa"));
    m_startTime->setEnabled(false);
    auto *startRow = new QHBoxLayout;
    startRow->addWidget(typed);
    startRow->addWidget(m_startTime, 1);
    column->addWidget(first);
    column->addLayout(startRow);

    auto *offsetRow = new QHBoxLayout;
    auto *offsetLabel = new QLabel(QStringLiteral("Desvio (segundos, + atrasa, − adianta)"), this);
    m_offset = new QDoubleSpinBox(this);
    m_offset->setObjectName(QStringLiteral("subOffset"));
    m_offset->setAccessibleName(offsetLabel->text());
    // Ten hours either way. Three decimals give steps down to a millisecond, the unit timing()
    // converts to.
    m_offset->setRange(-36000, 36000);
    m_offset->setDecimals(3);
    m_offset->setSingleStep(0.1);
    offsetLabel->setBuddy(m_offset);
    offsetRow->addWidget(offsetLabel, 1);
    offsetRow->addWidget(m_offset);
    column->addLayout(offsetRow);

    column->addWidget(rowLabel(QStringLiteral("Formato"), this));
    m_format = new QButtonGroup(this);
    auto *srt = new QRadioButton(QStringLiteral("SubRip (.srt)"), this);
    srt->setObjectName(QStringLiteral("subSrt"));
    auto *vtt = new QRadioButton(QStringLiteral("WebVTT (.vtt)"), this);
    vtt->setObjectName(QStringLiteral("subVtt"));
    // The ids are the enum values, so format() can cast checkedId() straight back.
    m_format->addButton(srt, int(exchange::SubtitleFormat::SubRip));
    m_format->addButton(vtt, int(exchange::SubtitleFormat::WebVtt));
    // Without a checked button checkedId() is -1, and format() would cast that to a value that is
    // no format.
    srt->setChecked(true);
    auto *formatRow = new QHBoxLayout;
    formatRow->addWidget(srt);
    formatRow->addWidget(vtt);
    formatRow->addStretch();
    column->addLayout(formatRow);

    // Connected after the combo is filled: adding the first entry changes the current index, and
    // showChosen would then run before the timeline exists.
    connect(m_shows, &QComboBox::currentIndexChanged, this, &SubtitlesDialogView::showChosen);
    connect(m_start, &QButtonGroup::idClicked, this, [this](int id) {
        m_startTime->setEnabled(id == 1);
        if (id == 1)
            m_startTime->setFocus();
        Q_EMIT changed();
    });
    connect(m_startTime, &QLineEdit::textChanged, this, &SubtitlesDialogView::changed);
    // Text that cannot be read stays as typed. Rewriting a readable one can fire textChanged, so
    // changed() may come again for the same time.
    connect(m_startTime, &QLineEdit::editingFinished, this, [this] {
        // The field shows the time in force once the user leaves it.
        if (const auto ms = readTime(m_startTime->text()))
            m_startTime->setText(exchange::subtitleTime(*ms, exchange::SubtitleFormat::WebVtt));
    });
    connect(m_offset, &QDoubleSpinBox::valueChanged, this, &SubtitlesDialogView::changed);
    connect(m_format, &QButtonGroup::idClicked, this, &SubtitlesDialogView::changed);
    // Sets the timeline's first description; the changed() it emits reaches nobody yet.
    showChosen();
}

const files::RecordedShow &SubtitlesDialogView::show() const
{
    const int i = m_shows->currentData().toInt();
    // Without a current entry toInt gives 0, the first show, and the clamp keeps the index inside
    // the list. The result refers into m_record, so it must not be kept beyond the view.
    return m_record.shows[std::clamp<qsizetype>(i, 0, m_record.shows.size() - 1)];
}

void SubtitlesDialogView::showChosen()
{
    // The picture's own words, for those who cannot see it.
    m_timeline->setAccessibleDescription(presentation::reportSummary(presentation::reportOf(show())));
    // The constructor stores a Timeline in m_timeline, which makes the cast valid. The address is
    // that of the element in m_record, not of a temporary.
    static_cast<Timeline *>(m_timeline)->setShow(&show());
    Q_EMIT changed();
}

std::optional<qint64> SubtitlesDialogView::readTime(const QString &text)
{
    // Only the seconds are required: 75, 2:05 and 1:02:03,5 all match. The hours are nested in the
    // minutes' group, so 1:02 is one minute and two seconds, not an hour.
    static const QRegularExpression form(QStringLiteral("^\\s*(?:(?:(\\d+):)?(\\d+):)?(\\d+)(?:[.,](\\d{1,3}))?\\s*$"));
    const auto m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // A group that took no part is empty and converts to 0.
    const qint64 h = m.captured(1).toLongLong(), min = m.captured(2).toLongLong(), s = m.captured(3).toLongLong();
    // Padding on the right turns the digits into milliseconds: ",5" becomes 500 and ",05" becomes
    // 050. Unpadded, ",5" would count as 5 ms.
    const QString fraction = m.captured(4).leftJustified(3, QLatin1Char('0'));
    // A part is held to 59 only when a larger unit stands before it. 90 is ninety seconds and
    // 90:00 ninety minutes, but 1:90 and 1:60:00 are refused.
    if (h > 99 || (!m.captured(1).isEmpty() && min > 59) || (!m.captured(2).isEmpty() && s > 59))
        return std::nullopt;
    // 1:02:03,5 gives ((1 * 60 + 2) * 60 + 3) * 1000 + 500 = 3723500.
    return ((h * 60 + min) * 60 + s) * 1000 + (m.captured(4).isEmpty() ? 0 : fraction.toLongLong());
}

bool SubtitlesDialogView::timingValid() const
{
    // The typed text counts only when its button is chosen, so an unreadable one does not matter
    // when the video starts at the first surtitle.
    return m_start->checkedId() == 0 || readTime(m_startTime->text()).has_value();
}

exchange::SubtitleTiming SubtitlesDialogView::timing() const
{
    exchange::SubtitleTiming timing;
    // With the other button startMark keeps its default.
    if (m_start->checkedId() == 1)
        timing.startMark = readTime(m_startTime->text()).value_or(0);
    // Rounded, not cut: 1.005 * 1000 comes out just below 1005 in binary, and a plain cast would
    // make it 1004.
    timing.offset = qint64(std::llround(m_offset->value() * 1000));
    return timing;
}

exchange::SubtitleFormat SubtitlesDialogView::format() const
{
    return exchange::SubtitleFormat(m_format->checkedId());
}

void SubtitlesDialogView::addLanguageRow(const QStringList &languages)
{
    // A repeated call or fewer than two languages adds nothing; without the row language() returns
    // an empty string.
    if (m_language || languages.size() < 2)
        return;
    auto *row = new QHBoxLayout;
    row->addWidget(rowLabel(QStringLiteral("Língua"), this));
    m_language = languageChoice(languages, false, this);
    row->addWidget(m_language);
    row->addStretch();
    // The constructor made this layout a QVBoxLayout. The cast is needed because QLayout itself
    // has no addLayout.
    static_cast<QVBoxLayout *>(layout())->addLayout(row);
}

QString SubtitlesDialogView::language() const
{
    const QStringList chosen = chosenLanguages(m_language);
    return chosen.isEmpty() ? QString() : chosen.first();
}

void SubtitlesDialogView::setFormat(exchange::SubtitleFormat format)
{
    // setChecked does not fire idClicked, so a format set from code emits no changed().
    if (QAbstractButton *b = m_format->button(int(format)))
        b->setChecked(true);
}

} // namespace ombrel::editor
