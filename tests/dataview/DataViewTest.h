#pragma once

#include "GridPreview.h"
#include "LanguageFolderTest.h"
#include "ScriptedDialogProvider.h"
#include "WhenModal.h"
#include "uPublic.h"
#include "ufrmDataView.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTimer>

#include <functional>

// The user's number separators for the life of the object.
class TLocaleSeparators
{
public:
    TLocaleSeparators(const QString &decimal, const QString &thousand)
        : FDecimal(uPublic::LocaleDecimalSeparator), FThousand(uPublic::LocaleThousandSeparator)
    {
        uPublic::LocaleDecimalSeparator = decimal;
        uPublic::LocaleThousandSeparator = thousand;
    }
    ~TLocaleSeparators()
    {
        uPublic::LocaleDecimalSeparator = FDecimal;
        uPublic::LocaleThousandSeparator = FThousand;
    }
    TLocaleSeparators(const TLocaleSeparators &) = delete;
    TLocaleSeparators &operator=(const TLocaleSeparators &) = delete;

private:
    QString FDecimal;
    QString FThousand;
};

// A data view in a temporary program folder, its dialogs answered by a
// script.
class DataViewTest : public LanguageFolderTest
{
protected:
    void SetUp() override
    {
        LanguageFolderTest::SetUp();
        view = MakeView();
    }

    void TearDown() override
    {
        FreeView(view);
        LanguageFolderTest::TearDown();
    }

    // PrintData, with `use` run on its preview once it is open; the preview
    // is closed afterwards unless `use` closed it.
    bool PrintWithPreview(const std::function<void(TGridPreview *)> &use)
    {
        bool previewed = false;
        const auto whenOpen = WhenModal<TGridPreview>([&](TGridPreview &opened) {
            const QPointer<TGridPreview> preview(&opened);
            previewed = true;
            use(preview);
            if (preview && preview->isVisible())
                preview->reject();
        });
        view->PrintData();
        return previewed;
    }

    static TfrmDataView *MakeView()
    {
        auto *made = TfrmBase::Create<TfrmDataView>(nullptr);
        made->resize(686, 445);
        return made;
    }

    static void FreeView(TfrmDataView *&made)
    {
        if (made)
            made->Free();
        made = nullptr;
    }

    QString Path(const QString &name) const { return dir.filePath(name); }

    static QByteArray ReadAll(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The message texts asked so far.
    QStringList Messages() const { return dialogs->MessageTexts(); }

    // Rows of the same reading, appended one by one as the live window does.
    void AddRows(int count)
    {
        for (int i = 0; i < count; ++i)
            view->AppendData(QStringLiteral("m/s"), QStringLiteral("VEL"), QStringLiteral("m2"),
                             QStringLiteral("21.5"), QStringLiteral("\u00B0C"), 2.35);
    }

    // Readings of one a second, written as an "ane" file.
    QString ReadingsFile(const QString &name, int count)
    {
        QByteArray text;
        for (int i = 0; i < count; ++i)
            text += "2024-05-01,12:00:" + QByteArray::number(i % 60).rightJustified(2, '0') + "," +
                    QByteArray::number(i) +
                    ".5,m/s,VEL,m2,23.5,\xC2\xB0"
                    "C\r\n";
        const QString path = Path(name);
        Write(path, text);
        return path;
    }

    TScriptedDialogs dialogs;
    TfrmDataView *view = nullptr;
};
