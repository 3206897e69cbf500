/*
 * Describes one module window: the pointer, optionally owned, and fields read from a ';'-separated
 * name=value text. Replacing or clearing the window frees the previous one when AutoFreeModule is
 * set.
 */
#include "uModule.h"

#include "uCommon.h"
#include "ufrmBusiness.h"

namespace {

const QString kItemSep = QStringLiteral(";");
const QString kValueSep = QStringLiteral("=");

bool HasParam(const QString &params, const QString &name)
{
    return uCommon::ParamExists(params, name, true, kItemSep, kValueSep);
}

QString ParamValue(const QString &params, const QString &name)
{
    return uCommon::GetParamValue(params, name, true, kItemSep, kValueSep);
}

} // namespace

TModule::~TModule()
{
    // The window is freed even when one of its destruction handlers fails
    // (such as writing the options back); a destructor can only report it.
    try {
        // Clearing the module frees an owned window through SetModule.
        SetModule(nullptr);
    } catch (const std::exception &error) {
        qWarning("Error while freeing the module %s: %s", qUtf8Printable(FName), error.what());
    }
}

TfrmBusiness *TModule::Module() const
{
    return FModule.data();
}

void TModule::SetModule(TfrmBusiness *value)
{
    // Setting the same window again, or holding a window already freed elsewhere (the guard is
    // null), frees nothing.
    if (FAutoFreeModule && FModule && FModule.data() != value) {
        TfrmBusiness *previous = FModule.data();
        // Cleared before Free, so code run while the window is freed reads no pointer to it.
        FModule.clear();
        previous->Free();
    }
    FModule = value;
}

void TModule::SetInitParams(const QString &value)
{
    FInitParams = value;
    // Only names present in the text change a field; the others keep their values.
    if (HasParam(value, QStringLiteral("ModuleCategory")))
        FCategory = ParamValue(value, QStringLiteral("ModuleCategory"));
    if (HasParam(value, QStringLiteral("ModuleCategoryClass")))
        FCategoryClass = ParamValue(value, QStringLiteral("ModuleCategoryClass"));
    if (HasParam(value, QStringLiteral("ModuleTitle")))
        FTitle = ParamValue(value, QStringLiteral("ModuleTitle"));
    if (HasParam(value, QStringLiteral("ModuleDesc")))
        FDesc = ParamValue(value, QStringLiteral("ModuleDesc"));
    if (HasParam(value, QStringLiteral("ImageIndex"))) {
        bool ok = false;
        const int index = ParamValue(value, QStringLiteral("ImageIndex")).trimmed().toInt(&ok);
        // A value that is not an integer, such as "abc", leaves the index unchanged.
        if (ok)
            FImageIndex = index;
    }
}

void TModule::Show()
{
    if (!FModule)
        return;
    FModule->show();
    FModule->raise();
}
