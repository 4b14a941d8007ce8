/*
 * Collects what a broker delivers so that a test can wait for it. The constructor starts
 * libmosquitto's network thread, whose callbacks change messages_ and subscribed_ under mutex_ and
 * then signal received_; the test's thread sleeps on that condition until its predicate holds.
 * Readers get copies, so they can look through the messages while more arrive.
 */
#include "MqttSubscriber.h"

#include <mosquitto.h>

#include <stdexcept>

namespace {

constexpr auto kPatience = std::chrono::seconds(20);

}  // namespace

MqttSubscriber::MqttSubscriber(std::uint16_t port)
{
    mosquitto_lib_init();
    // With a null id and a clean session the library makes up the client id, so several
    // subscribers can share a broker. `this` comes back as `self` in the callbacks.
    client_ = mosquitto_new(nullptr, true, this);
    if (!client_)
        throw std::runtime_error("mosquitto_new failed");
    mosquitto_message_callback_set(client_, OnMessage);
    mosquitto_subscribe_callback_set(client_, OnSubscribe);
    if (mosquitto_connect(client_, "127.0.0.1", port, 30) != MOSQ_ERR_SUCCESS ||
        mosquitto_loop_start(client_) != MOSQ_ERR_SUCCESS) {
        mosquitto_destroy(client_);
        throw std::runtime_error("the subscriber cannot connect to port " + std::to_string(port));
    }
    const char* topics[] = {"vmr24/#", "homeassistant/#"};
    mosquitto_subscribe_multiple(client_, nullptr, 2, const_cast<char* const*>(topics), 1, 0, nullptr);
    std::unique_lock lock(mutex_);
    // Once the broker has confirmed, a publisher started after the constructor cannot be missed.
    if (!received_.wait_for(lock, kPatience, [this] { return subscribed_; }))
        throw std::runtime_error("the broker did not confirm the subscription");
}

MqttSubscriber::~MqttSubscriber()
{
    mosquitto_disconnect(client_);
    // Without force this joins the network thread, which ends only because of the disconnect
    // above.
    mosquitto_loop_stop(client_, false);
    mosquitto_destroy(client_);
}

void MqttSubscriber::OnMessage(mosquitto*, void* self, const mosquitto_message* message)
{
    auto& subscriber = *static_cast<MqttSubscriber*>(self);
    {
        std::lock_guard lock(subscriber.mutex_);
        // The library frees the message after the callback, and the payload has a length but no
        // terminator, hence the sized copy.
        subscriber.messages_.push_back({message->topic,
                                        std::string(static_cast<const char*>(message->payload),
                                                    static_cast<std::size_t>(message->payloadlen)),
                                        message->retain});
    }
    subscriber.received_.notify_all();
}

void MqttSubscriber::OnSubscribe(mosquitto*, void* self, int, int, const int*)
{
    auto& subscriber = *static_cast<MqttSubscriber*>(self);
    {
        std::lock_guard lock(subscriber.mutex_);
        subscriber.subscribed_ = true;
    }
    subscriber.received_.notify_all();
}

std::vector<ReceivedMessage> MqttSubscriber::Messages() const
{
    std::lock_guard lock(mutex_);
    return messages_;
}

std::vector<std::string> MqttSubscriber::Payloads(const std::string& topic) const
{
    std::vector<std::string> payloads;
    for (const ReceivedMessage& message : Messages())
        if (message.topic == topic)
            payloads.push_back(message.payload);
    return payloads;
}

bool MqttSubscriber::WaitFor(const std::function<bool(const std::vector<ReceivedMessage>&)>& done) const
{
    std::unique_lock lock(mutex_);
    // `done` runs with mutex_ held, so it must not call Messages or Payloads, which would
    // deadlock. It is also tried before the first wait, so earlier messages count.
    return received_.wait_for(lock, kPatience, [&] { return done(messages_); });
}

bool MqttSubscriber::WaitFor(const std::string& topic, const std::string& payload) const
{
    return WaitFor([&](const std::vector<ReceivedMessage>& messages) {
        for (const ReceivedMessage& message : messages)
            if (message.topic == topic && (payload.empty() || message.payload == payload))
                return true;
        return false;
    });
}
