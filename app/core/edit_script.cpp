#include "app/core/edit_script.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <memory>
#include <utility>

namespace quillbox {

namespace {

// Past this many rounds the search for a middle snake settles for the furthest point reached.
int cost_limit(std::size_t total_lines) {
    int by_size = 2 * static_cast<int>(std::sqrt(static_cast<double>(total_lines)));
    return std::max(4096, by_size);
}

struct Range {
    int xoff, xlim, yoff, ylim;
};

// Compares a[xoff, xlim) with b[yoff, ylim) by splitting at middle snakes; the two flag
// vectors receive the result.
class MyersSearch {
public:
    MyersSearch(std::span<const int> a, std::span<const int> b, char* a_deleted, char* b_inserted)
        : a_(a),
          b_(b),
          a_deleted_(a_deleted),
          b_inserted_(b_inserted),
          // Left unset: the search writes each diagonal before it reads it, and a text whose
          // changes are all lines of one side only never searches, nor touches these pages.
          forward_(std::make_unique_for_overwrite<int[]>(a.size() + b.size() + 3)),
          backward_(std::make_unique_for_overwrite<int[]>(a.size() + b.size() + 3)),
          offset_(static_cast<int>(b.size()) + 1),
          limit_(cost_limit(a.size() + b.size())) {}

    void run() {
        std::vector<Range> pending{
            {0, static_cast<int>(a_.size()), 0, static_cast<int>(b_.size())}};
        while (!pending.empty()) {
            Range range = pending.back();
            pending.pop_back();
            compare(range, pending);
        }
    }

private:
    struct Point {
        int x, y;
    };

    void compare(Range r, std::vector<Range>& pending) {
        while (r.xoff < r.xlim && r.yoff < r.ylim && a_[r.xoff] == b_[r.yoff]) {
            ++r.xoff;
            ++r.yoff;
        }
        while (r.xoff < r.xlim && r.yoff < r.ylim && a_[r.xlim - 1] == b_[r.ylim - 1]) {
            --r.xlim;
            --r.ylim;
        }
        if (r.xoff == r.xlim || r.yoff == r.ylim) {
            mark_all(r);
            return;
        }
        Point mid = middle_point(r);
        bool at_a_corner =
            (mid.x == r.xoff && mid.y == r.yoff) || (mid.x == r.xlim && mid.y == r.ylim);
        if (at_a_corner) {
            mark_all(r);  // cannot happen for a stripped range; stay correct all the same
            return;
        }
        pending.push_back({mid.x, r.xlim, mid.y, r.ylim});
        pending.push_back({r.xoff, mid.x, r.yoff, mid.y});
    }

    void mark_all(const Range& r) {
        std::fill(a_deleted_ + r.xoff, a_deleted_ + r.xlim, 1);
        std::fill(b_inserted_ + r.yoff, b_inserted_ + r.ylim, 1);
    }

    // A point on a shortest path through the range, found by running the search from both
    // ends until the two frontiers meet. Diagonal k holds the points with x - y == k;
    // fd[k] is the furthest x that the forward search reached on it, bd[k] the smallest x
    // that the backward search reached.
    Point middle_point(const Range& r) {
        int* fd = forward_.get() + offset_;
        int* bd = backward_.get() + offset_;
        const int dmin = r.xoff - r.ylim;
        const int dmax = r.xlim - r.yoff;
        const int fmid = r.xoff - r.yoff;
        const int bmid = r.xlim - r.ylim;
        const bool odd = ((fmid - bmid) & 1) != 0;
        int fmin = fmid, fmax = fmid, bmin = bmid, bmax = bmid;
        fd[fmid] = r.xoff;
        bd[bmid] = r.xlim;
        for (int cost = 1;; ++cost) {
            // One more round forward; each round reaches the diagonals of the other parity.
            if (fmin > dmin) {
                fd[--fmin - 1] = -1;
            } else {
                ++fmin;
            }
            if (fmax < dmax) {
                fd[++fmax + 1] = -1;
            } else {
                --fmax;
            }
            for (int d = fmax; d >= fmin; d -= 2) {
                int x = fd[d - 1] >= fd[d + 1] ? fd[d - 1] + 1 : fd[d + 1];
                int y = x - d;
                while (x < r.xlim && y < r.ylim && a_[x] == b_[y]) {
                    ++x;
                    ++y;
                }
                fd[d] = x;
                if (odd && bmin <= d && d <= bmax && bd[d] <= x) {
                    return {x, y};
                }
            }
            // One more round backward.
            if (bmin > dmin) {
                bd[--bmin - 1] = INT_MAX;
            } else {
                ++bmin;
            }
            if (bmax < dmax) {
                bd[++bmax + 1] = INT_MAX;
            } else {
                --bmax;
            }
            for (int d = bmax; d >= bmin; d -= 2) {
                int x = bd[d - 1] < bd[d + 1] ? bd[d - 1] : bd[d + 1] - 1;
                int y = x - d;
                while (x > r.xoff && y > r.yoff && a_[x - 1] == b_[y - 1]) {
                    --x;
                    --y;
                }
                bd[d] = x;
                if (!odd && fmin <= d && d <= fmax && x <= fd[d]) {
                    return {x, y};
                }
            }
            if (cost >= limit_) {
                return furthest_point(r, fmin, fmax, bmin, bmax);
            }
        }
    }

    // The point that either search has pushed furthest towards its goal; splitting there
    // gives a correct, if not always shortest, script in bounded time.
    Point furthest_point(const Range& r, int fmin, int fmax, int bmin, int bmax) const {
        const int* fd = forward_.get() + offset_;
        const int* bd = backward_.get() + offset_;
        int forward_best = -1;
        int forward_x = r.xoff;
        for (int d = fmax; d >= fmin; d -= 2) {
            int x = std::min(fd[d], r.xlim);
            int y = x - d;
            if (y > r.ylim) {
                x = r.ylim + d;
                y = r.ylim;
            }
            if (x + y > forward_best) {
                forward_best = x + y;
                forward_x = x;
            }
        }
        int backward_best = INT_MAX;
        int backward_x = r.xlim;
        for (int d = bmax; d >= bmin; d -= 2) {
            int x = std::max(r.xoff, bd[d]);
            int y = x - d;
            if (y < r.yoff) {
                x = r.yoff + d;
                y = r.yoff;
            }
            if (x + y < backward_best) {
                backward_best = x + y;
                backward_x = x;
            }
        }
        int forward_progress = forward_best - (r.xoff + r.yoff);
        int backward_progress = (r.xlim + r.ylim) - backward_best;
        if (forward_progress >= backward_progress) {
            return {forward_x, forward_best - forward_x};
        }
        return {backward_x, backward_best - backward_x};
    }

    std::span<const int> a_;
    std::span<const int> b_;
    char* a_deleted_;
    char* b_inserted_;
    std::unique_ptr<int[]> forward_;
    std::unique_ptr<int[]> backward_;
    int offset_;
    int limit_;
};

// Which sides an id occurs on, one byte per id: enough to tell the lines that occur on one
// side only, in an eighth of the memory that counts would take.
constexpr unsigned char ON_OLD_SIDE = 1;
constexpr unsigned char ON_NEW_SIDE = 2;

// The lines of `ids` whose id occurs on `other_side` too, as (id, position) pairs. A line that
// occurs only on one side can never be kept, so leaving it out of the search keeps the script
// as short and makes wholly rewritten texts cheap.
void keep_shared(std::span<const int> ids, const std::vector<unsigned char>& sides,
                 unsigned char other_side, std::vector<int>& kept_ids, std::vector<int>& positions,
                 char* changed) {
    // Room for every line: what is not kept is never written and costs no memory pages.
    kept_ids.reserve(ids.size());
    positions.reserve(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if ((sides[ids[i]] & other_side) != 0) {
            kept_ids.push_back(ids[i]);
            positions.push_back(static_cast<int>(i));
        } else {
            changed[i] = 1;
        }
    }
}

}  // namespace

LineChanges diff_line_ids(std::span<const int> old_ids, std::span<const int> new_ids) {
    LineChanges changes;
    changes.deleted.assign(old_ids.size(), 0);
    changes.inserted.assign(new_ids.size(), 0);
    int id_count = 0;
    for (int id : old_ids)
        id_count = std::max(id_count, id + 1);
    for (int id : new_ids)
        id_count = std::max(id_count, id + 1);
    std::vector<unsigned char> sides(id_count, 0);
    for (int id : old_ids)
        sides[id] |= ON_OLD_SIDE;
    for (int id : new_ids)
        sides[id] |= ON_NEW_SIDE;

    std::vector<int> a, a_positions, b, b_positions;
    keep_shared(old_ids, sides, ON_NEW_SIDE, a, a_positions, changes.deleted.data());
    keep_shared(new_ids, sides, ON_OLD_SIDE, b, b_positions, changes.inserted.data());

    std::vector<char> a_deleted(a.size(), 0), b_inserted(b.size(), 0);
    MyersSearch(a, b, a_deleted.data(), b_inserted.data()).run();
    for (std::size_t i = 0; i < a.size(); ++i) {
        changes.deleted[a_positions[i]] = a_deleted[i];
    }
    for (std::size_t i = 0; i < b.size(); ++i) {
        changes.inserted[b_positions[i]] = b_inserted[i];
    }
    return changes;
}

}  // namespace quillbox
