// The Debian package as a player meets it: made from this build tree, checked
// by lintian, installed with apt, started by its launcher from a folder that
// has nothing to do with it against the test's X server, and purged.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <thread>

#include "platform/picture/image.h"
#include "platform/picture/picture_file.h"
#include "tests/support/menu_pixels.h"
#include "tests/support/menu_text.h"
#include "tests/support/pty_session.h"
#include "tests/support/x_client.h"

namespace kv {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const std::string repository = KESTOVARIA_SOURCE_DIR;
const std::string version = KESTOVARIA_VERSION;
const std::string package_name = "kestovaria_" + version + "_amd64.deb";

// Every file the package holds, and its mode as dpkg-deb lists it.
const std::map<std::string, std::string> package_files = {
    {"/usr/games/kestovaria", "-rwxr-xr-x"},
    {"/usr/lib/games/kestovaria/kestovaria", "-rwxr-xr-x"},
    {"/usr/share/games/kestovaria/gfx/mainmenu.bmp", "-rw-r--r--"},
    {"/usr/share/games/kestovaria/gfx/cursor.bmp", "-rw-r--r--"},
    {"/usr/share/applications/kestovaria.desktop", "-rw-r--r--"},
    {"/usr/share/icons/hicolor/16x16/apps/kestovaria.png", "-rw-r--r--"},
    {"/usr/share/icons/hicolor/32x32/apps/kestovaria.png", "-rw-r--r--"},
    {"/usr/share/icons/hicolor/48x48/apps/kestovaria.png", "-rw-r--r--"},
    {"/usr/share/icons/hicolor/64x64/apps/kestovaria.png", "-rw-r--r--"},
    {"/usr/share/icons/hicolor/128x128/apps/kestovaria.png", "-rw-r--r--"},
    {"/usr/share/icons/hicolor/256x256/apps/kestovaria.png", "-rw-r--r--"},
    {"/usr/share/man/man6/kestovaria.6.gz", "-rw-r--r--"},
    {"/usr/share/doc/kestovaria/copyright", "-rw-r--r--"},
    {"/usr/share/doc/kestovaria/changelog.gz", "-rw-r--r--"},
};
// The folders only this package puts there, which its removal must take away.
const std::array own_folders = {"/usr/lib/games/kestovaria", "/usr/share/games/kestovaria",
                                "/usr/share/doc/kestovaria"};

struct Ran {
  int status;
  std::string output;  // standard output and error together
};

Ran run(const std::string& command) {
  Ran result{-1, {}};
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.output.append(buffer, n);
  const int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string shell_word(const std::string& text) { return "'" + text + "'"; }

bool installed() { return run("dpkg-query -W -f='${Status}' kestovaria").output == "install ok installed"; }

// apt waits for another apt or dpkg on the machine to finish rather than fail at once.
const std::string apt_get = "DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=120 -y ";

Ran purge() { return run(apt_get + "remove --purge kestovaria"); }

// The package, made once by cpack from this build tree into a folder of the test's own.
class Package : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char name[] = "/tmp/kv-package-XXXXXX";
    ASSERT_TRUE(mkdtemp(name));
    folder = name;
    made = run(std::string(KV_CPACK_COMMAND) + " --config " KV_BINARY_DIR "/CPackConfig.cmake -B " + folder);
    deb = folder + "/" + package_name;
  }
  static void TearDownTestSuite() { fs::remove_all(folder); }

  void SetUp() override { ASSERT_EQ(made.status, 0) << made.output; }
  void TearDown() override {
    if (session && !session->wait_exit(0ms)) kill(session->pid(), SIGKILL);
    if (installs && installed()) purge();
  }

  static inline std::string folder, deb;
  static inline Ran made;
  std::optional<PtySession> session;
  bool installs = false;  // whether the test installs the package, and so must remove it
};

TEST_F(Package, LintianFindsNoErrors) {
  const Ran lintian = run("lintian --fail-on error " + shell_word(deb));
  EXPECT_EQ(lintian.status, 0) << lintian.output;
}

TEST_F(Package, HoldsTheGamesFilesOnlyWithItsControlFields) {
  std::map<std::string, std::string> files;
  std::set<std::string> folders;
  std::istringstream listing(run("dpkg-deb -c " + shell_word(deb)).output);
  for (std::string mode, owner, size, date, time, path; listing >> mode >> owner >> size >> date >> time >> path;) {
    EXPECT_EQ(owner, "root/root") << path;
    path.erase(0, 1);  // the leading "."
    if (mode[0] == 'd') {
      EXPECT_EQ(mode, "drwxr-xr-x") << path;
      folders.insert(path.substr(0, path.size() - 1));
    } else {
      files[path] = mode;
    }
  }
  EXPECT_EQ(files, package_files);
  std::set<std::string> parents;
  for (const auto& [file, mode] : package_files)
    for (fs::path p = fs::path(file).parent_path(); p != "/"; p = p.parent_path()) parents.insert(p);
  EXPECT_EQ(folders, parents) << "no folder without a file of the package";

  const auto field = [&](const char* name) {
    std::string value = run("dpkg-deb -f " + shell_word(deb) + " " + name).output;
    return value.substr(0, value.find_last_not_of('\n') + 1);
  };
  EXPECT_EQ(field("Package"), "kestovaria");
  EXPECT_EQ(field("Version"), version);
  EXPECT_EQ(field("Section"), "games");
  EXPECT_EQ(field("Architecture"), "amd64");
  EXPECT_NE(field("Depends").find("libsdl2-2.0-0"), std::string::npos) << field("Depends");
  EXPECT_EQ(field("Recommends"), "libdecor-0-plugin-1-cairo");

  // Each icon is as large as the folder it sits in says, and the desktop entry is valid.
  const std::string unpacked = folder + "/unpacked";
  ASSERT_EQ(run("dpkg-deb -x " + shell_word(deb) + " " + shell_word(unpacked)).status, 0);
  for (const int size : {16, 32, 48, 64, 128, 256}) {
    const std::string side = std::to_string(size);
    std::ifstream png(unpacked + "/usr/share/icons/hicolor/" + side + "x" + side + "/apps/kestovaria.png",
                      std::ios::binary);
    unsigned char header[24] = {};
    png.read(reinterpret_cast<char*>(header), sizeof header);
    const auto at = [&](int i) { return header[i] << 24 | header[i + 1] << 16 | header[i + 2] << 8 | header[i + 3]; };
    EXPECT_EQ(at(16), size);
    EXPECT_EQ(at(20), size);
  }
  const Ran desktop = run("desktop-file-validate " + shell_word(unpacked + "/usr/share/applications/kestovaria.desktop"));
  EXPECT_EQ(desktop.status, 0) << desktop.output;
  EXPECT_EQ(desktop.output, "");
}

// Installs into the machine, so only as root, and leaves it as it was.
TEST_F(Package, RunsFromAnyFolderShowingItsPicturesAndPurgesWithoutATrace) {
  if (geteuid() != 0) GTEST_SKIP() << "installing the package needs root, as in CI";
  xtest::XClient x;
  ASSERT_TRUE(x.connected()) << "needs the X server that scripts/test.sh starts";
  auto menu = Image::create(800, 600, 32);
  auto cursor = Image::create(48, 48, 32);
  ASSERT_TRUE(load_picture(*menu, repository + "/gfx/mainmenu.bmp"));
  ASSERT_TRUE(load_picture(*cursor, repository + "/gfx/cursor.bmp"));

  // Without recommended packages, apt needs nothing beyond what the test machine holds.
  installs = true;
  const Ran install = run(apt_get + "install --no-install-recommends " + shell_word(deb));
  ASSERT_EQ(install.status, 0) << install.output;
  ASSERT_TRUE(installed());

  x.move_pointer(0, 0);
  const std::string elsewhere = folder + "/elsewhere";
  fs::create_directory(elsewhere);
  session.emplace(std::vector<std::string>{"/usr/games/kestovaria"}, "", elsewhere);
  ASSERT_TRUE(session->wait_for("Press 1-4 to select..."));
  // The lines as the terminal passes them on; the last one's line break may still be on its way.
  std::string menu_text = expected_menu_lines[0];
  for (const char* line : std::span(expected_menu_lines).subspan(1)) (menu_text += "\r\r\n") += line;
  EXPECT_NE(session->output().find(menu_text), std::string::npos) << session->output();
  const pid_t program = session->process_named("kestovaria");
  ASSERT_GT(program, 0);
  const fs::path proc = "/proc/" + std::to_string(program);
  EXPECT_EQ(fs::read_symlink(proc / "exe"), fs::path("/usr/lib/games/kestovaria/kestovaria"));
  EXPECT_EQ(fs::read_symlink(proc / "cwd"), fs::path("/usr/share/games/kestovaria"));

  session->send("2");
  const auto window = x.find_window("Kestovaria");
  ASSERT_TRUE(window);
  x.focus(*window);
  const auto settled = expected::settled_screen(*menu, *cursor, -25, -25);
  EXPECT_TRUE(xtest::wait_until([&] { return x.read_pixels(*window, {0, 0, 800, 600}) == settled; }, 10))
      << "the window shows the installed pictures, settled";
  ASSERT_TRUE(xtest::wait_until([&] { return x.focused() == *window; }));
  x.key("Escape", true);
  std::this_thread::sleep_for(150ms);  // longer than a few presentation passes
  x.key("Escape", false);
  const auto status = session->wait_exit(3s);
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;

  const Ran removal = purge();
  EXPECT_EQ(removal.status, 0) << removal.output;
  EXPECT_EQ(run("dpkg-query -W -f='${db:Status-Status}' kestovaria").output.find("installed"), std::string::npos);
  for (const auto& [file, mode] : package_files) EXPECT_FALSE(fs::exists(file)) << file;
  for (const char* own : own_folders) EXPECT_FALSE(fs::exists(own)) << own;
}

}  // namespace
}  // namespace kv
