#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/mqtt/MqttMessages.h"
#include "cli/mqtt/MqttOptions.h"

struct MeterReading;
struct mosquitto;

// Publishes the monitor's readings to an MQTT broker: each reading's state, each
// meter's availability and Home Assistant discovery configs, and its own
// availability with "offline" as its last will. The connection is kept by
// libmosquitto's loop thread, which reconnects after a growing delay; readings
// taken while the broker is away are counted as dropped, not queued.
class MqttPublisher {
public:
    // line: the port, which the default client id names.
    MqttPublisher(MqttOptions options, MqttMeters meters, const std::string& line);
    ~MqttPublisher();
    MqttPublisher(const MqttPublisher&) = delete;
    MqttPublisher& operator=(const MqttPublisher&) = delete;

    // Starts the connection and waits a few seconds for the broker; one that does
    // not answer yet is told on err and tried again in the background. False
    // once err has been told why no connection can even be tried.
    // Call it after blocking the stop signals: it starts a thread.
    bool Start(std::ostream& err);
    // Publishes the readings, or counts them as dropped while the broker is away;
    // tells err when an outage begins and, with the count, when it ends.
    void Publish(const std::vector<MeterReading>& readings, std::chrono::system_clock::time_point time,
                 std::ostream& err);
    // Says "offline", waits a little for the broker to take what is sent, disconnects.
    void Stop();

private:
    struct MeterState {
        MqttMeter meter;
        std::uint32_t unit = 0;   // the unit the discovery configs were made for
        std::optional<bool> up;   // the last reading's outcome, once there is one
    };

    static void OnConnect(mosquitto* client, void* self, int result);
    static void OnDisconnect(mosquitto* client, void* self, int result);
    static void OnPublish(mosquitto* client, void* self, int messageId);
    static void OnLog(mosquitto* client, void* self, int level, const char* text);

    bool Configure(std::ostream& err);
    // Online, then every meter's discovery configs and availability: what a broker
    // that has just restarted without its retained messages lacks.
    std::vector<MqttMessage> Announcement() const;
    // The messages of one reading; updates what the meter's configs and availability say.
    void AddReading(const MeterReading& reading, std::chrono::system_clock::time_point time,
                    std::vector<MqttMessage>& messages);
    void Send(const std::vector<MqttMessage>& messages);
    // True while the broker takes messages; tells err when that changes.
    bool ReportConnection(std::ostream& err);

    MqttOptions options_;
    std::string clientId_;
    std::string statusTopic_;
    long long outstandingLimit_;
    mosquitto* client_ = nullptr;
    bool started_ = false;

    mutable std::mutex mutex_;  // what follows, shared with the loop thread
    std::condition_variable changed_;
    std::map<const MonitoredMeter*, MeterState> meters_;
    bool connected_ = false;
    unsigned connections_ = 0;
    std::string cause_;  // why the broker is away
    // Sent, not acknowledged yet. Signed: a message refused at once may yet be
    // acknowledged, which must not wrap the count round.
    std::atomic<long long> outstanding_{0};

    // The publishing side's account of outages.
    std::mutex reportMutex_;
    bool reportedAway_ = false;
    unsigned reportedConnections_ = 0;
    std::uint64_t dropped_ = 0;
};
