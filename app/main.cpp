#include "uApplication.h"
#include "uErrorReport.h"
#include "ufrmBusiness.h"
#include "ufrmMain.h"

#include <QEvent>
#include <QTimer>

#include <cstdio>
#include <ctime>

namespace {

// With QUORVEL_STARTUP_PROBE set, the program writes the monotonic clock's
// time once the main window has painted for the first time, and ends; the
// start-up benchmark measures from its own exec to that moment.
class TStartUpProbe : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !FSeen) {
            FSeen = true;
            QTimer::singleShot(0, this, [] {
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                std::printf("first-paint %lld\n",
                            static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
                std::fflush(stdout);
                QApplication::quit();
            });
        }
        return false;
    }

private:
    bool FSeen = false;
};

} // namespace

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    TApplication::InitializeUnits();
    QApplication::setApplicationName(QStringLiteral("Quorvel"));

    TfrmMain *mainForm = nullptr;
    uErrorReport::Guarded([&mainForm] { mainForm = TfrmBase::Create<TfrmMain>(nullptr); });
    if (!mainForm)
        return 1;
    if (qEnvironmentVariableIsSet("QUORVEL_STARTUP_PROBE"))
        mainForm->installEventFilter(new TStartUpProbe(mainForm));
    mainForm->show();
    const int result = QApplication::exec();

    uErrorReport::Guarded([mainForm] { mainForm->Free(); });
    ufrmBusiness::Finalization();
    return result;
}
