/*
 * Decides which server addresses are acceptable and reads the user and password from a file.
 * checkWebDavUrl tests the whole text first, then takes the scheme and the authority apart, and
 * needs the bare host from splitAuthority before it can apply the loopback rule for plain http.
 * readWebDavCredentials opens the file once and does its checks and its reading on that one
 * descriptor. Both return false at the first rule that is broken, with the reason in why.
 */
#include "service/net/WebDavUrl.h"

#include "service/util/StringUtils.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

namespace mvinternal {

namespace {

// The unsigned parameter matters: bytes from 0x80 up would be negative as a signed char and count
// as control characters.
bool holdsControlOrSpace(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; });
}

bool isLoopbackHost(const std::string& host) {
    if (mvutil::StringUtils::toLower(host) == "localhost") {
        return true;
    }
    in_addr address4{};
    if (inet_pton(AF_INET, host.c_str(), &address4) == 1) {
        return (ntohl(address4.s_addr) >> 24) == 127;
    }
    in6_addr address6{};
    return inet_pton(AF_INET6, host.c_str(), &address6) == 1 &&
           std::memcmp(&address6, &in6addr_loopback, sizeof(address6)) == 0;
}

// At most five digits reach stoul, so it cannot throw. "0", "65536" and an empty text are refused.
bool isPort(const std::string& text) {
    return !text.empty() && text.size() <= 5 && std::all_of(text.begin(), text.end(), ::isdigit) &&
           std::stoul(text) >= 1 && std::stoul(text) <= 65535;
}

// Splits "host[:port]" or "[v6][:port]"; false when either part is malformed.
bool splitAuthority(const std::string& authority, std::string& host, std::string& why) {
    size_t portStart = std::string::npos;
    if (!authority.empty() && authority[0] == '[') {
        const size_t close = authority.find(']');
        if (close == std::string::npos) {
            why = "an unclosed IPv6 address";
            return false;
        }
        // For "[::1]:8080" the bracket closes at 4, the host is the three characters "::1", and
        // the port starts at 6.
        host = authority.substr(1, close - 1);
        in6_addr address6{};
        if (inet_pton(AF_INET6, host.c_str(), &address6) != 1) {
            why = "not an IPv6 address: " + host;
            return false;
        }
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') {
                why = "text after the IPv6 address";
                return false;
            }
            portStart = close + 2;
        }
    } else {
        // Everything after the first colon must be a port, so an IPv6 address without brackets
        // fails: "::1" leaves no host, and "fe80::1" leaves ":1" as the port.
        const size_t colon = authority.find(':');
        host = authority.substr(0, colon);
        if (colon != std::string::npos) {
            portStart = colon + 1;
        }
    }
    if (host.empty()) {
        why = "no host";
        return false;
    }
    // A colon with nothing after it puts portStart at the end of the text; the empty port is then
    // refused, not taken as the default.
    if (portStart != std::string::npos && !isPort(authority.substr(std::min(portStart, authority.size())))) {
        why = "not a port in " + authority;
        return false;
    }
    return true;
}

} // namespace

bool checkWebDavUrl(const std::string& url, std::string& why) {
    if (url.size() > 2048 || holdsControlOrSpace(url)) {
        why = "the address holds spaces or control characters, or is too long";
        return false;
    }
    const size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos) {
        why = "not an http or https address";
        return false;
    }
    const std::string scheme = mvutil::StringUtils::toLower(url.substr(0, schemeEnd));
    if (scheme != "https" && scheme != "http") {
        why = "not an http or https address";
        return false;
    }
    const size_t authorityStart = schemeEnd + 3;
    const size_t authorityEnd = url.find('/', authorityStart);
    // Without a slash after the host, authorityEnd is npos and the length is larger than what
    // remains, so substr takes everything to the end.
    const std::string authority = url.substr(authorityStart, authorityEnd - authorityStart);
    if (authority.find('@') != std::string::npos) {
        // Credentials in the address would end up in logs and process lists; they come from the file.
        why = "user information in the address (use the credentials file)";
        return false;
    }
    if (url.find_first_of("?#\\") != std::string::npos) {
        why = "a query, fragment or backslash in the address";
        return false;
    }
    std::string host;
    if (!splitAuthority(authority, host, why)) {
        return false;
    }
    if (scheme == "http" && !isLoopbackHost(host)) {
        why = "plain http is allowed only to a loopback address; use https";
        return false;
    }
    return true;
}

bool readWebDavCredentials(const std::string& path, std::string& user, std::string& password,
                           std::string& why) {
    // Cleared before any check, so a failed call leaves both empty and not with values from an
    // earlier one.
    user.clear();
    password.clear();
    // O_NOFOLLOW refuses a symbolic link as the last part of the path, and O_NONBLOCK keeps the
    // open from hanging on a FIFO that has no writer.
    const int file = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (file < 0) {
        why = "the credentials file " + path + " cannot be opened: " + std::strerror(errno);
        return false;
    }
    struct stat status {};
    // fstat asks about the opened descriptor, not the path, so the type, owner and mode belong to
    // the very file read below, even if the path is replaced meanwhile.
    if (fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(file);
        why = "the credentials file " + path + " is not a regular file";
        return false;
    }
    if (status.st_uid != geteuid()) {
        close(file);
        why = "the credentials file " + path + " is not owned by this user";
        return false;
    }
    // Any group or other bit refuses the file: 0640 & 077 leaves 040. An owner-only mode such as
    // 0400 passes as well as 0600.
    if ((status.st_mode & 077) != 0) {
        close(file);
        char mode[8];
        std::snprintf(mode, sizeof(mode), "%04o", static_cast<unsigned>(status.st_mode & 07777));
        why = "the credentials file " + path + " may be read by others (mode " + mode + "); make it 0600";
        return false;
    }
    // The first line is all that is read; a longer one is not a user and password.
    char buffer[1024];
    size_t length = 0;
    // read may return fewer bytes than asked for, so the loop goes on until the buffer is full or
    // nothing more comes; a call interrupted by a signal is repeated.
    while (length < sizeof(buffer)) {
        const ssize_t got = read(file, buffer + length, sizeof(buffer) - length);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        length += static_cast<size_t>(got);
    }
    close(file);
    std::string line(buffer, length);
    std::fill(buffer, buffer + sizeof(buffer), '\0');
    const size_t lineEnd = line.find('\n');
    // A full buffer without a line end may hold a cut-off password, so it is refused. With fewer
    // than 1024 bytes the last line may lack its line end.
    const bool complete = lineEnd != std::string::npos || length < sizeof(buffer);
    line.resize(std::min(line.size(), lineEnd));
    // Must come before the control character test, which would otherwise refuse files with CRLF
    // line ends.
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    // The first colon divides the line, so a password may contain colons but a user name may not:
    // "u:a:b" gives "u" and "a:b". An empty user is refused, an empty password accepted.
    const size_t colon = line.find(':');
    const bool wellFormed = complete && colon != std::string::npos && colon > 0 &&
                            !std::any_of(line.begin(), line.end(),
                                         [](unsigned char c) { return c < ' ' || c == 0x7f; });
    if (!wellFormed) {
        std::fill(line.begin(), line.end(), '\0');
        why = "the credentials file " + path + " does not hold \"user:password\" on its first line";
        return false;
    }
    user = line.substr(0, colon);
    password = line.substr(colon + 1);
    std::fill(line.begin(), line.end(), '\0');
    return true;
}

} // namespace mvinternal
