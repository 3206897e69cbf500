#pragma once

#include <QApplication>

// The program's application object. An error that escapes an event handler
// of our own windows is shown in a message box, and the program carries on.
class TApplication : public QApplication
{
    Q_OBJECT

public:
    TApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // The start-up steps of the program's units, in their order: Qt's own
    // texts in the system's language, the system language and the user's
    // number separators, then the language named in "Config.ini", then the
    // instrument-in-use flag cleared.
    static void InitializeUnits();
};
