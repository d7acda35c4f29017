// The services of the app's host: opening a web address and recording an
// analytics event. The game reaches them through NativeJava; on a phone the
// host is the Java activity, on the desktop it is DesktopHostServices.
//
// The installed host (getInstance) is never null: by default a
// RecordingHostServices, which opens nothing and records each request. The
// caller of setInstance keeps what it installs alive while it is installed.
// Neither operation reports back to the game, and neither may block it.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class HostServices {
public:
    virtual ~HostServices() = default;

    // Answers whether the request was accepted (the game does not wait for
    // the page to open).
    virtual bool openURL(const std::string& url) = 0;
    virtual void analytics(const std::string& category, const std::string& label) = 0;

    static HostServices* getInstance();
    // Null restores the recording default.
    static void setInstance(HostServices* host);
};

// Opens nothing; records "openURL <url>" and "analytics <category> <label>".
class RecordingHostServices : public HostServices {
public:
    bool openURL(const std::string& url) override;
    void analytics(const std::string& category, const std::string& label) override;

    const std::vector<std::string>& calls() const { return _calls; }
    void clearCalls() { _calls.clear(); }

private:
    std::vector<std::string> _calls;
};

// The desktop stand-in for the phone's host activity.
//
// openURL accepts only absolute http and https addresses (scheme in any case,
// a non-empty host) made of the characters RFC 3986 allows, with every "%"
// starting a two-digit hex escape; no spaces, controls, quotes, backslashes,
// angle brackets, braces, pipes, backticks or non-ASCII bytes. Anything else
// is refused with a log line. An accepted address is handed, as the single
// argument, to the opener program (default "xdg-open", looked up on PATH),
// started directly with fork and exec, never through a shell. The opener runs
// detached: the call returns without waiting for it and leaves no child
// process behind to be reaped.
//
// analytics appends one JSON line {"time": seconds since the epoch,
// "category": ..., "label": ...} to "analytics.jsonl" in the save folder.
class DesktopHostServices : public HostServices {
public:
    explicit DesktopHostServices(std::string saveDirectory);

    bool openURL(const std::string& url) override;
    void analytics(const std::string& category, const std::string& label) override;

    // A program name (looked up on PATH) or a path. For tests and odd desktops.
    void setOpener(const std::string& program) { _opener = program; }
    // Seconds since the epoch for the analytics lines; empty: the system clock.
    void setClock(std::function<long long()> clock) { _clock = std::move(clock); }
    std::string getAnalyticsFilePath() const;

    static bool isOpenableAddress(const std::string& url);

private:
    std::string _saveDirectory;
    std::string _opener = "xdg-open";
    std::function<long long()> _clock;
};

}  // namespace engine
