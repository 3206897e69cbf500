/*
 * Resolves property names on objects by combining a registry of tables, keyed by class name, with
 * the Q_PROPERTYs that non-Qt classes declare. Lookups walk a target's meta-object chain from the
 * most derived class upward and, at each level, check that class's table before the properties the
 * class itself declares. A table entry therefore shadows a declared property of the same class,
 * and anything at a lower level shadows its base classes. Declared properties are wrapped into the
 * same TPropertyInfo shape as table entries, with colours turned into numbers. The name-based
 * entry points all pass through Require, which throws Exception for an invalid target or an
 * unknown name.
 */
#include "PropertyAdapter.h"

#include "Components.h"
#include "Exception.h"
#include "PropertyTables.h"

#include <QHash>
#include <QMetaProperty>
#include <QObject>

namespace {

using Table = QList<TPropertyInfo>;

QHash<QString, Table> &Registry()
{
    // Filled from PropertyTables on first use. RegisterProperty also reaches the registry through
    // here, so its additions land after the standard tables and are never overwritten by them.
    static QHash<QString, Table> registry;
    static bool filled = false;
    if (!filled) {
        filled = true;
        PropertyTables::FillStandardTables(
            [](const QString &className, const TPropertyInfo &info) { registry[className].append(info); });
    }
    return registry;
}

// The pointer points into the registry; FindProperty copies the entry at once, before anything can
// register more properties.
const TPropertyInfo *FindInTable(const QString &className, const QString &name)
{
    const auto it = Registry().constFind(className);
    if (it == Registry().constEnd())
        return nullptr;
    for (const TPropertyInfo &info : *it) {
        if (Components::SameName(info.name, name))
            return &info;
    }
    return nullptr;
}

// Qt's own classes publish their properties through the tables only; the
// Q_PROPERTYs of our classes are published as they are.
bool IsQtClass(const char *className)
{
    // For example "QWidget" counts as a Qt class, while "Qtx" and "TPrintSetupDialog" do not. The
    // first test keeps index 1 inside the string, since it is then at least "Q" and its
    // terminator.
    return className[0] == 'Q' && className[1] >= 'A' && className[1] <= 'Z';
}

TPropertyKind KindOf(const QMetaProperty &property)
{
    const QMetaType type = property.metaType();
    // Checked first, so a property holding any QObject pointer is an Object whatever its type id.
    if (type.flags() & QMetaType::PointerToQObject)
        return TPropertyKind::Object;
    // Enumerations are tested before the switch, so they stay Other even though their values
    // convert to integers.
    if (property.isEnumType())
        return TPropertyKind::Other;
    switch (type.id()) {
    case QMetaType::QString:
        return TPropertyKind::Text;
    case QMetaType::Bool:
        return TPropertyKind::Truth;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
    // Colours count as numbers because FromMetaProperty reads and writes them as 0x00BBGGRR
    // integers.
    case QMetaType::QColor:
        return TPropertyKind::Number;
    default:
        return TPropertyKind::Other;
    }
}

TPropertyInfo FromMetaProperty(const QMetaProperty &property)
{
    TPropertyInfo info;
    info.name = QString::fromLatin1(property.name());
    info.kind = KindOf(property);
    const bool isColor = property.metaType().id() == QMetaType::QColor;
    if (info.kind == TPropertyKind::Object) {
        // The held object becomes a target with its own class chain; a null pointer yields an
        // invalid target.
        info.readObject = [property](QObject *object) {
            return PropertyAdapter::Target(property.read(object).value<QObject *>());
        };
    } else {
        info.read = [property, isColor](QObject *object) {
            const QVariant value = property.read(object);
            return isColor ? QVariant(PropertyAdapter::ColorToNumber(value.value<QColor>())) : value;
        };
    }
    if (property.isWritable()) {
        info.write = [property, isColor](QObject *object, const QVariant &value) {
            // For a colour the incoming value must convert to an integer; for example 0x0000FF
            // writes pure red. Other values go to QMetaProperty::write unchanged, and a false
            // result from it throws.
            bool ok = true;
            QVariant converted = value;
            if (isColor) {
                const int number = value.toInt(&ok);
                converted = PropertyAdapter::NumberToColor(number);
            }
            if (!ok || !property.write(object, converted))
                throw Exception(QStringLiteral("Invalid property value"));
        };
    }
    return info;
}

std::optional<TPropertyInfo> FindDeclared(const QMetaObject *meta, const QString &name)
{
    // Qt classes publish only what their tables list, never their Q_PROPERTYs.
    if (IsQtClass(meta->className()))
        return std::nullopt;
    // Starting at propertyOffset takes only this level's own properties; inherited ones are met
    // when the caller's loop reaches the base class.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (Components::SameName(QString::fromLatin1(property.name()), name))
            return FromMetaProperty(property);
    }
    return std::nullopt;
}

TPropertyInfo Require(const TPropertyTarget &target, const QString &name)
{
    // An invalid target and an unknown name give the same message.
    if (!target.IsValid())
        throw Exception(QStringLiteral("Property %1 does not exist").arg(name));
    std::optional<TPropertyInfo> info = PropertyAdapter::FindProperty(target, name);
    if (!info)
        throw Exception(QStringLiteral("Property %1 does not exist").arg(name));
    return *info;
}

} // namespace

namespace PropertyAdapter {

TPropertyTarget Target(QObject *object)
{
    return TPropertyTarget{object, QString()};
}

QStringList ClassChain(const TPropertyTarget &target)
{
    if (!target.IsValid())
        return {};
    // A part target such as "TFont" has just one class: its table.
    if (!target.className.isEmpty())
        return {target.className};
    QStringList chain;
    // Runs from the most derived class up to QObject, which has no superclass.
    for (const QMetaObject *meta = target.object->metaObject(); meta; meta = meta->superClass())
        chain.append(QString::fromLatin1(meta->className()));
    return chain;
}

std::optional<TPropertyInfo> FindProperty(const TPropertyTarget &target, const QString &name)
{
    if (!target.IsValid() || name.isEmpty())
        return std::nullopt;
    // Part targets are searched only in their table; declared properties play no part for them.
    if (!target.className.isEmpty()) {
        if (const TPropertyInfo *info = FindInTable(target.className, name))
            return *info;
        return std::nullopt;
    }
    for (const QMetaObject *meta = target.object->metaObject(); meta; meta = meta->superClass()) {
        if (const TPropertyInfo *info = FindInTable(QString::fromLatin1(meta->className()), name))
            return *info;
        // The table of a level is searched before the declarations of that level.
        if (std::optional<TPropertyInfo> declared = FindDeclared(meta, name))
            return declared;
    }
    return std::nullopt;
}

QList<TPropertyInfo> Properties(const TPropertyTarget &target)
{
    QList<TPropertyInfo> result;
    // The first name seen wins, so more derived entries hide base-class entries with the same
    // name.
    auto addOnce = [&result](const TPropertyInfo &info) {
        for (const TPropertyInfo &known : result) {
            if (Components::SameName(known.name, info.name))
                return;
        }
        result.append(info);
    };
    if (!target.IsValid())
        return result;
    if (!target.className.isEmpty()) {
        // value() returns an empty table for a class that has none.
        for (const TPropertyInfo &info : Registry().value(target.className))
            addOnce(info);
        return result;
    }
    for (const QMetaObject *meta = target.object->metaObject(); meta; meta = meta->superClass()) {
        for (const TPropertyInfo &info : Registry().value(QString::fromLatin1(meta->className())))
            addOnce(info);
        if (!IsQtClass(meta->className())) {
            for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
                addOnce(FromMetaProperty(meta->property(i)));
        }
    }
    return result;
}

void RegisterProperty(const QString &className, const TPropertyInfo &info)
{
    Table &table = Registry()[className];
    // A replaced entry keeps its place, so the order Properties reports stays unchanged.
    for (TPropertyInfo &known : table) {
        if (Components::SameName(known.name, info.name)) {
            known = info;
            return;
        }
    }
    table.append(info);
}

QVariant GetValue(const TPropertyTarget &target, const QString &name)
{
    const TPropertyInfo info = Require(target, name);
    // Only the target's object goes into the variant; for a part such as Font that is the owning
    // widget itself, without the part class.
    if (info.kind == TPropertyKind::Object)
        return QVariant::fromValue(info.readObject(target.object).object);
    return info.read(target.object);
}

TPropertyTarget GetObject(const TPropertyTarget &target, const QString &name)
{
    const TPropertyInfo info = Require(target, name);
    if (info.kind != TPropertyKind::Object)
        throw Exception(QStringLiteral("Property %1 does not hold an object").arg(info.name));
    // The part class is kept, so a chain such as "lblTitle.Font.Name" can continue from here.
    return info.readObject(target.object);
}

void SetValue(const TPropertyTarget &target, const QString &name, const QVariant &value)
{
    Write(target, Require(target, name), value);
}

void Write(const TPropertyTarget &target, const TPropertyInfo &info, const QVariant &value)
{
    if (!target.IsValid())
        throw Exception(QStringLiteral("Property %1 does not exist").arg(info.name));
    // Tested before the call, because invoking the empty write function would throw
    // std::bad_function_call rather than Exception.
    if (info.IsReadOnly())
        throw Exception(QStringLiteral("Property %1 is read-only").arg(info.name));
    info.write(target.object, value);
}

int ColorToNumber(const QColor &color)
{
    // Alpha is dropped. For example red 0x12, green 0x34 and blue 0x56 give 0x563412.
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

QColor NumberToColor(int value)
{
    // Only the low three bytes count; 0x563412 gives red 0x12, green 0x34 and blue 0x56.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

} // namespace PropertyAdapter
