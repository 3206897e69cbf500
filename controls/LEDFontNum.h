#pragma once

#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QString>
#include <QWidget>

// Seven-segment display: shows a short text of digits, minus signs and blanks,
// with decimal points and colon dots, as seven-segment figures.
//
// The control has no native window. The whole text is composed in an
// off-screen image that paintEvent copies to the screen in one go, so a value
// that changes every second is redrawn without flicker. Assigning Text draws
// and, with AutoSize, resizes before it returns: callers read Width straight
// afterwards to place the control.
//
// Colours are 0x00BBGGRR values (red in the low byte), as stored in window
// designs and language files.
class TLEDFontNum : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int OffSetX READ OffSetX WRITE SetOffSetX)
    Q_PROPERTY(int OffSetY READ OffSetY WRITE SetOffSetY)
    Q_PROPERTY(int WordWidth READ WordWidth WRITE SetWordWidth)
    Q_PROPERTY(int WordHeight READ WordHeight WRITE SetWordHeight)
    Q_PROPERTY(int Thick READ Thick WRITE SetThick)
    Q_PROPERTY(int Space READ Space WRITE SetSpace)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(int BGColor READ BGColor WRITE SetBGColor)
    Q_PROPERTY(int LightColor READ LightColor WRITE SetLightColor)
    Q_PROPERTY(int DarkColor READ DarkColor WRITE SetDarkColor)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(bool DrawDarkColor READ DrawDarkColor WRITE SetDrawDarkColor)
    Q_PROPERTY(bool ShowHint READ ShowHint WRITE SetShowHint)
    Q_PROPERTY(QMenu *PopupMenu READ PopupMenu WRITE SetPopupMenu)

public:
    explicit TLEDFontNum(QWidget *parent = nullptr);
    ~TLEDFontNum() override;

    int OffSetX() const { return FOffsetX; }
    void SetOffSetX(int value);
    int OffSetY() const { return FOffsetY; }
    void SetOffSetY(int value);
    int WordWidth() const { return FWordWidth; }
    void SetWordWidth(int value);
    int WordHeight() const { return FWordHeight; }
    void SetWordHeight(int value);
    int Thick() const { return FThick; }
    void SetThick(int value);
    int Space() const { return FSpace; }
    void SetSpace(int value);
    QString Text() const { return FText; }
    void SetText(const QString &value);
    int BGColor() const { return FBGColor; }
    void SetBGColor(int value);
    int LightColor() const { return FLightColor; }
    void SetLightColor(int value);
    int DarkColor() const { return FDarkColor; }
    void SetDarkColor(int value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value);
    bool DrawDarkColor() const { return FDrawDarkColor; }
    void SetDrawDarkColor(bool value);

    // Whether the control's tool tip (its hint) is shown.
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool value) { FShowHint = value; }
    // Menu shown on a right click; not owned.
    QMenu *PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(QMenu *menu) { FPopupMenu = menu; }

    // Draws the current text into a new image of the control's current size
    // (at most 4096 pixels a side), leaving the control alone: no sizing and
    // no repaint.
    QImage ComposeImage() const;

    // A colour value 0x00BBGGRR as the painter's colour.
    static QColor ToQColor(int color);

Q_SIGNALS:
    void Click();
    void DblClick();
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint &pos);
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint &pos);

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;

private:
    // Composes the whole text into the off-screen image and applies AutoSize.
    // Does nothing while the control is hidden.
    void DrawNum();
    // The sizing step of a drawing: with AutoSize, fits the control to its
    // text unless it is exactly one pixel wider.
    void SizeAfterDrawing();
    // Marks the composed image stale and schedules a paint.
    void RequestRepaint();
    // The control's own visibility flag: true unless it was hidden
    // explicitly, whether or not its window is on screen yet.
    bool IsVisibleFlag() const;
    void SizeTo(qint64 width);

    bool FAutoSize = true;
    int FOffsetX = 4;
    int FWordWidth = 17;
    int FOffsetY = 4;
    int FSpace = 4;
    int FWordHeight = 29;
    int FThick = 3;
    QString FText = QStringLiteral("00");
    int FLightColor = 0x00FFF7;
    int FBGColor = 0x4A424A;
    int FDarkColor = 0x636363;
    bool FDrawDarkColor = false;
    bool FShowHint = true;
    QPointer<QMenu> FPopupMenu;

    // Last composed image; valid while FFrameCurrent is true and its size
    // matches the control's.
    QImage FFrame;
    bool FFrameCurrent = false;
    bool FPressed = false;
};
