// The Windows build has no MQTT client library: --mqtt is refused with that reason.
#include "cli/mqtt/MqttPublisher.h"

MqttPublisher::MqttPublisher(MqttOptions options, MqttMeters, const std::string&)
    : options_(std::move(options)), outstandingLimit_(0)
{
}

MqttPublisher::~MqttPublisher() = default;

bool MqttPublisher::Start(std::ostream& err)
{
    err << "vmr24ctl: --mqtt: this build of vmr24ctl has no MQTT client\n";
    return false;
}

void MqttPublisher::Publish(const std::vector<MeterReading>&, std::chrono::system_clock::time_point, std::ostream&)
{
}

void MqttPublisher::Stop() {}
