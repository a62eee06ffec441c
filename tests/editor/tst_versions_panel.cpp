// The versions panel and the comparison view as widgets: what the list and
// the status line say, the keys of the list, and the comparison's text.
#include "editor/versions/ComparisonView.h"
#include "editor/versions/VersionRows.h"
#include "editor/versions/VersionsPanel.h"

#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>

using namespace ombrel::editor;

// The widgets are filled and read without being shown. The panel gets its "how long ago" wording
// from a function passed to it, which the tests replace by a fixed text, so no result hangs on the
// clock.
class TestVersionsPanel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rowTexts_data();
    void rowTexts();
    void statusAndList();
    void keys_data();
    void keys();
    void comparisonText();
};

void TestVersionsPanel::rowTexts_data()
{
    QTest::addColumn<QString>("stamp");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("when");
    QTest::addColumn<QString>("name");
    QTest::newRow("stamp and label") << "2026-12-14 13h33m09s" << "antes" << "2026-12-14 13:33:09" << "antes";
    // Without a label the name falls back to the stamp as it is written in the file name, while
    // the time column still gets the form with colons.
    QTest::newRow("stamp only") << "2026-01-02 03h04m05s" << "" << "2026-01-02 03:04:05" << "2026-01-02 03h04m05s";
    // Without a stamp the modification time counts, in the Portuguese form.
    QTest::newRow("no stamp") << "" << "" << "14/12/2026, 13:33:09" << "";
}

void TestVersionsPanel::rowTexts()
{
    QFETCH(QString, stamp);
    QFETCH(QString, label);
    QFETCH(QString, when);
    QFETCH(QString, name);
    // The same moment as the first row's stamp, but far from the second row's. A rowTime that took
    // the modification time although a stamp exists would pass the first row and fail the second.
    const QDateTime modified(QDate(2026, 12, 14), QTime(13, 33, 9));
    // The fields are file name, stamp, label and modification time in milliseconds.
    const VersionRow row{QStringLiteral("x.ombrel"), stamp, label, modified.toMSecsSinceEpoch()};
    QCOMPARE(rowWhen(row), when);
    QCOMPARE(rowName(row), name);
    if (stamp.isEmpty())
        QCOMPARE(rowTime(row), modified);
    else
        QCOMPARE(rowTime(row).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), when);
}

void TestVersionsPanel::statusAndList()
{
    VersionsPanel panel([](qint64) { return QStringLiteral("há 5 min"); });
    panel.showNoFile();
    QVERIFY(panel.statusLine()->text().startsWith(QStringLiteral("Guarde o ficheiro para começar a ter versões")));
    QVERIFY(panel.statusLine()->text().contains(QStringLiteral("<b>Versões</b>")));
    // Without a file the list stays empty; a file without versions gets an explaining row instead,
    // as checked next.
    QCOMPARE(panel.list()->count(), 0);

    panel.showVersions(QStringLiteral("/tmp/Versões/Lucia"), {});
    QVERIFY(panel.statusLine()->text().contains(QStringLiteral("<b>/tmp/Versões/Lucia</b><br>uma versão por cada Guardar")));
    // The one item is the message, not a version, so the item count is no count of versions here.
    QCOMPARE(panel.list()->count(), 1);
    QCOMPARE(panel.list()->item(0)->text(),
             QStringLiteral("Ainda não há versões deste ficheiro. São criadas ao Guardar ou com \"Guardar versão…\"."));

    // Both modification times are 0, so the times shown below must come from the stamps.
    const QList<VersionRow> rows{{QStringLiteral("Lucia 2026-12-14 13h33m09s — antes.ombrel"),
                                  QStringLiteral("2026-12-14 13h33m09s"), QStringLiteral("antes"), 0},
                                 {QStringLiteral("Lucia 2026-12-14 13h00m00s.ombrel"), QStringLiteral("2026-12-14 13h00m00s"),
                                  QString(), 0}};
    panel.showVersions(QStringLiteral("/tmp/Versões/Lucia"), rows);
    QCOMPARE(panel.list()->count(), 2);
    QCOMPARE(panel.list()->item(0)->text(), QStringLiteral("há 5 min\nantes\n2026-12-14 13:33:09"));
    // The name line is left out when there is no label, as it would just repeat the stamp: two
    // lines instead of three.
    QCOMPARE(panel.list()->item(1)->text(), QStringLiteral("há 5 min\n2026-12-14 13:00:00"));
    // The tooltip gives the full file name, which the item's text does not show.
    QCOMPARE(panel.list()->item(0)->toolTip(), rows[0].name);
    // The compared version is named by its file name, not by its row, and is set in bold alone.
    panel.setCompared(rows[1].name);
    QVERIFY(panel.list()->item(1)->font().bold());
    QVERIFY(!panel.list()->item(0)->font().bold());
}

void TestVersionsPanel::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("chosen");
    // How often escapePressed must come; "chosen" is the expected row, with -1 for a key that must
    // choose nothing.
    QTest::addColumn<int>("escapes");
    QTest::newRow("Enter") << int(Qt::Key_Return) << 1 << 0;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << 1 << 0;
    QTest::newRow("Space") << int(Qt::Key_Space) << 1 << 0;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << -1 << 1;
}

void TestVersionsPanel::keys()
{
    QFETCH(int, key);
    QFETCH(int, chosen);
    QFETCH(int, escapes);
    VersionsPanel panel([](qint64) { return QStringLiteral("agora mesmo"); });
    // Two rows, with the second made current below, so that the expected 1 cannot come from a
    // default of 0.
    panel.showVersions(QStringLiteral("/v"), {{QStringLiteral("a"), {}, {}, 0}, {QStringLiteral("b"), {}, {}, 0}});
    QSignalSpy chosenSpy(&panel, &VersionsPanel::chosen);
    QSignalSpy escapeSpy(&panel, &VersionsPanel::escapePressed);
    panel.list()->setCurrentRow(1);
    // The key goes to the list itself, yet the signals are expected from the panel.
    QTest::keyClick(panel.list(), Qt::Key(key));
    QCOMPARE(chosenSpy.size(), chosen < 0 ? 0 : 1);
    if (chosen >= 0)
        QCOMPARE(chosenSpy.first().first().toInt(), chosen);
    QCOMPARE(escapeSpy.size(), escapes);
}

void TestVersionsPanel::comparisonText()
{
    ComparisonView view;
    // Just the score numbers differ, which counts as no change: the body says so in words instead
    // of staying blank.
    view.show(QStringLiteral("Versão"), QStringLiteral("há 5 min"), QStringLiteral("2026-12-14 13h33m09s"),
              compareVersion(QStringLiteral("#%5\nUm"), QStringLiteral("#%10\nUm")));
    QCOMPARE(view.body()->toPlainText(), QStringLiteral("Sem diferenças nas legendas."));
    QVERIFY(view.info()->text().contains(QStringLiteral("0 alterações (também marcadas na margem do editor)")));

    view.show(QStringLiteral("antes"), QStringLiteral("há 5 min"), QString(),
              compareVersion(QStringLiteral("#@7\nO gato preto"), QStringLiteral("#@7\nO gato branco")));
    // The empty stamp leaves no trace between the age and the line break, and a count of one takes
    // the singular "alteração".
    QVERIFY(view.info()->text().startsWith(QStringLiteral("<b>antes</b> · há 5 min<br>desta versão para o texto atual · "
                                                          "1 alteração (também")));
    const QString html = view.body()->toHtml();
    QVERIFY(html.contains(QStringLiteral("href=\"focon:7\"")));
    // The sign shown is the typographic minus, not the hyphen of the keyboard.
    QVERIFY(view.body()->toPlainText().contains(QStringLiteral("−")));
    QSignalSpy clicked(&view, &ComparisonView::foconClicked);
    // Emitting the browser's own signal stands for a click on the link, without having to find its
    // place on the screen. The view takes the 7 out of "focon:7" and passes it on as a number.
    Q_EMIT view.body()->anchorClicked(QUrl(QStringLiteral("focon:7")));
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(clicked.first().first().toInt(), 7);
}

// Widgets need a QApplication, which this macro creates.
QTEST_MAIN(TestVersionsPanel)
#include "tst_versions_panel.moc"
