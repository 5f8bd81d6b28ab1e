// A stdio stream that keeps in memory what a function prints to it, for
// tests of functions that take the stream to print their lines on.
#pragma once

#include <cstdio>
#include <string>

namespace ovira::test {

class CapturedStream {
public:
    CapturedStream();
    ~CapturedStream();
    CapturedStream(const CapturedStream&) = delete;
    CapturedStream& operator=(const CapturedStream&) = delete;

    std::FILE* stream() { return stream_; }
    // Everything printed so far.
    std::string text();

private:
    std::FILE* stream_ = nullptr;
    char* buffer_ = nullptr;
    size_t size_ = 0;
};

}  // namespace ovira::test
