// Takes a picture of the main window as the program shows it: started on the
// simulated instrument, the live measurement module open and measuring for a
// few seconds. Usage:
//     QUORVEL_HID=sim QT_QPA_PLATFORM=offscreen ./build/app/quorvel_shot shot.png
// (or under Xvfb with the xcb platform).
#include "uApplication.h"
#include "uModule.h"
#include "ufrmMain.h"
#include "ufrmRealTimeMeasure.h"

#include <QAction>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <picture.png> [seconds]\n", argv[0]);
        return 2;
    }
    TApplication app(argc, argv);
    TApplication::InitializeUnits();
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    TfrmMain *mainForm = TfrmBase::Create<TfrmMain>(nullptr);
    mainForm->show();
    mainForm->findChild<QAction *>(QStringLiteral("actRealTimeMeasure"))->trigger();
    auto *live = qobject_cast<TfrmRealTimeMeasure *>(mainForm->GetActiveModule()->Module());
    // The simulated instrument is attached once the first device notice has
    // been handled.
    QTimer::singleShot(300, live, [live] { live->Start(); });
    const int seconds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 8;
    const QString fileName = QString::fromLocal8Bit(argv[1]);
    bool saved = false;
    QTimer::singleShot(seconds * 1000, mainForm, [&] {
        saved = mainForm->grab().save(fileName);
        QApplication::quit();
    });
    QApplication::exec();
    mainForm->Free();
    if (!saved)
        std::fprintf(stderr, "could not write %s\n", argv[1]);
    return saved ? 0 : 1;
}
