#pragma once

#include "DateTime.h"
#include "ufrmBusiness.h"

class QFrame;
class QLabel;
class TButton;
class TEventLabel;
class TPictureControl;

// The About box: product title, version with build time, the support e-mail
// link, the rights notice, the running system and the physical memory.
class TfrmAbout : public TfrmBusiness
{
    Q_OBJECT

public:
    explicit TfrmAbout(QWidget *owner = nullptr);

    // "yyyy-mm-dd hh:nn:ss" with the user's time separator between the
    // parts of the time.
    static QString FormatBuildTime(TDateTime time, QChar timeSeparator);
    // "<caption>: <number> <unit>": the total in KB, MB or GB (at most three
    // steps of 1024), two decimals with the user's decimal separator.
    static QString FormatMemory(const QString &caption, quint64 totalBytes);
    // The system line: the system's name and major version, then its full
    // release in brackets when there is one.
    static QString PlatformText(const QString &systemName, const QString &release);
    // The machine's total physical memory in bytes.
    static quint64 TotalPhysicalMemory();

protected:
    void FormCreate(QObject *sender) override;

private:
    void BuildLayout();
    void btnCloseClick();
    void lblEMailClick();
    void lblWebSiteAddressMouseEnter(TEventLabel *label);
    void lblWebSiteAddressMouseLeave(TEventLabel *label);

    QFrame *pnlLeft;
    TPictureControl *Image1;
    QLabel *lblSystemTitle;
    QLabel *lblVersion;
    TEventLabel *lblEMail;
    QLabel *lblCopyright;
    QFrame *Bevel1;
    QLabel *lblOsPlatform;
    QLabel *lblMemoryInfo;
    QLabel *lblWebSite;
    TEventLabel *lblWebSiteAddress;
    QLabel *lblCompanyName;
    TButton *btnClose;
};
