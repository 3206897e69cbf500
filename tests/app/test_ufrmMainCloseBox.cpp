// The window system's close box pressed while File > Exit, or a close of the
// main window's own (as a quit of the desktop session makes), asks a
// measuring or importing window its question. Qt lets a close request from the window
// system through to a window that is itself closing, even past a modal box,
// so only a real X server shows it: each case starts an Xvfb of its own and
// runs this program again on it (the child), with real windows, the real
// message box and a WM_DELETE_WINDOW sent as a window manager sends it.
#include "MainWindowTest.h"

#include "PrivateXServer.h"
#include "ReadingTable.h"
#include "ufrmDataView.h"
#include "ufrmImport.h"
#include "ufrmRealTimeMeasure.h"

#include <QAbstractButton>
#include <QAbstractNativeEventFilter>
#include <QAction>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Set in the child: which window works and the answer it gets ("Live:No").
const char *const kChildVariable = "QUORVEL_CLOSEBOX_CHILD";
const char *const kChildSuite = "CloseBoxChild";

// An instrument measuring 3.5 m/s at 21.5 °C.
const QByteArray kReading = HidSimAnemometer::EncodeReading(0x8000 | 0x2000 | 0x0100, 35, 0xFF, 215, 0xFF);

enum class TKind { Live, Import };
// What asks the question: File > Exit, or a close of the main window's
// native window while nothing else closes it.
enum class TRoute { Exit, WindowClose };

struct TCase
{
    TKind kind;
    bool yes; // the answer to the question
    TRoute route = TRoute::Exit;
};

QString CaseText(const TCase &c)
{
    return QStringLiteral("%1:%2:%3")
            .arg(c.route == TRoute::Exit ? QStringLiteral("Exit") : QStringLiteral("WindowClose"),
                 c.kind == TKind::Live ? QStringLiteral("Live") : QStringLiteral("Import"),
                 c.yes ? QStringLiteral("Yes") : QStringLiteral("No"));
}

void PrintTo(const TCase &c, std::ostream *os)
{
    *os << CaseText(c).toStdString();
}

// ---- the child: the program on the X server ----------------------------------------

template<class T> using TXcbReply = std::unique_ptr<T, decltype(&std::free)>;

// A client of the X server of its own, through which the test does what a
// window manager does.
class TWindowManagerClient
{
public:
    TWindowManagerClient() : FConnection(xcb_connect(nullptr, nullptr), &xcb_disconnect) { }

    bool Connected() const { return xcb_connection_has_error(FConnection.get()) == 0; }

    xcb_atom_t Atom(const char *name) const
    {
        const xcb_intern_atom_cookie_t cookie =
                xcb_intern_atom(FConnection.get(), 0, static_cast<uint16_t>(std::strlen(name)), name);
        const TXcbReply<xcb_intern_atom_reply_t> reply(
                xcb_intern_atom_reply(FConnection.get(), cookie, nullptr), &std::free);
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    // Asks the window to close as its frame's close box does: the
    // WM_DELETE_WINDOW protocol message, sent to the window's owner alone.
    void SendDeleteWindow(xcb_window_t window) const
    {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = Atom("WM_PROTOCOLS");
        message.data.data32[0] = Atom("WM_DELETE_WINDOW");
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(FConnection.get(), 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char *>(&message));
        // A round trip: the server has passed the message on when it answers.
        const TXcbReply<xcb_get_input_focus_reply_t> focus(
                xcb_get_input_focus_reply(FConnection.get(), xcb_get_input_focus(FConnection.get()), nullptr),
                &std::free);
    }

private:
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> FConnection;
};

// Watches what reaches the program: the window system's WM_DELETE_WINDOW for
// one window, as Qt reads it, and the request to quit that ends the program
// once its last window has closed.
class TProgramWatch : public QObject, public QAbstractNativeEventFilter
{
public:
    TProgramWatch(xcb_window_t window, xcb_atom_t protocols, xcb_atom_t deleteWindow)
        : FWindow(window), FProtocols(protocols), FDeleteWindow(deleteWindow)
    {
        qApp->installNativeEventFilter(this);
        qApp->installEventFilter(this);
    }

    ~TProgramWatch() override
    {
        qApp->removeEventFilter(this);
        qApp->removeNativeEventFilter(this);
    }

    bool DeleteWindowRead() const { return FDeleteWindowRead; }
    bool QuitRequested() const { return FQuitRequested; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE)
            return false;
        const auto *client = static_cast<const xcb_client_message_event_t *>(message);
        if (client->window == FWindow && client->type == FProtocols &&
            client->data.data32[0] == FDeleteWindow)
            FDeleteWindowRead = true;
        return false;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == qApp && event->type() == QEvent::Quit)
            FQuitRequested = true;
        return false;
    }

private:
    xcb_window_t FWindow;
    xcb_atom_t FProtocols;
    xcb_atom_t FDeleteWindow;
    bool FDeleteWindowRead = false;
    bool FQuitRequested = false;
};

// The real message boxes instead of the scripted ones, for the life of a
// child.
class TInteractiveDialogs
{
public:
    TInteractiveDialogs() : FScripted(DialogProvider::Install(nullptr)) { }
    ~TInteractiveDialogs() { DialogProvider::Install(std::move(FScripted)); }
    TInteractiveDialogs(const TInteractiveDialogs &) = delete;
    TInteractiveDialogs &operator=(const TInteractiveDialogs &) = delete;

private:
    std::unique_ptr<IDialogProvider> FScripted;
};

void Say(const QString &line)
{
    std::printf("child: %s\n", qPrintable(line));
    std::fflush(stdout);
}

// File > Exit while the window works; the close box is pressed while the
// question is open, then the question is answered. It prints what became of
// the program, which the parent reads.
class CloseBoxChild : public MainWindowTest
{
public:
    explicit CloseBoxChild(TCase c) : FCase(c) { }

    void TestBody() override
    {
        auto instrument = HidSimBus::Instance().PlugNew();
        instrument->SetReading(kReading);
        instrument->SetSilent(FCase.kind == TKind::Import); // the import waits for its records
        ShownMain();
        ASSERT_TRUE(WaitFor([this] { return Main()->windowHandle()->isExposed(); }));
        ASSERT_TRUE(StartWork());

        const TWindowManagerClient windowManager;
        ASSERT_TRUE(windowManager.Connected());
        const auto window = static_cast<xcb_window_t>(Main()->winId());
        const TProgramWatch watch(window, windowManager.Atom("WM_PROTOCOLS"),
                                  windowManager.Atom("WM_DELETE_WINDOW"));
        const TInteractiveDialogs interactive;

        QString question;
        bool closeBoxRead = false;
        bool shownWhenAnswered = false;
        bool answered = false;
        WhenModal([&](QWidget *modal) {
            QPointer<QMessageBox> box = qobject_cast<QMessageBox *>(modal);
            if (!box)
                return;
            question = box->text();
            windowManager.SendDeleteWindow(window);
            closeBoxRead = WaitFor([&watch] { return watch.DeleteWindowRead(); });
            Settle(); // Qt delivers the close request it made of it
            shownWhenAnswered = MainWindowShown() && !watch.QuitRequested();
            answered = true;
            if (box)
                box->button(FCase.yes ? QMessageBox::Yes : QMessageBox::No)->click();
        });

        bool keptAtWork = false;
        bool done = false;
        QTimer::singleShot(0, [&] {
            if (FCase.route == TRoute::Exit)
                Action("actExit")->trigger();
            else
                Main()->windowHandle()->close();
            if (!FCase.yes && !watch.QuitRequested()) {
                keptAtWork = MainWindowShown() && StillAtWork();
                done = true;
                QCoreApplication::exit(0);
            }
        });
        // Guards against a hang only.
        QTimer::singleShot(30000, [] { QCoreApplication::exit(1); });
        QApplication::exec();

        Say(QStringLiteral("question: ") + question);
        Say(QStringLiteral("close box read during the question: %1").arg(closeBoxRead ? "yes" : "no"));
        Say(QStringLiteral("main window shown when answered: %1").arg(shownWhenAnswered ? "yes" : "no"));
        if (!FCase.yes)
            Say(QStringLiteral("kept at work: %1").arg(keptAtWork ? "yes" : "no"));
        const bool ended = watch.QuitRequested();
        Say(QStringLiteral("program ended: %1").arg(ended ? "yes" : "no"));

        EXPECT_TRUE(answered);
        EXPECT_TRUE(closeBoxRead);
        EXPECT_TRUE(shownWhenAnswered);
        EXPECT_EQ(ended, FCase.yes);
        if (FCase.yes) {
            EXPECT_FALSE(Main()->isVisible());
            FMain->Free();
            FMain = nullptr;
            EXPECT_FALSE(uHidDeviceAccess::HidBusy);
        } else {
            EXPECT_TRUE(done);
            EXPECT_TRUE(keptAtWork);
        }
    }

private:
    // Shown on the screen: the widget and its window on the X server.
    bool MainWindowShown()
    {
        const QWindow *window = Main()->windowHandle();
        return Main()->isVisible() && window && window->handle() && window->isVisible();
    }

    bool StartWork()
    {
        if (FCase.kind == TKind::Live) {
            Action("actRealTimeMeasure")->trigger();
            FLive = qobject_cast<TfrmRealTimeMeasure *>(
                    Main()->GetModule(QStringLiteral("actRealTimeMeasure"))->Module());
            // Readings come quickly, so that a few more show the measurement goes on.
            FLive->MeasureTimer->setInterval(20);
            return FLive->Start();
        }
        Action("actImport")->trigger();
        FImport = qobject_cast<TfrmImport *>(Main()->GetModule(QStringLiteral("actImport"))->Module());
        return FImport->Start();
    }

    // Still measuring, with readings that go on coming in, or still importing.
    bool StillAtWork()
    {
        if (FCase.kind == TKind::Import)
            return FImport && FImport->Importing() && uHidDeviceAccess::HidBusy;
        if (!FLive || !FLive->Measuring())
            return false;
        TReadingTable *rows = FLive->findChild<TfrmDataView *>()->DataSet();
        const int before = rows->RecordCount();
        const bool grew = WaitFor([rows, before] { return rows->RecordCount() >= before + 3; });
        Say(QStringLiteral("readings: %1, then %2").arg(before).arg(rows->RecordCount()));
        return grew;
    }

    TCase FCase;
    QPointer<TfrmRealTimeMeasure> FLive;
    QPointer<TfrmImport> FImport;
};

// Only a child has the test, so that the test list of the program, read
// without a display, holds the parent cases alone.
[[maybe_unused]] const bool kChildRegistered = [] {
    const QString which = qEnvironmentVariable(kChildVariable);
    if (which.isEmpty())
        return false;
    const TCase c{which.contains(QStringLiteral(":Import:")) ? TKind::Import : TKind::Live,
                  which.endsWith(QStringLiteral(":Yes")),
                  which.startsWith(QStringLiteral("WindowClose:")) ? TRoute::WindowClose : TRoute::Exit};
    ::testing::RegisterTest(kChildSuite, "Run", nullptr, nullptr, __FILE__, __LINE__,
                            [c]() -> CloseBoxChild * { return new CloseBoxChild(c); });
    return true;
}();

// ---- the parent: an X server and the child on it ------------------------------------

class CloseBoxDuringExit : public ::testing::TestWithParam<TCase>
{
};

TEST_P(CloseBoxDuringExit, IsRefusedAndOnlyYesEndsTheProgram)
{
    const TCase c = GetParam();
    const TPrivateXServer server;
    ASSERT_EQ(server.Error(), QString());

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), server.Display());
    environment.insert(QString::fromLatin1(kChildVariable), CaseText(c));
    // The private X server has no session bus; without one named, libdbus
    // would go looking for one through the display (and leaks as it does).
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.*").arg(QLatin1String(kChildSuite))});
    ASSERT_TRUE(child.waitForStarted(10000)) << child.errorString().toStdString();
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished(10000);
    }
    const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
    const std::string shown = (output + QString::fromLocal8Bit(child.readAllStandardError())).toStdString();

    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << shown;
    EXPECT_EQ(child.exitCode(), 0) << shown;
    EXPECT_TRUE(output.contains(QStringLiteral("child: close box read during the question: yes"))) << shown;
    EXPECT_TRUE(output.contains(QStringLiteral("child: main window shown when answered: yes"))) << shown;
    if (c.yes) {
        EXPECT_TRUE(output.contains(QStringLiteral("child: program ended: yes"))) << shown;
    } else {
        EXPECT_TRUE(output.contains(QStringLiteral("child: kept at work: yes"))) << shown;
        EXPECT_TRUE(output.contains(QStringLiteral("child: program ended: no"))) << shown;
    }
    const QString question = c.kind == TKind::Live ? QStringLiteral("Real time measuring, close?")
                                                   : QStringLiteral("Import is runing, close?");
    EXPECT_TRUE(output.contains(QStringLiteral("child: question: ") + question)) << shown;
}

INSTANTIATE_TEST_SUITE_P(Answers, CloseBoxDuringExit,
                         ::testing::Values(TCase{TKind::Live, false}, TCase{TKind::Live, true},
                                           TCase{TKind::Import, false}, TCase{TKind::Import, true},
                                           TCase{TKind::Live, false, TRoute::WindowClose},
                                           TCase{TKind::Live, true, TRoute::WindowClose}),
                         [](const ::testing::TestParamInfo<TCase> &info) {
                             return CaseText(info.param).replace(u':', QString()).toStdString();
                         });

} // namespace

#include "moc_MainWindowTest.cpp"
