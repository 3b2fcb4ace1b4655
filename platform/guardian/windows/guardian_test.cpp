#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace kv {
namespace {

std::wstring beside_this_program(const wchar_t* name) {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, length);
  return folder.substr(0, folder.find_last_of(L"\\/") + 1) + name;
}

// A crash ends the process at once by the exception's code: no crash dialog,
// and no debugger holding it. Wine, given a display, would start its
// debugger and keep the process until the dialog is closed.
TEST(Guardian, ACrashEndsTheProcessAtOnceByItsCode) {
  std::wstring command = beside_this_program(L"guardian_fault.exe");
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessW(command.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &process));
  const DWORD waited = WaitForSingleObject(process.hProcess, 10000);
  if (waited != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 1);
  EXPECT_EQ(waited, WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  EXPECT_EQ(code, DWORD(EXCEPTION_ACCESS_VIOLATION));
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

}  // namespace
}  // namespace kv
