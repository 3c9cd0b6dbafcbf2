/*
 * Takes in a line point by point and holds a bounded summary of it. Add updates the extent and the
 * end points first, then stores the point whole or hands it to Place; Thin makes the one change
 * from the first way to the second, and Clear goes back. Each kept point carries its number in the
 * line, which marks empty slots by -1 and lets Points restore the order within a bucket and drop
 * repeats.
 */
#include "view/report/ProfileThinning.h"

#include <algorithm>
#include <cmath>

namespace TopconView {
namespace {

constexpr double kFirstWidth = 0.001;  // a millimetre, when distances are in metres

}  // namespace

ProfileThinning::ProfileThinning(std::size_t buckets) : bound_(std::max<std::size_t>(buckets, 1)) {}

void ProfileThinning::Clear() {
  whole_.clear();
  buckets_.clear();
  buckets_.shrink_to_fit();
  origin_ = width_ = 0;
  first_ = last_ = Kept();
  count_ = 0;
  minX_ = maxX_ = minY_ = maxY_ = 0;
}

void ProfileThinning::Add(double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  const Kept kept{{x, y}, count_};
  if (count_ == 0) {
    first_ = kept;
    minX_ = maxX_ = x;
    minY_ = maxY_ = y;
  } else {
    minX_ = std::min(minX_, x);
    maxX_ = std::max(maxX_, x);
    minY_ = std::min(minY_, y);
    maxY_ = std::max(maxY_, y);
  }
  last_ = kept;
  ++count_;
  if (!Thinned()) {
    if (whole_.size() < 2 * bound_) {
      whole_.push_back(kept);
      return;
    }
    // The point that finds whole_ full, the 601st with 300 buckets, is not in it, so it goes on to
    // Place once Thin has moved the others.
    Thin();
  }
  Place(kept);
}

// From a whole line to buckets: the narrowest width that holds every distance so far.
void ProfileThinning::Thin() {
  origin_ = first_.point.x;
  // maxX_ already covers the point being added. With 300 buckets and a reach of 1000 the width
  // doubles twelve times, to 4.096, as 2.048 would need 489 buckets.
  width_ = kFirstWidth;
  while ((maxX_ - origin_) / width_ >= static_cast<double>(bound_)) width_ *= 2;
  buckets_.assign(bound_, Bucket());
  for (const Kept& kept : whole_) Place(kept);
  whole_.clear();
  whole_.shrink_to_fit();
}

std::size_t ProfileThinning::Index(double x) const {
  const double position = std::floor((x - origin_) / width_);
  return position > 0 ? static_cast<std::size_t>(std::min(position, 1e18)) : 0;  // before the first: the first
}

void ProfileThinning::Place(const Kept& kept) {
  std::size_t index = Index(kept.point.x);
  while (index >= bound_) {  // beyond the last bucket: twice as wide, neighbours merged
    width_ *= 2;
    // Merging in place works because bucket i reads only buckets 2i and 2i+1, which are not yet
    // overwritten; the upper buckets find no parts and end up empty.
    for (std::size_t i = 0; i < bound_; ++i) {
      Bucket merged;
      for (std::size_t j = 2 * i; j < std::min(2 * i + 2, bound_); ++j) {
        const Bucket& part = buckets_[j];
        if (part.low.order < 0) continue;
        if (merged.low.order < 0 || part.low.point.y < merged.low.point.y) merged.low = part.low;
        if (merged.high.order < 0 || part.high.point.y > merged.high.point.y) merged.high = part.high;
      }
      buckets_[i] = merged;
    }
    index = Index(kept.point.x);
  }
  Bucket& bucket = buckets_[index];
  if (bucket.low.order < 0 || kept.point.y < bucket.low.point.y) bucket.low = kept;
  if (bucket.high.order < 0 || kept.point.y > bucket.high.point.y) bucket.high = kept;
}

std::vector<ProfilePoint> ProfileThinning::Points() const {
  std::vector<ProfilePoint> points;
  if (!Thinned()) {
    points.reserve(whole_.size());
    for (const Kept& kept : whole_) points.push_back(kept.point);
    return points;
  }
  std::int64_t previous = -1;
  const auto take = [&](const Kept& kept) {
    if (kept.order < 0 || kept.order == previous) return;
    points.push_back(kept.point);
    previous = kept.order;
  };
  take(first_);
  for (const Bucket& bucket : buckets_) {
    if (bucket.low.order < 0) continue;
    const bool lowFirst = bucket.low.order <= bucket.high.order;
    const Kept& one = lowFirst ? bucket.low : bucket.high;
    const Kept& other = lowFirst ? bucket.high : bucket.low;
    // The line's ends are taken outside the loop, so they are passed over here. A bucket with one
    // point has it as both low and high, and take drops the second.
    if (one.order != first_.order && one.order != last_.order) take(one);
    if (other.order != first_.order && other.order != last_.order) take(other);
  }
  take(last_);
  return points;
}

}  // namespace TopconView
