#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class QObject;

// Run-time access to the properties of the program's objects by name, the
// way the language files address them ("btnClose.Caption",
// "lblTitle.Font.Name"). Each Qt class we use has a table of properties in
// the style the windows were designed with (Caption, Hint, Text, Font, ...);
// our own classes publish their Q_PROPERTYs without any table.

enum class TPropertyKind {
    Text,
    Object, // a property holding an object, such as a control's Font
    Number,
    Truth,
    Other, // anything else (enumerations, sizes): readable, never text
};

// What property names are looked up on: an object, seen either through its
// own class chain or through a named class of its parts (the font of a
// widget is the class "TFont" acting on that widget).
struct TPropertyTarget
{
    QObject *object = nullptr;
    QString className; // empty: the object's own class chain

    bool IsValid() const { return object != nullptr; }
    // True for an object in its own right, false for a part such as a font.
    bool IsComponent() const { return object != nullptr && className.isEmpty(); }
};

struct TPropertyInfo
{
    QString name;
    TPropertyKind kind = TPropertyKind::Other;
    std::function<QVariant(QObject *)> read; // every kind but Object
    std::function<TPropertyTarget(QObject *)> readObject; // Object only
    std::function<void(QObject *, const QVariant &)> write; // empty: read-only

    bool IsReadOnly() const { return !write; }
};

namespace PropertyAdapter {

TPropertyTarget Target(QObject *object);

// The class names of the target, most derived first, as tables are searched.
QStringList ClassChain(const TPropertyTarget &target);

// The property called `name` (ignoring case) on the target: the class's
// table, then the Q_PROPERTYs of our own classes, level by level up the
// class chain; the first match counts.
std::optional<TPropertyInfo> FindProperty(const TPropertyTarget &target, const QString &name);

// Every property the target publishes, most derived first, each name once.
QList<TPropertyInfo> Properties(const TPropertyTarget &target);

// Adds or replaces a property in the table of a class (a Qt class name or a
// part class such as "TFont").
void RegisterProperty(const QString &className, const TPropertyInfo &info);

// Reads and writes by name. Unknown properties, read-only properties and
// values a property refuses throw Exception.
QVariant GetValue(const TPropertyTarget &target, const QString &name);
TPropertyTarget GetObject(const TPropertyTarget &target, const QString &name);
void SetValue(const TPropertyTarget &target, const QString &name, const QVariant &value);
void Write(const TPropertyTarget &target, const TPropertyInfo &info, const QVariant &value);

// Colours as numbers, 0x00BBGGRR with red in the low byte.
int ColorToNumber(const QColor &color);
QColor NumberToColor(int value);

} // namespace PropertyAdapter
