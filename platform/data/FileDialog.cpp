/*
 * Shows an open or save dialog through the current dialog provider, filled from the public fields.
 * Only a chosen file replaces FileName, so a cancel keeps the proposed name.
 */
#include "FileDialog.h"

#include "DialogProvider.h"

TFileDialog::TFileDialog(TKind kind, QObject *parent) : QObject(parent), FKind(kind) { }

bool TFileDialog::Execute(QWidget *parent)
{
    TFileDialogOptions options;
    options.title = Title;
    options.filter = Filter;
    options.defaultExt = DefaultExt;
    options.initialDir = InitialDir;
    options.fileName = FileName;
    IDialogProvider &dialogs = DialogProvider::Current();
    const bool chosen =
            FKind == TKind::Open ? dialogs.OpenFile(parent, options) : dialogs.SaveFile(parent, options);
    if (chosen)
        FileName = options.fileName;
    return chosen;
}
