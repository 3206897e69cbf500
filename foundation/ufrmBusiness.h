#pragma once

#include "uIniResource.h"
#include "uLanguageHelper.h"
#include "ufrmBusinessBase.h"

#include <QMap>
#include <functional>
#include <memory>

// The interface language of the whole program: the languages on offer (the
// "*.ini" files of the folder "language" beside the executable), the current
// one ('' = the built-in English texts) and the one shared resource holding
// the current language file.
namespace ufrmBusiness {

// Language name -> path of its file; names keep the letter case of their
// files and are compared exactly. Built on first use and not looked at again
// while the program runs.
using TLanguages = QMap<QString, QString>;
const TLanguages &GetLanguages();

const QString &CurrentLanguage();

// Switches to a language of the list, or to the built-in texts with ''. An
// unknown name, or the current one, changes nothing. Open windows take the
// new language when LoadLanguage is called on them; the messages of the
// platform layers (TextLookup) follow at once, from the "PUBLIC" section.
void SetLanguage(const QString &name);

// The shared resource of the current language file; lives as long as the
// program.
TIniResource &GetLanguageResource();

// End of the program: back to the built-in texts, the platform layers' too,
// the list forgotten.
void Finalization();

} // namespace ufrmBusiness

// The window every program window derives from: it translates itself from its
// section of the language file when it is made, looks its messages up by key
// with a built-in default, and tells its owner when it closes.
class TfrmBusiness : public TfrmBusinessBase
{
    Q_OBJECT

public:
    using TNotifyEvent = std::function<void(QObject *sender)>;

    explicit TfrmBusiness(QWidget *owner = nullptr);
    ~TfrmBusiness() override;

    const TNotifyEvent &FreeMainFormRef() const { return FFreeMainFormRef; }
    void SetFreeMainFormRef(TNotifyEvent value) { FFreeMainFormRef = std::move(value); }

    // Applies the window's section of the current language.
    void LoadLanguage();
    TLanguageHelper *GetLanguageHelper();
    // The text of Key in the window's section (also when it is ''), else
    // Default.
    QString GetLanguageText(const QString &key, const QString &defaultValue);

    // Start-up, before the main window: the language named in "Config.ini"
    // (section "Config", key "language") when it is on offer; the platform
    // layers look their messages up in it from then on.
    static void InitializeClass();
    static void FinalizeClass();

protected:
    void FormCreate(QObject *sender) override;
    void FormClose(QObject *sender, TCloseAction &action) override;
    void FormModelChanged() override;
    void InitParamsChanged() override;

private:
    TNotifyEvent FFreeMainFormRef;
    std::unique_ptr<TLanguageHelper> FLanguageHelper;
};
