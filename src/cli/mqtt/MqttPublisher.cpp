/*
 * Keeps one libmosquitto client connected to a broker and turns meter readings into messages on
 * it. Start must succeed before Publish, and Stop ends the work. The library's loop thread runs
 * the callbacks, which record the connection, the cause of a failure and the acknowledgements; the
 * calling thread reads these under mutex_ to decide whether readings are sent or counted as
 * dropped. The last unit and outcome of each meter are remembered, so that a new connection can
 * announce them again.
 */
#include "cli/mqtt/MqttPublisher.h"

#include <mosquitto.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "monitor/MonitorSession.h"

namespace {

// At this level the broker acknowledges each message, which OnPublish and the count of outstanding
// messages rest on.
constexpr int kQos = 1;
constexpr int kKeepAliveSeconds = 30;
// After a lost connection: 1 s, 2 s, 4 s ... at most 10 s between attempts.
constexpr unsigned kFirstReconnectDelay = 1;
constexpr unsigned kLongestReconnectDelay = 10;
constexpr auto kFirstConnectWait = std::chrono::seconds(3);
constexpr auto kFinalWait = std::chrono::seconds(3);
constexpr const char* kOnline = "online";
constexpr const char* kOffline = "offline";

std::string Hostname()
{
    // Zeroed and one byte longer than gethostname may fill, so a name cut short still ends in a
    // null.
    char name[256] = {};
    return gethostname(name, sizeof name - 1) == 0 ? name : "localhost";
}

// libmosquitto's sentences as a cause that a message goes on after.
std::string CauseFrom(std::string sentence)
{
    // The cause is printed before "; readings are dropped", where a full stop would break the
    // sentence.
    if (!sentence.empty() && sentence.back() == '.')
        sentence.pop_back();
    return sentence;
}

// A libmosquitto result as words; an error of the system names its cause.
std::string ResultText(int result)
{
    return CauseFrom(result == MOSQ_ERR_ERRNO ? std::strerror(errno) : mosquitto_strerror(result));
}

// Library set-up once per process, before the first client.
void InitialiseLibrary()
{
    static const int initialised = mosquitto_lib_init();
    (void)initialised;
}

}  // namespace

// Three meters give a limit of 16 * 3 + 100 = 148 messages. The client id is made from options_,
// because the parameter has been moved from by then.
MqttPublisher::MqttPublisher(MqttOptions options, MqttMeters meters, const std::string& line)
    : options_(std::move(options)),
      clientId_(options_.clientId.empty() ? "vmr24ctl-" + Hostname() + "-" + MqttLineName(line) : options_.clientId),
      statusTopic_(BridgeStatusTopic(clientId_)),
      // Each meter's configs, availability and a few readings may wait for the broker's acknowledgement.
      outstandingLimit_(16 * static_cast<long long>(meters.size()) + 100)
{
    for (auto& [monitored, meter] : meters)
        meters_.emplace(monitored, MeterState{std::move(meter), 0, std::nullopt});
}

MqttPublisher::~MqttPublisher()
{
    if (!client_)
        return;
    if (started_) {
        // Without force, loop_stop waits for the thread to end, which takes a disconnect first.
        // The thread must be gone before the client is destroyed, as its callbacks use this
        // object.
        mosquitto_disconnect(client_);
        mosquitto_loop_stop(client_, false);
    }
    mosquitto_destroy(client_);
}

// Sets what has to be in place before connecting, such as the login, TLS and the will. The first
// step that fails is told on err; the client then stays for the destructor to free.
bool MqttPublisher::Configure(std::ostream& err)
{
    InitialiseLibrary();
    client_ = mosquitto_new(clientId_.c_str(), true, this);
    if (!client_) {
        err << "vmr24ctl: --mqtt: " << std::strerror(errno) << "\n";
        return false;
    }
    const auto fails = [&err](int result, const std::string& what) {
        if (result != MOSQ_ERR_SUCCESS)
            err << "vmr24ctl: " << what << ": " << ResultText(result) << "\n";
        return result != MOSQ_ERR_SUCCESS;
    };
    mosquitto_connect_callback_set(client_, OnConnect);
    mosquitto_disconnect_callback_set(client_, OnDisconnect);
    mosquitto_publish_callback_set(client_, OnPublish);
    mosquitto_log_callback_set(client_, OnLog);
    if (fails(mosquitto_reconnect_delay_set(client_, kFirstReconnectDelay, kLongestReconnectDelay, true), "--mqtt"))
        return false;
    // A password without a user name is not used; a user name without a password goes alone.
    if (!options_.user.empty() &&
        fails(mosquitto_username_pw_set(client_, options_.user.c_str(),
                                        options_.hasPassword ? options_.password.c_str() : nullptr),
              "--mqtt-user"))
        return false;
    if (!options_.caFile.empty() &&
        fails(mosquitto_tls_set(client_, options_.caFile.c_str(), nullptr, nullptr, nullptr, nullptr),
              "--mqtt-cafile " + options_.caFile))
        return false;
    if (fails(mosquitto_will_set(client_, statusTopic_.c_str(), static_cast<int>(std::strlen(kOffline)), kOffline,
                                 kQos, true),
              "--mqtt: the topic " + statusTopic_))
        return false;
    // A topic the library would refuse ends the start here, instead of failing at each later
    // publish.
    for (const auto& [monitored, state] : meters_)
        for (const std::string& topic : {state.meter.StateTopic(), state.meter.AvailabilityTopic()})
            if (fails(mosquitto_pub_topic_check(topic.c_str()), "--mqtt: the topic " + topic) ||
                fails(mosquitto_validate_utf8(topic.c_str(), static_cast<int>(topic.size())),
                      "--mqtt: the topic " + topic))
                return false;
    return true;
}

bool MqttPublisher::Start(std::ostream& err)
{
    if (!Configure(err))
        return false;
    // A failure here does not end Start: its cause is kept for the message below, and the loop
    // thread is started all the same.
    const int connecting = mosquitto_connect_async(client_, options_.host.c_str(), options_.port, kKeepAliveSeconds);
    if (connecting != MOSQ_ERR_SUCCESS) {
        std::lock_guard lock(mutex_);
        cause_ = ResultText(connecting);
    }
    const int looping = mosquitto_loop_start(client_);
    if (looping != MOSQ_ERR_SUCCESS) {
        err << "vmr24ctl: --mqtt: " << ResultText(looping) << "\n";
        return false;
    }
    started_ = true;
    std::string cause;
    {
        std::unique_lock lock(mutex_);
        // The wait releases mutex_, which OnConnect needs to set connected_.
        if (changed_.wait_for(lock, kFirstConnectWait, [this] { return connected_; }))
            return true;
        cause = cause_.empty() ? "no answer" : cause_;
    }
    err << "vmr24ctl: MQTT broker " << options_.Broker() << ": " << cause << "; readings are dropped until it answers\n";
    // The outage counts as told, so the first Publish does not repeat it and, once the broker
    // answers, reports "connected" with the number of dropped readings.
    std::lock_guard report(reportMutex_);
    reportedAway_ = true;
    return true;
}

// Runs on the loop thread after each answer to a connect, also a refusal, which leaves connected_
// false and only records the reason.
void MqttPublisher::OnConnect(mosquitto*, void* self, int result)
{
    auto& publisher = *static_cast<MqttPublisher*>(self);
    std::vector<MqttMessage> announcement;
    {
        std::lock_guard lock(publisher.mutex_);
        if (result != 0) {
            publisher.cause_ = CauseFrom(mosquitto_connack_string(result));
            return;
        }
        publisher.connected_ = true;
        ++publisher.connections_;
        // Built under the lock because it reads meters_, but sent after its release:
        // mosquitto_publish may call OnLog on this same thread, which would lock mutex_ a second
        // time.
        announcement = publisher.Announcement();
    }
    publisher.changed_.notify_all();
    publisher.Send(announcement);
}

void MqttPublisher::OnDisconnect(mosquitto*, void* self, int result)
{
    auto& publisher = *static_cast<MqttPublisher*>(self);
    std::lock_guard lock(publisher.mutex_);
    // A refused login keeps the broker's reason.
    if (publisher.connected_)
        publisher.cause_ = ResultText(result);
    publisher.connected_ = false;
}

// A connection that fails in its TLS handshake reaches no other callback:
// the library's own error line is the only word of the cause.
void MqttPublisher::OnLog(mosquitto*, void* self, int level, const char* text)
{
    auto& publisher = *static_cast<MqttPublisher*>(self);
    std::lock_guard lock(publisher.mutex_);
    if ((level & MOSQ_LOG_ERR) && !publisher.connected_)
        publisher.cause_ = CauseFrom(text);
}

void MqttPublisher::OnPublish(mosquitto*, void* self, int)
{
    auto& publisher = *static_cast<MqttPublisher*>(self);
    {
        // Under the lock, so that Stop's wait cannot miss the last acknowledgement.
        std::lock_guard lock(publisher.mutex_);
        --publisher.outstanding_;
    }
    publisher.changed_.notify_all();
}

// The caller holds mutex_. A meter without a reading yet gets its configs for unit 0 and no
// availability.
std::vector<MqttMessage> MqttPublisher::Announcement() const
{
    std::vector<MqttMessage> messages{{statusTopic_, kOnline, true}};
    for (const auto& [monitored, state] : meters_) {
        for (MqttMessage& config : DiscoveryMessages(state.meter, state.unit, clientId_))
            messages.push_back(std::move(config));
        if (state.up)
            messages.push_back({state.meter.AvailabilityTopic(), *state.up ? kOnline : kOffline, true});
    }
    return messages;
}

// The caller holds mutex_. New configs and availability go ahead of the state, so a subscriber
// knows the new unit before a value in it arrives.
void MqttPublisher::AddReading(const MeterReading& reading, std::chrono::system_clock::time_point time,
                               std::vector<MqttMessage>& messages)
{
    const auto found = meters_.find(reading.meter);
    if (found == meters_.end())
        return;
    MeterState& state = found->second;
    // A failed reading does not change the unit. Going from 0 to 1 sends the configs again with
    // MWh in place of kWh.
    if (reading.ok && reading.unit != state.unit) {
        state.unit = reading.unit;
        for (MqttMessage& config : DiscoveryMessages(state.meter, state.unit, clientId_))
            messages.push_back(std::move(config));
    }
    // An empty optional differs from both true and false, so a meter's first reading is sure to
    // send its availability.
    if (state.up != reading.ok) {
        state.up = reading.ok;
        messages.push_back({state.meter.AvailabilityTopic(), reading.ok ? kOnline : kOffline, true});
    }
    messages.push_back({state.meter.StateTopic(), StateJson(reading, time), false});
}

void MqttPublisher::Send(const std::vector<MqttMessage>& messages)
{
    for (const MqttMessage& message : messages) {
        // Counted before the call, since the loop thread may handle the acknowledgement before
        // mosquitto_publish returns. Call Send without holding mutex_.
        ++outstanding_;
        const int result =
            mosquitto_publish(client_, nullptr, message.topic.c_str(), static_cast<int>(message.payload.size()),
                              message.payload.data(), kQos, message.retain);
        // Not taken: the connection went meanwhile; the announcement after the next connect repeats what matters.
        if (result != MOSQ_ERR_SUCCESS)
            --outstanding_;
    }
}

// The caller holds reportMutex_, which guards the account of what err has been told.
bool MqttPublisher::ReportConnection(std::ostream& err)
{
    bool connected = false;
    unsigned connections = 0;
    std::string cause;
    {
        std::lock_guard lock(mutex_);
        // A broker that stays connected but stops acknowledging counts as away too: with one meter
        // the limit is 116, so 117 waiting messages stop the sending.
        connected = connected_ && outstanding_ <= outstandingLimit_;
        connections = connections_;
        cause = connected_ ? std::to_string(outstanding_.load()) + " messages not acknowledged" : cause_;
    }
    const std::string broker = "vmr24ctl: MQTT broker " + options_.Broker() + ": ";
    // An outage that began and ended between two readings is told as well.
    if (!reportedAway_ && connections != reportedConnections_ && reportedConnections_ != 0)
        err << broker << "the connection was lost and is back\n";
    if (reportedAway_ && connected) {
        err << broker << (reportedConnections_ == 0 ? "connected; " : "connected again; ") << dropped_
            << " readings dropped meanwhile\n";
        reportedAway_ = false;
        dropped_ = 0;
    } else if (!reportedAway_ && !connected) {
        err << broker << cause << "; readings are dropped until it is back\n";
        reportedAway_ = true;
    }
    // Kept on each call, so a reconnect is told once. It is still 0 at the first Publish, which
    // keeps the first connection from being taken for a return.
    reportedConnections_ = connections;
    return connected;
}

// Takes reportMutex_ before mutex_; keep that order. Drops are counted per reading, not per call.
void MqttPublisher::Publish(const std::vector<MeterReading>& readings, std::chrono::system_clock::time_point time,
                            std::ostream& err)
{
    std::lock_guard report(reportMutex_);
    const bool connected = ReportConnection(err);
    std::vector<MqttMessage> messages;
    {
        // Even a dropped reading updates what the next announcement says.
        std::lock_guard lock(mutex_);
        for (const MeterReading& reading : readings)
            AddReading(reading, time, messages);
    }
    if (connected)
        Send(messages);
    else
        dropped_ += readings.size();
}

// A regular disconnect makes the broker discard the will, so "offline" has to be published
// explicitly first.
void MqttPublisher::Stop()
{
    if (!started_)
        return;
    {
        std::unique_lock lock(mutex_);
        if (connected_) {
            // Send must run without mutex_, and the wait below needs it again.
            lock.unlock();
            Send({{statusTopic_, kOffline, true}});
            lock.lock();
            // The count may fall below zero, hence the comparison with <=. A lost connection also
            // meets the condition, as no acknowledgement would come.
            changed_.wait_for(lock, kFinalWait, [this] { return outstanding_ <= 0 || !connected_; });
        }
    }
    mosquitto_disconnect(client_);
    mosquitto_loop_stop(client_, false);
    // Makes a second Stop do nothing and leaves the destructor only the client to free.
    started_ = false;
}
