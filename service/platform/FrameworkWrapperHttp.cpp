// The host's HTTP requests: run by the transport, answered through the native callback bridge.

#include "service/platform/FrameworkWrapper.h"

#include "service/platform/HttpTransport.h"
#include "service/platform/NativeMessageHandlerPlatform.h"

namespace mvinternal {

namespace {

// The status travels as decimal text, "200" for instance, while the body goes along as raw bytes
// with its length, so it may hold zero bytes.
void postAnswer(int32_t receiverId, int32_t callbackId, int32_t status, const std::vector<unsigned char>& body) {
    NativeMessageHandlerPlatform::fireNativeCallback(receiverId, callbackId, "", {std::to_string(status)},
                                                     body.data(), body.size());
}

// Every request of this class passes through here, which gives it a complete address and the
// library's current bounds, replacing whatever limits the caller had set.
void sendRequest(HttpTransportRequest request, FrameworkWrapper::HttpAnswer answer) {
    request.url = FrameworkWrapper::completeAddress(request.url);
    request.limits = HttpTransport::defaultLimits();
    // The completion runs later on a transport thread, after this function has returned. It
    // therefore holds its own copy of the answer, and the answer runs on that thread too.
    HttpTransportSeam::get().send(std::move(request), [answer](HttpTransportResponse response) {
        if (!answer) {
            return;
        }
        if (!response.completed) {
            // A request without an answer is reported as status 0 with an empty body, so the
            // receiver still hears of it.
            answer(0, {});
            return;
        }
        answer(response.status, std::move(response.body));
    });
}

} // namespace

std::string FrameworkWrapper::completeAddress(const std::string& address) {
    return address.find("://") == std::string::npos ? "http://" + address : address;
}

void FrameworkWrapper::httpGetRequest(HttpAnswer answer, const std::string& address) {
    HttpTransportRequest request;
    request.url = address;
    sendRequest(std::move(request), std::move(answer));
}

void FrameworkWrapper::httpGetRequest(int32_t receiverId, int32_t callbackId, const std::string& address) {
    httpGetRequest(
        [receiverId, callbackId](int32_t status, std::vector<unsigned char> body) {
            postAnswer(receiverId, callbackId, status, body);
        },
        address);
}

void FrameworkWrapper::httpRequest(int32_t receiverId, int32_t callbackId, const std::string& address,
                                   const std::string& method, const std::vector<unsigned char>& body,
                                   const std::map<std::string, std::string>& headers) {
    HttpTransportRequest request;
    request.url = address;
    request.method = method;
    request.body = body;
    // The map's entries become a list of pairs in key order, each name once.
    request.headers.assign(headers.begin(), headers.end());
    sendRequest(std::move(request), [receiverId, callbackId](int32_t status, std::vector<unsigned char> answer) {
        postAnswer(receiverId, callbackId, status, answer);
    });
}

} // namespace mvinternal
