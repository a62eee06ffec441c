// The export dialogs, and the help, a version's name and "go to", in a
// small window (1920×1080 at 200 %, 1280×720): the dialog stays inside the
// window, no wrapped description is squeezed to fewer lines than it needs,
// no button's word is cut, nothing passes the right edge; what does not fit
// scrolls down.
#include "EditorWindow.h"

#include "app/EditorEdition.h"
#include "editor/actions/ActionTable.h"
#include "editor/workspace/Workspace.h"
#include "files/ShowRecordFile.h"
#include "services/widgets/Dialogs.h"
#include "services/widgets/Services.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace ombrel;

namespace {

// A script with two recorded shows, so its timed export opens.
void recordTwoShows(EditorWindow &w)
{
    files::ShowRecord record;
    record.file = QStringLiteral("Carmen.ombrel");
    for (qint64 from : {1'767'117'600'000LL, 1'767'213'000'000LL}) {
        files::RecordedShow show;
        show.from = from;
        files::RecordedCue first;
        first.at = 2000;
        first.step = 0;
        first.num = QStringLiteral("5");
        first.lines = {QStringLiteral("Onde vais, Carmen?")};
        files::RecordedCue end;
        end.kind = files::RecordedCue::Kind::End;
        end.at = 4500;
        show.cues = {first, end};
        record.shows << show;
    }
    QFile file(w.data.filePath("Carmen.registo"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(files::showRecordBytes(record));
}

QString nameOf(const QWidget *w)
{
    return QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName();
}

} // namespace

class DialogFitTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void exportDialogsFitSmallWindows_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QSize>("size");
        // The export dialogs, and others that carry long texts.
        for (const char *action : {"export", "exportPptx", "exportSubtitles", "help", "markVersion", "goto"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1 at 200 % of 1920×1080").arg(QLatin1String(action))))
                << QString::fromLatin1(action) << QSize(960, 540);
            QTest::newRow(qPrintable(QStringLiteral("%1 at 1280×720").arg(QLatin1String(action))))
                << QString::fromLatin1(action) << QSize(1280, 720);
        }
    }
    void exportDialogsFitSmallWindows()
    {
        QFETCH(QString, action);
        QFETCH(QSize, size);
        EditorWindow w;
        w.window->resize(size);
        w.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        recordTwoShows(w);
        w.openScript("#% Formato: 2\n#% Numeração: 5 em 5\n\n#= Título: Carmen\n\nOnde vais, Carmen?\n\nDois\n",
                     QStringLiteral("Carmen.ombrel"));
        QTRY_VERIFY(w.layer->editor()->workspace().scriptOpen());
        QVERIFY(w.layer->editor()->actions().trigger(action));
        QTRY_VERIFY(w.layer->services().dialogs.anyOpen());
        QWidget *card = nullptr;
        QTRY_VERIFY((card = w.window->findChild<QWidget *>(QStringLiteral("dialogCard"))) && card->isVisible());
        QTest::qWait(50);
        // Each relayout posts the next (the card's limits, then its place):
        // on a busy machine 50 ms may not see them all through.
        for (int i = 0; i < 20; ++i)
            QCoreApplication::sendPostedEvents();
        const QRect inside = w.window->rect();
        QVERIFY2(inside.contains(QRect(card->mapTo(w.window.get(), QPoint(0, 0)), card->size())),
                 qPrintable(QStringLiteral("%1,%2 %3×%4").arg(card->x()).arg(card->y()).arg(card->width()).arg(card->height())));
        QStringList cut;
        for (QLabel *label : card->findChildren<QLabel *>()) {
            if (label->isVisible() && label->wordWrap() && !label->text().isEmpty()
                && label->height() < label->heightForWidth(label->width()))
                cut << QStringLiteral("%1 \"%2\": %3 < %4")
                           .arg(nameOf(label), label->text().left(40))
                           .arg(label->height())
                           .arg(label->heightForWidth(label->width()));
        }
        for (QPushButton *button : card->findChildren<QPushButton *>())
            if (button->isVisible() && button->width() < button->sizeHint().width())
                cut << QStringLiteral("%1 \"%2\": %3 < %4")
                           .arg(nameOf(button), button->text())
                           .arg(button->width())
                           .arg(button->sizeHint().width());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        // What is below the card's edge is reached by scrolling.
        auto *scroll = card->findChild<QScrollArea *>(QStringLiteral("dialogScroll"));
        QVERIFY(scroll);
        QWidget *content = scroll->widget();
        const int needed = content->hasHeightForWidth() ? content->heightForWidth(content->width()) : content->sizeHint().height();
        QVERIFY2(content->height() >= needed, qPrintable(QStringLiteral("%1 < %2").arg(content->height()).arg(needed)));
        QCOMPARE(scroll->verticalScrollBar()->maximum() > 0, content->height() > scroll->viewport()->height());
        // Never sideways: nothing reaches past the right edge.
        QStringList past;
        for (QWidget *inner : content->findChildren<QWidget *>())
            if (inner->isVisible() && (qobject_cast<QLabel *>(inner) || qobject_cast<QAbstractButton *>(inner))
                && inner->mapTo(scroll->viewport(), QPoint(inner->width(), 0)).x() > scroll->viewport()->width())
                past << nameOf(inner);
        QVERIFY2(past.isEmpty(), qPrintable(past.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(DialogFitTest)
#include "tst_dialog_fit.moc"
