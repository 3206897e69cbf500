#pragma once

#include "PropertyAdapter.h"

#include <functional>

// The property tables of the Qt classes the windows are built from, and of
// the part class "TFont".
namespace PropertyTables {

using AddProperty = std::function<void(const QString &className, const TPropertyInfo &info)>;
void FillStandardTables(const AddProperty &add);

// The character set a widget's font was given (1, the default set, when none).
int FontCharset(const QObject *widget);
void SetFontCharset(QObject *widget, int charset);

} // namespace PropertyTables
