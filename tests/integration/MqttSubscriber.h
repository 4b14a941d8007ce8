#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

struct mosquitto;

// One message as a subscriber received it.
struct ReceivedMessage {
    std::string topic;
    std::string payload;
    bool retained = false;
};

// A client of the broker that keeps every message under vmr24/ and homeassistant/.
class MqttSubscriber {
public:
    // Connects and subscribes; throws std::runtime_error when it cannot.
    explicit MqttSubscriber(std::uint16_t port);
    ~MqttSubscriber();
    MqttSubscriber(const MqttSubscriber&) = delete;
    MqttSubscriber& operator=(const MqttSubscriber&) = delete;

    std::vector<ReceivedMessage> Messages() const;
    // The payloads received on one topic, in order.
    std::vector<std::string> Payloads(const std::string& topic) const;
    // Waits until the messages so far satisfy `done`, at most 20 s; true when they do.
    bool WaitFor(const std::function<bool(const std::vector<ReceivedMessage>&)>& done) const;
    // Waits for a message on the topic, with the payload when one is given.
    bool WaitFor(const std::string& topic, const std::string& payload = {}) const;

private:
    static void OnMessage(mosquitto* client, void* self, const struct mosquitto_message* message);
    static void OnSubscribe(mosquitto* client, void* self, int messageId, int count, const int* granted);

    mosquitto* client_ = nullptr;
    mutable std::mutex mutex_;
    mutable std::condition_variable received_;
    std::vector<ReceivedMessage> messages_;
    bool subscribed_ = false;
};
