/*
 * Shows a grid's printed pages for zooming, paging and printing. TGridPreview gets a page layout
 * from the grid printer for the current printer and hands it to TGridPageView. The view paints
 * only the exposed pages and reports scrolling and resizing back through OnScrolled and OnResized.
 * ShowState keeps the current page, the fit and the zoom in step with the toolbar. Relayout lays
 * the pages out anew after page setup, after the print dialog, and once the job's printer is made.
 */
#include "GridPreview.h"

#include "DialogProvider.h"
#include "PrintServer.h"
#include "PrintSetup.h"

#include <QAbstractItemModel>
#include <QAbstractScrollArea>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include <climits>
#include <cmath>
#include <functional>

namespace {

// Screen pixels between the pages and around them.
constexpr int kPageGap = 10;
// Zoom in multiplies the zoom by this and zoom out divides by it; the view holds any zoom between
// kMinZoom and kMaxZoom.
constexpr double kZoomStep = 1.25;
constexpr double kMinZoom = 0.05;
constexpr double kMaxZoom = 10.0;
// The zoom levels offered in the zoom box, in per cent of the paper's size.
constexpr double kZoomLevels[] = {12.5, 25, 50, 75, 100, 125, 150, 200, 400, 800};

// Qt's own texts of its print preview, in the user's language where Qt's
// translations are loaded.
QString PreviewText(const char *text)
{
    return QCoreApplication::translate("QPrintPreviewDialog", text);
}

// The theme's icon, else the one Qt's own preview shows.
QIcon PreviewIcon(const char *name)
{
    // Qt's images come in 24 and 32 pixel sizes, and each one that is found is added to the icon.
    QIcon icon = QIcon::fromTheme(QLatin1String(name));
    const QString prefix =
            QStringLiteral(":/qt-project.org/dialogs/qprintpreviewdialog/images/") + QLatin1String(name);
    for (const int size : {24, 32}) {
        const QString file = prefix + QStringLiteral("-%1.png").arg(size);
        if (QFile::exists(file))
            icon.addFile(file, QSize(size, size));
    }
    return icon;
}

} // namespace

// The pages one below the other on a grey ground, as many as the layout
// counts; only those in view are painted, each time it is exposed.
class TGridPageView : public QAbstractScrollArea
{
public:
    explicit TGridPageView(QWidget *parent) : QAbstractScrollArea(parent)
    {
        setFocusPolicy(Qt::StrongFocus);
        viewport()->setBackgroundRole(QPalette::Dark);
        viewport()->setAutoFillBackground(false);
        connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
            if (OnScrolled)
                OnScrolled();
        });
    }

    void SetLayout(const TGridPageLayout *layout)
    {
        FLayout = layout;
        UpdateScrollBars();
        viewport()->update();
    }

    double Zoom() const { return FZoom; }
    // The middle of the view is kept as a count of page pitches. With paper 1000 high at zoom 1
    // (pitch 1010) and a view 500 high scrolled to 2020, the middle is about 2.247 pitches. At
    // zoom 0.5 (pitch 510) the scroll becomes 2.247 × 510 − 250 ≈ 896.
    void SetZoom(double zoom)
    {
        // The page at the middle of the view stays there.
        const double middle = (verticalScrollBar()->value() + viewport()->height() / 2.0) / Pitch();
        FZoom = qBound(kMinZoom, zoom, kMaxZoom);
        UpdateScrollBars();
        verticalScrollBar()->setValue(ScrollValue(middle * Pitch() - viewport()->height() / 2.0));
        viewport()->update();
    }

    double FitWidthZoom() const
    {
        // Fit width fits the page and a gap on each side into the viewport's width. Fit page also
        // fits the height, taking the smaller of the two zooms.
        const double width = viewport()->width() - 2.0 * kPageGap;
        return FLayout ? width / FLayout->Paper.width() : 1;
    }
    double FitPageZoom() const
    {
        if (!FLayout)
            return 1;
        const double height = viewport()->height() - 2.0 * kPageGap;
        return qMin(FitWidthZoom(), height / FLayout->Paper.height());
    }

    // Scrolls the top of the page (from 1) to the top of the view.
    void ShowPage(int page) { verticalScrollBar()->setValue(ScrollValue((page - 1) * Pitch())); }

    // The page that fills most of the view; the first of them on a tie.
    int PageInView() const
    {
        // Walks the pages from the one at the top of the view until a page starts below the view's
        // bottom, measuring how much of each page's height lies in view.
        if (!FLayout)
            return 1;
        const double top = verticalScrollBar()->value();
        const double bottom = top + viewport()->height();
        int best = 1;
        double bestShown = -1;
        for (int page = PageAt(top); page <= FLayout->Pages(); ++page) {
            const double pageTop = kPageGap + (page - 1) * Pitch();
            if (pageTop > bottom)
                break;
            const double shown = qMin(bottom, pageTop + PaperHeight()) - qMax(top, pageTop);
            if (shown > bestShown) {
                best = page;
                bestShown = shown;
            }
        }
        return best;
    }

    std::function<void()> OnScrolled;
    std::function<void()> OnResized;

protected:
    // Paints the grey ground over the exposed rectangle. Then, starting from the first page that
    // reaches that rectangle, it draws each paper with a shadow 3 pixels down and right, until a
    // page starts below it.
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(viewport());
        const QRect exposed = event->rect();
        painter.fillRect(exposed, palette().brush(QPalette::Dark));
        if (!FLayout)
            return;
        const double top = verticalScrollBar()->value();
        const double left = PaperLeft();
        for (int page = PageAt(top + exposed.top()); page <= FLayout->Pages(); ++page) {
            const QRectF paper(left, kPageGap + (page - 1) * Pitch() - top, FLayout->Paper.width() * FZoom,
                               PaperHeight());
            if (paper.top() > exposed.bottom())
                break;
            painter.fillRect(paper.translated(3, 3), palette().shadow());
            painter.fillRect(paper, Qt::white);
            painter.save();
            // The page is painted in the layout's paper coordinates: moved to the paper's place on
            // screen, scaled by the zoom, and shifted so that Paper's top left lands on that
            // corner. The clip keeps it inside both the paper and the exposed area.
            painter.setClipRect(paper.intersected(exposed));
            painter.translate(paper.topLeft());
            painter.scale(FZoom, FZoom);
            painter.translate(-FLayout->Paper.topLeft());
            FLayout->PaintPage(painter, page);
            painter.restore();
        }
    }

    void resizeEvent(QResizeEvent *event) override
    {
        QAbstractScrollArea::resizeEvent(event);
        UpdateScrollBars();
        if (OnResized)
            OnResized();
    }

    // Scrolling repaints the whole viewport, because paintEvent places every page from the scroll
    // bars' values.
    void scrollContentsBy(int, int) override { viewport()->update(); }

private:
    double PaperHeight() const { return FLayout ? FLayout->Paper.height() * FZoom : 0; }
    double Pitch() const { return PaperHeight() + kPageGap; }

    // Page n starts at kPageGap + (n − 1) × pitch. With pitch 1010 (paper 1000, gap 10), y 1015
    // lies in the gap below page 1 and gives page 1, while y 1025 gives page 2. The result is held
    // between 1 and the page count.
    int PageAt(double y) const
    {
        const double page = std::floor((y - kPageGap) / Pitch()) + 1;
        return static_cast<int>(qBound(1.0, page, static_cast<double>(FLayout->Pages())));
    }

    double PaperLeft() const
    {
        // The paper is centred while it and its two gaps fit in the view; otherwise it follows the
        // horizontal bar with a gap at its left.
        const double width = FLayout->Paper.width() * FZoom;
        if (width + 2 * kPageGap <= viewport()->width())
            return (viewport()->width() - width) / 2;
        return kPageGap - horizontalScrollBar()->value();
    }

    // Scroll bars take int, so a long document at a large zoom is held at INT_MAX, and a view
    // larger than its content gives a range of 0 rather than a negative one.
    static int ScrollValue(double value) { return static_cast<int>(qBound(0.0, value, double(INT_MAX))); }

    void UpdateScrollBars()
    {
        if (!FLayout)
            return;
        // Each pitch carries the gap below its page, and kPageGap adds the gap above the first
        // page.
        const double height = kPageGap + FLayout->Pages() * Pitch();
        const double width = FLayout->Paper.width() * FZoom + 2 * kPageGap;
        verticalScrollBar()->setRange(0, ScrollValue(height - viewport()->height()));
        verticalScrollBar()->setPageStep(viewport()->height());
        verticalScrollBar()->setSingleStep(qMax(1, viewport()->height() / 20));
        horizontalScrollBar()->setRange(0, ScrollValue(width - viewport()->width()));
        horizontalScrollBar()->setPageStep(viewport()->width());
        horizontalScrollBar()->setSingleStep(qMax(1, viewport()->width() / 20));
    }

    const TGridPageLayout *FLayout = nullptr;
    double FZoom = 1;
};

TGridPreview::TGridPreview(TGridPrinter *gridPrinter, QWidget *parent)
    : QDialog(parent), FGridPrinter(gridPrinter)
{
    setWindowTitle(PreviewText("Print Preview"));
    // A printer on a print queue asks the print server about the queue as it
    // is made, while the window waits for each answer: the pages are laid out
    // on the set-up's own printer, and the job's printer is made when the
    // user prints. One for a PDF file, or without a server that answers,
    // costs nothing and is made now.
    if (PrintSetup::Printer().outputFormat() != QPrinter::NativeFormat || PrintServer::Silent())
        FPrinter = PrintSetup::NewJob(QPrinter::HighResolution);
    // Printer() is the set-up's printer until FPrinter exists, and the layout is taken from
    // whichever printer that is.
    FLayout = gridPrinter->Layout(Printer());

    FView = new TGridPageView(this);
    FView->setObjectName(QStringLiteral("PageView"));
    FView->OnScrolled = [this] {
        Scrolled();
    };
    FView->OnResized = [this] {
        // A resize keeps the chosen fit by working out the fit zoom again for the new size.
        SetFit(FFit);
    };
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(CreateActions());
    layout->addWidget(FView, 1);
    FView->SetLayout(&FLayout);
    FView->setFocus();

    // The grid's model and the printer may go while the preview is open.
    connect(gridPrinter, &QObject::destroyed, this, &TGridPreview::CloseLater);
    // Changes to the model only repaint the pages; the layout and its page count stay as they are
    // until Relayout.
    if (const QAbstractItemModel *model = FLayout.Model) {
        connect(model, &QObject::destroyed, this, &TGridPreview::CloseLater);
        const auto repaint = [this] {
            FView->viewport()->update();
        };
        connect(model, &QAbstractItemModel::modelReset, this, repaint);
        connect(model, &QAbstractItemModel::rowsInserted, this, repaint);
        connect(model, &QAbstractItemModel::rowsRemoved, this, repaint);
        connect(model, &QAbstractItemModel::dataChanged, this, repaint);
        connect(model, &QAbstractItemModel::layoutChanged, this, repaint);
        connect(model, &QAbstractItemModel::headerDataChanged, this, repaint);
    }

    const QRect screen = (parent ? parent->screen() : QGuiApplication::primaryScreen())->availableGeometry();
    // The dialog is up to 960 pixels wide but no wider than the screen, and nine tenths of the
    // screen high but at least 400 pixels.
    resize(qMin(960, screen.width()), qMax(400, screen.height() * 9 / 10));
    ShowState();
}

TGridPreview::~TGridPreview()
{
    // The edits report their text when they lose the focus on the way out,
    // after the page view has gone.
    disconnect(FZoomBox->lineEdit(), nullptr, this, nullptr);
    disconnect(FPageNumber, nullptr, this, nullptr);
}

QAction *TGridPreview::AddAction(QToolBar *toolBar, const char *name, const QString &text, const QIcon &icon,
                                 const QList<QKeySequence> &keys, const std::function<void()> &run)
{
    auto *action = new QAction(icon, text, this);
    action->setObjectName(QLatin1String(name));
    action->setShortcuts(keys);
    connect(action, &QAction::triggered, this, run);
    // The keys work wherever the focus is in the preview.
    addAction(action);
    toolBar->addAction(action);
    return action;
}

QToolBar *TGridPreview::CreateActions()
{
    auto *toolBar = new QToolBar(this);
    toolBar->setIconSize(QSize(24, 24));

    // Each fit button toggles its fit: pressing the one already in force turns fitting off and
    // leaves the zoom as it is.
    FFitWidth = AddAction(toolBar, "actFitWidth", PreviewText("Fit width"), PreviewIcon("zoom-fit-width"), {},
                          [this] { SetFit(FFit == TFit::Width ? TFit::None : TFit::Width); });
    FFitPage = AddAction(toolBar, "actFitPage", PreviewText("Fit page"), PreviewIcon("zoom-fit-page"), {},
                         [this] { SetFit(FFit == TFit::Page ? TFit::None : TFit::Page); });
    FFitWidth->setCheckable(true);
    FFitPage->setCheckable(true);
    toolBar->addSeparator();

    FZoomBox = new QComboBox(toolBar);
    FZoomBox->setObjectName(QStringLiteral("ZoomBox"));
    FZoomBox->setEditable(true);
    FZoomBox->setInsertPolicy(QComboBox::NoInsert);
    // A number typed in is the zoom wanted: completing "5" to the level
    // "50%" would change it.
    FZoomBox->setCompleter(nullptr);
    FZoomBox->setMinimumContentsLength(7);
    for (const double level : kZoomLevels)
        FZoomBox->addItem(PreviewText("%1%").arg(level));
    // Choosing a level from the list and finishing an edit both go to ZoomTextEntered. An edit
    // counts only when its text changed, so simply leaving the box does nothing.
    connect(FZoomBox, &QComboBox::textActivated, this, &TGridPreview::ZoomTextEntered);
    connect(FZoomBox->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (FZoomBox->lineEdit()->isModified())
            ZoomTextEntered(FZoomBox->lineEdit()->text());
    });
    toolBar->addWidget(FZoomBox);
    AddAction(toolBar, "actZoomIn", PreviewText("Zoom in"), PreviewIcon("zoom-in"),
              {QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)}, [this] { ZoomIn(); });
    AddAction(toolBar, "actZoomOut", PreviewText("Zoom out"), PreviewIcon("zoom-out"),
              {QKeySequence::ZoomOut}, [this] { ZoomOut(); });
    toolBar->addSeparator();

    FFirstPage = AddAction(toolBar, "actFirstPage", PreviewText("First page"), PreviewIcon("go-first"),
                           {Qt::Key_Home, QKeySequence(Qt::CTRL | Qt::Key_Home)}, [this] { GoToPage(1); });
    FPreviousPage =
            AddAction(toolBar, "actPreviousPage", PreviewText("Previous page"), PreviewIcon("go-previous"),
                      {Qt::Key_PageUp}, [this] { GoToPage(FCurrentPage - 1); });
    FPageNumber = new QLineEdit(toolBar);
    FPageNumber->setObjectName(QStringLiteral("PageNumber"));
    FPageNumber->setAlignment(Qt::AlignRight);
    FPageValidator = new QIntValidator(1, 1, FPageNumber);
    FPageNumber->setValidator(FPageValidator);
    connect(FPageNumber, &QLineEdit::editingFinished, this, [this] {
        if (FPageNumber->isModified())
            PageNumberEntered();
    });
    toolBar->addWidget(FPageNumber);
    FPageCount = new QLabel(toolBar);
    FPageCount->setObjectName(QStringLiteral("PageCount"));
    toolBar->addWidget(FPageCount);
    FNextPage = AddAction(toolBar, "actNextPage", PreviewText("Next page"), PreviewIcon("go-next"),
                          {Qt::Key_PageDown}, [this] { GoToPage(FCurrentPage + 1); });
    FLastPage =
            AddAction(toolBar, "actLastPage", PreviewText("Last page"), PreviewIcon("go-last"),
                      {Qt::Key_End, QKeySequence(Qt::CTRL | Qt::Key_End)}, [this] { GoToPage(PageCount()); });
    toolBar->addSeparator();

    AddAction(toolBar, "actPageSetup", PreviewText("Page setup"), PreviewIcon("page-setup"), {},
              [this] { PageSetup(); });
    AddAction(toolBar, "actPrint", PreviewText("Print"), PreviewIcon("printer"), {QKeySequence::Print},
              [this] { Print(); });
    toolBar->addSeparator();
    AddAction(toolBar, "actClose", QCoreApplication::translate("QPlatformTheme", "Close"),
              style()->standardIcon(QStyle::SP_DialogCloseButton), {}, [this] { reject(); });
    return toolBar;
}

double TGridPreview::Zoom() const
{
    return FView->Zoom();
}

const QPrinter &TGridPreview::Printer() const
{
    return FPrinter ? *FPrinter : PrintSetup::Printer();
}

void TGridPreview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The viewport has its real size only once the dialog is shown, so the fit zoom and the page
    // position are worked out again here.
    SetFit(FFit);
    GoToPage(FCurrentPage);
    FView->setFocus();
}

void TGridPreview::GoToPage(int page)
{
    // The page is held between 1 and the page count. FNavigating stops Scrolled from replacing it:
    // near the end the view cannot scroll the page to its top, and the page filling most of the
    // view may then be an earlier one.
    FCurrentPage = qBound(1, page, PageCount());
    FNavigating = true;
    FView->ShowPage(FCurrentPage);
    FNavigating = false;
    ShowState();
}

void TGridPreview::SetFit(TFit fit)
{
    FFit = fit;
    if (fit == TFit::Width)
        SetZoom(FView->FitWidthZoom());
    else if (fit == TFit::Page)
        SetZoom(FView->FitPageZoom());
    ShowState();
}

void TGridPreview::ZoomIn()
{
    FFit = TFit::None;
    SetZoom(Zoom() * kZoomStep);
}

void TGridPreview::ZoomOut()
{
    FFit = TFit::None;
    SetZoom(Zoom() / kZoomStep);
}

void TGridPreview::SetZoom(double zoom)
{
    // The scroll that the new zoom causes must not pick another current page.
    FNavigating = true;
    FView->SetZoom(zoom);
    FNavigating = false;
    // A fitted page keeps the page in view that was.
    if (FFit != TFit::None)
        FView->ShowPage(FCurrentPage);
    ShowState();
}

void TGridPreview::ZoomTextEntered(QString text)
{
    // The percent sign is dropped, and the text is read as a C number first, then in the dialog's
    // locale, so "12,5" is accepted where the comma is the locale's decimal point. Anything else,
    // and zero or less, puts the shown zoom back.
    text.remove(u'%');
    bool ok = false;
    double percent = text.trimmed().toDouble(&ok);
    if (!ok)
        percent = locale().toDouble(text.trimmed(), &ok);
    if (!ok || percent <= 0) {
        ShowState();
        return;
    }
    FFit = TFit::None;
    // The percent is relative to the size at 96 logical dots per inch, so 100% on a screen of 192
    // logical dpi gives a zoom of 2.
    SetZoom(percent / 100.0 * logicalDpiX() / 96.0);
}

void TGridPreview::PageNumberEntered()
{
    bool ok = false;
    const int page = FPageNumber->text().toInt(&ok);
    // GoToPage holds an out-of-range number within the page count, and text that is not a number
    // puts the current page back.
    if (ok)
        GoToPage(page);
    else
        ShowState();
}

void TGridPreview::Scrolled()
{
    if (FNavigating)
        return;
    FCurrentPage = FView->PageInView();
    ShowState();
}

void TGridPreview::ShowState()
{
    const int pages = PageCount();
    FPageValidator->setRange(1, pages);
    FPageNumber->setText(QString::number(FCurrentPage));
    // The field is wide enough for the page count's digits plus two more: 120 pages gives five
    // zeros.
    FPageNumber->setMaximumWidth(
            FPageNumber->fontMetrics().horizontalAdvance(QString(QString::number(pages).size() + 2, u'0')));
    FPageCount->setText(QStringLiteral(" / %1 ").arg(pages));
    // This is the inverse of ZoomTextEntered's conversion, rounded to one decimal, and the box is
    // left alone while the user is typing in it.
    const double percent = Zoom() * 96.0 / logicalDpiX() * 100.0;
    if (!FZoomBox->lineEdit()->hasFocus())
        FZoomBox->setEditText(PreviewText("%1%").arg(std::round(percent * 10) / 10));
    FFitWidth->setChecked(FFit == TFit::Width);
    FFitPage->setChecked(FFit == TFit::Page);
    FFirstPage->setEnabled(FCurrentPage > 1);
    FPreviousPage->setEnabled(FCurrentPage > 1);
    FNextPage->setEnabled(FCurrentPage < pages);
    FLastPage->setEnabled(FCurrentPage < pages);
}

void TGridPreview::Relayout()
{
    if (!FGridPrinter)
        return;
    // The current layout's rows are passed on to the new one. The fit is then worked out again for
    // the new paper, and GoToPage keeps the current page within the new page count.
    FLayout = FGridPrinter->Layout(Printer(), FLayout.Rows);
    FView->SetLayout(&FLayout);
    SetFit(FFit);
    GoToPage(FCurrentPage);
}

void TGridPreview::Print()
{
    if (!FGridPrinter)
        return;
    const PrintServer::TCommand command;
    // The windows work while the server is asked and the dialog is open:
    // the grid may go meanwhile.
    const QPointer<TGridPreview> self(this);
    // A cancelled request ends the print, and so does the loss of the dialog or its grid printer
    // while the request was being asked.
    if (PrintServer::Ask(this, PrintServer::NeedOf(Printer())) == PrintServer::TAnswer::Cancelled || !self ||
        !FGridPrinter)
        return;
    // The job's own printer is made only at this point, at high resolution, and is kept only if
    // nothing went away meanwhile.
    if (!FPrinter) {
        std::unique_ptr<QPrinter> job = PrintSetup::NewJob(QPrinter::HighResolution);
        if (!self || !FGridPrinter)
            return;
        FPrinter = std::move(job);
        // Laid out on a PDF file should the server have stopped answering.
        Relayout();
    }
    // The print dialog is given the layout's page count. Cancelling it, or losing the dialog or
    // the grid printer meanwhile, ends the print here.
    if (!DialogProvider::Current().PrintDialog(this, *FPrinter, PageCount(), QString()) || !self ||
        !FGridPrinter)
        return;
    // The print dialog may have changed the paper.
    Relayout();
    const PrintJob::TOutcome outcome = FGridPrinter->Print(*FPrinter, this, FLayout.Rows);
    if (self && outcome.Printed)
        accept();
}

void TGridPreview::PageSetup()
{
    const PrintServer::TCommand command;
    // A cancelled page setup changes nothing. An accepted one is copied to the job's printer if it
    // exists; otherwise Printer() reads the set-up directly. Either way the pages are then laid
    // out anew.
    if (!PrintSetup::Edit(this))
        return;
    if (FPrinter)
        PrintSetup::ApplyTo(*FPrinter);
    Relayout();
}

void TGridPreview::CloseLater()
{
    // Without the grid printer, Print and Relayout do nothing from now on. The dialog is rejected
    // from the event loop rather than inside the destroyed signal.
    FGridPrinter = nullptr;
    QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}
