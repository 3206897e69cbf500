#pragma once

#include <QPointer>
#include <QString>

class TfrmBusiness;

// The descriptor of one open module window of the main window: the window,
// the name it was opened under, its title and image, and a parameter text
// from which some of these are taken. With AutoFreeModule (the default) the
// descriptor owns its window and frees it when the window is replaced or the
// descriptor goes.
class TModule
{
public:
    TModule() = default;
    virtual ~TModule();
    TModule(const TModule &) = delete;
    TModule &operator=(const TModule &) = delete;

    const QString &Name() const { return FName; }
    void SetName(const QString &value) { FName = value; }
    bool AutoFreeModule() const { return FAutoFreeModule; }
    void SetAutoFreeModule(bool value) { FAutoFreeModule = value; }
    TfrmBusiness *Module() const;
    void SetModule(TfrmBusiness *value);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int value) { FImageIndex = value; }
    const QString &Title() const { return FTitle; }
    void SetTitle(const QString &value) { FTitle = value; }
    const QString &Desc() const { return FDesc; }
    void SetDesc(const QString &value) { FDesc = value; }
    const QString &InitParams() const { return FInitParams; }
    // Stores the text, then takes ModuleCategory, ModuleCategoryClass,
    // ModuleTitle, ModuleDesc and ImageIndex from it where it names them.
    void SetInitParams(const QString &value);
    int ZOrder() const { return FZOrder; }
    void SetZOrder(int value) { FZOrder = value; }
    const QString &Category() const { return FCategory; }
    void SetCategory(const QString &value) { FCategory = value; }
    const QString &CategoryClass() const { return FCategoryClass; }
    void SetCategoryClass(const QString &value) { FCategoryClass = value; }
    const QString &Remark() const { return FRemark; }
    void SetRemark(const QString &value) { FRemark = value; }

    // Shows the window and brings it in front of its siblings.
    void Show();

private:
    QString FName;
    // Guarded: a window freed elsewhere (with the parent it is docked in) is
    // never freed a second time.
    QPointer<TfrmBusiness> FModule;
    int FImageIndex = -1;
    QString FTitle;
    QString FDesc;
    QString FInitParams;
    QString FRemark;
    bool FAutoFreeModule = true;
    int FZOrder = 0;
    QString FCategory;
    QString FCategoryClass;
};
