#include "uPublic.h"
#include "ufrmBusiness.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));

    // The unit start-up steps, in their order: the system language and the
    // user's separators first, then the language named in "Config.ini".
    TPublicHelper::InitializeClass();
    TfrmBusiness::InitializeClass();

    // Until the main window exists, a plain window carries the program's title.
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quorvel"));
    window.resize(800, 600);
    window.showMaximized();
    const int result = QApplication::exec();

    ufrmBusiness::Finalization();
    return result;
}
