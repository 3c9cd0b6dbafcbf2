// A line of points along a distance, thinned as it streams to what a page can show,
// its extremes kept, in memory bounded whatever the line's length.
//
// Up to 2 x `buckets` points the line is kept whole. Beyond that the points fall into
// `buckets` buckets of equal width along the distance, from the first point's distance
// on, and of each bucket only its lowest and its highest point are kept, besides the
// line's first and last point. The width is a power of two times a millimetre, the
// smallest that holds every distance so far; when a point falls beyond the last bucket
// the width doubles and neighbouring buckets merge pairwise, keeping the lower of their
// lows and the higher of their highs. So the length of the line need not be known
// beforehand, and the points drawn are at most 2 x `buckets` + 2.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace TopconView {

struct ProfilePoint {
  double x = 0;  // the distance along the line
  double y = 0;  // the height
};

class ProfileThinning {
 public:
  static constexpr std::size_t kBuckets = 300;

  explicit ProfileThinning(std::size_t buckets = kBuckets);

  // Adds the next point. A point whose distance or height is not finite is left out.
  void Add(double x, double y);
  // Starts again with no points.
  void Clear();

  // The points to draw, in the order they were added for a line kept whole, else in the
  // order of their buckets (in a bucket, the low and the high in the order they came).
  std::vector<ProfilePoint> Points() const;

  // Points added (finite ones).
  std::int64_t Count() const { return count_; }
  // True once the line is no longer kept whole.
  bool Thinned() const { return !buckets_.empty(); }
  // The width of a bucket in units of distance; 0 while the line is kept whole.
  double BucketWidth() const { return Thinned() ? width_ : 0; }
  // The extent of every point added.
  double MinX() const { return minX_; }
  double MaxX() const { return maxX_; }
  double MinY() const { return minY_; }
  double MaxY() const { return maxY_; }

 private:
  struct Kept {
    ProfilePoint point;
    std::int64_t order = -1;  // the point's number in the line; -1: none
  };
  struct Bucket {
    Kept low, high;
  };
  void Place(const Kept& kept);
  void Thin();
  std::size_t Index(double x) const;

  std::size_t bound_;
  std::vector<Kept> whole_;      // the line while it is kept whole
  std::vector<Bucket> buckets_;  // once it is thinned: `bound_` of them
  double origin_ = 0, width_ = 0;
  Kept first_, last_;
  std::int64_t count_ = 0;
  double minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0;
};

}  // namespace TopconView
