// The reference for network_scale: the same network's normal equations (weights by
// length, the fixed points held) ordered, factorised and solved by CHOLMOD (supernodal,
// approximate minimum degree, one thread):
//
//   cholmod_scale grid|random|chain SECTIONS adjust|count
//
// "adjust" analyses, factorises and solves for the heights; "count" only orders and
// analyses, which is what a refusal beyond the memory bound needs. No variances: CHOLMOD
// has no selected inverse, so the adjustment's statistics are measured against its solve.
// Besides the times of the phases, tells the peak of CHOLMOD's own memory (the rest of
// the process is the network made, its index and the triplets).
#include <cholmod.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "bench/SampleNetwork.h"

int main(int argc, char** argv) {
  const std::optional<TopconView::Network> made =
      argc == 4 ? Bench::ScaleNetwork(argv[1], static_cast<std::size_t>(std::strtoull(argv[2], nullptr, 10)))
                : std::nullopt;
  if (!made) {
    std::fprintf(stderr, "usage: cholmod_scale grid|random|chain SECTIONS adjust|count\n");
    return 2;
  }
  const TopconView::Network& network = *made;
  const std::string_view what = argv[3];
  using Clock = std::chrono::steady_clock;
  Clock::time_point last = Clock::now();
  const auto told = [&](const char* phase) {
    const Clock::time_point at = Clock::now();
    std::fprintf(stderr, "%-20s %8.3f s\n", phase, std::chrono::duration<double>(at - last).count());
    last = at;
  };

  // The points by name, the fixed ones held; the normal equations as triplets.
  std::unordered_map<std::string, long> index;
  std::unordered_map<std::string, double> fixed;
  for (const TopconView::FixedHeight& f : network.fixed) fixed.emplace(f.point, f.height);
  const auto unknown = [&](const std::string& name) {
    if (fixed.count(name)) return -1L;
    return index.emplace(name, static_cast<long>(index.size())).first->second;
  };
  std::vector<long> rows, cols;
  std::vector<double> values, rhs;
  for (const TopconView::Section& section : network.sections) {
    const long f = unknown(section.from), t = unknown(section.to);
    const double p = 1 / section.lengthKm;
    double l = section.difference;
    if (t < 0) l -= fixed[section.to];
    if (f < 0) l += fixed[section.from];
    if (rhs.size() < index.size()) rhs.resize(index.size(), 0);
    const auto add = [&](long i, long j, double v) {
      rows.push_back(i);
      cols.push_back(j);
      values.push_back(v);
    };
    if (t >= 0) {
      add(t, t, p);
      rhs[static_cast<std::size_t>(t)] += p * l;
    }
    if (f >= 0) {
      add(f, f, p);
      rhs[static_cast<std::size_t>(f)] -= p * l;
    }
    if (t >= 0 && f >= 0) add(std::max(t, f), std::min(t, f), -p);
  }
  told("building");

  cholmod_common common;
  cholmod_l_start(&common);
  common.nmethods = 1;
  common.method[0].ordering = CHOLMOD_AMD;
  common.supernodal = CHOLMOD_SUPERNODAL;
  const auto n = static_cast<std::size_t>(index.size());
  cholmod_triplet* triplet = cholmod_l_allocate_triplet(n, n, values.size(), -1, CHOLMOD_REAL, &common);
  auto* ti = static_cast<long*>(triplet->i);
  auto* tj = static_cast<long*>(triplet->j);
  auto* tx = static_cast<double*>(triplet->x);
  for (std::size_t k = 0; k < values.size(); ++k) {
    ti[k] = rows[k];
    tj[k] = cols[k];
    tx[k] = values[k];
  }
  triplet->nnz = values.size();
  cholmod_sparse* matrix = cholmod_l_triplet_to_sparse(triplet, values.size(), &common);
  cholmod_l_free_triplet(&triplet, &common);
  told("matrix");
  cholmod_factor* factor = cholmod_l_analyze(matrix, &common);
  told("ordering, analysis");
  double sum = 0;
  if (what == "adjust") {
    cholmod_l_factorize(matrix, factor, &common);
    told("factorising");
    cholmod_dense* b = cholmod_l_zeros(n, 1, CHOLMOD_REAL, &common);
    for (std::size_t i = 0; i < n; ++i) static_cast<double*>(b->x)[i] = rhs[i];
    cholmod_dense* x = cholmod_l_solve(CHOLMOD_A, factor, b, &common);
    for (std::size_t i = 0; i < n; ++i) sum += static_cast<double*>(x->x)[i];
    told("solving");
    cholmod_l_free_dense(&x, &common);
    cholmod_l_free_dense(&b, &common);
  }
  std::printf(
      "%zu unknowns, factor %.0f entries (with the diagonal), sum of corrections %.6f, CHOLMOD's peak %.1f MiB\n", n,
      common.lnz, sum, static_cast<double>(common.memory_usage) / (1 << 20));
  cholmod_l_free_factor(&factor, &common);
  cholmod_l_free_sparse(&matrix, &common);
  cholmod_l_finish(&common);
  return 0;
}
