#pragma once

#include "EventLoop.h"
#include "HidBackend.h"
#include "HidSimAnemometer.h"
#include "HidSimBus.h"
#include "ProcessPaths.h"
#include "ReadingTable.h"
#include "ScriptedDialogProvider.h"
#include "uHidDeviceAccess.h"
#include "uOption.h"
#include "ufrmBase.h"
#include "ufrmDataView.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The instrument windows' tests run in a temporary program folder (so no
// real "Config.ini" is touched) on the simulated bus, with scripted message
// boxes. Answers are counted through the link's handler, so a test waits
// for exactly the answers it asked for and never for real seconds.
class InstrumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        ProcessPaths::SetExecutableFileForTesting(FDir.path() + QStringLiteral("/quorvel"));
        HidBackend::UseSimulationForTesting(true);
        HidSimBus::Instance().Clear();
        Settle();
        uHidDeviceAccess::HidBusy = false;
    }

    void TearDown() override
    {
        for (auto it = FWindows.rbegin(); it != FWindows.rend(); ++it)
            FormFactory::FreeForm(*it);
        FWindows.clear();
        if (THidDeviceAccess::HasInstance()) {
            THidDeviceAccess::Create()->SetOnReadData(nullptr);
            THidDeviceAccess::ReleaseInstance();
        }
        HidSimBus::Instance().Clear();
        Settle();
        uHidDeviceAccess::HidBusy = false;
        HidBackend::UseSimulationForTesting(false);
        ProcessPaths::SetExecutableFileForTesting(QString());
    }

    static void Settle()
    {
        for (int round = 0; round < 3; ++round)
            QCoreApplication::processEvents();
    }

    std::shared_ptr<HidSimAnemometer> Plug()
    {
        FAnemometer = HidSimBus::Instance().PlugNew();
        // The link's controller re-enumerates at its first notice; requests
        // written before that would be answered to device objects it drops.
        THidDeviceAccess::Create()->Free();
        Settle();
        return FAnemometer;
    }

    template<class T> T *Open()
    {
        T *window = TfrmBase::Create<T>(nullptr);
        FWindows.push_back(window);
        return window;
    }

    void Close(QWidget *window)
    {
        FWindows.erase(std::remove(FWindows.begin(), FWindows.end(), window), FWindows.end());
        FormFactory::FreeForm(window);
    }

    // Counts every answer the link hands to the window that started.
    void CountAnswers()
    {
        THidDeviceAccess *link = THidDeviceAccess::Create();
        THidDeviceAccess::ReadDataEvent handler = link->OnReadData();
        link->SetOnReadData([this, handler](THidDeviceAccess *sender) {
            if (handler)
                handler(sender);
            ++FAnswers;
        });
        link->Free();
    }

    bool WaitForAnswers(int count)
    {
        return WaitFor([this, count] { return FAnswers >= count; });
    }

    static TfrmDataView *DataViewOf(QWidget *window)
    {
        for (QWidget *child : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (auto *view = dynamic_cast<TfrmDataView *>(child))
                return view;
        }
        return nullptr;
    }

    static QByteArray Reading(quint16 flags, quint16 mainMantissa, quint8 mainExponent,
                              quint16 secondMantissa, quint8 secondExponent)
    {
        return HidSimAnemometer::EncodeReading(flags, mainMantissa, mainExponent, secondMantissa,
                                               secondExponent);
    }

    QTemporaryDir FDir;
    TScriptedDialogs FDialogs;
    std::shared_ptr<HidSimAnemometer> FAnemometer;
    std::vector<QWidget *> FWindows;
    int FAnswers = 0;
};
