/*
 * Builds the Options dialog in code: a tab widget with a page of general options and a page of
 * device identifiers, and OK and Cancel buttons below it. FormCreate fills the controls from the
 * options object, which GetOption creates on first use and FormDestroy frees. SaveOptions writes
 * back only the company name and the zero-wind check box; the separator and identifier fields are
 * read-only displays. OK ends the dialog with mrOk only when saving succeeds, and Cancel ends it
 * with mrCancel through its modal result.
 */
#include "ufrmConfig.h"

#include "AlignHelper.h"
#include "Button.h"
#include "TabSheet.h"
#include "uDialogCommon.h"
#include "uErrorReport.h"
#include "uOption.h"
#include "uPublic.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace {

constexpr int kClientWidth = 437;
constexpr int kClientHeight = 254;

// Labels end where their boxes begin; a wider font grows them to the left.
QLabel *MakeLabel(QWidget *parent, const char *name, const QString &text, const QRect &geometry)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(geometry);
    return label;
}

QLineEdit *MakeEdit(QWidget *parent, const char *name, const QRect &geometry, bool readOnly)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(geometry);
    edit->setReadOnly(readOnly);
    return edit;
}

} // namespace

TfrmConfig::TfrmConfig(QWidget *owner) : TfrmBusiness(owner)
{
    BuildLayout();
}

void TfrmConfig::BuildLayout()
{
    uDialogCommon::SetUpDialog(this, QStringLiteral("System config"), kClientWidth, kClientHeight);

    pcOption = new QTabWidget(this);
    pcOption->setObjectName(QStringLiteral("pcOption"));
    // The tab widget leaves room for the buttons at the bottom. Its height is 254 - 3 - 34 = 217,
    // so from its top at 3 it ends above the buttons at 226.
    pcOption->setGeometry(3, 3, kClientWidth - 6, kClientHeight - 3 - 34);
    AlignHelper::SetAnchors(pcOption, akLeft | akTop | akRight | akBottom);

    tabOther = new TTabSheet(this);
    tabOther->setObjectName(QStringLiteral("tabOther"));
    tabOther->SetCaption(QStringLiteral("Miscellaneous Option"));
    tabOther->SetPageControl(pcOption);
    lblCompanyName =
            MakeLabel(tabOther, "lblCompanyName", QStringLiteral("Company's Name"), QRect(0, 13, 99, 17));
    edtCompanyName = MakeEdit(tabOther, "edtCompanyName", QRect(102, 13, 192, 17), false);
    lblNumberDecimal =
            MakeLabel(tabOther, "lblNumberDecimal", QStringLiteral("Number decimal"), QRect(0, 39, 99, 17));
    edtNumberDecimal = MakeEdit(tabOther, "edtNumberDecimal", QRect(102, 39, 192, 17), true);
    lblNumberThousand =
            MakeLabel(tabOther, "lblNumberThousand", QStringLiteral("Number thousand"), QRect(0, 64, 99, 18));
    edtNumberThousand = MakeEdit(tabOther, "edtNumberThousand", QRect(102, 64, 192, 18), true);
    lblReceZeroWind =
            MakeLabel(tabOther, "lblReceZeroWind", QStringLiteral("Receive zero wind"), QRect(0, 91, 99, 15));
    chkReceZeroWind = new QCheckBox(QStringLiteral("Receive"), tabOther);
    chkReceZeroWind->setObjectName(QStringLiteral("chkReceZeroWind"));
    chkReceZeroWind->setGeometry(102, 91, 192, 15);

    tabDevice = new TTabSheet(this);
    tabDevice->setObjectName(QStringLiteral("tabDevice"));
    tabDevice->SetCaption(QStringLiteral("Device"));
    tabDevice->SetPageControl(pcOption);
    lblVID = MakeLabel(tabDevice, "lblVID", QStringLiteral("VID(hex)"), QRect(0, 20, 106, 18));
    edtVID = MakeEdit(tabDevice, "edtVID", QRect(109, 20, 193, 18), true);
    lblPID = MakeLabel(tabDevice, "lblPID", QStringLiteral("PID(hex)"), QRect(0, 46, 106, 17));
    edtPID = MakeEdit(tabDevice, "edtPID", QRect(109, 46, 193, 17), true);

    btnSave = new TButton(QStringLiteral("&Ok"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setGeometry(299, 226, 63, 22);
    btnSave->SetDefault(true);
    AlignHelper::SetAnchors(btnSave, akRight | akBottom);
    btnCancel = new TButton(QStringLiteral("&Cancel"), this);
    btnCancel->SetCancel(true);
    btnCancel->SetModalResult(mrCancel);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(368, 226, 63, 22);
    AlignHelper::SetAnchors(btnCancel, akRight | akBottom);

    connect(btnSave, &TButton::clicked, this, [this] { uErrorReport::Guarded([this] { btnSaveClick(); }); });
}

void TfrmConfig::FormCreate(QObject *sender)
{
    TfrmBusiness::FormCreate(sender);
    LoadOptions();
    // The general page is shown first, whichever page the tab widget held before.
    pcOption->setCurrentWidget(tabOther);
}

void TfrmConfig::FormDestroy(QObject *sender)
{
    if (TOption *option = FOption) {
        // The pointer is cleared before Free, so nothing that reaches GetOption during or after
        // the release finds a freed object. A later call would create a new one.
        FOption = nullptr;
        option->Free();
    }
    TfrmBusiness::FormDestroy(sender);
}

TOption *TfrmConfig::GetOption()
{
    // Created on first use by whichever of the load or save methods comes first.
    if (!FOption)
        FOption = TOption::Create();
    return FOption;
}

QString TfrmConfig::IdentifierText(quint16 value)
{
    // The first arg pads the hex form with zeros to at least four digits. toUpper runs before the
    // second arg, so it touches only the hex part: 255 gives "00FF / 255".
    return QStringLiteral("%1 / %2").arg(value, 4, 16, QLatin1Char('0')).toUpper().arg(value);
}

void TfrmConfig::LoadOptions()
{
    edtCompanyName->setText(GetOption()->CompanyName());
    chkReceZeroWind->setChecked(GetOption()->ReceZeroWind());
    // The separators come from uPublic for display only and are never saved.
    edtNumberDecimal->setText(uPublic::LocaleDecimalSeparator);
    edtNumberThousand->setText(uPublic::LocaleThousandSeparator);
    edtVID->setText(IdentifierText(GetOption()->VID()));
    edtPID->setText(IdentifierText(GetOption()->PID()));
}

bool TfrmConfig::ValidateOptions()
{
    return true;
}

bool TfrmConfig::SaveOptions()
{
    // Nothing is written unless validation passes, and the false result then keeps the dialog
    // open.
    if (!ValidateOptions())
        return false;
    GetOption()->SetCompanyName(edtCompanyName->text());
    GetOption()->SetReceZeroWind(chkReceZeroWind->isChecked());
    GetOption()->Save();
    return true;
}

void TfrmConfig::btnSaveClick()
{
    // After a failed save the modal result is left alone, so the dialog stays open for correction.
    if (SaveOptions())
        SetModalResult(mrOk);
}
