// Starts a program with a command line exactly as given, the way cmd.exe or any other caller
// of CreateProcessW may write it (no quoting added), and returns its exit status:
//
//   raw_launcher.exe [--pipe NAME OUTPUT [--wait MILLISECONDS]] PROGRAM "COMMAND LINE"
//
// With --pipe the launcher first serves the named pipe \\.\pipe\NAME and copies whatever the
// program writes into it to the file OUTPUT, after --wait milliseconds (meanwhile a program
// that writes more than the pipe holds waits in the middle of its work).

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <thread>

namespace {

// The pipe's contents, read until the program closes its end.
void CopyPipe(HANDLE pipe, const wchar_t* output, DWORD wait_ms) {
  const HANDLE file = CreateFileW(output, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (ConnectNamedPipe(pipe, nullptr) || GetLastError() == ERROR_PIPE_CONNECTED) {
    Sleep(wait_ms);
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) {
      DWORD written = 0;
      WriteFile(file, buffer, got, &written, nullptr);
    }
  }
  CloseHandle(file);
}

// Ctrl+C in the console is the program's: the launcher waits for it to end.
BOOL WINAPI IgnoreBreak(DWORD /*event*/) {
  return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  int first = 1;
  HANDLE pipe = INVALID_HANDLE_VALUE;
  const wchar_t* output = nullptr;
  DWORD wait_ms = 0;
  if (argc > 3 && std::wstring(argv[1]) == L"--pipe") {
    const std::wstring name = std::wstring(L"\\\\.\\pipe\\") + argv[2];
    pipe = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096,
                            4096, 0, nullptr);
    if (pipe == INVALID_HANDLE_VALUE) return 120;
    output = argv[3];
    first = 4;
    if (argc > 5 && std::wstring(argv[4]) == L"--wait") {
      wait_ms = static_cast<DWORD>(std::wcstoul(argv[5], nullptr, 10));
      first = 6;
    }
  }
  if (argc != first + 2) {
    std::fputs(
        "usage: raw_launcher.exe [--pipe NAME OUTPUT [--wait MILLISECONDS]] PROGRAM "
        "\"COMMAND LINE\"\n",
        stderr);
    return 121;
  }
  SetConsoleCtrlHandler(&IgnoreBreak, TRUE);
  std::thread reader;
  if (pipe != INVALID_HANDLE_VALUE) reader = std::thread(CopyPipe, pipe, output, wait_ms);
  std::wstring command_line = argv[first + 1];
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(argv[first], command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return 122;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  if (reader.joinable()) reader.join();
  return static_cast<int>(status);
}
