#pragma once

#include "ufrmBusiness.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class TButton;
class TOption;
class TTabSheet;

// The Options dialog: edits the company name and whether readings of zero
// wind are recorded, and shows the user's number separators and the
// instrument's USB identifiers. It works on the program's one options object,
// so a running measurement follows a confirmed change from its next reading.
class TfrmConfig : public TfrmBusiness
{
    Q_OBJECT

public:
    explicit TfrmConfig(QWidget *owner = nullptr);

    TOption *GetOption();
    void LoadOptions();
    bool ValidateOptions();
    bool SaveOptions();

    // "04D8 / 1240": four or more upper-case hexadecimal digits, then the
    // decimal form.
    static QString IdentifierText(quint16 value);

protected:
    void FormCreate(QObject *sender) override;
    void FormDestroy(QObject *sender) override;

private:
    void BuildLayout();
    void btnSaveClick();

    TOption *FOption = nullptr;

    QTabWidget *pcOption;
    TTabSheet *tabOther;
    QLabel *lblCompanyName;
    QLineEdit *edtCompanyName;
    QLabel *lblNumberDecimal;
    QLineEdit *edtNumberDecimal;
    QLabel *lblNumberThousand;
    QLineEdit *edtNumberThousand;
    QLabel *lblReceZeroWind;
    QCheckBox *chkReceZeroWind;
    TTabSheet *tabDevice;
    QLabel *lblVID;
    QLineEdit *edtVID;
    QLabel *lblPID;
    QLineEdit *edtPID;
    TButton *btnSave;
    TButton *btnCancel;
};
