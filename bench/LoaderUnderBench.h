#pragma once
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "PrivateWorkingDirectory.h"
#include "SimulatorProcess.h"
#include "shell/Cglt30_loaderApp.h"
#include "shell/MessageBoxes.h"
#include "shell/PortDevices.h"
#include "views/SettingsViews.h"

// The loader started in the bench's own process, as a user starts it, but on
// a profile and in a working directory of its own, every question answered
// yes, and COM1 led to the bench's simulator. Made after the QApplication.
class LoaderUnderBench {
public:
    explicit LoaderUnderBench(const QString& name)
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_profile.path());
        messagebox::SetHandler([](const messagebox::Request&) { return messagebox::Answer::Confirm; });
        RegisterSettingsViews();
        m_app = std::make_unique<Cglt30_loaderApp>();  // on the bench's profile from the start
        m_app->InitInstance({name});
    }

    Cglt30_loaderApp& App() { return *m_app; }
    // From now on COM1 is the simulator's device.
    static void LeadComOneTo(const SimulatorProcess& sim)
    {
        port_devices::StoreDevicePath(0, QString::fromStdString(sim.Path()));
    }

private:
    QTemporaryDir m_profile;  // the user's own profile stays untouched
    PrivateWorkingDirectory m_workingDirectory;
    std::unique_ptr<Cglt30_loaderApp> m_app;
};
