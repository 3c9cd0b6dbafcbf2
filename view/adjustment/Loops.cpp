#include "view/adjustment/Loops.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "view/base/Shown.h"

namespace TopconView {
namespace {

constexpr std::uint32_t kNoPoint = 0xffffffffu;

// The points of the network's sections, ordered by name, and each point's sections.
struct Graph {
  std::vector<std::string_view> names;                       // by rank
  std::vector<std::uint32_t> from, to;                       // by section: the ranks of its ends
  std::vector<std::size_t> firstEdge;                        // by rank, into `edges`; one more at the end
  std::vector<std::pair<std::uint32_t, std::size_t>> edges;  // (neighbour, section)
};

Graph MakeGraph(const std::vector<Section>& sections) {
  Graph graph;
  graph.names.reserve(sections.size() + 1);
  for (const Section& section : sections) {
    graph.names.push_back(section.from);
    graph.names.push_back(section.to);
  }
  std::sort(graph.names.begin(), graph.names.end());
  graph.names.erase(std::unique(graph.names.begin(), graph.names.end()), graph.names.end());
  graph.names.shrink_to_fit();  // each name came twice a section: half of them stay
  std::unordered_map<std::string_view, std::uint32_t> rank;
  rank.reserve(graph.names.size());
  for (std::uint32_t i = 0; i < graph.names.size(); ++i) rank.emplace(graph.names[i], i);
  graph.from.resize(sections.size());
  graph.to.resize(sections.size());
  std::vector<std::size_t> count(graph.names.size() + 1, 0);
  for (std::size_t s = 0; s < sections.size(); ++s) {
    graph.from[s] = rank.at(sections[s].from);
    graph.to[s] = rank.at(sections[s].to);
    if (graph.from[s] == graph.to[s]) continue;  // a loop of its own, never in the forest
    ++count[graph.from[s] + 1];
    ++count[graph.to[s] + 1];
  }
  for (std::size_t i = 1; i < count.size(); ++i) count[i] += count[i - 1];
  graph.firstEdge = count;
  graph.edges.resize(count.back());
  for (std::size_t s = 0; s < sections.size(); ++s) {
    if (graph.from[s] == graph.to[s]) continue;
    graph.edges[count[graph.from[s]]++] = {graph.to[s], s};
    graph.edges[count[graph.to[s]]++] = {graph.from[s], s};
  }
  // Each point's sections by neighbour, then by where they were levelled: the forest does
  // not depend on the order of the files.
  const auto key = [&](const std::pair<std::uint32_t, std::size_t>& edge) {
    const SectionOrigin& origin = sections[edge.second].origin;
    return std::tie(edge.first, origin.file, origin.run, origin.firstLine, edge.second);
  };
  for (std::size_t p = 0; p + 1 < graph.firstEdge.size(); ++p) {
    std::sort(graph.edges.begin() + static_cast<std::ptrdiff_t>(graph.firstEdge[p]),
              graph.edges.begin() + static_cast<std::ptrdiff_t>(graph.firstEdge[p + 1]),
              [&](const auto& a, const auto& b) { return key(a) < key(b); });
  }
  return graph;
}

// A forest grown breadth first.
struct Forest {
  std::vector<std::uint32_t> parent;    // by rank; kNoPoint at a root
  std::vector<std::size_t> parentEdge;  // the section to the parent
  std::vector<std::uint32_t> depth;
  std::vector<std::uint32_t> controlAbove;  // the nearest control height above; kNoPoint: none
  std::vector<bool> tree;                   // by section
};

Forest Grow(const Graph& graph, const std::vector<std::int64_t>& control, std::size_t sections) {
  const std::size_t n = graph.names.size();
  Forest forest;
  forest.parent.assign(n, kNoPoint);
  forest.parentEdge.assign(n, 0);
  forest.depth.assign(n, 0);
  forest.controlAbove.assign(n, kNoPoint);
  forest.tree.assign(sections, false);
  std::vector<bool> reached(n, false);
  std::vector<std::uint32_t> queue;
  queue.reserve(n);
  const auto grow = [&](std::uint32_t root) {
    if (reached[root]) return;
    reached[root] = true;
    std::size_t head = queue.size();
    queue.push_back(root);
    while (head < queue.size()) {
      const std::uint32_t u = queue[head++];
      const std::uint32_t above = control[u] >= 0 ? u : forest.controlAbove[u];
      for (std::size_t e = graph.firstEdge[u]; e < graph.firstEdge[u + 1]; ++e) {
        const auto [v, s] = graph.edges[e];
        if (reached[v]) continue;
        reached[v] = true;
        forest.parent[v] = u;
        forest.parentEdge[v] = s;
        forest.depth[v] = forest.depth[u] + 1;
        forest.controlAbove[v] = above;
        forest.tree[s] = true;
        queue.push_back(v);
      }
    }
  };
  // Parts of the network with control heights grow from one of them.
  for (std::uint32_t p = 0; p < n; ++p) {
    if (control[p] >= 0) grow(p);
  }
  for (std::uint32_t p = 0; p < n; ++p) grow(p);
  return forest;
}

}  // namespace

std::size_t Loops::LoopCount() const {
  // The loops stand first: found by halving, since every closure's name asks for it.
  return static_cast<std::size_t>(
      std::partition_point(closures.begin(), closures.end(),
                           [](const LoopClosure& c) { return c.kind == LoopClosure::kLoop; }) -
      closures.begin());
}

std::size_t Loops::OutsideCount() const {
  return static_cast<std::size_t>(std::count_if(
      closures.begin(), closures.end(), [](const LoopClosure& c) { return c.verdict == LoopVerdict::kOutside; }));
}

Loops FindLoops(const Network& network, const LoopSettings& settings) {
  const std::vector<Section>& sections = network.sections;
  const Graph graph = MakeGraph(sections);
  // The control heights among the points: the first height of each name.
  std::vector<std::int64_t> control(graph.names.size(), -1);
  for (std::size_t f = 0; f < network.fixed.size(); ++f) {
    const auto it = std::lower_bound(graph.names.begin(), graph.names.end(), std::string_view(network.fixed[f].point));
    if (it != graph.names.end() && *it == network.fixed[f].point) {
      std::int64_t& c = control[static_cast<std::size_t>(it - graph.names.begin())];
      if (c < 0) c = static_cast<std::int64_t>(f);
    }
  }
  const Forest forest = Grow(graph, control, sections.size());

  Loops loops;
  const auto leg = [&](std::size_t s, std::uint32_t start) { loops.legs.push_back({s, graph.from[s] == start}); };
  // The path from `x` up the forest to `top`, walked down from `top`: appended in order.
  std::vector<LoopLeg> path;
  const auto down = [&](std::uint32_t top, std::uint32_t x) {
    path.clear();
    for (; x != top; x = forest.parent[x]) {
      const std::size_t s = forest.parentEdge[x];
      path.push_back({s, graph.from[s] == forest.parent[x]});
    }
    loops.legs.insert(loops.legs.end(), path.rbegin(), path.rend());
  };
  const auto close = [&](LoopClosure closure) {
    closure.legs = loops.legs.size() - closure.firstLeg;
    for (const LoopLeg* l = loops.begin(closure); l != loops.end(closure); ++l) {
      const Section& section = sections[l->section];
      closure.observed += l->forward ? section.difference : -section.difference;
      closure.lengthKm += section.lengthKm;
      closure.stations += section.stations;
    }
    closure.misclosureMm = (closure.observed - closure.known) * 1000;
    const bool lengthKnown = std::all_of(loops.begin(closure), loops.end(closure),
                                         [&](const LoopLeg& l) { return sections[l.section].lengthKnown; });
    if (settings.tolerance && settings.per == TolerancePer::kKilometre && !lengthKnown) {
      closure.verdict = LoopVerdict::kLengthUnknown;
    } else if (settings.tolerance) {
      closure.allowedMm =
          AllowedMm(*settings.tolerance, settings.per, closure.lengthKm, static_cast<double>(closure.stations));
      closure.verdict =
          WithinAllowed(closure.misclosureMm, closure.allowedMm) ? LoopVerdict::kWithin : LoopVerdict::kOutside;
    }
    loops.closures.push_back(std::move(closure));
  };

  // A loop for each section outside the forest, taken nearest the roots first: the
  // section and the shortest way back between its ends over the forest and the sections
  // taken before it (a search of a bounded number of points), or the forest's path when
  // that is not longer. Each loop holds one section no earlier loop holds, so that they
  // are independent; in a grid each is a cell.
  std::vector<std::size_t> order;
  for (std::size_t s = 0; s < sections.size(); ++s) {
    if (!forest.tree[s]) order.push_back(s);
  }
  const auto orderKey = [&](std::size_t s) {
    const std::uint32_t u = graph.from[s], v = graph.to[s];
    const SectionOrigin& origin = sections[s].origin;
    return std::make_tuple(std::max(forest.depth[u], forest.depth[v]), std::min(u, v), std::max(u, v), origin.file,
                           origin.run, origin.firstLine);
  };
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return orderKey(a) < orderKey(b); });
  constexpr std::uint32_t kNotTaken = 0xffffffffu;
  std::vector<std::uint32_t> taken(sections.size(), kNotTaken);  // a section outside the forest: when its loop came
  // The bounded search: marks by search, the section and point each point was reached by.
  std::vector<std::uint32_t> mark(graph.names.size(), 0);
  std::vector<std::size_t> via(graph.names.size(), 0);
  std::vector<std::uint32_t> previous(graph.names.size(), kNoPoint);
  std::vector<std::uint32_t> hops(graph.names.size(), 0);
  std::vector<std::uint32_t> queue;
  constexpr std::size_t kSearched = 64;  // points a search may reach
  for (std::uint32_t i = 0; i < order.size(); ++i) {
    const std::size_t s = order[i];
    taken[s] = i;
    LoopClosure closure;
    closure.firstLeg = loops.legs.size();
    closure.from = closure.to = sections[s].from;
    const std::uint32_t u = graph.from[s], v = graph.to[s];
    leg(s, u);
    if (u == v) {
      close(std::move(closure));
      continue;
    }
    // The forest's path: up from v and u to where they meet.
    std::uint32_t x = v, y = u;
    while (forest.depth[x] > forest.depth[y]) x = forest.parent[x];
    while (forest.depth[y] > forest.depth[x]) y = forest.parent[y];
    while (x != y) {
      x = forest.parent[x];
      y = forest.parent[y];
    }
    const std::uint32_t meet = x;
    const std::uint32_t treeLength = forest.depth[u] + forest.depth[v] - 2 * forest.depth[meet];
    // A shorter way from v to u over the forest and the sections taken before.
    bool found = false;
    if (treeLength > 2) {
      const std::uint32_t stamp = i + 1;
      queue.clear();
      queue.push_back(v);
      mark[v] = stamp;
      hops[v] = 0;
      for (std::size_t head = 0; head < queue.size() && !found && queue.size() < kSearched; ++head) {
        const std::uint32_t p = queue[head];
        if (hops[p] + 1 >= treeLength) break;  // no shorter than the forest's
        for (std::size_t e = graph.firstEdge[p]; e < graph.firstEdge[p + 1]; ++e) {
          const auto [q, t] = graph.edges[e];
          if (mark[q] == stamp || t == s || (!forest.tree[t] && taken[t] >= i)) continue;
          mark[q] = stamp;
          via[q] = t;
          previous[q] = p;
          hops[q] = hops[p] + 1;
          if (q == u) {
            found = true;
            break;
          }
          queue.push_back(q);
        }
      }
    }
    if (found) {
      for (std::uint32_t p = u; p != v; p = previous[p]) path.push_back({via[p], graph.from[via[p]] == previous[p]});
      // Collected from u back to v: walked from v to u.
      loops.legs.insert(loops.legs.end(), path.rbegin(), path.rend());
      path.clear();
    } else {
      for (std::uint32_t p = v; p != meet; p = forest.parent[p]) {
        const std::size_t e = forest.parentEdge[p];
        loops.legs.push_back({e, graph.from[e] == p});
      }
      down(meet, u);
    }
    close(std::move(closure));
  }
  // A line from each control height to the nearest one above it, in the order of the
  // control heights.
  std::vector<std::uint32_t> byFixed;
  for (std::uint32_t p = 0; p < graph.names.size(); ++p) {
    if (control[p] >= 0 && forest.controlAbove[p] != kNoPoint) byFixed.push_back(p);
  }
  std::sort(byFixed.begin(), byFixed.end(), [&](std::uint32_t a, std::uint32_t b) { return control[a] < control[b]; });
  for (const std::uint32_t c : byFixed) {
    const std::uint32_t top = forest.controlAbove[c];
    LoopClosure closure;
    closure.kind = LoopClosure::kLine;
    closure.firstLeg = loops.legs.size();
    closure.from = graph.names[top];
    closure.to = graph.names[c];
    closure.known = network.fixed[static_cast<std::size_t>(control[c])].height -
                    network.fixed[static_cast<std::size_t>(control[top])].height;
    down(top, c);
    close(std::move(closure));
  }

  loops.closureOf.assign(sections.size(), Loops::kNone);
  for (std::size_t c = 0; c < loops.closures.size(); ++c) {
    const LoopClosure& closure = loops.closures[c];
    for (const LoopLeg* l = loops.begin(closure); l != loops.end(closure); ++l) {
      std::size_t& of = loops.closureOf[l->section];
      if (of == Loops::kNone ||
          (closure.verdict == LoopVerdict::kOutside && loops.closures[of].verdict != LoopVerdict::kOutside)) {
        of = c;
      }
    }
  }
  for (std::size_t s = 0; s < sections.size(); ++s) {
    if (loops.closureOf[s] == Loops::kNone) loops.unchecked.push_back(s);
  }
  return loops;
}

}  // namespace TopconView
