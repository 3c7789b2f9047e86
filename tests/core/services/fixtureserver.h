/*
 * Runs the server as a child process joined to the test by two pipes. The constructor reads the
 * port from the child's output, and the destructor closes the child's input and waits for it to
 * exit. A failed start leaves the port at 0 instead of throwing, so callers check Port() before
 * using Base, Url or Report.
 */
#pragma once
// Starts the local fixture server (fixtures/httpfixture.py) for one test and
// stops it again. It listens on 127.0.0.1 only; nothing leaves the machine.
#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <netinet/in.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

class TFixtureServer {
public:
    explicit TFixtureServer(std::vector<std::string> options = {})
    {
        int toChild[2];
        int fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0)
            return;
        std::vector<std::string> arguments = {MQ_PYTHON, MQ_SERVICES_FIXTURES "/httpfixture.py"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        // These pointers lead into the strings of arguments, which must not change until the spawn
        // is done.
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
        // Were the child to keep this write end of its own input, it would never see end of file
        // when the destructor closes the parent's end.
        posix_spawn_file_actions_addclose(&actions, toChild[1]);
        posix_spawn_file_actions_addclose(&actions, fromChild[0]);
        const bool spawned = posix_spawn(&mPid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        close(toChild[0]);
        // With the parent's copy closed, a child that dies before printing its port ends the read
        // below; otherwise that read would block forever.
        close(fromChild[1]);
        mInput = toChild[1];
        FILE* output = fdopen(fromChild[0], "r");
        // Blocks until the child has reported, so "PORT 40123" makes Port() return 40123 as soon
        // as the constructor is done.
        if (spawned && output && std::fscanf(output, "PORT %d", &mPort) != 1)
            mPort = 0;
        if (output)
            std::fclose(output);
    }

    ~TFixtureServer()
    {
        // Closing its input ends the server.
        if (mInput >= 0)
            close(mInput);
        // Must follow the close: waiting on a server whose input is still open would hang. The
        // wait also keeps the child from lingering as a zombie.
        if (mPid > 0)
            waitpid(mPid, nullptr, 0);
    }

    // A copy would close the same descriptor and wait for the same process a second time.
    TFixtureServer(const TFixtureServer&) = delete;
    TFixtureServer& operator=(const TFixtureServer&) = delete;

    int Port() const { return mPort; }
    std::string Base(const char* scheme = "http") const
    {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(mPort);
    }
    std::string Url(const std::string& path) const { return Base() + path; }

    // A report page, fetched over a plain socket so that the client under
    // test plays no part in reading it.
    std::string Report(const std::string& path) const
    {
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(mPort));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        std::string reply;
        if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            const std::string request = "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
            if (write(s, request.data(), request.size()) == static_cast<ssize_t>(request.size())) {
                char buffer[4096];
                // One read may return only part of the reply, so pieces are gathered until the
                // server closes the connection, as HTTP/1.0 does after a response.
                for (ssize_t n; (n = read(s, buffer, sizeof buffer)) > 0;)
                    reply.append(buffer, static_cast<size_t>(n));
            }
        }
        close(s);
        // The body starts after the first blank line. The status line is not looked at, and a
        // failed connection gives the same empty string as an empty report.
        const size_t body = reply.find("\r\n\r\n");
        return body == std::string::npos ? std::string() : reply.substr(body + 4);
    }

private:
    pid_t mPid = -1;
    int mInput = -1;
    int mPort = 0;
};
