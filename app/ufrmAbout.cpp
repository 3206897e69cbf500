/*
 * Builds the About dialog in code with fixed geometry: a sunken left panel holding the stretched
 * picture, and labels at absolute positions to its right. BuildLayout sets placeholder texts.
 * FormCreate, after the base class, replaces them with the executable's version and build time,
 * the current year, the physical memory and the system reported by uname. The static helpers
 * format those values and need no dialog. Both link labels share the hover handlers, which receive
 * the label that fired.
 */
#include "ufrmAbout.h"

#include "AlignHelper.h"
#include "Button.h"
#include "LocaleInfo.h"
#include "ProcessPaths.h"
#include "uDialogCommon.h"
#include "uEventLabel.h"
#include "uFileCommon.h"
#include "uPictureControl.h"
#include "uPictures.h"
#include "uPublic.h"

#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

#include <sys/sysinfo.h>
#include <sys/utsname.h>

namespace {

constexpr int kClientWidth = 510;
constexpr int kClientHeight = 299;
constexpr int kLabelLeft = 198;

template<class Label = QLabel>
Label *MakeLabel(QWidget *parent, const char *name, const QString &text, int left, int top)
{
    auto *label = new Label(text, parent);
    label->setObjectName(QLatin1String(name));
    label->move(left, top);
    // Whatever its left edge, the label reaches to 8 pixels short of the dialog's right edge, at
    // the height of one line of its text.
    label->resize(kClientWidth - left - 8, label->sizeHint().height());
    return label;
}

} // namespace

TfrmAbout::TfrmAbout(QWidget *owner) : TfrmBusiness(owner)
{
    BuildLayout();
}

void TfrmAbout::BuildLayout()
{
    uDialogCommon::SetUpDialog(this, QStringLiteral("About Quorvel"), kClientWidth, kClientHeight);

    pnlLeft = new QFrame(this);
    pnlLeft->setObjectName(QStringLiteral("pnlLeft"));
    pnlLeft->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlLeft->resize(170, kClientHeight);
    AlignHelper::SetAlign(pnlLeft, alLeft);
    auto *panelLayout = new QVBoxLayout(pnlLeft);
    panelLayout->setContentsMargins(4, 4, 4, 4);
    Image1 = new TPictureControl(pnlLeft);
    Image1->setObjectName(QStringLiteral("Image1"));
    // Stretch without Proportional fills the whole picture control, which the panel's layout sizes
    // inside its 4-pixel margins.
    Image1->SetStretch(true);
    Image1->SetPicture(uPictures::AboutPicture());
    panelLayout->addWidget(Image1);

    lblSystemTitle = MakeLabel(this, "lblSystemTitle", QStringLiteral("lblSystemTitle"), kLabelLeft, 24);
    lblVersion = MakeLabel(this, "lblVersion", QStringLiteral("lblVersion"), kLabelLeft, 56);
    lblEMail = MakeLabel<TEventLabel>(this, "lblEMail", uDialogCommon::SupportAddress(), kLabelLeft, 80);
    // The e-mail link is then cut to the size of its text instead of running to the right margin
    // like the other labels.
    lblEMail->resize(lblEMail->sizeHint());
    lblCopyright = MakeLabel(this, "lblCopyright", QStringLiteral("lblCopyright"), kLabelLeft, 104);

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    Bevel1->setGeometry(184, 134, 308, 2);
    AlignHelper::SetAnchors(Bevel1, akLeft | akTop | akRight);

    lblOsPlatform = MakeLabel(this, "lblOsPlatform", QStringLiteral("lblOsPlatform"), kLabelLeft, 149);
    lblMemoryInfo = MakeLabel(this, "lblMemoryInfo", QStringLiteral("lblMemoryInfo"), kLabelLeft, 174);
    lblMemoryInfo->setAttribute(Qt::WA_TranslucentBackground);
    lblWebSite = MakeLabel(this, "lblWebSite", QStringLiteral("WebSite:"), kLabelLeft, 199);
    lblWebSite->hide();
    lblWebSiteAddress = MakeLabel<TEventLabel>(this, "lblWebSiteAddress",
                                               QStringLiteral("www.quorvel.example"), 258, 199);
    lblWebSiteAddress->setCursor(Qt::PointingHandCursor);
    lblWebSiteAddress->hide();
    lblCompanyName =
            MakeLabel(this, "lblCompanyName", QStringLiteral("Quorvel Instruments"), kLabelLeft, 224);
    lblCompanyName->hide();

    btnClose = uDialogCommon::MakeCloseButton(this, QRect(422, 260, 73, 25));

    connect(btnClose, &TButton::clicked, this, &TfrmAbout::btnCloseClick);
    connect(lblEMail, &TEventLabel::Click, this, &TfrmAbout::lblEMailClick);
    // One pair of lambdas per link passes that link to the shared hover handlers.
    for (TEventLabel *link : {lblEMail, lblWebSiteAddress}) {
        connect(link, &TEventLabel::MouseEnter, this, [this, link] { lblWebSiteAddressMouseEnter(link); });
        connect(link, &TEventLabel::MouseLeave, this, [this, link] { lblWebSiteAddressMouseLeave(link); });
    }
}

void TfrmAbout::FormCreate(QObject *sender)
{
    TfrmBusiness::FormCreate(sender);
    const QString program = ProcessPaths::ExecutableFile();
    const QString buildTime =
            FormatBuildTime(uFileCommon::GetFileDateTime(program, 1), LocaleInfo::SystemTimeSeparator());
    lblVersion->setText(QStringLiteral("Version:") + uFileCommon::GetFileVersionString(program) +
                        QStringLiteral("(Build ") + buildTime + QStringLiteral(")"));
    lblCopyright->setText(QStringLiteral("Copyright (C) Quorvel Instruments 2011-") +
                          QString::number(QDate::currentDate().year()));
    lblMemoryInfo->setText(FormatMemory(GetLanguageText(QStringLiteral("Message.AvailableMemory"),
                                                        QStringLiteral("Memory Available to Windows")),
                                        TotalPhysicalMemory()));
    utsname system{};
    // If uname fails, PlatformText gets an empty name and returns its plain fallback.
    if (uname(&system) == 0)
        lblOsPlatform->setText(
                PlatformText(QString::fromLocal8Bit(system.sysname), QString::fromLocal8Bit(system.release)));
    else
        lblOsPlatform->setText(PlatformText(QString(), QString()));
    lblSystemTitle->setText(QStringLiteral("Quorvel"));
    QFont titleFont = lblSystemTitle->font();
    titleFont.setPointSize(20);
    titleFont.setBold(true);
    lblSystemTitle->setFont(titleFont);
    // The 20-point bold font is taller than the font the label was sized with in MakeLabel, so the
    // label's height is taken again while its width stays.
    lblSystemTitle->resize(lblSystemTitle->width(), lblSystemTitle->sizeHint().height());
    lblEMail->resize(lblEMail->sizeHint());
}

QString TfrmAbout::FormatBuildTime(TDateTime time, QChar timeSeparator)
{
    const QDateTime value = DateTime::ToQDateTime(time);
    const QString sep(timeSeparator);
    // The separator goes between single quotes so that Qt's date-time format takes it as literal
    // text, whatever character it is. With '.' the pattern reads yyyy-MM-dd hh'.'mm'.'ss.
    return value.toString(QStringLiteral("yyyy-MM-dd hh'") + sep + QStringLiteral("'mm'") + sep +
                          QStringLiteral("'ss"));
}

QString TfrmAbout::FormatMemory(const QString &caption, quint64 totalBytes)
{
    double total = static_cast<double>(totalBytes);
    QString unit;
    // Divides by 1024 while the value is at least 1024, up to three times, keeping the last unit
    // reached. 8589934592 bytes pass KB and MB and stop at 8 GB, giving "8.00 GB"; 1536 bytes give
    // "1.50 KB".
    for (const char *step : {"KB", "MB", "GB"}) {
        if (total < 1024)
            break;
        total /= 1024;
        unit = QLatin1String(step);
    }
    QString number = QString::number(total, 'f', 2);
    // QString::number writes '.', which is swapped for the user's decimal character.
    number.replace(u'.', uPublic::LocaleDecimalChar());
    return caption + QStringLiteral(": ") + number + u' ' + unit;
}

QString TfrmAbout::PlatformText(const QString &systemName, const QString &release)
{
    if (systemName.isEmpty())
        return QStringLiteral("Linux");
    // The major version is the trimmed release up to its first dot. "Linux" with "1.2.3" gives
    // "Linux 1 ( 1.2.3 )".
    QString text = systemName + u' ' + release.trimmed().section(u'.', 0, 0);
    if (!release.trimmed().isEmpty())
        text += QStringLiteral(" ( ") + release + QStringLiteral(" )");
    return text;
}

quint64 TfrmAbout::TotalPhysicalMemory()
{
    struct sysinfo info
    {
    };
    if (sysinfo(&info) != 0)
        return 0;
    // totalram counts units of mem_unit bytes. Widening to 64 bits before the multiply keeps a
    // large memory from overflowing.
    return static_cast<quint64>(info.totalram) * info.mem_unit;
}

void TfrmAbout::btnCloseClick()
{
    close();
}

void TfrmAbout::lblEMailClick()
{
    uDialogCommon::OpenMail(lblEMail->text());
}

void TfrmAbout::lblWebSiteAddressMouseEnter(TEventLabel *label)
{
    uDialogCommon::Hover(label);
}

void TfrmAbout::lblWebSiteAddressMouseLeave(TEventLabel *label)
{
    uDialogCommon::Unhover(label);
}
