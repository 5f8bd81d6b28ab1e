/*
 * Prints go to an open_memstream buffer, which the destructor frees only after closing the stream
 * that writes to it.
 */
#include "support/captured_stream.h"

#include <cstdlib>

namespace ovira::test {

CapturedStream::CapturedStream() { stream_ = open_memstream(&buffer_, &size_); }

CapturedStream::~CapturedStream() {
    if (stream_) std::fclose(stream_);
    std::free(buffer_);
}

std::string CapturedStream::text() {
    if (!stream_) return {};
    // The buffer and its size are current only after a flush.
    std::fflush(stream_);
    return std::string(buffer_, size_);
}

}  // namespace ovira::test
