#pragma once

#include <QObject>
#include <QString>

class QWidget;

// An open or save dialog kept as a component of its window, with its
// settings between uses; shown through the dialog provider.
class TFileDialog : public QObject
{
    Q_OBJECT

public:
    enum class TKind { Open, Save };

    explicit TFileDialog(TKind kind, QObject *parent = nullptr);

    // "desc|pattern" pairs, e.g. "*.ane|*.ane".
    QString Filter;
    // Added to a name typed without an extension ("*.ane" and ".ane" count
    // as "ane").
    QString DefaultExt;
    QString Title;
    QString InitialDir;
    // The proposed name before, the chosen name after Execute.
    QString FileName;

    // True when the user chose a file.
    bool Execute(QWidget *parent = nullptr);

private:
    TKind FKind;
};
