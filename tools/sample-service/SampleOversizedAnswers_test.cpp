#include "sample-service/SampleOversizedAnswers.h"

#include "sample-service/SampleService.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

using namespace zx;

namespace {

// Inflates a gzip member without keeping what it decodes: answers the decoded
// size, or -1 when the member is broken (a wrong CRC or length included).
long long gzipDecodedSize(const std::string& member)
{
    z_stream stream {};
    if (inflateInit2(&stream, 15 + 16) != Z_OK)
        return -1;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(member.data()));
    stream.avail_in = static_cast<uInt>(member.size());
    std::string sink(1 << 20, '\0');
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(sink.data());
        stream.avail_out = static_cast<uInt>(sink.size());
        status = inflate(&stream, Z_NO_FLUSH);
    }
    long long size = status == Z_STREAM_END && stream.avail_in == 0 ? static_cast<long long>(stream.total_out) : -1;
    inflateEnd(&stream);
    return size;
}

// A client that reads raw bytes from the service until it has `wanted` of
// them (or the connection ends), then hangs up.
std::string readRaw(int port, const std::string& host, std::size_t wanted)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string received;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        std::string request = "GET /feed.xml HTTP/1.1\r\nHost: " + host + "\r\nConnection: close\r\n\r\n";
        send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        char chunk[65536];
        while (received.size() < wanted) {
            ssize_t count = recv(fd, chunk, sizeof chunk, 0);
            if (count <= 0)
                break;
            received.append(chunk, static_cast<std::size_t>(count));
        }
    }
    close(fd);
    return received;
}

} // namespace

TEST(SampleOversizedAnswers, TheGzipBombIsAValidMemberOfAMegabyteThatDecodesToAGigabyte)
{
    const std::string& bomb = SampleOversizedAnswers::gzipBomb();
    EXPECT_LT(bomb.size(), std::size_t(2) << 20);
    EXPECT_EQ(gzipDecodedSize(bomb), static_cast<long long>(SampleOversizedAnswers::gzipBombDecodedSize));
    EXPECT_EQ(&bomb, &SampleOversizedAnswers::gzipBomb()) << "made once";
}

TEST(SampleOversizedAnswers, TheEndlessAnswerHasNoLengthAndGoesOnPastAnyLimit)
{
    SampleService service;
    ASSERT_TRUE(service.start());
    service.fail("endless.svc1.localhost", SampleFailure::Endless);
    const std::size_t wanted = std::size_t(64) << 20;
    std::string received = readRaw(service.port(), "endless.svc1.localhost", wanted);
    ASSERT_GE(received.size(), wanted);
    auto headEnd = received.find("\r\n\r\n");
    ASSERT_NE(headEnd, std::string::npos);
    std::string head = received.substr(0, headEnd);
    EXPECT_EQ(head.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << head;
    EXPECT_EQ(head.find("Content-Length"), std::string::npos) << head;
    EXPECT_EQ(received.compare(headEnd + 4, 5, "<?xml"), 0);
    // The client went away: the service is stopped without waiting for a limit.
    service.stop();
    EXPECT_FALSE(service.isRunning());
}
