// The long parts of a large sensorgram graph's drawing shared among threads: reading
// every point for the range, and the thin lines.
//
// The range: each thread finds the extremes of a run of curves, which are then taken
// together in curve order as one thread would.
//
// The lines: each thread takes a run of consecutive curves and draws it into a layer of
// its own, a byte per pixel holding the number of the colour last written there (0:
// none). A layer is a quarter of the image's size, so that far more of what a curve
// writes is still in the processor's caches when the next curve comes by. The layers are
// then laid over the image together, each pixel taking the colour of the last layer that
// wrote it, so every pixel ends with the colour of the last curve that wrote it, as when
// one thread draws all curves in order. A drawing of more colours than a byte can number
// goes into the image's own pixels: the first run straight into the image, every later
// run into a picture of its own laid over it in run order.
#include <algorithm>
#include <cstring>
#include <ctime>
#include <exception>
#include <thread>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "core/cpu_clock.h"
#include "ui/plot/plot_renderer.h"

namespace delvorin {

namespace {

SharedDrawingTimes lastTimes;

// A picture the size of the image's rows, cleared inside the drawing rectangle.
void ClearLayer(std::vector<uint32_t>& layer, const RasterTarget& target) {
  const size_t size =
      static_cast<size_t>(target.stride) * static_cast<size_t>(target.clipBottom + 1);
  if (layer.size() < size) layer.resize(size);
  const size_t width = static_cast<size_t>(target.clipRight - target.clipLeft + 1);
  for (int y = target.clipTop; y <= target.clipBottom; ++y)
    std::memset(layer.data() + static_cast<ptrdiff_t>(y) * target.stride + target.clipLeft, 0,
                width * sizeof(uint32_t));
}

// Every pixel the layer wrote replaces the image's.
void LayOver(const std::vector<uint32_t>& layer, const RasterTarget& target) {
  const int width = target.clipRight - target.clipLeft + 1;
  for (int y = target.clipTop; y <= target.clipBottom; ++y) {
    const ptrdiff_t row = static_cast<ptrdiff_t>(y) * target.stride + target.clipLeft;
    const uint32_t* from = layer.data() + row;
    uint32_t* to = target.pixels + row;
    int x = 0;
#ifdef __SSE2__
    // Four pixels at a time: where the layer holds 0 the image's pixel stays.
    for (; x + 4 <= width; x += 4) {
      const __m128i above = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
      const __m128i below = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + x));
      const __m128i empty = _mm_cmpeq_epi32(above, _mm_setzero_si128());
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x),
                       _mm_or_si128(_mm_and_si128(empty, below), _mm_andnot_si128(empty, above)));
    }
#endif
    for (; x < width; ++x) to[x] = from[x] != 0 ? from[x] : to[x];
  }
}

// The colours of a drawing numbered from 1 (0: a pixel no curve wrote); at most 255.
struct ColourNumbers {
  std::vector<uint32_t> palette{0};

  bool Add(uint32_t colour, uint8_t& number) {
    // Most drawings hold a few colours: the one last asked for is found at once.
    if (last_ != 0 && palette[last_] == colour) {
      number = last_;
      return true;
    }
    for (size_t k = 1; k < palette.size(); ++k)
      if (palette[k] == colour) {
        number = last_ = static_cast<uint8_t>(k);
        return true;
      }
    if (palette.size() > 255) return false;
    palette.push_back(colour);
    number = last_ = static_cast<uint8_t>(palette.size() - 1);
    return true;
  }

 private:
  uint8_t last_ = 0;
};

// A run of curves drawn as colour numbers, and the thread that draws it.
struct NumberLayer {
  std::vector<uint8_t> bytes;
  IndexTarget target;
  CurveScratch scratch;
  double milliseconds = 0.0;
  bool failed = false;
  bool clean = true;  // every byte 0 (a drawing cut short by an error leaves it unclean)

  // Rows as the image's, the same clip; every byte inside it 0.
  void Prepare(const RasterTarget& image) {
    const size_t size =
        static_cast<size_t>(image.stride) * static_cast<size_t>(image.clipBottom + 1);
    if (!clean) std::fill(bytes.begin(), bytes.end(), uint8_t{0});
    if (bytes.size() < size) bytes.resize(size, 0);
    clean = false;
    target = {bytes.data(),  image.stride,    image.clipLeft,
              image.clipTop, image.clipRight, image.clipBottom};
  }
};

// Each pixel some layer wrote takes the colour of the last such layer; the layers are
// cleared on the way, ready for the next drawing.
void LayNumbersOver(NumberLayer* layers, int count, const std::vector<uint32_t>& palette,
                    const RasterTarget& image) {
  const int width = image.clipRight - image.clipLeft + 1;
  std::vector<uint8_t*> rows(static_cast<size_t>(count));
  for (int y = image.clipTop; y <= image.clipBottom; ++y) {
    const ptrdiff_t row = static_cast<ptrdiff_t>(y) * image.stride + image.clipLeft;
    for (int k = 0; k < count; ++k) rows[static_cast<size_t>(k)] = layers[k].bytes.data() + row;
    uint32_t* to = image.pixels + row;
    int x = 0;
    while (x < width) {
      const int end = std::min(width, x + 16);
#ifdef __SSE2__
      // Sixteen pixels no curve wrote are passed over at once.
      if (end - x == 16) {
        __m128i any = _mm_setzero_si128();
        for (int k = 0; k < count; ++k)
          any = _mm_or_si128(
              any,
              _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[static_cast<size_t>(k)] + x)));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) == 0xffff) {
          x = end;
          continue;
        }
      }
#endif
      for (int i = x; i < end; ++i) {
        uint8_t number = 0;
        for (int k = 0; k < count; ++k) {
          uint8_t& b = rows[static_cast<size_t>(k)][i];
          number = b != 0 ? b : number;
          b = 0;
        }
        if (number != 0) to[i] = palette[number];
      }
      x = end;
    }
  }
  for (int k = 0; k < count; ++k) layers[k].clean = true;
}

// Runs of consecutive jobs with about equal point counts: parts + 1 bounds.
std::vector<size_t> RunBounds(const PlotData& d, const std::vector<SensorgramJob>& jobs,
                              long long total, int parts) {
  std::vector<size_t> bounds{0};
  long long sum = 0;
  for (size_t i = 0; i < jobs.size() && static_cast<int>(bounds.size()) < parts; ++i) {
    sum += d.Count(jobs[i].curve);
    if (sum * parts >= total * static_cast<long long>(bounds.size())) bounds.push_back(i + 1);
  }
  while (bounds.size() < static_cast<size_t>(parts) + 1) bounds.push_back(jobs.size());
  bounds.back() = jobs.size();
  return bounds;
}

// The calling thread's layers, one per thread of its drawings.
thread_local std::vector<NumberLayer> lineLayers;

struct NumberedJob {
  int curve = 0;
  uint8_t colour = 0;
  uint8_t hidden = 0;
};

}  // namespace

SharedDrawingTimes PlotRenderer::LastSharedDrawing() {
  return lastTimes;
}

int PlotRenderer::SharingThreads(long long points, size_t items) {
  int parts = Threads > 0
                  ? std::min(Threads, 16)
                  : static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 2u));
  if (points < MinPointsToShare || items < 2) parts = 1;
  return std::min(parts, static_cast<int>(std::min<size_t>(items, 16)));
}

// A phase's times: the calling thread's share, the slowest helper, and the wait.
static void NoteShared(int parts, double caller, double helper) {
  lastTimes.threads = std::max(lastTimes.threads, parts);
  lastTimes.caller += caller;
  lastTimes.helper += helper;
  lastTimes.waited += std::max(0.0, helper - caller);
}

void PlotRenderer::ResetSharedDrawing() {
  lastTimes = {};
}

bool PlotRenderer::SharedRange(DataRange& range) {
  const RangeOptions options = g.Ranges();
  if (options.mode != PlotMode::Sensorgram || !d.HasData()) return false;
  long long points = 0;
  for (int c = 0; c < d.CurveCount; ++c) points += d.Count(c);
  const size_t curves = static_cast<size_t>(std::max(0, d.CurveCount));
  const int parts = SharingThreads(points, curves);
  if (parts < 2) return false;
  const double callerStart = ThreadCpuMilliseconds();
  std::vector<CurveExtremes> extremes(curves);
  std::vector<double> helperMs(static_cast<size_t>(parts), 0.0);
  std::vector<std::thread> threads;
  auto bound = [&](int k) {
    return static_cast<int>(curves * static_cast<size_t>(k) / static_cast<size_t>(parts));
  };
  int doneUpTo = bound(1);  // the calling thread's run, and any run no thread took
  for (int k = 1; k < parts; ++k) {
    try {
      threads.emplace_back([&, k] {
        const double start = ThreadCpuMilliseconds();
        SensorgramExtremes(d, options.commonScale, bound(k), bound(k + 1), extremes.data());
        helperMs[static_cast<size_t>(k)] = ThreadCpuMilliseconds() - start;
      });
    } catch (const std::exception&) {
      break;  // no thread to be had: the calling thread reads the rest
    }
    doneUpTo = bound(k + 1);
  }
  SensorgramExtremes(d, options.commonScale, 0, bound(1), extremes.data());
  SensorgramExtremes(d, options.commonScale, doneUpTo, d.CurveCount, extremes.data());
  for (std::thread& t : threads) t.join();
  range = GetMinMax(d, options, extremes.data());
  g.drawnExtremes_ = std::move(extremes);
  NoteShared(parts, ThreadCpuMilliseconds() - callerStart,
             *std::max_element(helperMs.begin(), helperMs.end()));
  return true;
}

void PlotRenderer::RasterSensorgrams(const std::vector<SensorgramJob>& jobs) {
  if (DrawLineLayers(jobs))
    LayLineLayers();
  else
    RasterSensorgramColours(jobs);  // too many colours to number: the image's own pixels
}

bool PlotRenderer::DrawLineLayers(const std::vector<SensorgramJob>& jobs) {
  lineParts_ = 0;
  if (raster_.clipRight < raster_.clipLeft || raster_.clipBottom < raster_.clipTop) return true;
  ColourNumbers numbers;
  std::vector<NumberedJob> numbered;
  numbered.reserve(jobs.size());
  for (const SensorgramJob& job : jobs) {
    NumberedJob n{job.curve, 0, 0};
    if (!numbers.Add(job.colour | 0xff000000u, n.colour) ||
        !numbers.Add(job.hidden | 0xff000000u, n.hidden))
      return false;
    numbered.push_back(n);
  }
  const double callerStart = ThreadCpuMilliseconds();
  long long total = 0;
  for (const SensorgramJob& job : jobs) total += d.Count(job.curve);
  const int parts = SharingThreads(total, jobs.size());
  const std::vector<size_t> bounds = RunBounds(d, jobs, total, parts);

  // The layers stay zero between drawings: LayNumbersOver clears what it reads.
  std::vector<NumberLayer>& layers = lineLayers;
  if (layers.size() < static_cast<size_t>(parts)) layers.resize(static_cast<size_t>(parts));
  for (int k = 0; k < parts; ++k) layers[static_cast<size_t>(k)].Prepare(raster_);
  auto drawRun = [this, &numbered](size_t from, size_t to, NumberLayer& layer) {
    for (size_t i = from; i < to; ++i) {
      CurvePixels(numbered[i].curve, layer.scratch);
      RasterCurve(layer.scratch, numbered[i].colour, numbered[i].hidden, layer.target);
    }
  };
  std::vector<std::thread> threads;
  for (size_t k = 1; k < static_cast<size_t>(parts); ++k) {
    NumberLayer& layer = layers[k];
    layer.failed = false;
    layer.milliseconds = 0.0;
    try {
      threads.emplace_back([&layer, &drawRun, from = bounds[k], to = bounds[k + 1]] {
        const double start = ThreadCpuMilliseconds();
        try {
          drawRun(from, to, layer);
        } catch (const std::exception&) {
          layer.failed = true;
        }
        layer.milliseconds = ThreadCpuMilliseconds() - start;
      });
    } catch (const std::exception&) {
      layer.failed = true;  // no memory or no thread: this run is drawn below, in order
    }
  }
  drawRun(bounds[0], bounds[1], layers[0]);
  for (std::thread& t : threads) t.join();
  // A run whose thread failed is drawn again by the calling thread, into its own layer.
  const double joined = ThreadCpuMilliseconds();
  double slowest = 0.0;
  for (size_t k = 1; k < static_cast<size_t>(parts); ++k) {
    NumberLayer& layer = layers[k];
    slowest = std::max(slowest, layer.milliseconds);
    if (layer.failed) drawRun(bounds[k], bounds[k + 1], layer);
  }
  linePalette_ = std::move(numbers.palette);
  lineParts_ = parts;
  lineCaller_ = joined - callerStart;
  lineSlowest_ = slowest;
  return true;
}

void PlotRenderer::LayLineLayers() {
  if (lineParts_ <= 0) return;
  // The layers are laid over after every helper has finished: that time adds to the
  // longer path whoever finished last.
  const double start = ThreadCpuMilliseconds();
  LayNumbersOver(lineLayers.data(), lineParts_, linePalette_, raster_);
  if (lineParts_ > 1) {
    NoteShared(lineParts_, lineCaller_, lineSlowest_);
    lastTimes.caller += ThreadCpuMilliseconds() - start;
  }
  lineParts_ = 0;
}

void PlotRenderer::DiscardLineLayers() {
  for (int k = 0; k < lineParts_; ++k) lineLayers[static_cast<size_t>(k)].clean = false;
  lineParts_ = 0;
}

void PlotRenderer::RasterSensorgramColours(const std::vector<SensorgramJob>& jobs) {
  const double callerStart = ThreadCpuMilliseconds();
  if (raster_.clipRight < raster_.clipLeft || raster_.clipBottom < raster_.clipTop) return;
  // Opaque colours only: 0 marks an unwritten pixel of a layer.
  auto drawRun = [this, &jobs](size_t from, size_t to, const RasterTarget& target,
                               CurveScratch& scratch) {
    for (size_t i = from; i < to; ++i) {
      CurvePixels(jobs[i].curve, scratch);
      RasterCurve(scratch, jobs[i].colour | 0xff000000u, jobs[i].hidden | 0xff000000u, target);
    }
  };
  long long total = 0;
  for (const SensorgramJob& job : jobs) total += d.Count(job.curve);
  const int parts = SharingThreads(total, jobs.size());
  if (parts <= 1) {
    drawRun(0, jobs.size(), raster_, scratch_);
    return;
  }

  const std::vector<size_t> bounds = RunBounds(d, jobs, total, parts);

  struct Helper {
    std::vector<uint32_t> layer;
    RasterTarget target;
    CurveScratch scratch;
    double milliseconds = 0.0;
    bool failed = false;
  };
  static thread_local std::vector<Helper> helpers;
  helpers.resize(static_cast<size_t>(parts - 1));
  std::vector<std::thread> threads;
  for (size_t k = 1; k < static_cast<size_t>(parts); ++k) {
    Helper& h = helpers[k - 1];
    h.failed = false;
    h.milliseconds = 0.0;
    try {
      threads.emplace_back([&h, &drawRun, this, from = bounds[k], to = bounds[k + 1]] {
        const double start = ThreadCpuMilliseconds();
        try {
          ClearLayer(h.layer, raster_);
          h.target = raster_;
          h.target.pixels = h.layer.data();
          drawRun(from, to, h.target, h.scratch);
        } catch (const std::exception&) {
          h.failed = true;
        }
        h.milliseconds = ThreadCpuMilliseconds() - start;
      });
    } catch (const std::exception&) {
      h.failed = true;  // no memory or no thread: this run is drawn below, in order
    }
  }
  drawRun(bounds[0], bounds[1], raster_, scratch_);
  for (std::thread& t : threads) t.join();
  // The pictures are laid over after every helper has finished: that time adds to the
  // longer path whoever finished last.
  const double joined = ThreadCpuMilliseconds();
  double slowest = 0.0;
  for (size_t k = 1; k < static_cast<size_t>(parts); ++k) {
    Helper& h = helpers[k - 1];
    slowest = std::max(slowest, h.milliseconds);
    if (h.failed)
      drawRun(bounds[k], bounds[k + 1], raster_, scratch_);
    else
      LayOver(h.layer, raster_);
  }
  NoteShared(parts, joined - callerStart, slowest);
  lastTimes.caller += ThreadCpuMilliseconds() - joined;
}

}  // namespace delvorin
