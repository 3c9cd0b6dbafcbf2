#include "view/system/InTurns.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace TopconView {

void RunInTurns(std::size_t count, const std::function<std::size_t(std::size_t)>& weight, std::size_t budget,
                const std::function<void(std::size_t)>& task) {
  const std::size_t processors = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t threads = std::min(count, processors);
  if (threads <= 1) {
    for (std::size_t i = 0; i < count; ++i) task(i);
    return;
  }
  std::mutex mutex;
  std::condition_variable room;
  std::size_t next = 0;     // the next task to start
  std::size_t running = 0;  // tasks started and not ended
  std::size_t held = 0;     // the bytes they need
  const auto work = [&] {
    for (;;) {
      std::size_t index = 0;
      std::size_t need = 0;
      {
        std::unique_lock lock(mutex);
        if (next == count) return;
        index = next++;
        need = weight(index);
        // Taken in turn; started once there is room (two that wait may start in either order).
        room.wait(lock, [&] { return running == 0 || held + need <= budget; });
        ++running;
        held += need;
      }
      task(index);
      {
        const std::lock_guard lock(mutex);
        --running;
        held -= need;
      }
      room.notify_all();
    }
  };
  std::vector<std::thread> pool;
  pool.reserve(threads - 1);
  try {
    for (std::size_t i = 1; i < threads; ++i) pool.emplace_back(work);
  } catch (const std::system_error&) {  // fewer threads: the ones made and this one do the rest
  }
  work();
  for (std::thread& thread : pool) thread.join();
}

}  // namespace TopconView
