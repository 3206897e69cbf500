/*
 * Wraps each event delivery in a catch for std::exception, which shows the error and counts the
 * event as unhandled, and runs the units' start-up steps.
 */
#include "uApplication.h"

#include "QtTranslations.h"
#include "uErrorReport.h"
#include "uHidDeviceAccess.h"
#include "uPublic.h"
#include "ufrmBusiness.h"

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv) { }

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        uErrorReport::Show(error);
        return false;
    }
}

void TApplication::InitializeUnits()
{
    // Without an application object the translation step is skipped.
    if (QCoreApplication *application = QCoreApplication::instance())
        QtTranslations::InstallForSystemLocale(*application);
    TPublicHelper::InitializeClass();
    TfrmBusiness::InitializeClass();
    uHidDeviceAccess::HidBusy = false;
}
