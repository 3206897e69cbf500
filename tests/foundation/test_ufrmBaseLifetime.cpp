/*
 * Tests that a module window's destroy handler runs exactly once, on the whole derived object,
 * whichever way the window is deleted. It also tests that a window freed from inside its own close
 * handling is deleted only after that handling returns. TfrmRecorder writes one journal entry in
 * FormDestroy built from its own members, so a handler run twice or on a partly destroyed object
 * shows up as an extra or wrong entry. Each test waits until its QPointer goes null and then
 * processes events, so any late handler would still reach the journal.
 */
#include "EventLoop.h"
#include "uModule.h"
#include "ufrmBusiness.h"

#include <QApplication>
#include <QPointer>
#include <QTabWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Shared by every test in this file and cleared at the start of each parametrised test.
QStringList journal;

// A module window whose destruction handler needs its own members, as the
// live window's does when it stops its instrument traffic.
class TfrmRecorder : public TfrmBusiness
{
    Q_OBJECT

public:
    explicit TfrmRecorder(QWidget *owner = nullptr) : TfrmBusiness(owner) {}

protected:
    // The entry only reads as expected if this runs while FDevice and FReadings still hold their
    // values.
    void FormDestroy(QObject *sender) override
    {
        journal << QStringLiteral("%1 stops %2 after %3 readings")
                           .arg(QString::fromLatin1(metaObject()->className()), FDevice)
                           .arg(FReadings.size());
        TfrmBusiness::FormDestroy(sender);
    }

private:
    QString FDevice = QStringLiteral("anemometer");
    std::vector<double> FReadings{1.5, 2.5, 3.5};
};

// The one entry each test expects after the window is gone.
const QString kStopped = QStringLiteral("TfrmRecorder stops anemometer after 3 readings");

struct DeleteCase
{
    const char *name;
    // How the case gets rid of the window, given its tab sheet and the window itself.
    std::function<void(QWidget *sheet, TfrmRecorder *window)> remove;
};

void PrintTo(const DeleteCase &c, std::ostream *os)
{
    *os << c.name;
}

class DestroyedWindowTest : public ::testing::TestWithParam<DeleteCase>
{
};

TEST_P(DestroyedWindowTest, DestroyHandlersRunOnceOnTheWholeWindowHoweverItGoes)
{
    journal.clear();
    QTabWidget pages;
    auto *sheet = new QWidget;
    pages.addTab(sheet, QStringLiteral("Real time measure"));
    // The window is docked in the tab sheet, so deleting the sheet also takes the window.
    QPointer<TfrmRecorder> window = TfrmBase::Create<TfrmRecorder>(sheet, sheet);
    pages.show();

    GetParam().remove(sheet, window);
    // ASSERT, because the journal check below only makes sense once the window is gone.
    ASSERT_TRUE(WaitFor([&window] { return window.isNull(); }));
    QApplication::processEvents();
    EXPECT_EQ(journal, QStringList{kStopped});
}

INSTANTIATE_TEST_SUITE_P(Ways, DestroyedWindowTest,
                         ::testing::Values(DeleteCase{"with its tab sheet",
                                                      [](QWidget *sheet, TfrmRecorder *) {
                                                          delete sheet;
                                                      }},
                                           DeleteCase{"with its tab sheet later",
                                                      [](QWidget *sheet, TfrmRecorder *) {
                                                          sheet->deleteLater();
                                                          // Delivers the deferred delete at once instead of
                                                          // waiting for the event loop.
                                                          QCoreApplication::sendPostedEvents(
                                                                  nullptr, QEvent::DeferredDelete);
                                                      }},
                                           DeleteCase{"deleted directly",
                                                      [](QWidget *, TfrmRecorder *window) {
                                                          delete window;
                                                      }},
                                           DeleteCase{"freed",
                                                      [](QWidget *, TfrmRecorder *window) {
                                                          window->Free();
                                                      }},
                                           DeleteCase{"freed with its sheet",
                                                      [](QWidget *sheet, TfrmRecorder *) {
                                                          // Given the sheet, FreeForm has to free the window
                                                          // docked in it.
                                                          FormFactory::FreeForm(sheet);
                                                      }},
                                           DeleteCase{"by its module", [](QWidget *, TfrmRecorder *window) {
                                                          // The module holding the window goes out of scope at
                                                          // the end of the lambda, and the window is expected
                                                          // to go with it.
                                                          TModule module;
                                                          module.SetModule(window);
                                                      }}));

struct CloseCase
{
    const char *name;
    // What the main window's hook does with the module window that closed.
    std::function<void(TfrmRecorder *window, std::unique_ptr<TModule> &module, QWidget *sheet)> release;
};

void PrintTo(const CloseCase &c, std::ostream *os)
{
    *os << c.name;
}

class FreedWhileClosingTest : public ::testing::TestWithParam<CloseCase>
{
};

// The hook set with SetFreeMainFormRef runs during close. Whatever release does there, the window
// must still exist when the hook returns and after close, with no entry yet. It is deleted later
// with exactly one entry.
TEST_P(FreedWhileClosingTest, WindowFreedInsideItsCloseHandlingGoesOnlyAfterItReturns)
{
    journal.clear();
    QWidget main;
    auto *sheet = new QWidget(&main);
    QPointer<TfrmRecorder> window = TfrmBase::Create<TfrmRecorder>(sheet, sheet);
    auto module = std::make_unique<TModule>();
    module->SetModule(window);
    bool aliveAfterRelease = false;
    // The hook gets the closing window as a QObject and casts it back for the case.
    window->SetFreeMainFormRef([&](QObject *sender) {
        GetParam().release(qobject_cast<TfrmRecorder *>(sender), module, sheet);
        aliveAfterRelease = !window.isNull();
    });
    main.show();

    window->close();
    EXPECT_TRUE(aliveAfterRelease);
    EXPECT_FALSE(window.isNull());
    EXPECT_TRUE(journal.isEmpty());
    ASSERT_TRUE(WaitFor([&window] { return window.isNull(); }));
    QApplication::processEvents();
    EXPECT_EQ(journal, QStringList{kStopped});
}

INSTANTIATE_TEST_SUITE_P(
        Ways, FreedWhileClosingTest,
        ::testing::Values(CloseCase{"module taken from the registry",
                                    [](TfrmRecorder *, std::unique_ptr<TModule> &module, QWidget *) {
                                        module.reset();
                                    }},
                          CloseCase{"module let go of its window",
                                    [](TfrmRecorder *, std::unique_ptr<TModule> &module, QWidget *) {
                                        module->SetModule(nullptr);
                                    }},
                          CloseCase{"window freed, then its module",
                                    [](TfrmRecorder *window, std::unique_ptr<TModule> &module, QWidget *) {
                                        // The window is asked to go twice, then its module is
                                        // dropped; the single expected entry shows the handlers
                                        // still run only once.
                                        window->Free();
                                        FormFactory::FreeForm(window);
                                        module.reset();
                                    }},
                          CloseCase{"tab sheet freed with the window in it",
                                    [](TfrmRecorder *, std::unique_ptr<TModule> &, QWidget *sheet) {
                                        FormFactory::FreeForm(sheet);
                                    }}));

} // namespace

#include "test_ufrmBaseLifetime.moc"
