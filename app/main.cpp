#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quorvel"));
    window.resize(800, 600);
    window.showMaximized();
    return QApplication::exec();
}
