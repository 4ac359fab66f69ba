#include "AreaScale.h"

#include <algorithm>

namespace pechi::pictures {
namespace {

// Along a side of `from` pixels brought to `to`, a source pixel spans `to` units and a
// pixel made `from` units: the units each source pixel gives each pixel made, in order.
template <typename Give>
void Shares(int from, int to, Give give) {
    int made = 0;
    std::int64_t filled = 0;
    for (int source = 0; source < from; ++source) {
        std::int64_t left = to;
        while (left > 0) {
            const std::int64_t taken = std::min(left, from - filled);
            give(source, made, static_cast<std::uint32_t>(taken));
            left -= taken;
            filled += taken;
            if (filled == from) {
                ++made;
                filled = 0;
            }
        }
    }
}

}  // namespace

AreaScale::AreaScale(QSize from, QSize to, Made made) : from_(from), to_(to), made_(std::move(made)) {
    if (from.isEmpty() || to.isEmpty())
        return;
    // A source pixel gives to one pixel made or, across an edge, to the next as well.
    across_.reserve(static_cast<std::size_t>(from.width()) + static_cast<std::size_t>(to.width()));
    Shares(from.width(), to.width(), [this](int source, int target, std::uint32_t weight) {
        across_.push_back({source, target, weight});
    });
    row_.resize(3 * static_cast<std::size_t>(from.width()));
    rowSums_.resize(3 * static_cast<std::size_t>(to.width()));
    sums_.resize(rowSums_.size());
    madeRow_.resize(rowSums_.size());
}

void AreaScale::TakeRow() {
    if (across_.empty() || fromRow_ >= from_.height())
        return;
    std::fill(rowSums_.begin(), rowSums_.end(), 0);
    for (const Share& share : across_)
        for (int channel = 0; channel < 3; ++channel)
            rowSums_[3 * share.to + channel] += row_[3 * share.from + channel] * share.weight;
    // Down the picture as across it: this row's `to` units go to the rows made in turn.
    std::int64_t left = to_.height();
    while (left > 0) {
        const std::int64_t taken = std::min(left, from_.height() - rowFilled_);
        for (std::size_t i = 0; i < sums_.size(); ++i)
            sums_[i] += std::uint64_t(rowSums_[i]) * std::uint64_t(taken);
        left -= taken;
        rowFilled_ += taken;
        if (rowFilled_ == from_.height())
            FinishRow();
    }
    ++fromRow_;
}

void AreaScale::FinishRow() {
    // Every pixel made has from.width() × from.height() units of the picture; a sum, at
    // most 255 times that, is exact in a double, and multiplying is many times quicker than
    // dividing each.
    const double perUnit = 1.0 / (double(from_.width()) * double(from_.height()));
    for (std::size_t i = 0; i < sums_.size(); ++i)
        madeRow_[i] = static_cast<uchar>(double(sums_[i]) * perUnit + 0.5);
    made_(toRow_, madeRow_.data());
    std::fill(sums_.begin(), sums_.end(), 0);
    rowFilled_ = 0;
    ++toRow_;
}

}  // namespace pechi::pictures
