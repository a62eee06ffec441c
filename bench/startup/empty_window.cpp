// The yardstick for start-up: an empty Qt Widgets window of the editor's
// size and title, built from the same Qt with the same flags.
#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Ombrel Vadoduzi"));
    window.resize(1440, 900);
    window.show();
    return app.exec();
}
