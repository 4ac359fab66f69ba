#pragma once

#include <QImage>
#include <QSize>

#include <cstdint>
#include <vector>

namespace pechi::pictures {

// Brings a picture to another size a row at a time, as it is decoded: each pixel made is
// the average of the picture's pixels under it, each weighed by how much of it lies there,
// so that a line keeps its width and its colour, shrunk, from any size to any other. Only
// the picture it makes (three bytes to the pixel) and two rows of sums are held; no whole
// picture at the size it is decoded at, and no thread is started.
class AreaScale {
public:
    // Rows of `from` pixels (red, green, blue bytes) in, a picture of `to` pixels out; a
    // null one if there is no room for it.
    AreaScale(QSize from, QSize to);

    bool IsNull() const { return picture_.isNull(); }

    // Where the next row goes, and adding it once it is there.
    uchar* NextRow() { return row_.data(); }
    void TakeRow();

    // The picture made, once every row of `from` has been taken.
    QImage Picture() && { return std::move(picture_); }

private:
    // A source pixel's share of a pixel made, along one side.
    struct Share {
        int from;
        int to;
        std::uint32_t weight;
    };

    void FinishRow();

    QSize from_;
    QSize to_;
    QImage picture_;
    std::vector<Share> across_;
    std::vector<uchar> row_;
    std::vector<std::uint32_t> rowSums_;
    std::vector<std::uint64_t> sums_;
    int fromRow_ = 0;
    int toRow_ = 0;
    std::int64_t rowFilled_ = 0;
};

}  // namespace pechi::pictures
