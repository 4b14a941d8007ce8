/*
 * Checks how the monitor's --mqtt options become broker, login and certificate settings, by way of
 * MonitorArguments::From and without connecting. One test holds the accepted forms and the other
 * the refusals with their messages. A password can come from a file or from the environment, so
 * both tests write their files in a PrivateWorkingDirectory and clear the variable before parsing
 * anything.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "PrivateWorkingDirectory.h"
#include "cli/MonitorArguments.h"

namespace {

// The monitor's --mqtt options after --port and --address.
std::optional<MonitorArguments> MonitorWith(const std::vector<std::string>& words, std::string& error)
{
    // A valid port and address come first, so that a refusal can only be about the words under
    // test.
    std::vector<std::string> all{"--port", "/dev/ttyUSB0", "--address", "1"};
    all.insert(all.end(), words.begin(), words.end());
    return MonitorArguments::From(all, error);
}

// The password's variable as a test sets it; the one before is back afterwards.
class PasswordVariable {
public:
    // A null value removes the variable; any text, even an empty one, sets it.
    explicit PasswordVariable(const char* value)
    {
        // The old value is copied before the change, since getenv's pointer may not survive setenv
        // or unsetenv.
        if (const char* before = std::getenv(MqttOptions::kPasswordVariable))
            before_ = before;
        value ? ::setenv(MqttOptions::kPasswordVariable, value, 1) : ::unsetenv(MqttOptions::kPasswordVariable);
    }
    ~PasswordVariable()
    {
        // An empty before_ means the variable did not exist, so it is removed again and not set to
        // an empty text.
        before_ ? ::setenv(MqttOptions::kPasswordVariable, before_->c_str(), 1)
                : ::unsetenv(MqttOptions::kPasswordVariable);
    }
    // A copy would put the old value back a second time, perhaps in the middle of another test.
    PasswordVariable(const PasswordVariable&) = delete;
    PasswordVariable& operator=(const PasswordVariable&) = delete;

private:
    std::optional<std::string> before_;
};

TEST(MqttOptions, TakeTheBrokerTheLoginAndTheCertificate)
{
    PrivateWorkingDirectory folder;
    // The newline at the end is not part of the password, but the blank inside is.
    std::ofstream("password") << "s3cret pass\n";
    std::ofstream("ca.crt") << "-----BEGIN CERTIFICATE-----\n";
    // Without this, a variable set in the shell running the tests would give a password to the
    // cases that expect none.
    const PasswordVariable unset(nullptr);
    // Without a port the broker gets 1883, or 8883 once a CA file is named. IPv6 addresses keep
    // their brackets, so [::1] becomes [::1]:1883.
    const struct {
        std::vector<std::string> words;
        std::string broker;
        std::string user;
        std::optional<std::string> password;
    } cases[] = {
        {{}, "", "", std::nullopt},
        {{"--mqtt", "broker.local"}, "broker.local:1883", "", std::nullopt},
        {{"--mqtt", "10.0.0.5:1884"}, "10.0.0.5:1884", "", std::nullopt},
        {{"--mqtt", "[::1]"}, "[::1]:1883", "", std::nullopt},
        {{"--mqtt", "[fd00::5]:2883"}, "[fd00::5]:2883", "", std::nullopt},
        {{"--mqtt", "broker", "--mqtt-cafile", "ca.crt"}, "broker:8883", "", std::nullopt},
        {{"--mqtt", "broker", "--mqtt-user", "meter", "--mqtt-password-file", "password"}, "broker:1883", "meter",
         "s3cret pass"},
        {{"--mqtt", "broker", "--mqtt-user", "meter"}, "broker:1883", "meter", std::nullopt},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto arguments = MonitorWith(c.words, error);
        ASSERT_TRUE(arguments) << testing::PrintToString(c.words) << ": " << error;
        EXPECT_EQ(arguments->mqtt.Wanted() ? arguments->mqtt.Broker() : "", c.broker);
        EXPECT_EQ(arguments->mqtt.user, c.user);
        // An absent password is compared as nullopt, which keeps it apart from an empty one.
        EXPECT_EQ(arguments->mqtt.hasPassword ? std::optional(arguments->mqtt.password) : std::nullopt, c.password);
    }

    // From the environment, where no file is named.
    const PasswordVariable set("from environment");
    std::string error;
    const auto fromEnvironment = MonitorWith({"--mqtt", "broker", "--mqtt-user", "meter"}, error);
    ASSERT_TRUE(fromEnvironment) << error;
    EXPECT_EQ(fromEnvironment->mqtt.password, "from environment");
}

TEST(MqttOptions, RefuseWhatCannotConnectAndAPasswordInTheArguments)
{
    PrivateWorkingDirectory folder;
    std::ofstream("password") << "pw\n";
    const PasswordVariable unset(nullptr);
    // A bare ::1 is refused because its colons cannot be told from the one before a port. Ports
    // are tried just outside both ends, 0 and 65536.
    const struct {
        std::vector<std::string> words;
        std::string error;
    } cases[] = {
        {{"--mqtt", "broker", "--mqtt-password", "pw"}, "unknown option --mqtt-password"},
        {{"--mqtt-user", "meter"}, "--mqtt-user needs --mqtt HOST[:PORT]"},
        {{"--mqtt", ""}, "--mqtt needs HOST or HOST:PORT ([ADDRESS]:PORT for IPv6)"},
        {{"--mqtt", "broker:"}, "--mqtt needs HOST or HOST:PORT ([ADDRESS]:PORT for IPv6)"},
        {{"--mqtt", "::1"}, "--mqtt needs HOST or HOST:PORT ([ADDRESS]:PORT for IPv6)"},
        {{"--mqtt", "[::1"}, "--mqtt needs HOST or HOST:PORT ([ADDRESS]:PORT for IPv6)"},
        {{"--mqtt", "broker:0"}, "--mqtt PORT must be a number in 1..65535"},
        {{"--mqtt", "broker:65536"}, "--mqtt PORT must be a number in 1..65535"},
        {{"--mqtt", "broker", "--mqtt-password-file", "password"},
         "a password (--mqtt-password-file or VMR24_MQTT_PASSWORD) needs --mqtt-user"},
        {{"--mqtt", "broker", "--mqtt-user", "u", "--mqtt-password-file", "missing"},
         "--mqtt-password-file missing: No such file or directory"},
        {{"--mqtt", "broker", "--mqtt-cafile", "missing.crt"}, "--mqtt-cafile missing.crt: No such file or directory"},
        {{"--mqtt", "broker", "--mqtt-client-id", ""}, "--mqtt-client-id needs an ID"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(MonitorWith(c.words, error)) << testing::PrintToString(c.words);
        // The expected text need only occur within the message, so words around it do not fail a
        // case.
        EXPECT_NE(error.find(c.error), std::string::npos) << testing::PrintToString(c.words) << ": " << error;
    }
}

}  // namespace
