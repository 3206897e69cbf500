#include "ChartPrinting.h"

#include <QThread>

namespace ChartPrinting {

namespace {

TPrinterFactory &Factory()
{
    static TPrinterFactory factory;
    return factory;
}

TWaitHandler &Wait()
{
    static TWaitHandler handler;
    return handler;
}

} // namespace

std::unique_ptr<QPrinter> CreatePrinter()
{
    if (Factory())
        return Factory()();
    return std::make_unique<QPrinter>(QPrinter::ScreenResolution);
}

TPrinterFactory SetPrinterFactory(TPrinterFactory factory)
{
    return std::exchange(Factory(), std::move(factory));
}

void WaitBetweenJobs(int ms)
{
    if (Wait())
        Wait()(ms);
    else
        QThread::msleep(static_cast<unsigned long>(ms));
}

TWaitHandler SetWaitHandler(TWaitHandler handler)
{
    return std::exchange(Wait(), std::move(handler));
}

} // namespace ChartPrinting
