#pragma once

#include <QString>
#include <QStringView>
#include <QVariant>

// Kinds of field a dataset offers.
enum class TFieldType { Integer, Float, String, Date, Time, DateTime };

// A field as a dataset describes it.
struct TFieldInfo
{
    QString FieldName;
    QString DisplayLabel;
    TFieldType DataType = TFieldType::String;
    bool Visible = true;
};

// A table read row by row through a cursor, as the generic routines (the
// spreadsheet export) see it. A filter, when set, hides rows from the cursor.
class TDataSet
{
public:
    // An opaque saved cursor position.
    using TBookmark = long long;

    virtual ~TDataSet() = default;

    virtual bool Active() const = 0;
    virtual int FieldCount() const = 0;
    virtual TFieldInfo Field(int index) const = 0;
    // The index of the field named so, compared as the dataset compares its
    // names (ASCII letters without regard to case); -1 when there is none.
    virtual int FindField(const QString &fieldName) const = 0;

    virtual void First() = 0;
    virtual void Next() = 0;
    // True when the cursor stands past the last row (or there is none).
    virtual bool Eof() const = 0;
    // Rows from the current one to the last, as the cursor would visit them.
    virtual long long RemainingRecords() const = 0;
    // The value of a field in the current row: int, double, QString, or a
    // TDateTime (double) for the date and time kinds.
    virtual QVariant FieldValue(int index) const = 0;
    // The text of a String field in the current row, as FieldValue holds it,
    // without making a QString of it; valid until the cursor moves or the
    // dataset changes.
    virtual QStringView TextValue(int index) const = 0;

    virtual TBookmark GetBookmark() const = 0;
    virtual void GotoBookmark(TBookmark bookmark) = 0;

    // While disabled, the controls that show the dataset do not follow it.
    virtual void DisableControls() = 0;
    virtual void EnableControls() = 0;
};
