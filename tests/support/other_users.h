// Runs of the program as other users than root, in child processes, and a scratch folder
// for tests of a folder several users share. Where the tests run as root they take the
// uids below; elsewhere they skip what needs them.
#pragma once
#include <grp.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/errors.h"

namespace kal::test {

// An error sink that throws every error, as the program's handler would end the step.
struct ThrowingSink : ErrorSink {
  bool fail(int number, std::source_location at) override {
    throw ProgramError{number, static_cast<int>(at.line()), at.file_name()};
  }
};

// Two other users than root, and a team's group both may be members of, neither's own.
inline constexpr uid_t kUserA = 65534, kUserB = 65533;
inline constexpr gid_t kTeam = 65531;

// In a child process: becomes `uid` (its own group first, `team` besides where given),
// under `mask`.
inline bool become(uid_t uid, gid_t team = 0, mode_t mask = 022) {
  ::umask(mask);
  const gid_t groups[] = {team};
  return ::setgroups(team ? 1 : 0, groups) == 0 && ::setresgid(uid, uid, uid) == 0 &&
         ::setresuid(uid, uid, uid) == 0;
}

// The exit status of the child `pid`; -1 for one that did not exit.
inline int status_of(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// `body` run in a child process as `uid`: its exit status (90: could not become the user).
inline int as_user(uid_t uid, gid_t team, const std::function<int()>& body, mode_t mask = 022) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (!become(uid, team, mask)) ::_exit(90);
    int status = 99;  // an error no step expected
    try {
      status = body();
    } catch (...) {
    }
    ::_exit(status);
  }
  return status_of(child);
}

// A fresh folder under /tmp named from `prefix` ("kal-lock" gives /tmp/kal-lock-XXXXXX),
// removed after the test whatever mode the test left it in.
class ScratchFolderTest : public ::testing::Test {
 protected:
  explicit ScratchFolderTest(std::string prefix) : prefix_(std::move(prefix)) {}
  void SetUp() override {
    std::string tmpl = "/tmp/" + prefix_ + "-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(dir, ec);
  }
  std::string dir;

 private:
  std::string prefix_;
};

}  // namespace kal::test
