/*
 * Checks the building blocks of a signed request on their own, with no server and no manager: the
 * MD5 digest, the signature over a parameter map, the bytes of a multipart body and the test for
 * local keys. The digest comes first because the signature test leans on it, hashing hand-joined
 * text with Md5Hex to confirm what ComputeSignature covers. The multipart test threads a write
 * position through its calls, each call starting where the one before ended.
 */
#include "core/services/social/facebookrequest.h"
#include "core/services/md5.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace WYFacebook;

namespace {

// The 16 digest bytes become 32 lowercase hex digits, the form in which ComputeSignature returns
// its result, so the two can be compared as text.
std::string Md5Hex(const std::string& text)
{
    MD5Context context;
    MD5Init(&context);
    MD5Update(&context, text.data(), text.size());
    uint8_t digest[16];
    MD5Final(digest, &context);
    std::string hex;
    // Room for two digits and the terminating zero that snprintf writes.
    char byte[3];
    for (uint8_t value : digest) {
        std::snprintf(byte, sizeof byte, "%02x", value);
        hex += byte;
    }
    return hex;
}

} // namespace

TEST(Md5, Rfc1321Vectors)
{
    const struct {
        const char* text;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Md5Hex(c.text), c.digest) << c.text;

    // Fed in pieces that straddle the 64-byte blocks, the digest is the same.
    const std::string text(200, 'x');
    MD5Context context;
    MD5Init(&context);
    // 200 bytes make 28 pieces of 7 and a last one of 4, hence the min. The tenth piece covers
    // bytes 63 to 69 and so crosses the first block boundary.
    for (size_t at = 0; at < text.size(); at += 7)
        MD5Update(&context, text.data() + at, std::min<size_t>(7, text.size() - at));
    uint8_t pieces[16];
    MD5Final(pieces, &context);
    // MD5Final ended the first digest, so the context must be started again before it is reused.
    MD5Init(&context);
    MD5Update(&context, text.data(), text.size());
    uint8_t whole[16];
    MD5Final(whole, &context);
    EXPECT_EQ(std::memcmp(pieces, whole, 16), 0);
}

TEST(FacebookRequest, SignatureCoversSortedPairsAndSecret)
{
    TParameterMap parameters = {
        {"method", "a"}, {"session_key", "b"}, {"api_key", "k"}, {"call_id", "1"}, {"v", "1.0"},
    };
    // api_key=k call_id=1 method=a session_key=b v=1.0, then the secret.
    EXPECT_EQ(std::string(ComputeSignature(parameters, "s").CStr()), "99bd2757c978f889e3f847f5a03bea52");
    // Shows the signed form: key=value pairs run together with no separator, in key order, with
    // the secret straight after the last value.
    EXPECT_EQ(Md5Hex("api_key=kcall_id=1method=asession_key=bv=1.0s"), "99bd2757c978f889e3f847f5a03bea52");

    // A parameter with an empty key is not signed.
    parameters[""] = "unsigned";
    EXPECT_EQ(std::string(ComputeSignature(parameters, "s").CStr()), "99bd2757c978f889e3f847f5a03bea52");
    // Logged out, the secret is empty and the pairs alone are hashed.
    EXPECT_EQ(std::string(ComputeSignature(parameters, "").CStr()), Md5Hex("api_key=kcall_id=1method=asession_key=bv=1.0"));
}

TEST(FacebookRequest, MultipartBytes)
{
    const TString boundary = "BOUND";
    std::vector<char> buffer;
    // A part is its header, a blank line, its body and then a boundary line. This empty one puts
    // down the boundary that has to stand before the first real part.
    int position = AppendMultipartPart(buffer, 0, boundary, TString(), nullptr, 0);
    position = AppendMultipartPart(buffer, position, boundary, "Content-Disposition: form-data; name=\"caption\"",
                                   "hello", -1);
    // The zero byte inside would cut the data short if it were measured as a string, so its size
    // is passed, whereas "hello" is given -1 and measured by its terminator.
    const char image[] = {'\x89', 'P', '\0', '\r', '\n'};
    position = AppendMultipartPart(buffer, position, boundary, "Content-Type: image/jpeg", image, sizeof image);
    ASSERT_GE(position, 2);
    // The last boundary line ends in CR LF. Overwriting these two bytes with dashes turns it into
    // the closing boundary; the check above keeps the indexes from going negative.
    buffer[position - 2] = '-';
    buffer[position - 1] = '-';

    const std::string expected = std::string("\r\n\r\n\r\n") + "--BOUND\r\n" +
                                 "Content-Disposition: form-data; name=\"caption\"\r\n\r\nhello\r\n--BOUND\r\n" +
                                 "Content-Type: image/jpeg\r\n\r\n" + std::string(image, sizeof image) +
                                 "\r\n--BOUND--";
    EXPECT_EQ(position, static_cast<int>(expected.size()));
    EXPECT_EQ(std::string(buffer.data(), static_cast<size_t>(position)), expected);
}

TEST(FacebookRequest, LocalParameters)
{
    for (const char* key : {"defaultusertext", "dialogfile", "ingametitle", "iconname", "level", "score",
                            "total_story_mode", "total_score", "filename_to_upload", "metrics_on_success"})
        EXPECT_TRUE(IsLocalParameter(key)) << key;
    // The match is exact and case-sensitive: "Level" and "scores" are not local although "level"
    // and "score" are.
    for (const char* key : {"", "message", "Level", "scores", "method"})
        EXPECT_FALSE(IsLocalParameter(key)) << key;
}
