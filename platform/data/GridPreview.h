#pragma once

#include "GridPrinter.h"

#include <QDialog>
#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <QPrinter>

#include <functional>
#include <memory>

class QAction;
class QIcon;
class QComboBox;
class QIntValidator;
class QLabel;
class QLineEdit;
class QToolBar;
class TGridPageView;

// The print preview of a grid. The page count comes from the layout; a page
// is painted only while it is in view, straight onto the screen, so the
// preview of a million rows opens as fast and holds as little as that of
// ten. It starts from the program's printer set-up; Page setup edits that
// set-up and lays the pages out again, Print asks for the printer (or PDF
// file), the page range and copies and prints them as a streamed job; both
// wait for the print server on the way (PrintServer), the windows working. The
// rows are those the grid had when the preview opened: rows appended
// meanwhile are not shown, rows gone meanwhile are left blank, and the
// preview closes if the grid goes.
class TGridPreview : public QDialog
{
    Q_OBJECT

public:
    enum class TFit { None, Width, Page };

    explicit TGridPreview(TGridPrinter *gridPrinter, QWidget *parent = nullptr);
    ~TGridPreview() override;

    // The job's printer, or the set-up's until the job's is made.
    const QPrinter &Printer() const;
    const TGridPageLayout &PageLayout() const { return FLayout; }
    int PageCount() const { return FLayout.Pages(); }
    int CurrentPage() const { return FCurrentPage; }
    // Screen pixels per layout pixel.
    double Zoom() const;
    TFit Fit() const { return FFit; }

    void GoToPage(int page);
    void SetFit(TFit fit);
    void ZoomIn();
    void ZoomOut();
    void Print();
    void PageSetup();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QToolBar *CreateActions();
    // An action of the tool bar, its keys working anywhere in the preview.
    QAction *AddAction(QToolBar *toolBar, const char *name, const QString &text, const QIcon &icon,
                       const QList<QKeySequence> &keys, const std::function<void()> &run);
    // Lays the pages out anew for the printer, with the rows the preview
    // started with, keeping the current page where it still exists.
    void Relayout();
    void SetZoom(double zoom);
    void ZoomTextEntered(QString text);
    void PageNumberEntered();
    void Scrolled();
    void ShowState();
    void CloseLater();

    QPointer<TGridPrinter> FGridPrinter;
    std::unique_ptr<QPrinter> FPrinter; // the job's, once made
    TGridPageLayout FLayout;
    TGridPageView *FView = nullptr;
    QLineEdit *FPageNumber = nullptr;
    QIntValidator *FPageValidator = nullptr;
    QLabel *FPageCount = nullptr;
    QComboBox *FZoomBox = nullptr;
    QAction *FFitWidth = nullptr;
    QAction *FFitPage = nullptr;
    QAction *FFirstPage = nullptr;
    QAction *FPreviousPage = nullptr;
    QAction *FNextPage = nullptr;
    QAction *FLastPage = nullptr;
    int FCurrentPage = 1;
    TFit FFit = TFit::Width;
    bool FNavigating = false;
};
