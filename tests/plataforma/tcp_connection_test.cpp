// The TCP connect on the loopback: a dotted address reaches a listener or
// is refused by a closed port; anything that is not a dotted IPv4 address
// is turned down before a socket is made.
#include "plataforma/tcp_socket.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "support/loopback_listener.h"

namespace {

using ovira::plataforma::TcpConnection;
using Result = TcpConnection::ConnectResult;

TEST(TcpConnectionConnect, DottedAddressesConnectOrAreRefused) {
    ovira::test::LoopbackListener listener;
    ASSERT_TRUE(listener.ok());
    ovira::test::LoopbackListener closed;
    ASSERT_TRUE(closed.ok());
    closed.close();

    TcpConnection c;
    int code = -1;
    EXPECT_EQ(c.connect("127.0.0.1", listener.port(), 2000, &code), Result::Connected);
    EXPECT_TRUE(c.isOpen());
    EXPECT_TRUE(listener.accept(2000).valid());

    code = 0;
    EXPECT_EQ(c.connect("127.0.0.1", closed.port(), 2000, &code), Result::Refused);
    EXPECT_EQ(code, ECONNREFUSED);
    EXPECT_FALSE(c.isOpen());
}

TEST(TcpConnectionConnect, WhatIsNotADottedAddressIsTurnedDown) {
    ovira::test::LoopbackListener listener;
    ASSERT_TRUE(listener.ok());
    const std::string cases[] = {
        "", "localhost", "127.0.0.256", "127.0.0", "::1", std::string("127.0.0.1\0", 10),
    };
    for (const std::string& address : cases) {
        TcpConnection c;
        int code = 0;
        EXPECT_EQ(c.connect(address, listener.port(), 2000, &code), Result::NoAnswer) << address;
        EXPECT_EQ(code, EINVAL) << address;
        EXPECT_FALSE(c.isOpen()) << address;
    }
}

}  // namespace
