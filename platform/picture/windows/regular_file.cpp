#include "platform/picture/regular_file.h"

#include <windows.h>

#include <cerrno>
#include <algorithm>
#include <limits>
#include <string>
#include <string_view>

namespace kv {
namespace {

HANDLE native(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

int error_number(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
      return EACCES;
    default:
      return EIO;
  }
}

// The path as UTF-16; the game's names are plain ASCII, other bytes are taken as the ANSI code page.
std::wstring wide(const std::string& path) {
  const int length = MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
  std::wstring result(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), result.data(), length);
  return result;
}

// Device names (CON, NUL, COM1, in any folder and with any extension on most
// Windows versions) resolve to the device's own \\.\ path. They are refused
// before opening: opening a port may already change its lines, or wait.
bool names_a_device(const std::wstring& name) {
  wchar_t full[MAX_PATH];
  const DWORD length = GetFullPathNameW(name.c_str(), MAX_PATH, full, nullptr);
  return length >= 4 && length < MAX_PATH && std::wstring_view(full, 4) == L"\\\\.\\";
}

}  // namespace

RegularFile::~RegularFile() {
  if (handle_ != -1) CloseHandle(native(handle_));
}

int RegularFile::open(const std::string& path) {
  const std::wstring name = wide(path);
  if (names_a_device(name)) return ENODEV;
  // A folder opens only with backup semantics, so ask its attributes first;
  // any other device that opens shows in the file type.
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return EISDIR;
  const HANDLE file = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return error_number(GetLastError());
  handle_ = reinterpret_cast<std::intptr_t>(file);
  if (GetFileType(file) != FILE_TYPE_DISK) return ENODEV;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size)) return error_number(GetLastError());
  size_ = static_cast<std::uint64_t>(size.QuadPart);
  return 0;
}

int RegularFile::read_at(std::uint64_t offset, std::uint8_t* into, std::size_t count) {
  for (std::size_t done = 0; done < count;) {
    const std::uint64_t at = offset + done;
    OVERLAPPED position{};
    position.Offset = static_cast<DWORD>(at);
    position.OffsetHigh = static_cast<DWORD>(at >> 32);
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(count - done, std::numeric_limits<DWORD>::max()));
    DWORD read = 0;
    if (!ReadFile(native(handle_), into + done, chunk, &read, &position)) {
      const DWORD error = GetLastError();
      return error == ERROR_HANDLE_EOF ? EIO : error_number(error);
    }
    if (read == 0) return EIO;
    done += read;
  }
  return 0;
}

// Windows takes either slash as a separator itself.
std::string system_path(std::string_view name) { return std::string(name); }

}  // namespace kv
