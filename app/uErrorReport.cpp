/*
 * Shows an error as a stop-icon box over the active window: the program's own Exception gives its
 * Message, any other exception its what() text.
 */
#include "uErrorReport.h"

#include "DialogProvider.h"
#include "Exception.h"

#include <QApplication>

namespace uErrorReport {

void Show(const std::exception &error)
{
    const auto *own = dynamic_cast<const Exception *>(&error);
    // A full stop is then added only after a character sorting above '.': 'No device' becomes 'No
    // device.', while a text ending in '!' or ')' stays as it is.
    QString text = own ? own->Message() : QString::fromLocal8Bit(error.what());
    // The message ends in a full stop, as the platform's error reports do.
    if (!text.isEmpty() && text.back() > u'.')
        text += u'.';
    const QString title = QApplication::applicationDisplayName().isEmpty()
                                  ? QStringLiteral("Quorvel")
                                  : QApplication::applicationDisplayName();
    DialogProvider::Current().MessageBox(QApplication::activeWindow(), text, title,
                                         MessageBoxFlags::MB_OK | MessageBoxFlags::MB_ICONSTOP);
}

} // namespace uErrorReport
