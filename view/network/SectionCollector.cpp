#include "view/network/SectionCollector.h"

#include <cmath>

namespace TopconView {

void SectionCollector::OnRun(const RunHeader& run) {
  run_ = run;
  reduced_ = false;
  sectionStart_.clear();
  startHeight_ = startLength_ = 0;
  startStations_ = startLine_ = 0;
  backsight_.clear();
  foresight_.clear();
  backsights_ = foresights_ = Distances();
  foresightHeight_.reset();
  foresightLine_ = lastLine_ = 0;
  length_ = 0;
  stations_ = 0;
  out_.OnRun(run);
}

void SectionCollector::OnPoint(const Point& point) {
  if (!point.start && reduced_ && !sectionStart_.empty() && point.committed && point.reduced &&
      (point.kind == kForesight || point.kind == kIntermediate)) {
    // Its distance from the section's start: the stations closed since, this station's
    // backsight and its own sight.
    const double sight = point.distance && std::isfinite(*point.distance) ? *point.distance : 0;
    const double along = length_ - startLength_ + (backsights_.Mean() + sight) / 1000;
    out_.OnPlace({sections_.size(), along, *point.reduced - startHeight_});
  }
  out_.OnPoint(point);
  lastLine_ = point.line;
  if (point.start) {
    const std::string& name = run_.startPoint.empty() ? point.name : run_.startPoint;
    if (point.committed && point.height && std::isfinite(*point.height) && !name.empty()) {
      known_.push_back({name, *point.height, file_ + " run " + std::to_string(run_.number)});
      networkPoints_.insert(name);
    }
    if (point.reduced && !name.empty()) {
      reduced_ = true;
      sectionStart_ = name;
      startHeight_ = *point.reduced;
      startLine_ = point.line;
    }
    return;
  }
  // The stations as the reduction closes them: a sight counts where it has its reduced
  // height. A backsight on the last foresight point begins the next station.
  if (!reduced_ || !point.committed || !point.reduced) return;
  if (point.kind == kBacksight) {
    if (backsights_.count > 0 && point.name != backsight_ && foresights_.count > 0 && point.name == foresight_) {
      length_ += (backsights_.Mean() + foresights_.Mean()) / 1000;
      ++stations_;
      backsights_ = foresights_ = Distances();
      if (networkPoints_.count(foresight_) > 0 && foresightHeight_) {
        Cut(foresight_, *foresightHeight_ - startHeight_, length_ - startLength_, stations_ - startStations_,
            foresightLine_);
        startHeight_ = *foresightHeight_;
        startLength_ = length_;
        startStations_ = stations_;
        startLine_ = point.line;
      }
    }
    if (backsights_.count == 0) backsight_ = point.name;
    backsights_.Add(point);
  } else if (point.kind == kForesight) {
    foresight_ = point.name;
    foresightHeight_ = point.reduced;
    foresightLine_ = point.line;
    foresights_.Add(point);
  }
}

void SectionCollector::Cut(const std::string& point, double difference, double lengthKm, std::int64_t stations,
                           std::int64_t line) {
  Section section;
  section.from = sectionStart_;
  section.to = point;
  section.difference = difference;
  section.lengthKm = lengthKm;
  section.stations = stations;
  section.origin = {file_, run_.number, startLine_, line};
  sections_.push_back(std::move(section));
  sectionStart_ = point;
}

void SectionCollector::OnRunEnd(const ReducedRun& run) {
  const RunChecks& checks = run.checks;
  if (reduced_ && !sectionStart_.empty() && checks.endHeight && !checks.endPoint.empty() &&
      checks.stations > startStations_) {
    // The last section ends where the run's reduction ends; its sums from the checks.
    Cut(checks.endPoint, *checks.endHeight - startHeight_, checks.Length() / 1000 - startLength_,
        checks.stations - startStations_, lastLine_);
  } else if (!reduced_ && checks.stations > 0 && !checks.endPoint.empty()) {
    // The reduction names the start point of a run of no start height only when its
    // sights came before any start record; else it is the run's.
    sectionStart_ = checks.startPoint.empty() ? run.header.startPoint : checks.startPoint;
    startLine_ = run.header.line;
    if (!sectionStart_.empty()) {
      Cut(checks.endPoint, checks.backsightSum - checks.foresightSum, checks.Length() / 1000, checks.stations,
          lastLine_);
    }
  }
  if (!checks.startPoint.empty()) networkPoints_.insert(checks.startPoint);
  if (!run.header.startPoint.empty()) networkPoints_.insert(run.header.startPoint);
  if (!checks.endPoint.empty()) networkPoints_.insert(checks.endPoint);
  out_.OnRunEnd(run);
}

Network SectionCollector::MakeNetwork(std::vector<FixedHeight> fixed) const {
  Network network;
  if (fixed.empty() && !known_.empty()) {
    fixed.push_back({known_.front().point, known_.front().height, kFirstKnownHeight});
  }
  network.fixed = std::move(fixed);
  network.sections = sections_;
  return network;
}

}  // namespace TopconView
