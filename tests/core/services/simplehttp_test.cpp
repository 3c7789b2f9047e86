/*
 * Checks the HTTP client and its URL coding, mostly against a fixture server on the local machine.
 * A test sets up a request, starts it and polls the status until it leaves kRunning; the reply is
 * compared only then, because the transfer goes on in the background. The echo page repeats
 * method, query, content type, length and body, so one string shows what really went out. The
 * later tests cover a large reply in memory and in a file, an output that cannot be opened,
 * cancelling, and a refused certificate.
 */
#include "core/platform/log.h"
#include "core/services/simplehttp.h"
#include "port/http/httptransfer.h"
#include "tests/core/services/fixtureserver.h"
#include "tests/core/services/waitfor.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

// Must give the same bytes as the server's /big page. The pattern repeats after 251 bytes, which
// divides no power of two, so a lost or swapped buffer block shows: byte 0 is 0, but byte 4096 is
// 58.
std::string BigBody()
{
    std::string bytes(1 << 20, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 7) % 251);
    return bytes;
}

// Returns the status read after the wait, so a wait that gives up yields kRunning and fails the
// caller's comparison.
int WaitForEnd(const TSimpleHttp& http)
{
    WaitFor([&http] { return http.GetStatus() != TSimpleHttp::kRunning; });
    return http.GetStatus();
}

// A missing reply becomes "<null>" to tell it from an empty one. The text ends at the first zero
// byte, so binary replies need another comparison.
std::string Response(const TSimpleHttp& http)
{
    const char* text = http.GetResponse();
    return text ? text : "<null>";
}

} // namespace

TEST(UrlCoding, EncodeAndDecode)
{
    struct Case {
        const char* plain;
        const char* encoded;
    };
    // Each row is checked in both directions. In "1%262" the code is %26 and the last 2 is plain
    // text, so a code takes exactly two digits.
    const Case cases[] = {
        {"", ""},
        {"x y", "x%20y"},
        {"1&2", "1%262"},
        {" \"#$%&+,/:;<=>?@[\\]^`{|}", "%20%22%23%24%25%26%2B%2C%2F%3A%3B%3C%3D%3E%3F%40%5B%5C%5D%5E%60%7B%7C%7D"},
        {"aZ09-._~!*'()", "aZ09-._~!*'()"},
        {"caf\xc3\xa9\t\x01", "caf\xc3\xa9\t\x01"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(UrlEncode(c.plain).CStr(), c.encoded) << c.plain;
        EXPECT_STREQ(UrlDecode(c.encoded).CStr(), c.plain) << c.encoded;
    }
    // Only the 24 codes in upper case are decoded; any other "%" stays.
    const Case kept[] = {
        {"%2c", "%2c"}, {"%41", "%41"}, {"%2", "%2"}, {"%", "%"}, {"%%2C", "%,"}, {"%2C%", ",%"}, {"%0A", "%0A"},
    };
    // Here plain is the coded input and encoded the expected result. In "%%2C" the first percent
    // sign stays and the next one starts a code, giving "%,".
    for (const Case& c : kept)
        EXPECT_STREQ(UrlDecode(c.plain).CStr(), c.encoded) << c.plain;
}

TEST(SimpleHttp, StatusWithoutRequest)
{
    TSimpleHttp http;
    EXPECT_EQ(http.GetStatus(), TSimpleHttp::kFailed);
    EXPECT_EQ(http.GetResponse(), nullptr);
    // Setting a request sends nothing; until Start the status is the same as for an object without
    // a request.
    http.SetRequest("http://127.0.0.1:9/", false, nullptr);
    EXPECT_EQ(http.GetStatus(), TSimpleHttp::kFailed);
}

TEST(SimpleHttp, Exchanges)
{
    TFixtureServer server;
    ASSERT_NE(server.Port(), 0);

    struct Case {
        const char* label;
        std::function<void(TSimpleHttp&)> run;
        int status;
        std::string response;
    };
    // Seven characters, the ampersand and seven more make the 15 that the form post reports as its
    // length.
    const std::string form = "a=x%20y&b=1%262";
    const Case cases[] = {
        {"get parameters",
         [&](TSimpleHttp& http) {
             http.SetRequest(server.Url("/echo").c_str(), false, nullptr);
             http.AddParameter("a", "x y");
             http.AddParameter("b", "1&2");
             http.Start(1);
         },
         TSimpleHttp::kDone, "method=GET\nquery=" + form + "\ncontent-type=\nlength=0\n\n"},
        {"post form",
         [&](TSimpleHttp& http) {
             http.SetRequest(server.Url("/echo").c_str(), true, nullptr);
             http.AddParameter("a", "x y");
             http.AddParameter("b", "1&2");
             http.Start(1);
         },
         TSimpleHttp::kDone,
         "method=POST\nquery=\ncontent-type=application/x-www-form-urlencoded\nlength=15\n\n" + form},
        {"post data with text length",
         [&](TSimpleHttp& http) { http.PostData(server.Url("/echo").c_str(), "", "raw\x01text", -1); },
         TSimpleHttp::kDone,
         "method=POST\nquery=\ncontent-type=application/x-www-form-urlencoded\nlength=8\n\nraw\x01text"},
        {"post data with header",
         [&](TSimpleHttp& http) {
             // The explicit length cuts the data to "abc", and the caller's content type replaces
             // the form type.
             http.PostData(server.Url("/echo").c_str(), "Content-Type: text/plain\r\nX-Extra: 1", "abcdef", 3);
         },
         TSimpleHttp::kDone, "method=POST\nquery=\ncontent-type=text/plain\nlength=3\n\nabc"},
        {"empty body",
         [&](TSimpleHttp& http) {
             http.SetRequest(server.Url("/empty").c_str(), false, nullptr);
             http.Start(1);
         },
         TSimpleHttp::kDone, ""},
        {"error page is a reply",
         [&](TSimpleHttp& http) {
             // An HTTP error still ends as kDone, so a caller cannot tell an error page from a
             // good reply by this status.
             http.SetRequest(server.Url("/missing").c_str(), false, nullptr);
             http.Start(1);
         },
         TSimpleHttp::kDone, "no such page"},
        {"redirect to a file address refused",
         [&](TSimpleHttp& http) {
             http.SetRequest(server.Url("/tofile").c_str(), false, nullptr);
             http.Start(1);
         },
         TSimpleHttp::kFailed, "<null>"},
        {"scheme other than http refused",
         [&](TSimpleHttp& http) {
             http.SetRequest("file:///etc/hostname", false, nullptr);
             http.Start(1);
         },
         TSimpleHttp::kFailed, "<null>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TSimpleHttp http;
        c.run(http);
        EXPECT_EQ(WaitForEnd(http), c.status);
        EXPECT_EQ(Response(http), c.response);
    }
}

TEST(SimpleHttp, LargeReplyInMemoryAndInFile)
{
    TFixtureServer server;
    ASSERT_NE(server.Port(), 0);
    TTempFolder folder;
    const std::string expected = BigBody();

    TSimpleHttp http;
    http.SetRequest(server.Url("/big").c_str(), false, nullptr);
    http.Start(1);
    ASSERT_EQ(WaitForEnd(http), TSimpleHttp::kDone);
    // The reply holds zero bytes; the buffer is zero-terminated behind it.
    const char* reply = http.GetResponse();
    ASSERT_NE(reply, nullptr);
    // Compared as a truth value so that a mismatch does not print a megabyte of bytes.
    EXPECT_TRUE(std::memcmp(reply, expected.data(), expected.size()) == 0);
    EXPECT_EQ(reply[expected.size()], '\0');

    // The same object is used again, so the null response below also shows that the earlier reply
    // is gone.
    const std::string output = "::" + (folder / "big.bin");
    http.SetRequest(server.Url("/big").c_str(), false, output.c_str());
    http.Start(1);
    ASSERT_EQ(WaitForEnd(http), TSimpleHttp::kDone);
    EXPECT_EQ(http.GetResponse(), nullptr);
    EXPECT_TRUE(folder.Read("big.bin") == expected);
}

TEST(SimpleHttp, UnwritableOutputFailsAtOnce)
{
    TTempFolder folder;
    // A plain file in the folder's place makes opening the output fail whatever rights the user
    // has.
    folder.Write("plain", "a file where a folder should be");
    TSimpleHttp http;
    // The address is never contacted: the file is opened first.
    const std::string output = "::" + (folder / "plain/sub/out.bin");
    http.SetRequest("http://127.0.0.1:9/never", false, output.c_str());
    http.Start(1);
    EXPECT_EQ(http.GetStatus(), TSimpleHttp::kOutputFailed);
    EXPECT_EQ(http.GetResponse(), nullptr);
}

TEST(SimpleHttp, ReleaseEndsStalledTransfer)
{
    TFixtureServer server;
    ASSERT_NE(server.Port(), 0);
    // Counted beforehand, so transfers left over from other tests do not disturb the comparison.
    const int liveBefore = GetLiveHttpTransfers();
    TSimpleHttp http;
    http.SetRequest(server.Url("/stall").c_str(), false, nullptr);
    http.Start(1);
    // The report turns to "1 0" once the server holds the stalled request, and to "1 1" once that
    // request has ended. Cancelling before the first would not test a transfer under way.
    WaitFor([&server] { return server.Report("/_stall") == "1 0"; });
    EXPECT_EQ(http.GetStatus(), TSimpleHttp::kRunning);

    // Cancelling abandons the transfer although no byte ever arrives.
    http.SetRequest("", false, nullptr);
    EXPECT_EQ(http.GetStatus(), TSimpleHttp::kFailed);
    // The transfer is wound up in the background, after the status has already changed, hence the
    // wait.
    WaitFor([liveBefore] { return GetLiveHttpTransfers() == liveBefore; });
    EXPECT_EQ(GetLiveHttpTransfers(), liveBefore);
    WaitFor([&server] { return server.Report("/_stall") == "1 1"; });
    EXPECT_EQ(server.Report("/_stall"), "1 1");
}

TEST(SimpleHttp, SelfSignedCertificateRefused)
{
    const std::string fixtures = MQ_SERVICES_FIXTURES;
    TFixtureServer server({"--tls", fixtures + "/selfsigned.crt", fixtures + "/selfsigned.key"});
    ASSERT_NE(server.Port(), 0);
    TTempFolder folder;
    SetLogFolder(folder.Path().c_str());
    {
        // The block destroys the client before the log is read and the log folder is reset.
        TSimpleHttp http;
        http.SetRequest((server.Base("https") + "/echo").c_str(), true, nullptr);
        http.AddParameter("secret", "never sent");
        http.Start(1);
        EXPECT_EQ(WaitForEnd(http), TSimpleHttp::kFailed);
        EXPECT_EQ(http.GetResponse(), nullptr);
    }
    const std::string log = folder.Read("logfile.txt");
    SetLogFolder(nullptr);
    EXPECT_NE(log.find("Error creating connection (HTTPS) 60"), std::string::npos) << log;
    EXPECT_EQ(log.find("never sent"), std::string::npos);
    // An empty request log shows that the client gave up before any request, and so the parameter,
    // reached the server.
    EXPECT_EQ(server.Report("/_log"), "");
}
