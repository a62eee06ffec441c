// A preview card draws its surtitle as the projection's layout draws it:
// the same letters, the same pixels, at the card's size.
#include "editor/preview/CardPainter.h"
#include "presentation/CarriedFonts.h"
#include "presentation/RowLayout.h"
#include "presentation/SurtitlePaint.h"
#include "presentation/SurtitleText.h"
#include "script/Parser.h"

#include <QImage>
#include <QPainter>
#include <QTest>

using namespace ombrel;
using namespace ombrel::editor;

namespace {

// Both the card, through colours(), and layoutPicture() use these two, so a pixel can differ only
// because of the drawing and not because of the palette.
const QColor ground(0x1d, 0x1c, 0x1a), ink(0xf6, 0xf4, 0xef);

// The colours around the slide (white, black, green) are unlike the slide's own ground and ink, so
// one of them straying into the slide counts as differing pixels.
PreviewColours colours()
{
    PreviewColours c;
    c.bg = Qt::white;
    c.fg = Qt::black;
    c.slideBg = ground;
    c.slideFg = ink;
    c.slideline = Qt::green;
    return c;
}

// What the surtitle layout draws for `lines` centred in `slide`, at the card's letter size.
QImage layoutPicture(const QStringList &lines, const presentation::SurtitleLetter &letter, const QRect &slide, QSize size,
                     presentation::DashForm dashes)
{
    // The dash form acts here, before any letter is laid out: formatSurtitle() settles the text of
    // the rows and each row is then laid out in the given letter.
    std::vector<presentation::RowLayout> rows;
    for (const presentation::Row &row : presentation::formatSurtitle(lines, dashes))
        rows.emplace_back(row, letter);
    const double pitch = CardPainter::pitch();
    // Dividing by 2.0 keeps half pixels: a slide 601 wide has its centre 300.5 from its left edge.
    // The rows are centred in height as a block, so two rows of pitch 30 in a slide 100 high begin
    // 20 below its top.
    const presentation::RowsPlacement at{double(CardPainter::letterPx), pitch, slide.left() + slide.width() / 2.0,
                                         slide.top() + (slide.height() - double(rows.size()) * pitch) / 2};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(ground);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A row wider than the slide spills over both sides of the centre, so the path is clipped to
    // the slide before it is filled.
    p.setClipRect(slide);
    p.fillPath(presentation::surtitlePath(rows, letter, at), ink);
    return image;
}

} // namespace

class TestCardDrawing : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the first test, so the carried fonts are in place before any card or layout
    // measures a letter.
    void initTestCase() { presentation::ensureCarriedFonts(); }

    void sameAsTheLayout_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("weight");
        QTest::addColumn<int>("width");
        QTest::newRow("two lines, bold and italic") << "Com **negrito** e\n*itálico* no fim" << "atkinson" << 500 << 600;
        // One dash is written without a space and one with it, and the text begins with a dash,
        // which also turns on the second comparison in sameAsTheLayout().
        QTest::newRow("a dash as written, odd width") << "-Vem cá!\n- Já vou." << "atkinson" << 400 << 601;
        QTest::newRow("another letter and weight") << "Vissi d'arte, vissi d'amore" << "source" << 600 << 480;
        QTest::newRow("three lines") << "Um\nDois\nTrês" << "arial" << 500 << 555;
        QTest::newRow("a line far wider than the slide")
            << "Uma linha que nunca mais acaba, e continua, e continua sem fim à vista, por muito que se leia\nfim"
            << "atkinson" << 500 << 420;
    }
    void sameAsTheLayout()
    {
        QFETCH(QString, text);
        QFETCH(QString, family);
        QFETCH(int, weight);
        QFETCH(int, width);
        const presentation::SurtitleLetter letter{family, weight};
        // Only the first block of the parsed text becomes a card, so each text in the table has to
        // be a single surtitle without blank lines.
        const CardPtr card = makeCard(script::parse(text).first(), CardView{});
        CardPainter painter;
        painter.setLetter(letter);
        painter.setColours(colours());
        // The height comes from the painter once its letter is set, and the expected picture gets
        // the same size, so both can be read at the same coordinates.
        const QSize size(width, painter.height(*card));
        QImage drawn(size, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::white);
        {
            // The painter lives in its own scope so that it has ended before the pixels of the
            // image are read.
            QPainter p(&drawn);
            painter.paint(p, *card, width, CardState{});
        }
        const QRect slide = painter.slideRect(*card, width);
        const QImage expected = layoutPicture(card->lines, letter, slide, size, presentation::DashForm::AsWritten);
        // Inside the slide, away from its rounded corners.
        const QRect inside = slide.adjusted(8, 8, -8, -8);
        int differing = 0;
        // QRect's bottom() and right() are the last row and column inside the rectangle, hence
        // "<=" in both loops.
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                differing += drawn.pixel(x, y) != expected.pixel(x, y);
        // Counting all the differing pixels, rather than stopping at the first, lets a failure
        // tell a stray edge from a wrong layout.
        QCOMPARE(differing, 0);
        // The comparison sees a difference as small as a normalised dash.
        if (text.startsWith(QLatin1Char('-'))) {
            const QImage normalised = layoutPicture(card->lines, letter, slide, size, presentation::DashForm::Normalised);
            QVERIFY(normalised.copy(inside) != drawn.copy(inside));
        }
    }

    // A first picture lays out and fills the cards in sight on two cores
    // ahead of painting: each must look as when painted on its own.
    void cardsPreparedAheadLookAsPaintedAlone()
    {
        const QStringList texts{"Com **negrito** e\n*itálico* no fim", "-Vem cá!\n- Já vou.", "Um\nDois",
                                "Vissi d'arte, vissi d'amore", "#! escondida\nnão se vê", "Ah!", "Última legenda\ndo ato"};
        const int width = 601;
        // Each call makes new cards and a new painter, so no layout from the run without
        // preparation can serve the prepared one.
        const auto picturesOf = [&](bool ahead) {
            QList<CardPtr> cards;
            for (const QString &text : texts)
                cards.append(makeCard(script::parse(text).first(), CardView{}));
            CardPainter painter;
            painter.setLetter({QStringLiteral("atkinson"), 500});
            painter.setColours(colours());
            if (ahead) {
                // These are bare pointers; the cards list keeps the cards alive while prepare()
                // and the painting below use them.
                QList<const Card *> shown;
                for (const CardPtr &card : cards)
                    shown.append(card.get());
                // The counter belongs to the class and not to one painter, so only its growth
                // counts: seven texts must add exactly seven layouts.
                const long long before = CardPainter::layouts();
                painter.prepare(shown, width, 1.0);
                // The check macros return without a value, which a lambda that returns a list
                // can't do. An empty list stands for the failure instead and is caught by the size
                // comparison below.
                if (CardPainter::layouts() - before != cards.size())
                    return QList<QImage>();
            }
            QList<QImage> pictures;
            for (const CardPtr &card : cards) {
                QImage drawn(QSize(width, painter.height(*card)), QImage::Format_ARGB32_Premultiplied);
                drawn.fill(Qt::white);
                QPainter p(&drawn);
                painter.paint(p, *card, width, CardState{});
                pictures.append(drawn);
            }
            return pictures;
        };
        const QList<QImage> alone = picturesOf(false);
        const QList<QImage> prepared = picturesOf(true);
        // Has to come before the loop, which reads both lists with the same index: a failed
        // preparation gives 0 pictures against 7.
        QCOMPARE(prepared.size(), alone.size());
        for (qsizetype i = 0; i < alone.size(); ++i)
            QVERIFY2(prepared[i] == alone[i], qPrintable(texts[i]));
    }

    // A line pasted by mistake is cut, not drawn in thousands of glyphs.
    void overlongLineIsCut()
    {
        const CardPtr card = makeCard(script::parse(QString(5000, QLatin1Char('m'))).first(), CardView{});
        CardPainter painter;
        painter.setLetter({});
        const CardText &text = painter.text(*card);
        // The long line stays a single row: it is cut short, not wrapped onto further rows.
        QCOMPARE(text.rows, 1);
        QVERIFY(text.rowRects.first().width() < 200 * CardPainter::letterPx);
    }

    // A slide imported with thousands of lines shows its first rows and an
    // ellipsis on a card of a few rows' height, not one taller than any screen.
    void tallSurtitleIsCut()
    {
        QStringList lines;
        for (int i = 0; i < 3000; ++i)
            lines << QStringLiteral("Linha %1").arg(i);
        const CardPtr card = makeCard(script::parse(lines.join(QLatin1Char('\n'))).first(), CardView{});
        // The card itself keeps all 3000 lines; the cut is made in the painter's text, checked
        // below.
        QCOMPARE(card->lines.size(), 3000);
        CardPainter painter;
        painter.setLetter({});
        const CardText &text = painter.text(*card);
        QVERIFY2(text.rows < 40, qPrintable(QString::number(text.rows)));
        // The extra 100 leaves room for what the card has besides its rows.
        QVERIFY(painter.height(*card) < 40 * CardPainter::pitch() + 100);
        // The outlines are bounded too: a short card that still carried the glyphs of 3000 rows
        // would fail here.
        QVERIFY(text.outlines.boundingRect().height() < 40 * CardPainter::pitch());
    }
};

// The class is declared in this source file, so its moc output has to be included below for
// Q_OBJECT to link.
QTEST_MAIN(TestCardDrawing)
#include "tst_card_drawing.moc"
