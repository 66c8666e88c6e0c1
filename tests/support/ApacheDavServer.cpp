/*
 * Runs a private Apache with WebDAV on the loopback address, for tests that need a real server.
 * start() prepares a temporary ServerRoot once, then writes the config, launches the process and
 * waits until it serves, with a new port if the chosen one was taken. The folder, port and process
 * id are the shared state: restart() keeps the first two, so files and address survive it. Each
 * step explains a failure through "why", which start() turns into a test failure together with the
 * logs. The destructor stops the server and removes the folder.
 */
#include "ApacheDavServer.h"

#include "LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace kmtest {

namespace {

// Fixed paths in the layout of Debian and Ubuntu; launch() checks that the server itself is there
// before it forks.
const char* const kApache = "/usr/sbin/apache2";
const char* const kPasswordTool = "/usr/bin/htpasswd";
const char* const kModules = "/usr/lib/apache2/modules";
// A loaded machine running sanitized suites side by side starts Apache slowly.
const auto kStartLimit = std::chrono::seconds(30);
// How long stop() lets Apache end by itself before it is killed.
const auto kStopLimit = std::chrono::seconds(15);

// A file that is missing or cannot be opened reads as empty, so errorLog() also works before
// Apache has written anything.
std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Says only that something accepts connections on the port, not that it is our Apache;
// waitUntilServing() therefore looks at the pid file too.
bool answersOnPort(std::uint16_t port) {
    const int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0) {
        return false;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    close(probe);
    return connected;
}

// Runs a program with input on its standard input (so that a password never shows on a command line);
// its exit status, or -1.
int runWithInput(const std::vector<std::string>& arguments, const std::string& input, const std::string& outputFile) {
    // The pointers refer to the strings in arguments, which outlive the call to execv. The
    // const_cast only meets its signature, as it does not change the text.
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    int channel[2];
    // Close-on-exec matters here: dup2 gives the child a standard input without the flag, while
    // both original ends close at exec. Otherwise the program would hold a write end of its own
    // input and never see it end.
    if (pipe2(channel, O_CLOEXEC) != 0) {
        return -1;
    }
    // Opened for appending, so the output of the tools and of Apache gathers in one console log.
    // If it cannot be opened, the child keeps the test's own output.
    const int output = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    const pid_t child = fork();
    if (child == 0) {
        dup2(channel[0], STDIN_FILENO);
        if (output >= 0) {
            dup2(output, STDOUT_FILENO);
            dup2(output, STDERR_FILENO);
        }
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and buffered output copied
        // from the test process; 127 is the shell's status for a command not found.
        _exit(127);
    }
    close(channel[0]);
    if (output >= 0) {
        close(output);
    }
    if (child < 0) {
        close(channel[1]);
        return -1;
    }
    // The line end completes the input for a tool that reads a line. Empty input still sends this
    // one character.
    const std::string line = input + "\n";
    const ssize_t written = write(channel[1], line.data(), line.size());
    // Closing the last write end tells the program that its input is over; it must happen before
    // the wait, or both sides could wait for each other.
    close(channel[1]);
    int status = 0;
    // A signal may interrupt the wait, which is then simply repeated; any other error gives up.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    // A short write or an end by signal counts as -1, even if the program reported success. An
    // exit with status 2 gives 2, and a failed execv 127.
    return written == static_cast<ssize_t>(line.size()) && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

// Only stores the settings; no folder, port or process exists before start(). An empty user means
// a server without a login.
ApacheDavServer::ApacheDavServer(std::string user, std::string password, bool https)
    : mUser(std::move(user)), mPassword(std::move(password)), mHttps(https) {}

// Apache must have stopped before its folder goes, as it still writes logs and locks there. The
// error_code form keeps remove_all from throwing out of the destructor.
ApacheDavServer::~ApacheDavServer() {
    stop();
    if (!mRoot.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(mRoot, ignored);
    }
}

// Valid once start() has chosen a port. The path /dav/ matches documentRoot(), which is the folder
// "dav" below Apache's DocumentRoot.
std::string ApacheDavServer::url() const {
    return (mHttps ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(mPort) + "/dav/";
}

std::string ApacheDavServer::documentRoot() const {
    return mRoot + "/htdocs/dav";
}

// Apache's own log comes first, then what it and the tools printed, which includes messages from
// before Apache opened its log.
std::string ApacheDavServer::errorLog() const {
    return readWholeFile(mRoot + "/logs/error.log") + readWholeFile(mRoot + "/logs/console.log");
}

// Sets access and modification time to now less the given seconds, so 60 makes a file look a
// minute old. The path is relative to documentRoot(); a symbolic link is changed itself, not its
// target. False if the file does not exist.
bool ApacheDavServer::backdate(const std::string& path, int seconds) const {
    timespec times[2] = {};
    clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= seconds;
    times[1] = times[0];
    return utimensat(AT_FDCWD, (documentRoot() + "/" + path).c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

bool ApacheDavServer::start() {
    if (running()) {
        return true;
    }
    std::string why;
    bool started = prepareFolders(why);
    // The port is free when chosen but may be taken before Apache binds it: a few tries, each with a
    // fresh port, unless a restart must keep its port.
    const bool choosePort = mPort == 0;
    // At most three attempts, and none if the folders could not be prepared.
    for (int attempt = 0; started && attempt < 3; ++attempt) {
        if (choosePort) {
            mPort = LoopbackHttpServer::unusedPort();
        }
        started = writeConfig(why) && launch(why) && waitUntilServing(why);
        if (started) {
            return true;
        }
        // After a timeout the process may still be running, so it is ended before the next try or
        // the report.
        stop();
        // Only a taken port is worth another try, and only if we may choose a new one. Any other
        // failure, such as a bad config, would come back the same.
        if (!choosePort || errorLog().find("Address already in use") == std::string::npos) {
            break;
        }
        // Lets the loop condition pass again; the next round sets the real result.
        started = true;
    }
    ADD_FAILURE() << "Apache (" << kApache << ") with mod_dav_fs did not start: " << why << "\n"
                  << "ServerRoot " << mRoot << "; its error log:\n"
                  << errorLog();
    return false;
}

// The port is no longer 0, so start() keeps it, and the existing folder is used again with its
// files, password and certificate.
bool ApacheDavServer::restart() {
    stop();
    return start();
}

void ApacheDavServer::stop() {
    if (!running()) {
        return;
    }
    kill(mProcess, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + kStopLimit;
    int status = 0;
    pid_t ended = 0;
    // waitpid gives 0 while Apache still runs, its process id once it has ended and been reaped,
    // so the loop looks every 10 ms until one or the deadline comes.
    while ((ended = waitpid(mProcess, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (ended == 0) {
        ADD_FAILURE() << "Apache did not stop within " << kStopLimit.count() << " s; killed";
        kill(mProcess, SIGKILL);
        // Waits without a limit, as SIGKILL cannot be ignored, and reaps the process so that no
        // zombie stays.
        waitpid(mProcess, &status, 0);
    }
    // The system may give a reaped process id to another process, so it must not be kept and
    // signalled again.
    mProcess = -1;
}

bool ApacheDavServer::prepareFolders(std::string& why) {
    // Done at the first start only; a restart finds mRoot set and goes straight to the ownership
    // below.
    if (mRoot.empty()) {
        // Root's workers serve as another account, which must reach the folder: /tmp always lets it through,
        // a TMPDIR under root's home would not.
        const std::filesystem::path base = geteuid() == 0 ? "/tmp" : std::filesystem::temp_directory_path();
        std::string pattern = (base / "km-dav-XXXXXX").string();
        // mkdtemp replaces the X characters in place and creates the folder for this account
        // alone, so servers running side by side get different roots.
        if (!mkdtemp(&pattern[0])) {
            why = "no temporary folder";
            return false;
        }
        mRoot = pattern;
        // Parents stand before their children, since mkdir makes one level at a time: /htdocs must
        // exist before /htdocs/dav.
        for (const char* folder : {"/conf", "/logs", "/run", "/lock", "/htdocs", "/htdocs/dav"}) {
            mkdir((mRoot + folder).c_str(), 0700);
        }
        if ((!mUser.empty() && !writePasswordFile(why)) || (mHttps && !writeCertificate(why))) {
            return false;
        }
    }
    // Without root, Apache runs under the test's own account, which already owns the files, and
    // mRunUser stays empty.
    if (geteuid() != 0) {
        return true;
    }
    // Root only starts the server; its workers are an unprivileged account that must own what they write.
    const passwd* account = getpwnam("www-data");
    if (!account) {
        account = getpwnam("nobody");
    }
    if (!account) {
        why = "running as root, and neither www-data nor nobody exists to serve as";
        return false;
    }
    // writeConfig() turns this into the User and Group lines. The name and ids are copied out
    // because a later getpwnam call may overwrite the record.
    mRunUser = account->pw_name;
    const uid_t uid = account->pw_uid;
    const gid_t gid = account->pw_gid;
    std::error_code error;
    // The walk below yields what is in the folder but not the folder itself, so that is handed
    // over first. lchown changes a link, not what it points to.
    if (lchown(mRoot.c_str(), uid, gid) != 0) {
        why = "cannot give the ServerRoot to " + mRunUser;
        return false;
    }
    for (auto it = std::filesystem::recursive_directory_iterator(mRoot, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (lchown(it->path().c_str(), uid, gid) != 0) {
            why = "cannot give " + it->path().string() + " to " + mRunUser;
            return false;
        }
    }
    return true;
}

// The option -i makes htpasswd read the password from standard input, where runWithInput() puts
// it, and -c creates the file anew.
bool ApacheDavServer::writePasswordFile(std::string& why) {
    const std::string file = mRoot + "/conf/passwords";
    // bcrypt at its lowest cost: checked on every request, and only a test's password.
    const int status = runWithInput({kPasswordTool, "-i", "-c", "-B", "-C", "4", file, mUser}, mPassword,
                                    mRoot + "/logs/console.log");
    if (status != 0) {
        why = std::string(kPasswordTool) + " (apache2-utils) did not write the password file (status " +
              std::to_string(status) + ")";
        return false;
    }
    return true;
}

// Makes a self-signed certificate valid for two days. The address stands in subjectAltName because
// clients compare it with the host in url(). With -nodes the key is not encrypted, so Apache
// starts without asking for a passphrase.
bool ApacheDavServer::writeCertificate(std::string& why) {
    const int status = runWithInput({"/usr/bin/openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                                     "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1",
                                     "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", mRoot + "/conf/key.pem",
                                     "-out", mRoot + "/conf/certificate.pem"},
                                    "", mRoot + "/logs/console.log");
    if (status != 0) {
        why = "openssl did not make the certificate (status " + std::to_string(status) + ")";
        return false;
    }
    return true;
}

// Written again for each attempt, as the port may have changed.
bool ApacheDavServer::writeConfig(std::string& why) {
    std::ostringstream config;
    // Each name gives its module and file: "dav" becomes dav_module from mod_dav.so. dav_fs builds
    // on dav and so follows it.
    for (const char* module : {"mpm_prefork", "authn_core", "authn_file", "authz_core", "authz_user", "auth_basic",
                               "dav", "dav_fs"}) {
        config << "LoadModule " << module << "_module " << kModules << "/mod_" << module << ".so\n";
    }
    if (mHttps) {
        config << "LoadModule ssl_module " << kModules << "/mod_ssl.so\n"
               << "SSLEngine on\n"
               << "SSLCertificateFile \"" << mRoot << "/conf/certificate.pem\"\n"
               << "SSLCertificateKeyFile \"" << mRoot << "/conf/key.pem\"\n"
               << "SSLSessionCache none\n";
    }
    // The pid file, locks and logs all lie below mRoot, so the server shares none of them with an
    // Apache of the system or another test. It listens on loopback only. Access is denied for the
    // whole file system first and then opened for the dav folder alone.
    config << "ServerRoot \"" << mRoot << "\"\n"
           << "ServerName 127.0.0.1\n"
           << "Listen 127.0.0.1:" << mPort << "\n"
           << "PidFile \"" << mRoot << "/run/apache.pid\"\n"
           << "DefaultRuntimeDir \"" << mRoot << "/run\"\n"
           << "Mutex file:" << mRoot << "/lock default\n"
           << "ErrorLog \"" << mRoot << "/logs/error.log\"\n"
           << "LogLevel warn\n"
           << "Timeout 20\n"
           << "StartServers 2\nMinSpareServers 1\nMaxSpareServers 4\nMaxRequestWorkers 16\n"
           << "DavLockDB \"" << mRoot << "/lock/DavLock\"\n"
           << "DocumentRoot \"" << mRoot << "/htdocs\"\n"
           << "<Directory />\n  AllowOverride None\n  Require all denied\n</Directory>\n"
           << "<Directory \"" << documentRoot() << "\">\n"
           << "  Dav On\n  Options None\n";
    if (mUser.empty()) {
        config << "  Require all granted\n";
    } else {
        config << "  AuthType Basic\n  AuthName \"km-test\"\n  AuthBasicProvider file\n"
               << "  AuthUserFile \"" << mRoot << "/conf/passwords\"\n  Require valid-user\n";
    }
    config << "</Directory>\n";
    // Set only when running as root. The group is given by number, for example "#33" for id 33, so
    // it needs no name.
    if (!mRunUser.empty()) {
        config << "User " << mRunUser << "\nGroup #" << getpwnam(mRunUser.c_str())->pw_gid << "\n";
    }
    std::ofstream out(mRoot + "/conf/apache.conf", std::ios::trunc);
    out << config.str();
    // Closing writes out what is still buffered, so a full disk shows in the check that follows.
    out.close();
    if (!out) {
        why = "cannot write the config";
        return false;
    }
    return true;
}

// True means only that the child was forked. Whether Apache really runs is found by
// waitUntilServing(), which must follow.
bool ApacheDavServer::launch(std::string& why) {
    if (access(kApache, X_OK) != 0) {
        why = std::string(kApache) + " is not installed (tools/setup.sh installs apache2)";
        return false;
    }
    // A killed server leaves its pid file behind, and waitUntilServing() would take it for a sign
    // of the new one.
    std::remove((mRoot + "/run/apache.pid").c_str());
    const std::string config = mRoot + "/conf/apache.conf";
    const std::string console = mRoot + "/logs/console.log";
    // Built before the fork, so the child only has to call execv. With -DFOREGROUND Apache does
    // not detach: the child stays the main server process, which stop() can signal and wait for.
    std::vector<char*> argv = {const_cast<char*>(kApache), const_cast<char*>("-d"), mRoot.data(),
                               const_cast<char*>("-f"), const_cast<char*>(config.c_str()),
                               const_cast<char*>("-DFOREGROUND"), nullptr};
    const int output = open(console.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0) {
        // Apache ends its whole process group when it stops: a group of its own spares the test.
        setsid();
        // A test process that dies without its destructors takes the server with it.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the test died between fork and prctl, its death signal will never come. A changed
        // parent id shows this, and the child ends by itself.
        if (getppid() != parent) {
            _exit(127);
        }
        const int nothing = open("/dev/null", O_RDONLY);
        dup2(nothing, STDIN_FILENO);
        if (output >= 0) {
            dup2(output, STDOUT_FILENO);
            dup2(output, STDERR_FILENO);
        }
        execv(kApache, argv.data());
        _exit(127);
    }
    if (output >= 0) {
        close(output);
    }
    if (child < 0) {
        why = "fork failed";
        return false;
    }
    mProcess = child;
    return true;
}

bool ApacheDavServer::waitUntilServing(std::string& why) {
    // The pid file is written after the port is bound: an answer before it could be someone else's.
    const std::string pidFile = mRoot + "/run/apache.pid";
    const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        // Apache ended while starting, for example over a config error. It is reaped here, so the
        // id is dropped and stop() has nothing left to signal; a failed execv reads "it ended with
        // status 127".
        if (waitpid(mProcess, &status, WNOHANG) == mProcess) {
            mProcess = -1;
            why = WIFEXITED(status) ? "it ended with status " + std::to_string(WEXITSTATUS(status))
                                    : "it ended by signal " + std::to_string(WTERMSIG(status));
            return false;
        }
        // Both are needed: the pid file shows that our server got the port, the connection that it
        // answers there.
        if (access(pidFile.c_str(), F_OK) == 0 && answersOnPort(mPort)) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The process may still be running at this point; mProcess is kept so that start() can stop
    // it.
    why = "no answer on port " + std::to_string(mPort) + " within " + std::to_string(kStartLimit.count()) + " s";
    return false;
}

} // namespace kmtest
