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
  // On the writer's thread every signal is blocked, so no write is interrupted; written here
  // when no thread could be had, an interruption that asks for a stop ends it, as any write.
  const int error = WriteAll(fd_, buffer).error;
  if (error != 0) error_.store(error, std::memory_order_release);
}

}  // namespace velmorin::platform
