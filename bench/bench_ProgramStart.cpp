// How fast the program starts and how quiet it is while it waits.
//
// Start: the program is copied into a temporary folder beside an empty
// "Config.ini" and started (offscreen, simulated instrument) with
// QUORVEL_STARTUP_PROBE set, which makes it print the monotonic clock at the
// first paint of its main window and end. The figure is the time from just
// before the exec to that paint. Arguments: [runs] [idle seconds].
//
// Idle: the main window with the live measurement module open and not
// measuring, the simulated instrument attached; the process's processor time
// over the idle seconds (10 by default).
#include "HidBackend.h"
#include "HidSimBus.h"
#include "IdleLoop.h"
#include "ProcessPaths.h"
#include "uApplication.h"
#include "ufrmMain.h"

#include <QAction>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

qint64 MonotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<qint64>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Milliseconds from exec to the first paint; negative when the run failed.
double StartOnce(const QString &program, const QString &folder)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QUORVEL_HID"), QStringLiteral("sim"));
    environment.insert(QStringLiteral("QUORVEL_STARTUP_PROBE"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    const qint64 before = MonotonicNs();
    process.start(program, {});
    if (!process.waitForFinished(20000))
        return -1;
    const QList<QByteArray> words = process.readAllStandardOutput().trimmed().split(' ');
    if (words.size() != 2 || words.at(0) != "first-paint")
        return -1;
    return static_cast<double>(words.at(1).toLongLong() - before) / 1e6;
}

void MeasureStart(int runs)
{
    QTemporaryDir folder;
    const QString program = folder.filePath(QStringLiteral("quorvel"));
    if (!QFile::copy(QStringLiteral(QUORVEL_EXECUTABLE), program)) {
        std::printf("start: cannot copy %s\n", QUORVEL_EXECUTABLE);
        return;
    }
    QDir().mkpath(folder.filePath(QStringLiteral("language")));
    const QDir languages(QStringLiteral(QUORVEL_LANGUAGE_DIR));
    for (const QString &name : languages.entryList({QStringLiteral("*.ini")}, QDir::Files))
        QFile::copy(languages.filePath(name), folder.filePath(QStringLiteral("language/") + name));
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QFile config(folder.filePath(QStringLiteral("Config.ini")));
        if (!config.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        config.close();
        const double ms = StartOnce(program, folder.path());
        if (ms < 0) {
            std::printf("start: run %d failed\n", run + 1);
            return;
        }
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    std::printf(
            "start to first paint, empty Config.ini (%d runs): min %.1f ms  median %.1f ms  max %.1f ms\n",
            runs, times.front(), times[times.size() / 2], times.back());
}

void MeasureIdle(int seconds)
{
    QTemporaryDir folder;
    ProcessPaths::SetExecutableFileForTesting(folder.filePath(QStringLiteral("quorvel")));
    HidBackend::UseSimulationForTesting(true);
    HidSimBus::Instance().PlugNew();
    TfrmMain *mainForm = TfrmBase::Create<TfrmMain>(nullptr);
    mainForm->show();
    auto *live = mainForm->findChild<QAction *>(QStringLiteral("actRealTimeMeasure"));
    live->trigger();
    QEventLoop settle;
    QTimer::singleShot(500, &settle, &QEventLoop::quit);
    settle.exec();

    IdleLoop::Measure("idle, live module open, not measuring", seconds);
    mainForm->Free();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    const int runs = argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 10;
    const int seconds = argc > 2 ? qMax(1, QString::fromLocal8Bit(argv[2]).toInt()) : 10;
    MeasureStart(runs);
    MeasureIdle(seconds);
    std::fflush(stdout);
    return 0;
}
