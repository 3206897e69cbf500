#pragma once

#include <QList>
#include <QStatusBar>
#include <functional>

class QPainter;

enum TStatusPanelStyle { psText, psOwnerDraw };

// A status bar of panels side by side, each of its own width, from the left.
// A text panel shows its text; an owner-drawn panel is drawn by the
// OnDrawPanel handler, which is given the panel's rectangle in status bar
// coordinates and an unclipped painter with the status bar's font.
class TStatusBar : public QStatusBar
{
    Q_OBJECT

public:
    using TDrawPanelEvent =
            std::function<void(TStatusBar *statusBar, int panel, const QRect &rect, QPainter &painter)>;

    // 19 pixels high, no panels.
    explicit TStatusBar(QWidget *parent = nullptr);

    // Appends a panel; returns its index.
    int AddPanel(int width, TStatusPanelStyle style = psText);
    int PanelCount() const { return static_cast<int>(FPanels.size()); }
    QString PanelText(int panel) const;
    void SetPanelText(int panel, const QString &text);
    int PanelWidth(int panel) const;
    void SetPanelWidth(int panel, int width);
    TStatusPanelStyle PanelStyle(int panel) const;
    // Where the panel lies in the status bar.
    QRect PanelRect(int panel) const;

    void SetOnDrawPanel(TDrawPanelEvent handler) { FOnDrawPanel = std::move(handler); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct TPanel
    {
        QString text;
        int width;
        TStatusPanelStyle style;
    };

    QList<TPanel> FPanels;
    TDrawPanelEvent FOnDrawPanel;
};
