#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QPainter;

// One panel of a status bar.
struct TStatusPanel
{
    int Width = 50;
    QString Text;
    // The bar's OnDrawPanel handler draws the panel instead of the bar.
    bool OwnerDraw = false;
};

// A status bar of panels side by side, each of its own width, the last one
// taking the rest. A panel marked OwnerDraw is drawn by the OnDrawPanel
// handler on Canvas(), the painter of the running paint.
class TStatusBar : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)

public:
    using TDrawPanelEvent = std::function<void(TStatusBar *statusBar, int panel, const QRect &rect)>;

    explicit TStatusBar(QWidget *parent = nullptr);

    int AddPanel(int width, bool ownerDraw = false);
    int PanelCount() const { return static_cast<int>(FPanels.size()); }
    const TStatusPanel &Panel(int index) const { return FPanels.at(index); }
    void SetPanelText(int index, const QString &text);
    void SetPanelWidth(int index, int width);
    // The panel's rectangle in the bar's coordinates.
    QRect PanelRect(int index) const;

    int Tag() const { return FTag; }
    void SetTag(int value);

    void SetOnDrawPanel(TDrawPanelEvent handler) { FOnDrawPanel = std::move(handler); }
    // The painter of the running paint; null outside it.
    QPainter *Canvas() const { return FCanvas; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<TStatusPanel> FPanels;
    TDrawPanelEvent FOnDrawPanel;
    QPainter *FCanvas = nullptr;
    int FTag = 0;
};
