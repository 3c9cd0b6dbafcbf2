// Where the runs' turning points wait until every file has been read and the network's
// points are known: a few thousand in memory, the rest in a temporary file (TemporaryFile:
// none is left however the program ends), read back in the order they came when the runs
// are cut. What a turning point costs in memory so stays nothing, whatever the number of
// runs and stations.
//
// A turning point may become a network point only after its run has been read (a later
// run ends on it), so that every one is kept until the end, not only those already known
// to be network points. Where no temporary file can be made, or once one cannot be
// written, the turning points stay in memory instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace TopconView {

// A turning point of a run: where the run could be cut.
struct CutCandidate {
  double height = 0;    // reduced, metres
  double lengthKm = 0;  // from the run's start
  std::int64_t foresightLine = 0, nextLine = 0;
  std::uint32_t name = 0;
  std::uint32_t stations = 0;  // from the run's start
};

class CandidateSpool {
 public:
  CandidateSpool() = default;
  ~CandidateSpool();
  CandidateSpool(const CandidateSpool&) = delete;
  CandidateSpool& operator=(const CandidateSpool&) = delete;

  void push_back(const CutCandidate& candidate);
  std::size_t size() const { return count_; }

  // Reads the candidates back by their index, each index no smaller than the one asked
  // before (the runs in their order, skipping those not cut). Throws std::bad_alloc when
  // the temporary file cannot be read back: the candidates cannot be had, as when there
  // is no memory to hold them.
  class Reader {
   public:
    explicit Reader(const CandidateSpool& spool) : spool_(spool) {}
    const CutCandidate& operator[](std::size_t index);

   private:
    const CandidateSpool& spool_;
    std::vector<CutCandidate> block_;
    std::size_t first_ = 0;  // the index of block_[0]
  };

  // In memory until this many are kept; then a block at a time to the file.
  static constexpr std::size_t kBlock = 4096;

 private:
  void Drain();

  int descriptor_ = -1;
  std::string name_;                  // a named temporary file, removed with the spool
  bool spooling_ = true;              // a temporary file is or may be used
  std::size_t spooled_ = 0;           // candidates in the file: those of the first indices
  std::size_t count_ = 0;             // spooled_ + memory_.size()
  std::vector<CutCandidate> memory_;  // the candidates after the spooled ones
};

}  // namespace TopconView
