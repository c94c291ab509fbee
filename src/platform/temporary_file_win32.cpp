#include <windows.h>

#include <string>

#include "platform/system_file_win32.h"
#include "platform/temporary_file.h"

namespace velmorin::platform {
namespace {

constexpr std::string_view kShownName = "a temporary file";

std::wstring TemporaryDirectory() {
  std::wstring directory(MAX_PATH + 1, L'\0');
  const DWORD length = GetTempPathW(static_cast<DWORD>(directory.size()), directory.data());
  if (length == 0 || length > directory.size()) {
    ThrowSystemError("cannot find the directory for", kShownName, GetLastError());
  }
  directory.resize(length);
  return directory;
}

}  // namespace

TemporaryFile::TemporaryFile() {
  // GetTempFileName makes the file under a unique name; opened again to be deleted on close,
  // and then no other handle of it is left.
  std::wstring name(MAX_PATH, L'\0');
  if (GetTempFileNameW(TemporaryDirectory().c_str(), L"vel", 0, name.data()) == 0) {
    ThrowSystemError("cannot create", kShownName, GetLastError());
  }
  name.resize(name.find(L'\0'));
  const HANDLE handle = TryCreate(name, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING,
                                  FILE_FLAG_DELETE_ON_CLOSE | FILE_ATTRIBUTE_TEMPORARY);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    DeleteFileW(name.c_str());
    ThrowSystemError("cannot open", kShownName, error);
  }
  fd_ = AdoptHandle(handle, kShownName);
}

}  // namespace velmorin::platform
