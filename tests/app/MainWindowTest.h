#pragma once

#include "Components.h"
#include "EventLoop.h"
#include "HidBackend.h"
#include "HidSimAnemometer.h"
#include "HidSimBus.h"
#include "LanguageFolderTest.h"
#include "ScriptedDialogProvider.h"
#include "StatusBar.h"
#include "uHidDeviceAccess.h"
#include "uModule.h"
#include "uOption.h"
#include "uPublic.h"
#include "ufrmBaseDataView.h"
#include "ufrmMain.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <functional>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

// A module window whose states the test sets and whose File operations are
// counted.
class TfrmTestModule : public TfrmBaseDataView
{
    Q_OBJECT

public:
    explicit TfrmTestModule(QWidget *owner = nullptr) : TfrmBaseDataView(owner)
    {
        setWindowTitle(QStringLiteral("Test module"));
    }

    bool connected = false;
    bool busy = false;
    bool empty = true;
    int saved = 0;
    int exported = 0;
    int printed = 0;
    // With a text, a busy module asks it before it closes, as the
    // instrument windows ask theirs; Yes lets it close.
    QString closeQuestion;

    void FormCloseQuery(QObject *sender, bool &canClose) override
    {
        TfrmBaseDataView::FormCloseQuery(sender, canClose);
        if (busy && !closeQuestion.isEmpty())
            canClose = TPublicHelper::MessageBox(closeQuestion, MessageBoxFlags::MB_YESNO |
                                                                        MessageBoxFlags::MB_ICONWARNING) ==
                       MessageBoxFlags::IDYES;
    }

    QString SaveData() override
    {
        ++saved;
        return QString();
    }
    QString ExportData() override
    {
        ++exported;
        return QString();
    }
    void PrintData() override { ++printed; }

protected:
    bool GetConnected() const override { return connected; }
    bool GetBusy() const override { return busy; }
    bool GetIsEmpty() const override { return empty; }
};

// Records the links the program asks the desktop to open.
class TUrlRecorder : public QObject
{
    Q_OBJECT

public:
    TUrlRecorder() { QDesktopServices::setUrlHandler(QStringLiteral("mailto"), this, "Open"); }
    ~TUrlRecorder() override { QDesktopServices::unsetUrlHandler(QStringLiteral("mailto")); }

    QList<QUrl> opened;

public Q_SLOTS:
    void Open(const QUrl &url) { opened.append(url); }
};

// Panel 0 drawn into a picture: red without the instrument, green with it.
inline QColor TextColourOfPanel0(TStatusBar *status)
{
    QImage picture(status->size(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    status->render(&picture);
    const QRect panel = status->PanelRect(0).adjusted(2, 2, -2, -2);
    for (int y = panel.top(); y <= panel.bottom(); ++y) {
        for (int x = panel.left() + 5; x < panel.left() + 80; ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            if (pixel.saturation() > 150)
                return pixel;
        }
    }
    return QColor();
}

// Runs `step` on the modal window once it is shown (ShowModal waits in its
// own event loop meanwhile).
inline void WhenModal(std::function<void(QWidget *modal)> step)
{
    auto *poll = new QTimer(qApp);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, step = std::move(step)] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        step(modal);
    });
    poll->start();
}

// The program's folder is a temporary one, the instrument is simulated (the
// bus starts empty), every message box and file dialog is scripted, and the
// system language is "other" unless a test says otherwise.
class MainWindowTest : public LanguageFolderTest
{
protected:
    void SetUp() override
    {
        LanguageFolderTest::SetUp();
        HidBackend::UseSimulationForTesting(true);
        HidSimBus::Instance().Clear();
        uPublic::SystemLanguage = 0;
        uHidDeviceAccess::HidBusy = false;
    }

    void TearDown() override
    {
        if (FMain)
            FMain->Free();
        Settle();
        if (THidDeviceAccess::HasInstance()) {
            THidDeviceAccess::Create()->SetOnReadData(nullptr);
            THidDeviceAccess::ReleaseInstance();
        }
        HidSimBus::Instance().Clear();
        Settle();
        // The options are written once more when released: into a folder of
        // their own, as a test may have made its folder unwritable.
        QTemporaryDir spare;
        ProcessPaths::SetExecutableFileForTesting(spare.filePath(QStringLiteral("quorvel")));
        TOption::ReleaseInstance();
        HidBackend::UseSimulationForTesting(false);
        uPublic::SystemLanguage = -1;
        LanguageFolderTest::TearDown();
    }

    static void Settle()
    {
        for (int round = 0; round < 5; ++round)
            QCoreApplication::processEvents();
    }

    // The main window as the program makes it: texts, language menu and
    // settings applied on creation.
    TfrmMain *Main()
    {
        if (!FMain)
            FMain = TfrmBase::Create<TfrmMain>(nullptr);
        return FMain;
    }

    // The main window shown, its first device notice handled and its
    // actions updated.
    TfrmMain *ShownMain()
    {
        Main()->show();
        Settle();
        Update();
        return FMain;
    }

    // The actions' update handler, as it runs when the program goes idle.
    void Update()
    {
        bool handled = false;
        Main()->ActionListUpdate(nullptr, handled);
    }

    template<class T = QObject> T *Component(const char *name)
    {
        return qobject_cast<T *>(Components::FindComponent(Main(), QLatin1String(name)));
    }

    QAction *Action(const char *name) { return Component<QAction>(name); }

    // The item of the Language menu with that caption; null without one.
    QAction *LanguageItem(const QString &caption)
    {
        for (QAction *item : Component<QMenu>("mniLanguage")->actions()) {
            if (item->text() == caption)
                return item;
        }
        return nullptr;
    }

    // The text of status panel 0.
    QString StatusText() { return Component<TStatusBar>("StatusBar")->PanelText(0); }

    TModule *OpenTestModule(const QString &name)
    {
        return Main()->OpenModule(name, &TfrmBase::CreateInstance<TfrmTestModule>, 0, QString());
    }

    static TfrmTestModule *Window(TModule *module)
    {
        return qobject_cast<TfrmTestModule *>(module->Module());
    }

    QString ConfigPath() const { return dir.filePath(QStringLiteral("Config.ini")); }

    QByteArray Config() const
    {
        QFile file(ConfigPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void PutConfig(const QByteArray &content) { Write(ConfigPath(), content); }

    TScriptedDialogs dialogs;
    TfrmMain *FMain = nullptr;
};
