/*
 * Checks the application's look by showing real widgets and reading back their pixels, palettes
 * and geometry. Before each test a fresh store, settings and theme service are built, starting
 * from the light theme, and the expected colours come from that service's palette, not from fixed
 * values. Most data tables carry small builder functions, so one test body can show many kinds of
 * widget. The windows must really be exposed, and for the focus test active, before anything is
 * measured.
 */
#include "services/settings/Settings.h"
#include "services/widgets/AppStyle.h"
#include "services/widgets/DeferredIcon.h"
#include "services/widgets/ThemeService.h"

#include "JsonCompare.h"
#include "MemoryStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyleFactory>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <memory>

using namespace ombrel;
using namespace ombrel::app;

namespace {

using Build = std::function<QWidget *(QWidget *host)>;

// Returns the widget it was given, so a builder can create and name it in one expression.
QWidget *named(QWidget *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

// A null property gives a plain button; otherwise the named property is set to true and selects
// the look, as "primary" does.
QPushButton *button(QWidget *host, const char *property)
{
    auto *b = new QPushButton(QStringLiteral("Gravar"), host);
    if (property)
        b->setProperty(property, true);
    return b;
}

// Draws the built widget alone at its size and reads one pixel; a negative
// coordinate counts from the far edge.
QColor pixelOf(QWidget *w, QPoint at)
{
    const QImage image = w->grab().toImage();
    // On a picture 30 pixels high, y = -1 becomes 29, the last row.
    if (at.x() < 0)
        at.rx() += image.width();
    if (at.y() < 0)
        at.ry() += image.height();
    return image.pixelColor(at);
}

} // namespace

class AppStyleTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this before every test function and every data row, so a theme changed by one
    // row does not reach the next.
    void init()
    {
        m_store = std::make_unique<MemoryStore>();
        m_store->values["settings"] = Json{{"theme", "light"}};
        m_settings = std::make_unique<Settings>(*m_store, ProfileSteps{});
        m_theme = std::make_unique<ThemeService>(*m_settings, nullptr);
    }
    void cleanup()
    {
        // Reverse order of init(): each object goes before the one it was built on. Leaving this
        // to the next init() would replace the store while the old settings still stood on it.
        m_theme.reset();
        m_settings.reset();
        m_store.reset();
    }

    // What each look paints where, read back from the picture.
    void looksArePaintedInTheirTokens_data()
    {
        QTest::addColumn<Build>("build");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<int>("token");
        const Build plain = [](QWidget *h) { return button(h, nullptr); };
        // Column 4 lies past the edge and short of the centred label, while column 0 is the edge
        // itself. Half the height keeps both clear of the corners.
        QTest::newRow("button face") << plain << QSize(120, 32) << QPoint(4, 16) << int(Token::control);
        QTest::newRow("button edge") << plain << QSize(120, 32) << QPoint(0, 16) << int(Token::controlLine);
        QTest::newRow("primary button") << Build([](QWidget *h) { return button(h, "primary"); }) << QSize(120, 32)
                                        << QPoint(4, 16) << int(Token::acc);
        QTest::newRow("danger button edge") << Build([](QWidget *h) { return button(h, "danger"); })
                                            << QSize(120, 32) << QPoint(0, 16) << int(Token::err);
        // Being disabled must win over primary: the face is the background colour, not the accent.
        QTest::newRow("disabled button") << Build([](QWidget *h) {
            auto *b = button(h, "primary");
            b->setEnabled(false);
            return b;
        }) << QSize(120, 32) << QPoint(4, 16) << int(Token::bg);
        const Build paneHead = [](QWidget *h) { return named(new QWidget(h), "paneHead"); };
        QTest::newRow("pane head") << paneHead << QSize(200, 30) << QPoint(100, 10) << int(Token::panel);
        QTest::newRow("pane head's lower line") << paneHead << QSize(200, 30) << QPoint(100, -1) << int(Token::line);
        QTest::newRow("status bar's upper line") << Build([](QWidget *h) { return named(new QWidget(h), "statusBar"); })
                                                 << QSize(200, 24) << QPoint(100, 0) << int(Token::line);
        QTest::newRow("dialog card") << Build([](QWidget *h) { return named(new QFrame(h), "dialogCard"); })
                                     << QSize(200, 100) << QPoint(100, 50) << int(Token::panel);
        // A scroll area fills the page it shows; in a panel, the page must show the panel.
        QTest::newRow("scrolled page in a panel") << Build([](QWidget *h) {
            // The middle pixel lies on the page, behind which come the viewport, the area and the
            // panel. Any of the inner ones filling itself with another colour would fail the row.
            auto *side = named(new QWidget(h), "logside");
            auto *area = new QScrollArea(side);
            area->setFrameShape(QFrame::NoFrame);
            area->setWidget(new QWidget);
            area->setWidgetResizable(true);
            (new QVBoxLayout(side))->addWidget(area);
            return side;
        }) << QSize(200, 100) << QPoint(100, 50) << int(Token::panel);
        QTest::newRow("line field") << Build([](QWidget *h) { return new QLineEdit(h); }) << QSize(120, 28)
                                    << QPoint(0, 14) << int(Token::controlLine);
        QTest::newRow("text field inside") << Build([](QWidget *h) { return new QPlainTextEdit(h); })
                                           << QSize(200, 100) << QPoint(100, 50) << int(Token::control);
        // The point is near the left end, halfway down, so it falls in the box and not in the
        // label.
        QTest::newRow("checked box") << Build([](QWidget *h) {
            auto *box = new QCheckBox(QStringLiteral("Grelha"), h);
            box->setChecked(true);
            return box;
        }) << QSize(100, 18) << QPoint(1, 9) << int(Token::acc);
    }
    void looksArePaintedInTheirTokens()
    {
        QFETCH(Build, build);
        QFETCH(QSize, size);
        QFETCH(QPoint, at);
        QFETCH(int, token);
        QWidget host;
        QWidget *w = build(&host);
        w->setFocusPolicy(Qt::NoFocus); // faces and edges at rest: neither focused nor under the pointer
        // Moves the pointer off the window, as a widget under it could be drawn in its hover look.
        QCursor::setPos(-100, -100);
        w->resize(size);
        // There is no layout: the widget stays at the host's corner with exactly the size given,
        // so the row's point keeps its meaning.
        host.resize(size);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // name() gives text such as #rrggbb, so a failure prints both colours readably; alpha is
        // not compared.
        QCOMPARE(pixelOf(w, at).name(), m_theme->palette()[Token(token)].name());
    }

    // A control with the keyboard focus shows it with a ring in the accent,
    // in either theme; the same control without the focus shows none.
    void focusIsARingInTheAccent_data()
    {
        QTest::addColumn<Build>("build");
        QTest::addColumn<bool>("dark");
        const Build tool = [](QWidget *h) {
            auto *b = new QToolButton(h);
            b->setText(QStringLiteral("Versões"));
            b->setAutoRaise(true);
            return b;
        };
        const Build box = [](QWidget *h) { return new QCheckBox(QStringLiteral("Grelha"), h); };
        const Build radio = [](QWidget *h) { return new QRadioButton(QStringLiteral("FOCON"), h); };
        const Build push = [](QWidget *h) { return button(h, nullptr); };
        // Four controls in two themes give eight rows.
        for (const bool dark : {false, true}) {
            const char *theme = dark ? "dark" : "light";
            QTest::newRow(qPrintable(QStringLiteral("tool button, %1").arg(QLatin1String(theme)))) << tool << dark;
            QTest::newRow(qPrintable(QStringLiteral("check box, %1").arg(QLatin1String(theme)))) << box << dark;
            QTest::newRow(qPrintable(QStringLiteral("radio button, %1").arg(QLatin1String(theme)))) << radio << dark;
            QTest::newRow(qPrintable(QStringLiteral("push button, %1").arg(QLatin1String(theme)))) << push << dark;
        }
    }
    void focusIsARingInTheAccent()
    {
        QFETCH(Build, build);
        QFETCH(bool, dark);
        m_theme->setTheme(dark ? ThemeChoice::Dark : ThemeChoice::Light);
        // Read after setTheme(), since the accent is taken from the palette of the theme in force.
        const QColor accent = m_theme->palette()[Token::acc];
        QWidget host;
        auto *layout = new QVBoxLayout(&host);
        // Gives the focus somewhere else to be while the control is measured at rest.
        auto *other = new QLineEdit(&host);
        layout->addWidget(other);
        QWidget *w = build(&host);
        w->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(w);
        QCursor::setPos(-100, -100);
        host.show();
        // A widget holds the keyboard focus only in the active window, so being exposed is not
        // enough here.
        QVERIFY(QTest::qWaitForWindowActive(&host));
        const auto accentPixels = [&] {
            const QImage image = w->grab().toImage();
            int n = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    n += image.pixelColor(x, y).name() == accent.name();
            return n;
        };
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
        const int resting = accentPixels();
        // The Tab reason makes this focus arrive as it would from the keyboard.
        w->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(w->hasFocus());
        const int focused = accentPixels();
        // The ring's two upright sides alone should add about twice the height: a control 30
        // pixels high needs 60 more accent pixels than at rest. Counting the difference allows for
        // accent already in the resting look.
        QVERIFY2(focused >= resting + 2 * w->height(), qPrintable(QStringLiteral("%1 → %2").arg(resting).arg(focused)));
    }

    // The check box's accent box belongs to check boxes; a menu's check item
    // keeps the menu's own tick.
    void menuTicksAreNotCheckBoxes()
    {
        QMenu menu;
        QAction *shown = menu.addAction(QStringLiteral("Preview (painel da direita)"));
        shown->setCheckable(true);
        // The item must be checked, or no tick is drawn and the count below proves nothing.
        shown->setChecked(true);
        // show() returns at once, where exec() would wait for the menu to close.
        menu.show();
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        const QImage picture = menu.grab().toImage();
        const QRgb accent = m_theme->palette()[Token::acc].rgb();
        int accentPixels = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                accentPixels += picture.pixel(x, y) == accent;
        QCOMPARE(accentPixels, 0);
    }

    // The toolbar and menu bar overflow icons are made only when drawn, and
    // then show what Fusion shows.
    void overflowIconsAreFusionsWhenDrawn_data()
    {
        QTest::addColumn<int>("icon");
        QTest::newRow("horizontal") << int(QStyle::SP_ToolBarHorizontalExtensionButton);
        QTest::newRow("vertical") << int(QStyle::SP_ToolBarVerticalExtensionButton);
    }
    void overflowIconsAreFusionsWhenDrawn()
    {
        QFETCH(int, icon);
        const auto which = QStyle::StandardPixmap(icon);
        // create() hands the style to the caller, so the pointer owns it.
        const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
        const QIcon ours = QApplication::style()->standardIcon(which);
        // The icon must not report itself null even when its picture has yet to be made, or
        // callers would skip drawing it.
        QVERIFY(!ours.isNull());
        const QImage expected = fusion->standardIcon(which).pixmap(QSize(16, 16)).toImage();
        // Guards the comparison below: two null images would compare equal and pass without
        // showing anything.
        QVERIFY(!expected.isNull());
        QCOMPARE(ours.pixmap(QSize(16, 16)).toImage(), expected);
    }

    void deferredIconIsMadeOnceAtFirstUse()
    {
        int made = 0;
        QPixmap red(8, 8);
        red.fill(Qt::red);
        // The counter is captured by reference so that the test sees each call of the maker.
        const QIcon icon = deferredIcon([&made, red] {
            ++made;
            return QIcon(red);
        });
        QIcon copy = icon;
        // Detaching forces the copy to stop sharing the icon's data, so the test covers a true
        // copy and not just a second handle.
        copy.detach();
        QVERIFY(!icon.isNull());
        QVERIFY(!copy.isNull());
        // Must stay ahead of the pixmap and size requests: the null checks above may not make the
        // icon, while the next lines do.
        QCOMPARE(made, 0);
        QCOMPARE(copy.pixmap(QSize(8, 8)).toImage().pixelColor(4, 4), QColor(Qt::red));
        // Asks the original after the copy was drawn. Both must use the one icon already made, so
        // the count stays at 1; the size is 8 by 8 because a pixmap is not enlarged to the 32
        // asked for.
        QCOMPARE(icon.actualSize(QSize(32, 32)), QSize(8, 8));
        QCOMPARE(made, 1);
    }

    // Colours given to a single widget (a muted label, a field's face, a
    // panel) change with the theme like everything else.
    void givenColoursFollowTheTheme()
    {
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *hint = new QLabel(QStringLiteral("Nos projetores, médio lê-se melhor."));
        hint->setProperty("muted", true);
        auto *field = new QLineEdit;
        auto *head = named(new QWidget, "paneHead");
        // A bare widget has no height of its own to ask for, so the layout needs one for the pixel
        // read below.
        head->setFixedHeight(30);
        for (QWidget *w : std::initializer_list<QWidget *>{hint, field, head})
            column->addWidget(w);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Checked in the light theme first, so that the dark checks show a change and not a colour
        // that was there from the start.
        QCOMPARE(hint->palette().color(QPalette::WindowText), m_theme->palette()[Token::mut]);

        // The window is already on screen, so widgets must pick up the new colours without being
        // rebuilt or shown again.
        m_theme->setTheme(ThemeChoice::Dark);
        const Palette &dark = m_theme->palette();
        QVERIFY(dark.dark());
        QCOMPARE(hint->palette().color(QPalette::WindowText), dark[Token::mut]);
        QCOMPARE(field->palette().color(QPalette::Base), dark[Token::control]);
        // Row 10 of 30 is well above the head's lower line, which has another colour.
        QCOMPARE(pixelOf(head, {50, 10}).name(), dark[Token::panel].name());
    }

    // The room around a text field's text is its frame's: the page inside
    // starts past the edge and the padding.
    void textFieldsKeepRoomAroundTheirText_data()
    {
        QTest::addColumn<Build>("build");
        QTest::addColumn<QPoint>("page");
        QTest::newRow("plain text") << Build([](QWidget *h) { return new QPlainTextEdit(h); }) << QPoint(7, 5);
        QTest::newRow("log body") << Build([](QWidget *h) { return named(new QTextBrowser(h), "lgBody"); })
                                  << QPoint(6, 5);
    }
    void textFieldsKeepRoomAroundTheirText()
    {
        QFETCH(Build, build);
        QFETCH(QPoint, page);
        QWidget host;
        // Holds because both rows build scroll areas; a row that builds another kind of widget
        // would make this cast invalid.
        auto *field = static_cast<QAbstractScrollArea *>(build(&host));
        field->resize(300, 200);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // The viewport's position is relative to the field, so it is the left and top room itself:
        // 7 and 5 pixels for plain text.
        QCOMPARE(field->viewport()->pos(), page);
    }

private:
    // Declared in the order they depend on each other, so that destruction, which runs backwards,
    // also suits them.
    std::unique_ptr<MemoryStore> m_store;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<ThemeService> m_theme;
};

// Widgets need a QApplication, which this macro creates before the tests run.
QTEST_MAIN(AppStyleTest)
#include "tst_app_style.moc"
