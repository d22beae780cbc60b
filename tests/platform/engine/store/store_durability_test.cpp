// Kills a writing process at random moments and checks what the next start finds: every batch whole or
// absent, and nothing lost but the frame in flight.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"
#include "platform/engine/store/prefs.h"
#include "platform/engine/store/settings_store.h"
#include "platform/engine/store/store_system.h"
#include "store_test_util.h"

namespace engine {
namespace {

constexpr int kKeys = 4;

// Up to a few pages long, so that batches span pages of the file.
std::string Text(int gen) {
  return std::to_string(gen) + std::string(static_cast<std::size_t>(gen % 9) * 700, '.');
}

// One generation's batch: every key carries the generation; some batches start by clearing the store and
// an "odd" key exists only in odd generations, so a torn clear or delete would show.
void WriteGeneration(SettingsStore& store, int gen) {
  if (gen % 5 == 0) store.DeleteAll();
  store.SetInt("gen", gen);
  for (int k = 0; k < kKeys; ++k) store.SetInt("k" + std::to_string(k), gen);
  store.SetFloat("f", static_cast<float>(gen));
  store.SetString("s", Text(gen));
  if (gen % 2) {
    store.SetInt("odd", gen);
  } else {
    store.DeleteKey("odd");
  }
}

void ExpectGeneration(const SettingsStore& store, int gen) {
  if (gen == 0) {
    EXPECT_EQ(store.keyCount(), 0u);
    return;
  }
  EXPECT_EQ(store.GetInt("gen", -1), gen);
  for (int k = 0; k < kKeys; ++k) EXPECT_EQ(store.GetInt("k" + std::to_string(k), -1), gen) << "k" << k;
  EXPECT_EQ(store.GetFloat("f", -1), static_cast<float>(gen));
  const std::string text = store.GetString("s");
  EXPECT_TRUE(text == Text(gen)) << "text of generation " << text.substr(0, text.find('.'));
  EXPECT_EQ(store.GetInt("odd", -1), gen % 2 ? gen : -1);
  EXPECT_EQ(store.keyCount(), static_cast<std::size_t>(kKeys + 3 + gen % 2));
}

// The child: commits one generation after another, through Save() or through world frames, and reports
// each committed generation on the pipe. Never returns.
[[noreturn]] void RunWriter(const std::string& path, int reportFd, bool throughFrames) {
  SettingsStore store;
  if (!store.Open(path)) _exit(2);
  Prefs::Use(&store);
  World world;
  world.AddSystem<StoreSystem>();
  for (int gen = store.GetInt("gen") + 1;; ++gen) {
    WriteGeneration(store, gen);
    if (throughFrames) {
      world.Step(1 / 60.0f);
      if (store.hasPending()) _exit(3);
    } else if (!store.Save()) {
      _exit(3);
    }
    if (write(reportFd, &gen, sizeof gen) != sizeof gen) _exit(4);
  }
}

// Returns the last generation reported before EOF, or `last` if none was.
int DrainReports(int fd, int last) {
  int buffer[1024];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) > 0)
    last = buffer[got / static_cast<ssize_t>(sizeof(int)) - 1];
  return last;
}

TEST(SettingsStoreDurability, AKilledWriterLeavesEveryBatchWholeAndLosesAtMostTheFrameInFlight) {
  constexpr int kTrials = 240;
  store_test::TempDir dir;
  const std::string path = dir.File("settings.db");
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<int> delayUs(0, 3000);
  int committed = 0;
  long commitsSeen = 0;

  for (int trial = 0; trial < kTrials; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      RunWriter(path, fds[1], trial % 2 == 1);
    }
    close(fds[1]);
    const int before = committed;
    // Most kills land in steady writing (after a first commit); every fourth may land while the writer
    // is still opening the file.
    if (trial % 4 != 0) {
      int first;
      ASSERT_EQ(read(fds[0], &first, sizeof first), static_cast<ssize_t>(sizeof first))
          << "writer died early";
      committed = first;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer stopped by itself: " << status;
    committed = DrainReports(fds[0], committed);
    close(fds[0]);
    commitsSeen += committed - before;

    ScopedLogCapture log;
    SettingsStore store;
    ASSERT_TRUE(store.Open(path));
    ASSERT_EQ(log.sink().Lines().size(), 0u) << log.sink().Lines()[0].text;
    const int stored = store.GetInt("gen");
    ASSERT_TRUE(stored == committed || stored == committed + 1)
        << "stored generation " << stored << ", last reported commit " << committed;
    ExpectGeneration(store, stored);
    if (HasFailure()) return;
    committed = stored;
  }
  EXPECT_GT(commitsSeen, kTrials);
  std::printf("%d kills, %ld commits reported, final generation %d\n", kTrials, commitsSeen, committed);
}

}  // namespace
}  // namespace engine
