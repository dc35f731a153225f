// Requests read from bytes as they arrive: in any pieces, several on one connection,
// and refused by their head when they would be too large.
#include "RequestReader.h"

#include <gtest/gtest.h>

using tovika::demo::HttpRequest;
using tovika::demo::RequestLimits;
using tovika::demo::RequestReader;
using State = RequestReader::State;

// The two requests are 78 and 51 bytes long. Pieces of 7 put the last byte of "hello" and the
// first six bytes of the GET into one feed, so the reader must keep what follows a finished
// request. Pieces of 1 split every line break, and the last size delivers both requests at once.
TEST(RequestReader, ReadsRequestsInAnyPiecesAndOneAfterAnother) {
    const std::string first = "POST /api3/check_uncript.php?a=1 HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nhello";
    const std::string second = "GET /covers/101.png HTTP/1.1\r\nConnection: close\r\n\r\n";
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, first.size() + second.size()}) {
        SCOPED_TRACE(piece);
        RequestReader reader(RequestLimits{});
        const std::string bytes = first + second;
        std::vector<HttpRequest> requests;
        std::vector<bool> keepAlive;
        for (std::size_t at = 0; at < bytes.size(); at += piece) {
            // The last piece is cut to what is left: with pieces of 7, 129 bytes make 18 full
            // pieces and one of 3.
            State state = reader.feed(bytes.data() + at, std::min(piece, bytes.size() - at));
            // One feed can finish more than one request. After each take(), an empty feed makes
            // the reader go on with the bytes it already holds, and keepAlive() is asked while the
            // finished request is still in place.
            while (state == State::Complete) {
                keepAlive.push_back(reader.keepAlive());
                requests.push_back(reader.take());
                state = reader.feed(nullptr, 0);
            }
            ASSERT_NE(state, State::Failed);
        }
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[0].method, "POST");
        EXPECT_EQ(requests[0].path, "/api3/check_uncript.php");
        EXPECT_EQ(requests[0].query, "a=1");
        EXPECT_EQ(requests[0].body, "hello");
        EXPECT_EQ(requests[0].header("host"), "x");
        EXPECT_EQ(requests[1].path, "/covers/101.png");
        EXPECT_EQ(requests[1].body, "");
        // HTTP/1.1 keeps the connection open unless told otherwise, so only the request with
        // "Connection: close" gives false.
        EXPECT_EQ(keepAlive, (std::vector<bool>{true, false}));
        EXPECT_FALSE(reader.started());
    }
}

// 99 of the 100 declared bytes arrive, one short of the boundary. started() then tells a request
// cut off midway from a connection that is merely idle.
TEST(RequestReader, ABodyShorterThanDeclaredIsNeverComplete) {
    RequestReader reader(RequestLimits{});
    const std::string head = "POST /api3/update_uncript.php HTTP/1.1\r\nContent-Length: 100\r\n\r\n";
    EXPECT_EQ(reader.feed(head.data(), head.size()), State::Waiting);
    const std::string body(99, 'x');
    EXPECT_EQ(reader.feed(body.data(), body.size()), State::Waiting);
    EXPECT_TRUE(reader.started());
}

TEST(RequestReader, RefusesByTheHeadWhatItWillNotRead) {
    RequestLimits limits;
    // Small limits keep the cases short: 300 filler bytes pass 256, five header lines pass four,
    // and a declared length of 1001 is one over.
    limits.maxHeaderBytes = 256;
    limits.maxHeaderCount = 4;
    limits.maxBodyBytes = 1000;
    struct Case {
        const char* what;
        std::string bytes;
        int status;
    };
    // None of the POST cases carries a body, so the refusal must come from the head alone. The
    // first case has no closing blank line, which means the size limit has to act before the head
    // ends. A length too big for 64 bits is malformed (400), not merely too large (413).
    const Case cases[] = {
        {"head never ending", "GET / HTTP/1.1\r\nX: " + std::string(300, 'x'), 431},
        {"head too long", "GET / HTTP/1.1\r\nX: " + std::string(300, 'x') + "\r\n\r\n", 431},
        {"too many lines", "GET / HTTP/1.1\r\nA: 1\r\nB: 2\r\nC: 3\r\nD: 4\r\nE: 5\r\n\r\n", 431},
        {"body declared too long", "POST / HTTP/1.1\r\nContent-Length: 1001\r\n\r\n", 413},
        {"length past 64 bits", "POST / HTTP/1.1\r\nContent-Length: 99999999999999999999\r\n\r\n", 400},
        {"length not a number", "POST / HTTP/1.1\r\nContent-Length: 1e3\r\n\r\n", 400},
        {"multipart", "POST / HTTP/1.1\r\nContent-Type: Multipart/form-data; boundary=x\r\n\r\n", 415},
        {"chunked", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", 501},
        {"other protocol", "GET / HTTP/2.0\r\n\r\n", 505},
        {"no target", "GET HTTP/1.1\r\n\r\n", 400},
        {"header without colon", "GET / HTTP/1.1\r\nBroken\r\n\r\n", 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RequestReader reader(limits);
        EXPECT_EQ(reader.feed(c.bytes.data(), c.bytes.size()), State::Failed);
        EXPECT_EQ(reader.failureStatus(), c.status);
        EXPECT_FALSE(reader.keepAlive());
    }
}
