#include "service/net/WebDavListing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using mvinternal::parseWebDavListing;
using mvinternal::WebDavEntry;

namespace {

bool parseListing(const std::string& body, std::vector<WebDavEntry>& entries, std::string& why,
                  const std::string& collection = "/dav/m/") {
    return parseWebDavListing(reinterpret_cast<const unsigned char*>(body.data()), body.size(), collection, entries,
                              why);
}

std::string listingResponse(const std::string& href, const std::string& props,
                            const std::string& status = "HTTP/1.1 200 OK") {
    return "<D:response><D:href>" + href + "</D:href><D:propstat><D:prop>" + props + "</D:prop><D:status>" +
           status + "</D:status></D:propstat></D:response>";
}

std::string multistatus(const std::string& responses) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<D:multistatus xmlns:D=\"DAV:\">" + responses +
           "</D:multistatus>";
}

const std::string kFileProps =
    "<D:resourcetype/><D:getcontentlength>12</D:getcontentlength><D:getetag>\"a-b\"</D:getetag>";

TEST(WebDavListingTest, MembersAreDecodedAndWhatCannotBeAMemberIsLeftOut) {
    const std::string body = multistatus(
        listingResponse("/dav/m/", "<D:resourcetype><D:collection/></D:resourcetype>") +
        listingResponse("/dav/m/plain.rec", kFileProps) +
        listingResponse("http://127.0.0.1:8080/dav/m/with%20space%25.rec", kFileProps) +
        listingResponse("/dav/m/sub/", "<D:resourcetype><D:collection/></D:resourcetype>") +
        // Another server's prefix for the same namespace.
        "<x:response xmlns:x=\"DAV:\"><x:href>/dav/m/other-prefix</x:href><x:propstat><x:prop>"
        "<lp1:getetag xmlns:lp1=\"DAV:\">W/\"1\"</lp1:getetag></x:prop><x:status>HTTP/1.1 200</x:status>"
        "</x:propstat></x:response>" +
        listingResponse("/dav/m/size-only", "<D:resourcetype/><D:getcontentlength>0</D:getcontentlength>") +
        // Apache's form of a name locked for creation: no size, no tag.
        "<D:response><D:href>/dav/m/locked-for-creation</D:href><D:propstat><D:prop><D:resourcetype/></D:prop>"
        "<D:status>HTTP/1.1 200 OK</D:status></D:propstat><D:propstat><D:prop><D:getetag/><D:getcontentlength/>"
        "</D:prop><D:status>HTTP/1.1 404 Not Found</D:status></D:propstat></D:response>" +
        listingResponse("/dav/m/only-missing-props", kFileProps, "HTTP/1.1 404 Not Found") +
        listingResponse("/dav/m/a%2Fb", kFileProps) + listingResponse("/dav/m/..", kFileProps) +
        listingResponse("/dav/m/%2e%2e/", kFileProps) + listingResponse("/dav/m/sub/deeper", kFileProps) +
        listingResponse("/dav/other/x", kFileProps) + listingResponse("/dav/m/bad%zzescape", kFileProps) +
        listingResponse("/dav/m/bad%2", kFileProps) + listingResponse("/dav/m/nul%00", kFileProps) +
        listingResponse("/dav/m/line%0abreak", kFileProps) + listingResponse("relative", kFileProps) +
        listingResponse("", kFileProps) +
        listingResponse("/dav/m/negative", "<D:getcontentlength>-1</D:getcontentlength>") +
        listingResponse("/dav/m/huge", "<D:getcontentlength>99999999999999999999999</D:getcontentlength>") +
        "<D:unexpected>text</D:unexpected>");
    std::vector<WebDavEntry> entries;
    std::string why;
    ASSERT_TRUE(parseListing(body, entries, why)) << why;
    ASSERT_EQ(5u, entries.size());
    EXPECT_EQ("plain.rec", entries[0].name);
    EXPECT_EQ(12u, entries[0].size);
    EXPECT_EQ("\"a-b\"", entries[0].etag);
    EXPECT_FALSE(entries[0].collection);
    EXPECT_EQ("with space%.rec", entries[1].name);
    EXPECT_EQ("sub", entries[2].name);
    EXPECT_TRUE(entries[2].collection);
    EXPECT_EQ("other-prefix", entries[3].name);
    EXPECT_EQ("W/\"1\"", entries[3].etag);
    EXPECT_EQ("size-only", entries[4].name);
    EXPECT_EQ(0u, entries[4].size);
    EXPECT_TRUE(entries[4].etag.empty());

    // The collection named with an encoded path or without its slash is the same one.
    ASSERT_TRUE(parseListing(multistatus(listingResponse("/dav/m%20x/", "") + listingResponse("/dav/m%20x/a", kFileProps)),
                             entries, why, "/dav/m x"));
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ("a", entries[0].name);
}

TEST(WebDavListingTest, BodiesThatAreNotAListingFailWhole) {
    const std::string deep(20000, '<');
    std::string nested;
    for (int i = 0; i < 5000; ++i) {
        nested += "<a>";
    }
    const std::string cases[] = {
        "",
        "not xml",
        "<D:multistatus xmlns:D=\"DAV:\"><D:response>",
        "<html><body>fine</body></html>",
        "<?xml version=\"1.0\"?><!DOCTYPE m [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><m>&e;</m>",
        "<D:multistatus xmlns:D=\"DAV:\">" + nested + "</D:multistatus>",
        std::string("<D:multistatus>\0</D:multistatus>", 32),
        deep,
    };
    for (const std::string& body : cases) {
        SCOPED_TRACE(body.substr(0, 60));
        std::vector<WebDavEntry> entries(3);
        std::string why;
        EXPECT_FALSE(parseListing(body, entries, why));
        EXPECT_TRUE(entries.empty());
        EXPECT_FALSE(why.empty());
    }
}

TEST(WebDavListingTest, AHugeListingIsReadWhole) {
    std::string responses;
    for (int i = 0; i < 20000; ++i) {
        responses += listingResponse("/dav/m/f" + std::to_string(i), kFileProps);
    }
    std::vector<WebDavEntry> entries;
    std::string why;
    ASSERT_TRUE(parseListing(multistatus(responses), entries, why)) << why;
    ASSERT_EQ(20000u, entries.size());
    EXPECT_EQ("f19999", entries.back().name);
}

} // namespace
