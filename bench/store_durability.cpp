// Settings store durability and cost. Kills a writing process at random moments, many times, and
// checks after each kill that every batch is whole and at most the frame in flight is lost; then times
// a frame commit and an idle frame.
//   store_durability [trials=2000] [max delay ms=30] [dir=/tmp]
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"
#include "platform/engine/store/prefs.h"
#include "platform/engine/store/settings_store.h"
#include "platform/engine/store/store_system.h"

namespace {

using engine::SettingsStore;
using Clock = std::chrono::steady_clock;

// A forked writer commits numbered generations to one settings file and reports each number
// through a pipe, until the parent kills it after a random delay. The parent then drains the pipe,
// reopens the file and compares the stored generation with the last one reported. Every value in a
// batch is derived from its generation, so Whole can recompute what should be there. The file
// lives on from trial to trial, and the numbering with it. The timing part at the end reuses that
// file.
constexpr int kKeys = 6;

// The length cycles with gen, so batches differ in size: 9 gives just "9", 10 gives "10" and 700
// dots, 17 gives 5600 dots.
std::string Text(int gen) {
  return std::to_string(gen) + std::string(static_cast<std::size_t>(gen % 9) * 700, '.');
}

void WriteGeneration(SettingsStore& store, int gen) {
  // The delete belongs to the same batch as the writes after it, so a kill must never leave the
  // store emptied but not refilled.
  if (gen % 5 == 0) store.DeleteAll();
  store.SetInt("gen", gen);
  for (int k = 0; k < kKeys; ++k) store.SetInt("k" + std::to_string(k), gen);
  store.SetFloat("f", static_cast<float>(gen));
  store.SetString("s", Text(gen));
}

bool Whole(const SettingsStore& store, int gen) {
  // Generation 0 means no batch was ever committed, which only an empty store may claim.
  if (gen == 0) return store.keyCount() == 0;
  for (int k = 0; k < kKeys; ++k)
    if (store.GetInt("k" + std::to_string(k), -1) != gen) return false;
  return store.GetFloat("f", -1) == static_cast<float>(gen) && store.GetString("s") == Text(gen) &&
         store.keyCount() == static_cast<std::size_t>(kKeys + 3);
}

// Runs until killed, going on from the stored generation. It leaves by _exit, so the forked child
// never flushes stdio buffers or runs exit handlers copied from the parent.
[[noreturn]] void RunWriter(const std::string& path, int reportFd) {
  SettingsStore store;
  if (!store.Open(path)) _exit(2);
  for (int gen = store.GetInt("gen") + 1;; ++gen) {
    WriteGeneration(store, gen);
    if (!store.Save()) _exit(3);
    // Reported only after Save succeeds, so a report never runs ahead of the store. A kill between
    // the two leaves the store one generation ahead.
    if (write(reportFd, &gen, sizeof gen) != sizeof gen) _exit(4);
  }
}

int DrainReports(int fd, int last) {
  int buffer[1024];
  ssize_t got;
  // Reads until end of file, which needs every write end closed. Only the last number of each
  // chunk matters: 12 bytes hold three ints, so buffer[2] is taken. With no reports, the caller's
  // value comes back.
  while ((got = read(fd, buffer, sizeof buffer)) > 0)
    last = buffer[got / static_cast<ssize_t>(sizeof(int)) - 1];
  return last;
}

}  // namespace

int main(int argc, char** argv) {
  const int trials = argc > 1 ? std::atoi(argv[1]) : 2000;
  const int maxDelayMs = argc > 2 ? std::atoi(argv[2]) : 30;
  const std::filesystem::path root = argc > 3 ? argv[3] : std::filesystem::temp_directory_path();
  const std::filesystem::path dir = root / ("webfling-store-bench-" + std::to_string(getpid()));
  const std::string path = (dir / "settings.db").string();
  std::filesystem::create_directories(dir);

  std::mt19937 rng(std::random_device{}());
  std::uniform_int_distribution<int> delayUs(0, maxDelayMs * 1000);
  int committed = 0, inFlightKept = 0, bad = 0, notClean = 0;
  long commits = 0;
  const auto start = Clock::now();
  for (int trial = 0; trial < trials; ++trial) {
    int fds[2];
    if (pipe(fds) != 0) return 1;
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      RunWriter(path, fds[1]);
    }
    // The parent's own write end must go, or DrainReports would wait for ever after the writer
    // dies.
    close(fds[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    kill(pid, SIGKILL);
    int status = 0;
    // The writer must be gone before the store is reopened, so that nothing else is still writing
    // the file.
    waitpid(pid, &status, 0);
    const int before = committed;
    committed = DrainReports(fds[0], committed);
    close(fds[0]);
    commits += committed - before;
    if (!WIFSIGNALED(status)) ++notClean;

    engine::ScopedLogCapture log;
    SettingsStore store;
    const bool opened = store.Open(path);
    const int stored = store.GetInt("gen");
    // With 41 last reported, 41 or 42 may be stored; 40 would mean a reported commit was lost. A
    // log line while reopening also fails the trial.
    const bool ok = opened && log.sink().Lines().empty() &&
                    (stored == committed || stored == committed + 1) && Whole(store, stored);
    if (!ok) {
      ++bad;
      std::printf("trial %d: stored generation %d, last reported %d, %zu log lines\n", trial, stored,
                  committed, log.sink().Lines().size());
    }
    if (stored == committed + 1) ++inFlightKept;
    // The next writer resumes from what is stored, so the baseline must follow. Otherwise two
    // in-flight commits kept in successive trials would look like a store two generations ahead.
    committed = stored;
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf(
      "durability: %d trials (kill within %d ms) in %.1f s, %ld commits reported, %d in-flight commits "
      "kept, %d writers that stopped by themselves, %d failures\n",
      trials, maxDelayMs, seconds, commits, inFlightKept, notClean, bad);

  // Cost of a frame that commits a small batch, and of an idle frame.
  {
    SettingsStore store;
    store.Open(path);
    engine::Prefs::Use(&store);
    engine::World world;
    world.AddSystem<engine::StoreSystem>();
    constexpr int kFrames = 500;
    auto t0 = Clock::now();
    for (int i = 0; i < kFrames; ++i) {
      // The value differs every frame, so there is always a change to commit; CurrentLevel changes
      // only every tenth frame.
      store.SetInt("Coins", i);
      store.SetInt("CurrentLevel", i / 10);
      world.Step(1 / 60.0f);
    }
    const double commitUs = std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / kFrames;
    t0 = Clock::now();
    for (int i = 0; i < kFrames * 20; ++i) world.Step(1 / 60.0f);
    const double idleUs =
        std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / (kFrames * 20);
    std::printf("frame with a 2-key commit: %.1f us; idle frame: %.2f us\n", commitUs, idleUs);
    // Prefs must let go of the store before the block ends and destroys it.
    engine::Prefs::Use(nullptr);
  }
  std::filesystem::remove_all(dir);
  return bad == 0 ? 0 : 1;
}
