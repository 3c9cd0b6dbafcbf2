// Tasks run on several threads at once, each started in its turn and only while the
// memory the running ones need leaves room for it.
//
//   RunInTurns(files.size(), [&](std::size_t i) { return Size(files[i]); }, 64 << 20,
//              [&](std::size_t i) { Read(files[i]); });
#pragma once

#include <cstddef>
#include <functional>

namespace TopconView {

// Runs `task(0)` to `task(count - 1)`, each once, on up to as many threads as the machine
// has processors (never more than `count`), taking them in the order of their numbers.
// A task needs `weight(i)` bytes while it runs: one starts while the others running need
// at most `budget` with it, or when none is running, however much it needs. A task
// answers by its own means (each writes only what is its own); nothing it throws may
// leave it. With one processor, one task, or no thread to be had, the tasks run one
// after the other on the calling thread. Returns once every task has ended.
void RunInTurns(std::size_t count, const std::function<std::size_t(std::size_t)>& weight, std::size_t budget,
                const std::function<void(std::size_t)>& task);

}  // namespace TopconView
