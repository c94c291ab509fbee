// Plain names on Windows: UTF-8 from the wide command line, back to the system's UTF-16.

#include <windows.h>
// After windows.h, on which it builds.
#include <shellapi.h>

#include <algorithm>
#include <system_error>

#include "platform/file_error.h"
#include "platform/plain_files.h"
#include "platform/system_file.h"
#include "platform/system_file_win32.h"

namespace velmorin::platform {
namespace {

[[noreturn]] void ThrowReason(std::string_view action, DWORD error) {
  std::string message(action);
  message += ": " + std::system_category().message(static_cast<int>(error));
  throw FileError(message);
}

std::string Utf8(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(std::max(length, 0)), '\0');
  if (length > 0) {
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, bytes.data(), length, nullptr, nullptr);
  }
  return bytes;
}

std::wstring Wide(std::string_view name) {
  if (name.find('\0') != std::string_view::npos) ThrowReason("cannot open", ERROR_INVALID_NAME);
  const int size = static_cast<int>(name.size());
  const int length =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name.data(), size, nullptr, 0);
  if (length <= 0) ThrowReason("cannot open", ERROR_NO_UNICODE_TRANSLATION);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name.data(), size, wide.data(), length);
  // A long path reaches the system in the form that has no length limit, as a DOS name does.
  return LongForm(wide, name);
}

// The same identity as the DOS side's (the 128-bit id, and the volume where its serial is 0);
// none for a device or a pipe, which is no page.
std::optional<FileIdentity> IdentityOfOpen(HANDLE handle) {
  if (GetFileType(handle) != FILE_TYPE_DISK) return std::nullopt;
  try {
    return IdentityOfHandle(handle, "");
  } catch (const FileError&) {
    return std::nullopt;
  }
}

}  // namespace

std::vector<std::string> ProgramArguments(int /*argc*/, const char* const* /*argv*/) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  if (wide == nullptr) return arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(Utf8(wide[i]));
  LocalFree(wide);
  return arguments;
}

bool IsPathSeparator(char c) {
  return c == '/' || c == '\\';
}

PlainInput::PlainInput(std::string_view name) {
  HANDLE handle = GetStdHandle(STD_INPUT_HANDLE);
  if (name.empty()) {
    fd_ = 0;
  } else {
    handle = TryCreate(Wide(name), GENERIC_READ, OPEN_EXISTING);
    if (handle == INVALID_HANDLE_VALUE) ThrowReason("cannot open", GetLastError());
    fd_ = AdoptHandle(handle, name);
    owned_ = true;
  }
  identity_ = IdentityOfOpen(handle);
  LARGE_INTEGER size{};
  if (GetFileType(handle) == FILE_TYPE_DISK && GetFileSizeEx(handle, &size)) {
    size_ = static_cast<std::uint64_t>(size.QuadPart);
  }
}

PlainInput::~PlainInput() {
  if (owned_) CloseQuietly(fd_);
}

std::size_t PlainInput::Read(std::span<char> buffer) {
  constexpr std::size_t kLargestRead = 1 << 30;
  DWORD got = 0;
  const auto size = static_cast<DWORD>(std::min(buffer.size(), kLargestRead));
  if (!ReadFile(HandleOf(fd_), buffer.data(), size, &got, nullptr)) {
    const DWORD error = GetLastError();
    // The writing end of a pipe closed: the end of the input.
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return 0;
    ThrowReason("cannot read", error);
  }
  return got;
}

std::size_t PlainInput::ReadAt(std::uint64_t offset, std::span<char> buffer) {
  const ReadResult result = ReadAllAt(fd_, offset, buffer);
  if (result.error != 0) ThrowReason("cannot read", static_cast<DWORD>(result.error));
  return result.read;
}

std::optional<FileIdentity> PlainIdentityOf(std::string_view name) {
  if (name.empty()) return IdentityOfOpen(GetStdHandle(STD_INPUT_HANDLE));
  HANDLE handle = INVALID_HANDLE_VALUE;
  try {
    handle = TryCreate(Wide(name), 0, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
  } catch (const FileError&) {
    return std::nullopt;
  }
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<FileIdentity> identity = IdentityOfOpen(handle);
  CloseHandle(handle);
  return identity;
}

std::optional<FileIdentity> StandardOutputIdentity() {
  return IdentityOfOpen(GetStdHandle(STD_OUTPUT_HANDLE));
}

// Without kReplace the file is created only where none was (CREATE_NEW: the test and the
// creation in one step); an existing device such as NUL is written as it is.
int OpenPlainOutput(std::string_view name, ExistingText existing) {
  const std::wstring wide = Wide(name);
  if (existing == ExistingText::kReplace) {
    const HANDLE handle = TryCreate(wide, GENERIC_WRITE, CREATE_ALWAYS);
    if (handle == INVALID_HANDLE_VALUE) ThrowReason("cannot create", GetLastError());
    return AdoptHandle(handle, name);
  }
  HANDLE handle = TryCreate(wide, GENERIC_WRITE, CREATE_NEW);
  if (handle != INVALID_HANDLE_VALUE) return AdoptHandle(handle, name);
  const DWORD error = GetLastError();
  if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
    ThrowReason("cannot create", error);
  handle = TryCreate(wide, GENERIC_WRITE, OPEN_EXISTING);
  if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) == FILE_TYPE_DISK) {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    throw FileError("exists (-f overwrites it)");
  }
  return AdoptHandle(handle, name);
}

void MakeDirectoryIfMissing(std::string_view name) {
  const std::wstring wide = Wide(name);
  if (CreateDirectoryW(wide.c_str(), nullptr)) return;
  const DWORD error = GetLastError();
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (error == ERROR_ALREADY_EXISTS && attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return;
  }
  ThrowReason("cannot make the directory", error);
}

int DuplicateStandardOutput() {
  HANDLE copy = INVALID_HANDLE_VALUE;
  const HANDLE process = GetCurrentProcess();
  if (!DuplicateHandle(process, GetStdHandle(STD_OUTPUT_HANDLE), process, &copy, 0, FALSE,
                       DUPLICATE_SAME_ACCESS)) {
    ThrowReason("cannot write", GetLastError());
  }
  return AdoptHandle(copy, "standard output");
}

}  // namespace velmorin::platform
