// Qt's own dialogs, drawn where the desktop offers none of its own, in the
// program's European Portuguese: every text they ask for is carried.
#include "services/QtTexts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

using namespace ombrel;

namespace {

// Records every text of a covered context that the table lacks.
class Recording final : public QTranslator {
public:
    QString translate(const char *context, const char *source, const char *disambiguation, int n) const override
    {
        // The answer is passed on unchanged, so the dialogs read exactly what the table gives
        // while the gaps are noted on the side. Contexts the table does not claim to cover are not
        // counted.
        const QString text = texts.translate(context, source, disambiguation, n);
        if (text.isEmpty() && QtTexts::covers(context))
            missing.insert(QString::fromUtf8(context) + QStringLiteral(": ") + QString::fromUtf8(source));
        return text;
    }
    // A QTranslator counts as empty until it has loaded a file, and installTranslator() reports
    // failure for an empty one. This one takes its texts from the table instead.
    bool isEmpty() const override { return false; }
    QtTexts texts;
    // Mutable because translate() is const. A set, so a text that is asked for repeatedly is
    // listed once.
    mutable QSet<QString> missing;
};

// What a user reads in a dialog: titles, labels, buttons, group titles,
// list choices and column headers.
QStringList readTexts(QWidget *dialog)
{
    // findChildren() goes through the whole tree and takes in hidden widgets too, so the list may
    // hold texts that are not on screen at that moment.
    QStringList out{dialog->windowTitle()};
    for (QLabel *l : dialog->findChildren<QLabel *>())
        out << l->text();
    for (QAbstractButton *b : dialog->findChildren<QAbstractButton *>())
        out << b->text() << b->toolTip();
    for (QGroupBox *g : dialog->findChildren<QGroupBox *>())
        out << g->title();
    for (QComboBox *c : dialog->findChildren<QComboBox *>())
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
    // A header without a model has no columns to read, so the model is tested before it is used.
    for (QHeaderView *h : dialog->findChildren<QHeaderView *>())
        for (int i = 0; h->model() && i < h->model()->columnCount(); ++i)
            out << h->model()->headerData(i, Qt::Horizontal).toString();
    // Icon buttons, empty labels and the like give empty texts, which would only clutter the
    // failure message.
    out.removeAll(QString());
    return out;
}

} // namespace

class QtTextsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Installed before any dialog exists, since widgets fetch their texts while they are being
        // built.
        QCoreApplication::installTranslator(&m_recording);
        // A dialog drawn by the desktop brings its own texts and would never ask the translator.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    }
    // Runs before every data row, so each dialog answers only for the texts it asked for itself.
    void init() { m_recording.missing.clear(); }

    void dialogsSpeakPortuguese_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QStringList>("expected");   // among the texts read
        // The & that marks a shortcut letter is part of the text a widget returns, and the
        // comparison is exact, so it is written out here.
        QTest::newRow("open") << QStringLiteral("open")
                              << QStringList{QStringLiteral("Procurar em:"), QStringLiteral("&Nome do ficheiro:"),
                                             QStringLiteral("Ficheiros do tipo:"), QStringLiteral("&Abrir"),
                                             QStringLiteral("Cancelar"), QStringLiteral("Nome")};
        QTest::newRow("save") << QStringLiteral("save")
                              << QStringList{QStringLiteral("Guardar como"), QStringLiteral("&Guardar")};
        QTest::newRow("overwrite question") << QStringLiteral("overwrite")
                                            << QStringList{QStringLiteral("&Sim"), QStringLiteral("&Não")};
        QTest::newRow("print") << QStringLiteral("print")
                               << QStringList{QStringLiteral("Imprimir"), QStringLiteral("Impressora"),
                                              QStringLiteral("Cópias:"), QStringLiteral("Páginas a imprimir")};
    }
    void dialogsSpeakPortuguese()
    {
        QFETCH(QString, dialog);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        QStringList texts;
        if (dialog == u"print") {
            QPrinter printer;
            QPrintDialog print(&printer);
            print.show();
            texts = readTexts(&print);
        } else if (dialog == u"overwrite") {
            const QString existing = dir.filePath(QStringLiteral("Tosca.ombrel"));
            // An empty file is enough: the name only has to exist for the dialog to ask before
            // overwriting.
            QFile f(existing);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.close();
            QFileDialog save(nullptr, QString(), dir.path());
            save.setAcceptMode(QFileDialog::AcceptSave);
            save.show();
            save.selectFile(existing);
            QString question;
            // accept() below does not return while the question is open. The timer is set
            // beforehand and fires inside the question's own event loop, where it reads the box
            // and closes it; without it the test would hang.
            QTimer::singleShot(0, [&] {
                auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                QVERIFY(box);
                texts = readTexts(box);
                question = box->text();
                // Answers the question with a refusal, so accept() can return.
                box->reject();
            });
            // accept() is protected in QFileDialog but public in QDialog. As it is virtual, the
            // call through the base class still runs the file dialog's version.
            static_cast<QDialog &>(save).accept();   // QFileDialog's own, as the Save button runs it
            // The question names only the file, not its folder: the part after the last slash is
            // "Tosca.ombrel". If no box had appeared, question would still be empty and this would
            // fail.
            QCOMPARE(question, existing.section(QLatin1Char('/'), -1) + QStringLiteral(" já existe.\nQuer substituí-lo?"));
        } else {
            QFileDialog file(nullptr, QString(), dir.path());
            file.setAcceptMode(dialog == u"save" ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
            // Only the detailed view shows column headers, where texts such as "Nome" appear.
            file.setViewMode(QFileDialog::Detail);
            file.show();
            texts = readTexts(&file);
        }
        for (const QString &text : expected)
            QVERIFY2(texts.contains(text), qPrintable(text + QStringLiteral(" not in: ") + texts.join(QStringLiteral(" | "))));
        // A QSet has no fixed order, so the list is sorted to keep failure messages the same from
        // run to run.
        QStringList missing(m_recording.missing.cbegin(), m_recording.missing.cend());
        missing.sort();
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
    }

private:
    // installTranslator() does not take ownership; as a member, the translator lives through all
    // the tests.
    Recording m_recording;
};

QTEST_MAIN(QtTextsTest)
#include "tst_qt_texts.moc"
