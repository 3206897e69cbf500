#pragma once

#include <QWidget>

class QTabWidget;

// A page of a page control (QTabWidget) whose tab text is its Caption, a
// text property the language files can address like any other
// ("tabOther.Caption").
class TTabSheet : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)

public:
    explicit TTabSheet(QWidget *parent = nullptr);

    // The page control the sheet is a page of; nullptr when none.
    QTabWidget *PageControl() const;
    // Makes the sheet the last page of the page control, or takes it out of
    // its page control with nullptr.
    void SetPageControl(QTabWidget *pageControl);
    // The sheet's index among the pages; -1 when it is in no page control.
    int PageIndex() const;

    QString Caption() const;
    void SetCaption(const QString &value);

private:
    QString FCaption;
};
