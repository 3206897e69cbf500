#pragma once

#include "ufrmBusiness.h"

class QLabel;
class TButton;
class TEventLabel;
class TPictureControl;

// The Help box: a picture, a short prompt and the support e-mail link.
class TfrmHelp : public TfrmBusiness
{
    Q_OBJECT

public:
    explicit TfrmHelp(QWidget *owner = nullptr);

protected:
    void FormShow(QObject *sender) override;

private:
    void btnCloseClick();
    void lblEMailClick();
    void lblEMailMouseEnter();
    void lblEMailMouseLeave();

    TPictureControl *imgHelp;
    QLabel *lblPrompt;
    TEventLabel *lblEMail;
    TButton *btnClose;
};
