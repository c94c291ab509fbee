#include "platform/background_writer.h"

#include "platform/system_file.h"

namespace velmorin::platform {

BackgroundWriter::BackgroundWriter(int fd)
    : fd_(fd),
      worker_(kThreadName, kBuffersInFlight, [this](std::string& buffer) { Write(buffer); }) {}

std::string BackgroundWriter::HandOver(std::string buffer) {
  std::string next = worker_.HandOver(std::move(buffer));
  next.clear();
  return next;
}

int BackgroundWriter::Finish() {
  worker_.Wait();
  return Error();
}

void BackgroundWriter::Write(const std::string& buffer) {
  if (Error() != 0) return;
  // Every signal is blocked here, so no write is interrupted and ShouldRetry never asks.
  const int error = WriteAll(fd_, buffer).error;
  if (error != 0) error_.store(error, std::memory_order_release);
}

}  // namespace velmorin::platform
