#pragma once

#include <QImage>
#include <QWidget>

// A control that shows a picture: at its natural size in the top-left
// corner, or stretched into the control, keeping its proportions when asked;
// with Transparent, pixels of the colour of the picture's bottom-left pixel
// let the background through; with AutoSize the control takes the picture's
// size.
class TPictureControl : public QWidget
{
    Q_OBJECT

public:
    explicit TPictureControl(QWidget *parent = nullptr);

    const QImage &Picture() const { return FPicture; }
    void SetPicture(const QImage &value);
    bool Stretch() const { return FStretch; }
    void SetStretch(bool value);
    bool Proportional() const { return FProportional; }
    void SetProportional(bool value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value);

    // Where the picture is drawn inside the control.
    QRect DestRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void Prepare();

    QImage FPicture;
    QImage FShown; // the picture with its transparent colour cleared
    bool FStretch = false;
    bool FProportional = false;
    bool FTransparent = false;
    bool FAutoSize = false;
};
