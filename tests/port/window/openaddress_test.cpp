/*
 * Checks which addresses are accepted for opening, how an accepted one reaches the program that
 * opens it, and how one clipboard is put in place of another. For the second, a small shell script
 * written to a temporary folder plays the opener and reports its arguments through a fifo. The
 * test reads that fifo until the script closes it.
 */
#include "port/window/openaddress.h"

#include "port/window/clipboard.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

TEST(OpenAddress, OnlyWebAndMailAddressesAreOpened)
{
    struct Case {
        const char* address;
        bool openable;
    };
    const Case cases[] = {
        {"http://example.org/", true},
        {"HTTPS://example.org/a?b=c&d", true},
        {"mailto:someone@example.org", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"/usr/bin/xterm", false},
        {"--help", false},
        {"http//missing-colon", false},
        {"http://a\nb", false},
        {"", false},
        {nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address ? c.address : "(null)");
        EXPECT_EQ(IsOpenableAddress(c.address), c.openable);
    }
    // A refused address starts nothing, whatever the program.
    EXPECT_FALSE(OpenAddress("file:///etc/passwd", "/bin/true"));
    // The address is acceptable here; it is the program that cannot be started.
    EXPECT_FALSE(OpenAddress("http://example.org/", "/nonexistent/program"));
}

TEST(OpenAddress, TheAddressIsOneArgumentAndNoShellReadsIt)
{
    char folder[] = "/tmp/openaddressXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string fifo = std::string(folder) + "/out";
    const std::string program = std::string(folder) + "/opener";
    const std::string marker = std::string(folder) + "/marker";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    {
        std::ofstream script(program);
        script << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > " << fifo << "\n";
    }
    chmod(program.c_str(), 0700);
    // Opened before the opener runs, since the script's own opening for writing blocks until there
    // is a reader. Without O_NONBLOCK this open would wait for a writer in turn.
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);

    // If a shell read this text, either of the two commands in it would create the marker file.
    const std::string address = "http://example.org/?a=1&b=$(touch " + marker + ");touch " + marker;
    ASSERT_TRUE(OpenAddress(address.c_str(), program.c_str()));

    std::string received;
    pollfd waiter{reader, POLLIN, 0};
    while (poll(&waiter, 1, 5000) > 0) {
        char buffer[512];
        const ssize_t count = read(reader, buffer, sizeof buffer);
        // Zero means the script has closed its end, so the text is whole.
        if (count <= 0)
            break;
        received.append(buffer, static_cast<size_t>(count));
    }
    close(reader);
    // The leading 1 is the script's argument count.
    EXPECT_EQ(received, "1|" + address);
    EXPECT_NE(access(marker.c_str(), F_OK), 0);

    unlink(fifo.c_str());
    unlink(program.c_str());
    rmdir(folder);
}

TEST(Clipboard, AnInstalledClipboardReplacesTheSystemOne)
{
    TMemoryClipboard memory;
    SetClipboard(&memory);
    std::string text;
    EXPECT_FALSE(GetClipboard().GetText(text));
    EXPECT_TRUE(GetClipboard().SetText("caf\xC3\xA9"));
    EXPECT_TRUE(GetClipboard().GetText(text));
    EXPECT_EQ(text, "caf\xC3\xA9");
    memory.mAvailable = false;
    EXPECT_FALSE(GetClipboard().SetText("x"));
    // Must come before memory goes out of scope, as SetClipboard was given only its address.
    SetClipboard(nullptr);
    EXPECT_NE(&GetClipboard(), &memory);
}

} // namespace
