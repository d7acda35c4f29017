#include "engine/platform/HostServices.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

extern char** environ;

namespace engine {

namespace {

HostServices*& installed() {
    static RecordingHostServices fallback;
    static HostServices* host = &fallback;
    return host;
}

// Printable form of untrusted text for a log line.
std::string printable(const std::string& text) {
    std::string out;
    for (char c : text.substr(0, 200)) {
        const unsigned char u = static_cast<unsigned char>(c);
        out += (u >= 0x20 && u < 0x7f) ? c : '?';
    }
    return out;
}

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The characters RFC 3986 allows in a URI: unreserved, reserved and "%".
bool isUriCharacter(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return std::strchr("-._~:/?#[]@!$&'()*+,;=%", c) != nullptr && c != '\0';
}

bool startsWithNoCase(const std::string& text, const char* prefix) {
    const size_t n = std::strlen(prefix);
    if (text.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

#ifndef __EMSCRIPTEN__
// The full path of an executable program: as given when it holds a slash,
// else the first match on PATH; "" when there is none.
std::string findProgram(const std::string& program) {
    if (program.empty()) return "";
    if (program.find('/') != std::string::npos) {
        return access(program.c_str(), X_OK) == 0 ? program : "";
    }
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string dir = end > start ? dirs.substr(start, end - start) : ".";
        const std::string candidate = dir + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return "";
}

// Starts `path` with one argument, detached: a short-lived middle child
// starts the program and exits at once, so the program is adopted by init
// and never becomes our zombie. Only async-signal-safe calls run after fork,
// since other threads (audio) may hold locks.
bool spawnDetached(const std::string& path, const std::string& argument) {
    char* argv[] = {const_cast<char*>(path.c_str()), const_cast<char*>(argument.c_str()), nullptr};
    const pid_t middle = fork();
    if (middle < 0) return false;
    if (middle == 0) {
        const pid_t opener = fork();
        if (opener == 0) {
            // Our own descriptors (the save store, audio devices) are not the opener's business.
            if (close_range(3, ~0U, 0) != 0) {
                for (int fd = 3; fd < 1024; ++fd) close(fd);
            }
            execve(path.c_str(), argv, environ);
            _exit(127);
        }
        _exit(opener < 0 ? 1 : 0);
    }
    int status = 0;
    while (waitpid(middle, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
#endif

}  // namespace

HostServices* HostServices::getInstance() { return installed(); }

void HostServices::setInstance(HostServices* host) {
    static RecordingHostServices fallback;
    installed() = host ? host : &fallback;
}

bool RecordingHostServices::openURL(const std::string& url) {
    _calls.push_back("openURL " + url);
    return true;
}

void RecordingHostServices::analytics(const std::string& category, const std::string& label) {
    _calls.push_back("analytics " + category + " " + label);
}

DesktopHostServices::DesktopHostServices(std::string saveDirectory) : _saveDirectory(std::move(saveDirectory)) {}

bool DesktopHostServices::isOpenableAddress(const std::string& url) {
    constexpr size_t kMaxLength = 4096;
    if (url.empty() || url.size() > kMaxLength) return false;
    size_t authority;
    if (startsWithNoCase(url, "http://")) {
        authority = 7;
    } else if (startsWithNoCase(url, "https://")) {
        authority = 8;
    } else {
        return false;
    }
    if (authority >= url.size() || std::strchr("/?#", url[authority])) return false;  // no host
    for (size_t i = 0; i < url.size(); ++i) {
        if (!isUriCharacter(url[i])) return false;
        if (url[i] == '%' && (i + 2 >= url.size() || !isHexDigit(url[i + 1]) || !isHexDigit(url[i + 2]))) {
            return false;
        }
    }
    return true;
}

bool DesktopHostServices::openURL(const std::string& url) {
    if (!isOpenableAddress(url)) {
        log("HostServices: refused to open \"%s\": only plain http and https addresses are opened",
            printable(url).c_str());
        return false;
    }
#ifdef __EMSCRIPTEN__
    // In the browser the page opens the checked address in a new tab.
    return EM_ASM_INT({ return window.open(UTF8ToString($0), "_blank", "noopener") !== undefined; }, url.c_str()) != 0;
#else
    const std::string program = findProgram(_opener);
    if (program.empty()) {
        log("HostServices: no opener program \"%s\" to open %s", printable(_opener).c_str(), url.c_str());
        return false;
    }
    if (!spawnDetached(program, url)) {
        log("HostServices: could not start %s: %s", program.c_str(), std::strerror(errno));
        return false;
    }
    return true;
#endif
}

std::string DesktopHostServices::getAnalyticsFilePath() const {
    return (std::filesystem::path(_saveDirectory) / "analytics.jsonl").string();
}

void DesktopHostServices::analytics(const std::string& category, const std::string& label) {
    const long long now = _clock ? _clock() : static_cast<long long>(std::time(nullptr));
    const nlohmann::json event = {{"time", now}, {"category", category}, {"label", label}};
    // Invalid UTF-8 is replaced rather than thrown on: the game throws nothing.
    const std::string line = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

    std::error_code ignored;
    std::filesystem::create_directories(_saveDirectory, ignored);
    const std::string path = getAnalyticsFilePath();
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        log("HostServices: cannot open %s: %s", path.c_str(), std::strerror(errno));
        return;
    }
    // One write per line keeps lines whole even if two processes append.
    const ssize_t written = write(fd, line.data(), line.size());
    if (written != static_cast<ssize_t>(line.size())) {
        log("HostServices: could not append to %s", path.c_str());
    }
    close(fd);
}

}  // namespace engine
