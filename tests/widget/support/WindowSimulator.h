#pragma once
#include <QString>
#include <string>
#include <vector>

#include "SimulatorProcess.h"
#include "shell/PortDevices.h"

// A simulator that the window reaches on COM1: while it runs, the profile maps
// port index 0 to its device.
class WindowSimulator : public SimulatorProcess {
public:
    explicit WindowSimulator(const std::vector<std::string>& arguments = {}) : SimulatorProcess(arguments)
    {
        port_devices::StoreDevicePath(0, QString::fromStdString(Path()));
    }
    ~WindowSimulator() { port_devices::StoreDevicePath(0, {}); }
    WindowSimulator(const WindowSimulator&) = delete;
    WindowSimulator& operator=(const WindowSimulator&) = delete;
};
