// SPDX-License-Identifier: GPL-3.0-or-later
#include "prerendered.h"

#include <QDir>
#include <QFileInfo>
#include <QResource>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace prerendered {
namespace {

// The coded picture: a header of little-endian 32-bit words, then its tiles,
// each its place and size and then its lines as runs. A run's first word
// holds its length; with the top bit set the pixels follow one by one, else
// one pixel follows for all of them.
constexpr quint32 magic = 0x32525250; // "PRR2"
constexpr quint32 literal = 0x80000000U;
enum Header : int {
    Magic,
    Width,
    Height,
    ShownWidth,
    ShownHeight,
    NaturalWidth,
    NaturalHeight,
    Underlay,
    Ratio,
    TileCount,
    Words
};
enum TileHeader : int { TileX, TileY, TileWidth, TileHeight, TileWords };
// Tiles are bands this many device pixels high, their sides on multiples of
// it, so that at whole ratios they stand on whole logical pixels.
constexpr int band = 16;
constexpr quint32 ratioUnit = 1000;

// Long runs of one colour, such as a plain field, are filled by copying what
// is filled already, in ever larger blocks: far fewer steps than one a pixel.
void fillRun(quint32 *to, int count, quint32 pixel)
{
    constexpr int shortRun = 32;
    const int first = std::min(count, shortRun);
    std::fill_n(to, first, pixel);
    for (int done = first; done < count;) {
        const int block = std::min(done, count - done);
        std::memcpy(to + done, to, std::size_t(block) * sizeof(quint32));
        done += block;
    }
}

} // namespace

QImage::Format formatFor(const QColor &underlay)
{
    // Without an alpha channel the raster engine copies the lines instead of
    // blending every pixel.
    return underlay.alpha() == 255 ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied;
}

namespace {

quint32 ratioWord(qreal ratio)
{
    return quint32(std::lround(ratio * ratioUnit));
}

void put(QByteArray &out, quint32 word)
{
    const quint32 little = qToLittleEndian(word);
    out.append(reinterpret_cast<const char *>(&little), sizeof little);
}

} // namespace

QSize shownPart(QSize extent, QSize natural)
{
    return extent.isEmpty() ? natural : extent.boundedTo(natural).expandedTo(QSize(1, 1));
}

std::vector<Tile> tilesOf(const QImage &image, const QColor &underlay)
{
    const QImage same = image.convertToFormat(formatFor(underlay));
    // The underlay as the image holds it.
    const quint32 blank = formatFor(underlay) == QImage::Format_RGB32
                              ? underlay.rgb()
                              : qPremultiply(underlay.rgba());
    // The part of each band that differs from the underlay, on whole tiles.
    std::vector<QRect> areas;
    for (int top = 0; top < same.height(); top += band) {
        const int rows = std::min(band, same.height() - top);
        int left = same.width(), right = -1;
        for (int y = top; y < top + rows; ++y) {
            const auto *line = reinterpret_cast<const quint32 *>(same.constScanLine(y));
            for (int x = 0; x < same.width(); ++x) {
                if (line[x] != blank) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        if (right < 0)
            continue;
        left = left / band * band;
        right = std::min(same.width(), (right / band + 1) * band);
        const QRect area(left, top, right - left, rows);
        // A band joins the one above when that widens neither by more than a
        // tile: each tile costs a draw of its own, a few more pixels little.
        if (!areas.empty() && areas.back().bottom() + 1 == top) {
            const QRect joined = areas.back() | area;
            if (joined.width() <= std::min(areas.back().width(), area.width()) + band) {
                areas.back() = joined;
                continue;
            }
        }
        areas.push_back(area);
    }
    std::vector<Tile> tiles;
    for (const QRect &area : areas) {
        QImage tile = same.copy(area);
        tile.setDevicePixelRatio(image.devicePixelRatio());
        tiles.push_back({area.topLeft(), std::move(tile)});
    }
    return tiles;
}

QImage compose(const std::vector<Tile> &tiles, QSize device, qreal ratio, const QColor &underlay)
{
    QImage image(device, formatFor(underlay));
    image.setDevicePixelRatio(ratio);
    image.fill(underlay);
    for (const Tile &tile : tiles) {
        const QRect area = QRect(tile.at, tile.image.size()) & image.rect();
        for (int y = area.top(); y <= area.bottom(); ++y) {
            std::copy_n(
                reinterpret_cast<const quint32 *>(tile.image.constScanLine(y - tile.at.y())),
                area.width(), reinterpret_cast<quint32 *>(image.scanLine(y)) + area.left());
        }
    }
    return image;
}

QByteArray encode(const QImage &image, QSize shown, QSize natural, const QColor &underlay)
{
    const std::vector<Tile> tiles = tilesOf(image, underlay);
    QByteArray out;
    put(out, magic);
    put(out, quint32(image.width()));
    put(out, quint32(image.height()));
    put(out, quint32(shown.width()));
    put(out, quint32(shown.height()));
    put(out, quint32(natural.width()));
    put(out, quint32(natural.height()));
    put(out, underlay.rgba());
    put(out, ratioWord(image.devicePixelRatio()));
    put(out, quint32(tiles.size()));
    for (const Tile &tile : tiles) {
        put(out, quint32(tile.at.x()));
        put(out, quint32(tile.at.y()));
        put(out, quint32(tile.image.width()));
        put(out, quint32(tile.image.height()));
        for (int y = 0; y < tile.image.height(); ++y) {
            const auto *line = reinterpret_cast<const quint32 *>(tile.image.constScanLine(y));
            const int width = tile.image.width();
            int x = 0;
            while (x < width) {
                int same = 1;
                while (x + same < width && line[x + same] == line[x])
                    ++same;
                if (same >= 3) {
                    put(out, quint32(same));
                    put(out, line[x]);
                    x += same;
                    continue;
                }
                // Pixels that differ from their neighbours, as along an
                // anti-aliased edge, until three alike begin.
                int end = x + same;
                while (end < width && !(end + 2 < width && line[end] == line[end + 1] &&
                                        line[end] == line[end + 2]))
                    ++end;
                put(out, literal | quint32(end - x));
                for (; x < end; ++x)
                    put(out, line[x]);
            }
        }
    }
    return out;
}

QString resourceFor(const QString &drawing, qreal ratio)
{
    // ":/assets/backdrop.svg" at 2 is ":/prerendered/assets/backdrop.svg@2000".
    QString path = drawing;
    if (path.startsWith(QLatin1String(":/")))
        path.remove(0, 2);
    return QStringLiteral(":/prerendered/") + path + QLatin1Char('@') +
           QString::number(ratioWord(ratio));
}

std::optional<Rendering> load(const QString &drawing, QSize extent, qreal ratio,
                              const QColor &underlay)
{
    const QResource resource(resourceFor(drawing, ratio));
    // The build stores these uncompressed: the words are read in place.
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression)
        return {};
    const auto *word = reinterpret_cast<const uchar *>(resource.data());
    const uchar *const end = word + resource.size();
    auto left = [&word, end](qint64 words) {
        return end - word >= words * qint64(sizeof(quint32));
    };
    auto next = [&word] {
        const quint32 value = qFromLittleEndian<quint32>(word);
        word += sizeof(quint32);
        return value;
    };
    if (!left(Words))
        return {};
    quint32 header[Words];
    for (quint32 &value : header)
        value = next();
    if (header[Magic] != magic || header[Underlay] != underlay.rgba() ||
        header[Ratio] != ratioWord(ratio))
        return {};
    const QSize full{int(header[Width]), int(header[Height])};
    const QSize rendered{int(header[ShownWidth]), int(header[ShownHeight])};
    const QSize natural{int(header[NaturalWidth]), int(header[NaturalHeight])};
    const QSize shown = shownPart(extent, natural);
    Rendering out{(QSizeF(shown) * ratio).toSize(), shown, {}};
    const QSize device = out.size;
    // A part of the rendering serves for a smaller part of the drawing: the
    // build renders the most the window ever shows of it.
    if (shown.width() > rendered.width() || shown.height() > rendered.height() ||
        device.width() > full.width() || device.height() > full.height())
        return {};

    for (quint32 t = 0; t < header[TileCount]; ++t) {
        if (!left(TileWords))
            return {};
        quint32 place[TileWords];
        for (quint32 &value : place)
            value = next();
        const QRect area{int(place[TileX]), int(place[TileY]), int(place[TileWidth]),
                         int(place[TileHeight])};
        if (area.isEmpty() || !QRect(QPoint(), full).contains(area))
            return {};
        // Only the part of the tile inside the part asked for is kept.
        const QRect kept = area & QRect(QPoint(), device);
        QImage tile;
        uchar *pixels = nullptr;
        qsizetype stride = 0;
        if (!kept.isEmpty()) {
            tile = QImage(kept.size(), formatFor(underlay));
            tile.setDevicePixelRatio(ratio);
            pixels = tile.bits();
            stride = tile.bytesPerLine();
        }
        for (int y = 0; y < area.height(); ++y) {
            quint32 *line =
                y < kept.height() ? reinterpret_cast<quint32 *>(pixels + y * stride) : nullptr;
            int x = 0;
            while (x < area.width()) {
                if (!left(1))
                    return {};
                const quint32 run = next();
                const int length = int(run & ~literal);
                const qint64 words = run & literal ? length : 1;
                if (length <= 0 || length > area.width() - x || !left(words))
                    return {};
                const int count = line ? std::clamp(kept.width() - x, 0, length) : 0;
                if (run & literal) {
                    if (count > 0)
                        qFromLittleEndian<quint32>(word, count, line + x);
                    word += words * qint64(sizeof(quint32));
                } else {
                    const quint32 pixel = next();
                    if (count > 0)
                        fillRun(line + x, count, pixel);
                }
                x += length;
            }
        }
        if (!kept.isEmpty())
            out.tiles.push_back({area.topLeft(), std::move(tile)});
    }
    return out;
}

std::optional<Rendering> scaledFrom(const QString &drawing, QSize extent, qreal ratio,
                                    const QColor &underlay)
{
    // The ratios the build rendered the drawing at, from the resources' names.
    const QString resource = resourceFor(drawing, 1);
    const QFileInfo place(resource);
    const QString prefix = place.fileName().left(place.fileName().lastIndexOf(u'@') + 1);
    std::vector<qreal> ratios;
    for (const QString &name : QDir(place.path()).entryList({prefix + u'*'}, QDir::Files)) {
        bool whole = false;
        const uint word = name.mid(prefix.size()).toUInt(&whole);
        if (whole && word > 0)
            ratios.push_back(qreal(word) / ratioUnit);
    }
    std::sort(ratios.begin(), ratios.end());
    if (ratios.empty())
        return {};
    const auto larger = std::find_if(ratios.cbegin(), ratios.cend(),
                                     [ratio](qreal built) { return built >= ratio; });
    const qreal from = larger == ratios.cend() ? ratios.back() : *larger;
    std::optional<Rendering> built = load(drawing, extent, from, underlay);
    if (!built)
        return {};
    const QSize device = (QSizeF(built->shown) * ratio).toSize();
    QImage scaled = compose(built->tiles, built->size, from, underlay)
                        .scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    Rendering out{device, built->shown, {}};
    out.tiles.push_back({QPoint(), std::move(scaled)});
    return out;
}

} // namespace prerendered
