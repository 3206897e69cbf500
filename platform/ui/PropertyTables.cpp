/*
 * Builds the standard property tables that the adapter's registry starts with, handing each entry
 * to the add callback under a Qt class name, or under "TFont" for the font part. Every entry comes
 * from Make, which wraps a getter and a setter written against the concrete class. Text, Number
 * and Truth first convert the incoming variant for the setter, and Number throws on values that
 * are not integers. The adapter's walk up the class chain gives every subclass the QObject and
 * QWidget entries, so the control tables add only their own. Tag and the font charset live as
 * dynamic properties on the object itself.
 */
#include "PropertyTables.h"

#include "Components.h"
#include "Exception.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextEdit>
#include <QWidget>
#include <cmath>

namespace {

// Names of the dynamic properties kept on the object.
const char *const kTag = "Tag";
const char *const kFontCharset = "FontCharset";
// Returned by FontCharset for a widget that never had a charset set.
constexpr int kDefaultCharset = 1;
// Points are converted at 72 per inch against this pixel density.
constexpr double kPixelsPerInch = 96.0;

int ToNumber(const QVariant &value)
{
    bool ok = false;
    // A value such as "12" converts; one such as "x" fails and throws.
    const int number = value.toInt(&ok);
    if (!ok)
        throw Exception(QStringLiteral("Invalid property value"));
    return number;
}

template <class T>
T *As(QObject *object)
{
    // Entries are found through the object's own class chain, so the cast matches. The TFont
    // entries are reached through a widget's Font property, whose target object is the widget
    // itself, which is why they use QWidget.
    return qobject_cast<T *>(object);
}

// A property of class T read and written through two member-like lambdas.
template <class T, class Get, class Set>
TPropertyInfo Make(const char *name, TPropertyKind kind, Get get, Set set)
{
    TPropertyInfo info;
    info.name = QString::fromLatin1(name);
    info.kind = kind;
    // The getter's result is wrapped as is. The variant reaches the setter unconverted; Text,
    // Number and Truth convert it before it does.
    info.read = [get](QObject *object) { return QVariant(get(As<T>(object))); };
    info.write = [set](QObject *object, const QVariant &value) { set(As<T>(object), value); };
    return info;
}

template <class T, class Get, class Set>
TPropertyInfo Text(const char *name, Get get, Set set)
{
    return Make<T>(name, TPropertyKind::Text, get,
                   [set](T *object, const QVariant &value) { set(object, value.toString()); });
}

template <class T, class Get, class Set>
TPropertyInfo Number(const char *name, Get get, Set set)
{
    return Make<T>(name, TPropertyKind::Number, get,
                   [set](T *object, const QVariant &value) { set(object, ToNumber(value)); });
}

template <class T, class Get, class Set>
TPropertyInfo Truth(const char *name, Get get, Set set)
{
    return Make<T>(name, TPropertyKind::Truth, get,
                   [set](T *object, const QVariant &value) { set(object, value.toBool()); });
}

bool IsIdentifier(const QString &name)
{
    // For example "btnClose" and "_x1" match, while "2nd" and "a-b" do not.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return pattern.match(name).hasMatch();
}

// Font sizes: Height is the negative character height in pixels at 96 pixels
// per inch, Size the height in points.
int FontSize(const QFont &font)
{
    // A font set in pixels has no point size, so its pixels are converted; a 16-pixel font gives
    // 16 × 72 / 96 = 12.
    if (font.pointSizeF() > 0)
        return static_cast<int>(std::lround(font.pointSizeF()));
    return static_cast<int>(std::lround(font.pixelSize() * 72.0 / kPixelsPerInch));
}

int FontHeight(const QFont &font)
{
    // A font set in points gives, for 12 points, −lround(12 × 96 / 72) = −16.
    if (font.pixelSize() > 0)
        return -font.pixelSize();
    return -static_cast<int>(std::lround(font.pointSizeF() * kPixelsPerInch / 72.0));
}

template <class Change>
void ChangeFont(QWidget *widget, Change change)
{
    // The font is a value, so it is copied, changed and set back; only the one attribute changes.
    QFont font = widget->font();
    change(font);
    widget->setFont(font);
}

void AddObjectTable(const PropertyTables::AddProperty &add)
{
    add(QStringLiteral("QObject"),
        Text<QObject>(
            "Name", [](QObject *o) { return o->objectName(); },
            [](QObject *o, const QString &v) {
                // An empty name is allowed; any other name must be an identifier.
                if (!v.isEmpty() && !IsIdentifier(v))
                    throw Exception(QStringLiteral("\"%1\" is not a valid component name").arg(v));
                // Two components of one window under one name could no longer
                // be told apart by name.
                const QObject *other = Components::FindComponent(Components::Owner(o), v);
                // Setting a component's own current name again is allowed.
                if (other && other != o)
                    throw Exception(QStringLiteral("A component named %1 already exists").arg(v));
                o->setObjectName(v);
            }));
    // An object that never had a Tag reads 0, since an invalid variant converts to 0.
    add(QStringLiteral("QObject"),
        Number<QObject>(
            "Tag", [](QObject *o) { return o->property(kTag).toInt(); },
            [](QObject *o, int v) { o->setProperty(kTag, v); }));
}

void AddWidgetTable(const PropertyTables::AddProperty &add)
{
    const QString cls = QStringLiteral("QWidget");
    add(cls,
        Text<QWidget>(
            "Hint", [](QWidget *w) { return w->toolTip(); },
            [](QWidget *w, const QString &v) { w->setToolTip(v); }));
    add(cls,
        Truth<QWidget>(
            "Visible", [](QWidget *w) { return !w->isHidden(); },
            [](QWidget *w, bool v) { w->setVisible(v); }));
    add(cls,
        Truth<QWidget>(
            "Enabled", [](QWidget *w) { return w->isEnabled(); },
            [](QWidget *w, bool v) { w->setEnabled(v); }));
    // Left, Top, Width and Height each change one coordinate and keep the other as it is.
    add(cls,
        Number<QWidget>(
            "Left", [](QWidget *w) { return w->x(); }, [](QWidget *w, int v) { w->move(v, w->y()); }));
    add(cls,
        Number<QWidget>(
            "Top", [](QWidget *w) { return w->y(); }, [](QWidget *w, int v) { w->move(w->x(), v); }));
    add(cls,
        Number<QWidget>(
            "Width", [](QWidget *w) { return w->width(); },
            [](QWidget *w, int v) { w->resize(v, w->height()); }));
    add(cls,
        Number<QWidget>(
            "Height", [](QWidget *w) { return w->height(); },
            [](QWidget *w, int v) { w->resize(w->width(), v); }));
    add(cls,
        Number<QWidget>(
            "Color",
            [](QWidget *w) {
                // Reads the colour of the widget's background role.
                return PropertyAdapter::ColorToNumber(w->palette().color(w->backgroundRole()));
            },
            [](QWidget *w, int v) {
                QPalette palette = w->palette();
                palette.setColor(w->backgroundRole(), PropertyAdapter::NumberToColor(v));
                w->setPalette(palette);
                // Without auto-fill, many widgets leave their background to the parent, and the
                // new colour would not show.
                w->setAutoFillBackground(true);
            }));
    // Font has no write function, so it is read-only; it leads to the same widget seen as class
    // "TFont".
    TPropertyInfo font;
    font.name = QStringLiteral("Font");
    font.kind = TPropertyKind::Object;
    font.readObject = [](QObject *object) { return TPropertyTarget{object, QStringLiteral("TFont")}; };
    add(cls, font);
}

void AddFontTable(const PropertyTables::AddProperty &add)
{
    const QString cls = QStringLiteral("TFont");
    add(cls,
        Text<QWidget>(
            "Name", [](QWidget *w) { return w->font().family(); },
            [](QWidget *w, const QString &v) { ChangeFont(w, [&v](QFont &f) { f.setFamily(v); }); }));
    add(cls,
        Number<QWidget>(
            "Size", [](QWidget *w) { return FontSize(w->font()); },
            [](QWidget *w, int v) {
                // Only positive point sizes are accepted.
                if (v <= 0)
                    throw Exception(QStringLiteral("Invalid property value"));
                ChangeFont(w, [v](QFont &f) { f.setPointSize(v); });
            }));
    add(cls,
        Number<QWidget>(
            "Height", [](QWidget *w) { return FontHeight(w->font()); },
            [](QWidget *w, int v) {
                // Zero is rejected; either sign sets the same pixel size.
                if (v == 0)
                    throw Exception(QStringLiteral("Invalid property value"));
                // A positive height includes the internal leading; the
                // difference is not worth modelling here.
                ChangeFont(w, [v](QFont &f) { f.setPixelSize(std::abs(v)); });
            }));
    add(cls,
        Number<QWidget>(
            "Charset", [](QWidget *w) { return PropertyTables::FontCharset(w); },
            [](QWidget *w, int v) { PropertyTables::SetFontCharset(w, v); }));
    add(cls,
        Number<QWidget>(
            "Color",
            [](QWidget *w) {
                // The font colour is the colour of the widget's foreground role.
                return PropertyAdapter::ColorToNumber(w->palette().color(w->foregroundRole()));
            },
            [](QWidget *w, int v) {
                QPalette palette = w->palette();
                palette.setColor(w->foregroundRole(), PropertyAdapter::NumberToColor(v));
                w->setPalette(palette);
            }));
}

void AddControlTables(const PropertyTables::AddProperty &add)
{
    add(QStringLiteral("QLabel"),
        Text<QLabel>(
            "Caption", [](QLabel *l) { return l->text(); },
            [](QLabel *l, const QString &v) { l->setText(v); }));
    add(QStringLiteral("QAbstractButton"),
        Text<QAbstractButton>(
            "Caption", [](QAbstractButton *b) { return b->text(); },
            [](QAbstractButton *b, const QString &v) { b->setText(v); }));
    add(QStringLiteral("QAbstractButton"),
        Truth<QAbstractButton>(
            "Checked", [](QAbstractButton *b) { return b->isChecked(); },
            [](QAbstractButton *b, bool v) { b->setChecked(v); }));
    add(QStringLiteral("QLineEdit"),
        Text<QLineEdit>(
            "Text", [](QLineEdit *e) { return e->text(); },
            [](QLineEdit *e, const QString &v) { e->setText(v); }));
    add(QStringLiteral("QLineEdit"),
        Truth<QLineEdit>(
            "ReadOnly", [](QLineEdit *e) { return e->isReadOnly(); },
            [](QLineEdit *e, bool v) { e->setReadOnly(v); }));
    add(QStringLiteral("QLineEdit"),
        Number<QLineEdit>(
            "MaxLength", [](QLineEdit *e) { return e->maxLength(); },
            [](QLineEdit *e, int v) { e->setMaxLength(v); }));
    add(QStringLiteral("QPlainTextEdit"),
        Text<QPlainTextEdit>(
            "Text", [](QPlainTextEdit *e) { return e->toPlainText(); },
            [](QPlainTextEdit *e, const QString &v) { e->setPlainText(v); }));
    add(QStringLiteral("QTextEdit"),
        Text<QTextEdit>(
            "Text", [](QTextEdit *e) { return e->toPlainText(); },
            [](QTextEdit *e, const QString &v) { e->setPlainText(v); }));
    // For a combo box that is not editable, setCurrentText selects a matching item and does
    // nothing if there is none.
    add(QStringLiteral("QComboBox"),
        Text<QComboBox>(
            "Text", [](QComboBox *c) { return c->currentText(); },
            [](QComboBox *c, const QString &v) { c->setCurrentText(v); }));
    add(QStringLiteral("QGroupBox"),
        Text<QGroupBox>(
            "Caption", [](QGroupBox *g) { return g->title(); },
            [](QGroupBox *g, const QString &v) { g->setTitle(v); }));
    add(QStringLiteral("QMenu"),
        Text<QMenu>(
            "Caption", [](QMenu *m) { return m->title(); },
            [](QMenu *m, const QString &v) { m->setTitle(v); }));
}

void AddActionTable(const PropertyTables::AddProperty &add)
{
    const QString cls = QStringLiteral("QAction");
    add(cls,
        Text<QAction>(
            "Caption", [](QAction *a) { return a->text(); },
            [](QAction *a, const QString &v) { a->setText(v); }));
    add(cls,
        Text<QAction>(
            "Hint", [](QAction *a) { return a->statusTip(); },
            [](QAction *a, const QString &v) {
                // Both the status tip and the tool tip are set; reading gives the status tip.
                a->setStatusTip(v);
                a->setToolTip(v);
            }));
    add(cls,
        Truth<QAction>(
            "Enabled", [](QAction *a) { return a->isEnabled(); },
            [](QAction *a, bool v) { a->setEnabled(v); }));
    add(cls,
        Truth<QAction>(
            "Visible", [](QAction *a) { return a->isVisible(); },
            [](QAction *a, bool v) { a->setVisible(v); }));
    add(cls,
        Truth<QAction>(
            "Checked", [](QAction *a) { return a->isChecked(); },
            [](QAction *a, bool v) {
                // setChecked does nothing on an action that is not checkable, so true makes it
                // checkable first. False leaves it checkable.
                if (v)
                    a->setCheckable(true);
                a->setChecked(v);
            }));
}

} // namespace

namespace PropertyTables {

void FillStandardTables(const AddProperty &add)
{
    // The order of these calls fixes the order of the entries within each class's table, and so
    // the order in which Properties lists them.
    AddObjectTable(add);
    AddWidgetTable(add);
    AddFontTable(add);
    AddControlTables(add);
    AddActionTable(add);
}

int FontCharset(const QObject *widget)
{
    const QVariant value = widget->property(kFontCharset);
    // An unset dynamic property reads as an invalid variant and falls back to the default.
    return value.isValid() ? value.toInt() : kDefaultCharset;
}

void SetFontCharset(QObject *widget, int charset)
{
    widget->setProperty(kFontCharset, charset);
}

} // namespace PropertyTables
