#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "platform/dos_files.h"

namespace velmorin::platform {

// Windows files as the C runtime's descriptors (the `int`s the file classes keep), each
// wrapping the HANDLE that CreateFileW gave. Each throws FileError with the system's reason
// when the call fails.

// A code page 437 name as the system's UTF-16 name; one whose full path passes MAX_PATH as
// that path in the \\?\ form, which the calls take at any length. A name holding a NUL byte,
// or one that does not convert, is refused.
std::wstring WideName(std::string_view dos_name);

// `name` as the absolute \\?\ form when its full path passes MAX_PATH, else as it stands;
// `shown_name` names it in a failure.
std::wstring LongForm(const std::wstring& name, std::string_view shown_name);

// Why the last call failed (GetLastError) as a FileError.
[[noreturn]] void ThrowSystemError(std::string_view action, std::string_view name, DWORD error);

// CreateFileW with every kind of sharing, so that another program that has the file open
// does not stop the run; INVALID_HANDLE_VALUE and GetLastError on failure.
HANDLE TryCreate(const std::wstring& name, DWORD access, DWORD disposition, DWORD flags = 0);

// The descriptor that from now on owns `handle`.
int AdoptHandle(HANDLE handle, std::string_view name);
HANDLE HandleOf(int fd);

// The file's identity (FileIdentity); one that tells no other file of a device or a pipe.
FileIdentity IdentityOfHandle(HANDLE handle, std::string_view name);
// Fails unless the handle is a file on a disk (not a device such as NUL or CON, nor a pipe).
void RequireDiskFile(HANDLE handle, std::string_view name);
std::uint64_t LengthOf(HANDLE handle, std::string_view name);

}  // namespace velmorin::platform
