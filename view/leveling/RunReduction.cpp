#include "view/leveling/RunReduction.h"

#include <cmath>

#include "view/leveling/Judgements.h"
#include "view/leveling/ReadingCorrection.h"
#include "view/text/NumberText.h"

namespace TopconView {
namespace {

// Names longer than this are not repeated in the hint that a name differs in case.
constexpr std::size_t kLongestHintName = 256;

}  // namespace

void RunReduction::Begin(const RunHeader& run) {
  checks_ = RunChecks();
  run_ = &run;
  runName_ = SharedName();
  sectionFrom_ = SharedName();
  sectionFromComputed_ = sectionFromKnown_ = 0;
  sectionOpenStart_ = false;
  sectionLength_ = 0;
  sectionStations_ = 0;
  badDistance_ = 0;
  totalImbalanceSaid_ = false;
  stopped_ = false;
  known_.reset();
  knownHeight_.reset();
  open_ = false;
  lastCounted_ = 0;
  bookLine_ = 0;
  chainage_ = 0;
  held_.clear();
  checks_.corrections = CorrectionsText(settings_);
  // Sights before any run start record, or a run whose start point has no name: the
  // first backsight begins the run, its height unknown.
  if (run.line != 0 && !run.startPoint.empty()) known_ = SharedName(run.startPoint);
}

void RunReduction::Add(Point& point) {
  if (point.start) {  // the run's first point: no station is open yet
    PointReduction reduction;
    reduction.role = PointReduction::Role::kStart;
    if (known_) {
      StartAt(*known_, GivenHeight(point), point.line);
      reduction.height = knownHeight_;
    }
    out_.OnPoint({point, reduction});
    return;
  }
  if (point.code.empty() || stopped_ || !point.committed || !point.reading ||
      (point.kind != kBacksight && point.kind != kForesight && point.kind != kIntermediate)) {
    Take(point);  // no part in the reduction
    return;
  }
  // A distance the checks reject (missing, negative, beyond any sight) corrects nothing.
  PointReduction reduction;
  if (Corrects(settings_) && Counted(point.distance)) {
    reduction.corrected = *point.reading + ReadingCorrection(settings_, *point.distance);
  }
  Sight(point, reduction);
}

void RunReduction::Sight(Point& point, const PointReduction& reduction) {
  const double reading = *reduction.Reading(point);
  CheckSight(point);
  bool repeated = false;
  switch (point.kind) {
    case kBacksight:
      if (!open_) {
        if (known_ && point.name != *known_) return Reject(point, reduction, "sequence not understood");
        const SharedName name = Taken(point.name);  // no sight is held yet: none can be refused below
        if (sectionFrom_.empty()) StartAt(name, std::nullopt, point.line);
        Open(name);
      } else if (point.name == backsight_) {
        repeated = true;  // a repeated backsight: B B F F, or B F F B
      } else if (foresights_.count > 0 && point.name == foresight_) {
        // After B F F B, the next station's backsight follows a backsight.
        repeated = lastCounted_ == kBacksight;
        Close();
        Open(foresight_);
      } else {
        return Reject(point, reduction, "sequence not understood");
      }
      backsights_.Add(point, reading);
      break;
    case kForesight:
      if (!open_ || (foresights_.count > 0 && point.name != foresight_)) {
        return Reject(point, reduction, "sequence not understood");
      }
      repeated = foresights_.count > 0;
      if (!(foresight_ == point.name)) {
        // A sight refused below for a full station is passed on with its name.
        foresight_ = held_.size() < kMaxStationPoints ? Taken(point.name) : Named(point.name);
      }
      foresights_.Add(point, reading);
      break;
    default:  // intermediate
      if (!open_) return Reject(point, reduction, "sequence not understood");
      break;
  }
  if (held_.size() >= kMaxStationPoints) {
    return Reject(point, reduction, "station of more than " + std::to_string(kMaxStationPoints) + " sights");
  }
  lastCounted_ = point.kind;
  // The point is taken, not copied; a backsight's or a foresight's name is held as the
  // station's share of it, and the journal's text of it let go.
  const SharedName* shared = point.kind == kBacksight ? &backsight_ : point.kind == kForesight ? &foresight_ : nullptr;
  StationPoint& held = held_.emplace_back(std::move(point), reduction, shared);
  if (shared != nullptr) {
    held.point.name.clear();
    held.point.name.shrink_to_fit();
  }
  held.reduction.repeated = repeated;
}

const SharedName* RunReduction::Held(std::string_view name) const {
  for (const SharedName* held : {&foresight_, &backsight_, &sectionFrom_, &checks_.startPoint}) {
    if (*held == name) return held;
  }
  return known_ && *known_ == name ? &*known_ : nullptr;
}

SharedName RunReduction::Named(std::string_view name) const {
  const SharedName* held = Held(name);
  return held != nullptr ? *held : SharedName(name);
}

SharedName RunReduction::Taken(std::string& name) const {
  const SharedName* held = Held(name);
  return held != nullptr ? *held : SharedName::Adopt(std::move(name));
}

void RunReduction::StartAt(const SharedName& point, std::optional<double> recordHeight, std::int64_t line) {
  sectionFrom_ = point;
  if (recordHeight) {
    if (const KnownHeight* used = knownHeights_.AddStart(point, *recordHeight, run_->number, line)) {
      checks_.Add(TwoHeights(line, point, *recordHeight, "run " + std::to_string(run_->number), used->height,
                             knownHeights_.Source(*used)));
    }
  }
  // One height per point: the control list's, else the first a file keyed (the record's
  // own, when it is the first).
  const KnownHeight* known = knownHeights_.Find(point);
  if (known != nullptr) {
    knownHeight_ = known->height;
    const bool own = !known->control && known->run == run_->number && known->line == line &&
                     known->file == knownHeights_.FileIndex();
    checks_.startFrom = own ? "the run start record" : knownHeights_.Source(*known);
    sectionOpenStart_ = !knownHeights_.Checks(*known);
  }
  checks_.startPoint = point;
  checks_.endPoint = point;
  if (knownHeight_) {
    checks_.startHeight = knownHeight_;
    checks_.endHeight = knownHeight_;
    sectionFromComputed_ = sectionFromKnown_ = *knownHeight_;
  }
}

void RunReduction::CheckSight(const Point& point) {
  const bool measured = point.kind == kBacksight || point.kind == kForesight;
  if (measured && (!point.distance || !std::isfinite(*point.distance))) {
    checks_.Add(DistanceMissing(point.line));
  } else if (measured && *point.distance < 0) {
    checks_.Add(NegativeDistance(point.line, *point.distance));
  } else if (measured && *point.distance > kLongestSight) {
    checks_.Add(ImpossibleDistance(point.line, *point.distance, kLongestSight));
  }
  if (point.distance && Breaks(settings_, StationLimit::kLongSight, *point.distance)) {
    checks_.Add(LongSight(point.line, *point.distance, *settings_.maxSight));
  }
  if (Breaks(settings_, StationLimit::kLowReading, *point.reading)) {
    checks_.Add(LowReading(point.line, *point.reading, *settings_.minReading));
  }
}

void RunReduction::Open(const SharedName& point) {
  if (!known_) {
    known_ = point;
    checks_.startPoint = point;
    checks_.endPoint = point;
  }
  open_ = true;
  backsight_ = point;
  backsights_ = foresights_ = Readings();
}

void RunReduction::Readings::Add(const Point& point, double reading) {
  if (count < 2) (count == 0 ? first : second) = reading;
  lowest = count == 0 ? reading : std::min(lowest, reading);
  highest = count == 0 ? reading : std::max(highest, reading);
  readings += reading;
  ++count;
  if (count == 1) firstLine = point.line;
  line = point.line;
  if (Counted(point.distance)) {
    distances += *point.distance;
    ++distanceCount;
  } else {
    badDistance = point.line;
    badDistanceFar = point.distance && *point.distance > kLongestSight;
  }
}

void RunReduction::Take(Point& point) {
  if (open_) {
    held_.emplace_back(std::move(point), PointReduction(), nullptr);
  } else {
    out_.OnPoint({point, PointReduction()});
  }
}

void RunReduction::Close() {
  const double backsight = backsights_.Mean();
  const double foresight = foresights_.Mean();
  const std::optional<double> instrument = Plus(knownHeight_, backsight);
  const std::optional<double> height = Plus(instrument, -foresight);
  // The limits of the station: the spread of repeated readings, the imbalance.
  for (const auto& [readings, name] : {std::pair{&backsights_, &backsight_}, std::pair{&foresights_, &foresight_}}) {
    const double spread = (readings->highest - readings->lowest) * 1000;
    if (readings->count > 1 && Breaks(settings_, StationLimit::kSpread, spread)) {
      checks_.Add(Spread(readings->line, *name, spread, *settings_.maxSpreadMm));
    }
  }
  const double backsightDistance = backsights_.MeanDistance();
  const double foresightDistance = foresights_.MeanDistance();
  const double imbalance = backsightDistance - foresightDistance;
  if (Breaks(settings_, StationLimit::kImbalance, std::abs(imbalance))) {
    checks_.Add(Imbalance(foresights_.line, imbalance, backsightDistance, foresightDistance, *settings_.maxImbalance));
  }
  lengthBefore_ = checks_.Length();
  ++checks_.stations;
  checks_.backsightSum += backsight;
  checks_.foresightSum += foresight;
  checks_.backsightDistance += backsightDistance;
  checks_.foresightDistance += foresightDistance;
  const double total = checks_.Imbalance();
  if (!totalImbalanceSaid_ && Breaks(settings_, StationLimit::kTotalImbalance, std::abs(total))) {
    totalImbalanceSaid_ = true;  // once a run: each station after would say it again
    checks_.Add(TotalImbalance(foresights_.line, total, *settings_.maxTotalImbalance));
  }
  ++sectionStations_;
  sectionLength_ += backsightDistance + foresightDistance;
  if (badDistance_ == 0) {
    const Readings& bad = backsights_.badDistance != 0 ? backsights_ : foresights_;
    badDistance_ = bad.badDistance;
    badDistanceFar_ = bad.badDistanceFar;
  }
  const std::int64_t line = foresights_.line;
  Station station;
  station.number = checks_.stations;
  station.line = bookLine_ = std::max(backsights_.line, foresights_.line);
  station.firstLine = backsights_.firstLine;
  station.foresightLine = foresights_.line;
  station.backsight = backsight_;
  station.foresight = foresight_;
  station.backsightReading = backsight;
  station.foresightReading = foresight;
  station.backsightCount = backsights_.count;
  station.foresightCount = foresights_.count;
  station.backsightDistance = backsightDistance;
  station.foresightDistance = foresightDistance;
  station.collimation = instrument;
  station.difference = backsight - foresight;
  station.imbalance = imbalance;
  station.accumulated = total;
  chainage_ += backsightDistance + foresightDistance;
  station.chainageKm = chainage_ / 1000;
  station.foresightHeight = height;
  CompareDifferences(station);
  station.intermediates = Release(station.number, instrument, height);
  out_.OnStation(station);
  known_ = foresight_;
  knownHeight_ = height;
  checks_.endPoint = foresight_;
  checks_.endHeight = height;
  if (!height) return;
  const KnownHeight* known = knownHeights_.Find(foresight_);
  if (known == nullptr) return NoteNearMiss(line);
  if (!knownHeights_.Checks(*known)) return;  // keyed in the field only: the section goes on
  // A check height: the section since the last one closes here.
  Closure section = SectionClosure(*height);
  section.line = line;
  if (sectionOpenStart_) {
    // It began on a keyed height: the head of a chain, judged with the chain.
    section.known = known->height;
    checks_.head = std::move(section);
  } else {
    if (pending_) checks_.AddSection(std::move(*pending_));
    pending_ = std::move(section);
    CloseOnKnown(*pending_, *known, knownHeights_.Source(*known), settings_);
  }
  sectionFrom_ = foresight_;
  sectionFromComputed_ = *height;
  sectionFromKnown_ = known->height;
  sectionOpenStart_ = false;
  sectionLength_ = 0;
  sectionStations_ = 0;
  badDistance_ = 0;
}

void RunReduction::NoteNearMiss(std::int64_t line) {
  if (knownHeights_.Size() == 0) return;
  if (const std::string* near = knownHeights_.NearMiss(foresight_)) {
    checks_.Add(NearMiss(line, foresight_, *near, knownHeights_.Find(*near)->control));
  }
}

Closure RunReduction::SectionClosure(double height) const {
  Closure closure;
  if (runName_.empty()) runName_ = SharedName(run_->name);
  closure.run = run_->number;
  closure.runName = runName_;
  closure.section = ++sectionCount_;
  closure.from = sectionFrom_;
  closure.point = checks_.endPoint;
  closure.computed = height;
  closure.observed = height - sectionFromComputed_;
  closure.fromKnown = sectionFromKnown_;
  closure.openStart = sectionOpenStart_;
  closure.lengthKm = sectionLength_ / 1000;
  closure.stations = sectionStations_;
  if (settings_.tolerance && settings_.per == CheckSettings::Per::kKilometre && badDistance_ != 0) {
    closure.unchecked = (badDistanceFar_ ? "distance beyond 1 km at line " : "distance missing or negative at line ") +
                        std::to_string(badDistance_);
  }
  return closure;
}

void RunReduction::Reject(const Point& point, const PointReduction& reduction, const std::string& problem) {
  // A name keyed another way than the point it must be ("bm103" for BM103) is the usual
  // cause: say so. Names are compared in place and named only when short: the problem is
  // held by the run's checks and its verdict, and a name of megabytes would be held twice
  // more in each.
  std::string hint;
  for (const SharedName* expected : {&foresight_, &backsight_, known_ ? &*known_ : nullptr}) {
    if (expected == nullptr || expected->empty() || *expected == point.name) continue;
    if (SameFolded(*expected, point.name)) {
      hint = point.name.size() <= kLongestHintName && expected->str().size() <= kLongestHintName
                 ? " (" + point.name + " after " + expected->str() + ": the names differ in case or blanks)"
                 : std::string(" (the name and the one before differ in case or blanks)");
      break;
    }
  }
  Flush();  // what came before the sight is sound
  stopped_ = true;
  checks_.notUnderstood = point.line;
  checks_.problem = problem + hint + " at line " + std::to_string(point.line);
  out_.OnPoint({point, reduction});
}

void RunReduction::Flush() {
  if (!open_) return;
  if (foresights_.count > 0) {
    Close();
  } else {
    // Backsights alone: the instrument's height is known, no station is complete.
    Release(0, Plus(knownHeight_, backsights_.Mean()), std::nullopt);
  }
}

RunChecks RunReduction::End() {
  if (open_ && foresights_.count == 0) checks_.unfinished = backsights_.line;
  Flush();
  CheckArithmetic();
  if (pending_) {
    if (sectionStations_ == 0) {
      checks_.closure = std::move(*pending_);  // the run ends on the known point
    } else {
      checks_.AddSection(std::move(*pending_));
    }
    pending_.reset();
  }
  if (!checks_.closure && checks_.endHeight && sectionStations_ > 0 && !stopped_) {
    Closure open = SectionClosure(*checks_.endHeight);
    open.line = foresights_.line;
    const KnownHeight* start = knownHeights_.Find(sectionFrom_);
    if (sectionOpenStart_ && checks_.endPoint == sectionFrom_ && start != nullptr) {
      // A loop back to its own keyed start checks itself.
      open.openStart = false;
      CloseOnKnown(open, *start, knownHeights_.Source(*start), settings_);
      checks_.closure = std::move(open);
    } else {
      checks_.open = std::move(open);
    }
  }
  sectionCount_ = 0;
  return std::move(checks_);
}

}  // namespace TopconView
