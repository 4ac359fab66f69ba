#pragma once

#include <QSize>
#include <QtGlobal>

#include <cstdint>
#include <functional>
#include <vector>

namespace pechi::pictures {

// Brings a picture to another size a row at a time, as it is decoded: each pixel made is
// the average of the picture's pixels under it, each weighed by how much of it lies there,
// so that a line keeps its width and its colour, shrunk, from any size to any other. It
// holds two rows of sums and hands each row it makes on as it is made: no whole picture
// at the size it is decoded at, and no thread.
class AreaScale {
public:
    // Rows of `from` pixels (red, green, blue bytes) in; rows of `to` pixels out, to `made`
    // with their number, each only until the next.
    using Made = std::function<void(int y, const uchar* row)>;
    AreaScale(QSize from, QSize to, Made made);

    // Where the next row goes, and adding it once it is there.
    uchar* NextRow() { return row_.data(); }
    void TakeRow();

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
    Made made_;
    std::vector<Share> across_;
    std::vector<uchar> row_;
    std::vector<std::uint32_t> rowSums_;
    std::vector<std::uint64_t> sums_;
    std::vector<uchar> madeRow_;
    int fromRow_ = 0;
    int toRow_ = 0;
    std::int64_t rowFilled_ = 0;
};

}  // namespace pechi::pictures
