#pragma once

// Debian's Apache (/usr/sbin/apache2) with mod_dav_fs on a free 127.0.0.1 port, for the tests of the
// networked stores: its own ServerRoot in a temporary folder (config, pid, locks, logs, DavLockDB and the
// document root), optional basic authentication from a generated password file. The server is a child of
// the test process and ends with it; it is stopped in the destructor, also when a test fails.
//
//     kmtest::ApacheDavServer dav;                    // or dav("user", "password") for basic auth
//     ASSERT_TRUE(dav.start());                       // a failure carries Apache's error log; never skips
//     mvinternal::WebDavClient client({dav.url()});   // "http://127.0.0.1:<port>/dav/"
//     ... dav.documentRoot() + "/name" is the file behind dav.url() + "name" ...
//     dav.stop(); dav.restart();                      // same port, same documents
//
// Apache answers a PUT without an ETag; a GET or a listing gives it, weak (W/"...") while the file is less
// than a second old. backdate() makes it strong at once.
//
// As root (Apache refuses to serve as root) the server runs as www-data, else nobody, and the temporary
// folder is given to that account at each start; as anyone else it runs as the current user. What a test
// running as root writes under documentRoot() while the server runs stays root's: Apache reads such files
// and replaces them, but cannot write into such a folder (make folders with MKCOL, or before start()).

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace kmtest {

class ApacheDavServer {
public:
    // An empty user: no authentication. https: served with a self-signed certificate for 127.0.0.1 (made
    // with openssl), which a client that checks certificates refuses.
    explicit ApacheDavServer(std::string user = {}, std::string password = {}, bool https = false);
    ~ApacheDavServer();
    ApacheDavServer(const ApacheDavServer&) = delete;
    ApacheDavServer& operator=(const ApacheDavServer&) = delete;

    // Starts the server and waits until it answers. False, after a test failure holding Apache's error
    // log, when it does not; use as ASSERT_TRUE(dav.start()).
    bool start();
    // Ends the server and waits for it (a running request is cut off). Nothing when it is not running.
    void stop();
    // stop() and start() on the same port, with the same documents.
    bool restart();
    bool running() const { return mProcess > 0; }

    // The collection URL ("http://127.0.0.1:<port>/dav/", or https), ending in '/'; valid after the first start().
    std::string url() const;
    std::uint16_t port() const { return mPort; }
    // The folder behind url().
    std::string documentRoot() const;
    // Moves a document's change time (a path under documentRoot()) the given seconds into the past, so that
    // Apache gives it a strong ETag at once instead of a weak one within a second of its change.
    bool backdate(const std::string& path, int seconds = 10) const;
    // The error log and what Apache wrote to its own output.
    std::string errorLog() const;

private:
    bool prepareFolders(std::string& why);
    bool writeConfig(std::string& why);
    bool writePasswordFile(std::string& why);
    bool writeCertificate(std::string& why);
    bool launch(std::string& why);
    bool waitUntilServing(std::string& why);

    std::string mUser;
    std::string mPassword;
    bool mHttps = false;
    std::string mRoot;
    std::uint16_t mPort = 0;
    pid_t mProcess = -1;
    // The account Apache serves as when started by root; empty otherwise.
    std::string mRunUser;
};

} // namespace kmtest
