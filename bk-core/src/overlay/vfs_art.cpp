// Classic-art mode: high-resolution pictures of a layer are shrunk back to
// the classic size, checked against the classic picture they replace, and
// cached as PNG bytes.
#include <fmt/format.h>

#include <sys/stat.h>

#include <mutex>
#include <set>
#include <tuple>

#include "files/fsutil.h"
#include "codecs/scale.h"
#include "codecs/png.h"
#include "input_limits.h"
#include "overlay/vfs.h"
#include "text.h"

namespace bk_core::vfs {
namespace {

// What one read has found out: each layer's answer and the classic bytes
// below each layer. The fit test of a layer asks for the classic bytes below
// it, which runs the fit tests of the lower layers; remembered, each runs
// once per read, and a read over n layers costs n of them, not 2^n.
struct ArtMemo {
  using Shared = std::shared_ptr<const Bytes>;
  struct Answer {
    bool stop = false;  // this layer decides; otherwise look lower
    Shared bytes;       // its bytes (none: nothing at all)
  };
  using Size = std::pair<std::uint32_t, std::uint32_t>;
  explicit ArtMemo(std::size_t layers) : layer(layers), below(layers + 1) {}
  std::vector<std::optional<Answer>> layer;
  std::vector<std::optional<Shared>> below;
  // The size of the classic picture on disk, once looked up: none when
  // there is none.
  std::optional<std::optional<Size>> disk;
};

// The size of the classic picture on disk that the game-relative path
// names, in the spelling the game folder gives it. As in the loose lookup,
// each part takes its exact spelling first and then the entries that match
// it loosely, in listing order; but a part that leads nowhere gives way to
// the next entry that matches it, so that a game folder holding both data/
// and Data/ still finds Data/Odd.pcx for data/odd.pcx. A file that cannot be
// read or whose picture size cannot be learnt (a FIFO, a text) leads nowhere
// too: data/odd.pcx of that kind must not hide the real Data/Odd.pcx. Each
// folder is tried once for each part, so links that double at every level
// cannot make it exponential.
class OnDisk {
 public:
  explicit OnDisk(const std::string& p) {
    for (std::size_t start = 0; start <= p.size();) {
      const std::size_t end = std::min(p.find('/', start), p.size());
      if (end > start) parts_.push_back(p.substr(start, end - start));
      start = end + 1;
    }
  }
  std::optional<ArtMemo::Size> find(const fs::path& root) {
    if (parts_.empty()) return std::nullopt;
    return below(root, 0);
  }

 private:
  std::optional<ArtMemo::Size> below(const fs::path& folder, std::size_t i) {
    const bool last = i + 1 == parts_.size();
    auto take = [&](const fs::path& entry) -> std::optional<ArtMemo::Size> {
      struct stat st {};
      if (::stat(entry.c_str(), &st) != 0) return std::nullopt;
      if (last) {
        if (S_ISDIR(st.st_mode)) return std::nullopt;
        auto bytes = fsutil::read_raw(entry, limits::kMaxPictureFile);
        if (!bytes) return std::nullopt;
        return hires::picture_size(*bytes);
      }
      if (!S_ISDIR(st.st_mode) || !tried_.emplace(st.st_dev, st.st_ino, i + 1).second) return std::nullopt;
      return below(entry, i + 1);
    };
    const fs::path exact = folder / parts_[i];
    if (auto found = take(exact)) return found;
    const std::string want = fsutil::loose_name(parts_[i]);
    for (const auto& entry : fsutil::imp::list(folder)) {
      if (entry == exact || fsutil::loose_name(text::utf8_lossy(entry.filename().native())) != want) continue;
      if (auto found = take(entry)) return found;
    }
    return std::nullopt;
  }

  std::vector<std::string> parts_;
  std::set<std::tuple<dev_t, ino_t, std::size_t>> tried_;
};

ArtMemo::Shared classic_below(const Vfs& v, const std::string& p, const fs::path& path, std::size_t below,
                              ArtMemo& memo);

std::optional<std::pair<std::uint32_t, std::uint32_t>> fits(const Vfs& v, const std::string& p, const fs::path& path,
                                                            std::size_t i, ByteSpan bytes, ArtMemo& memo) {
  auto size = hires::picture_size(bytes);
  if (!size) return std::nullopt;
  const std::uint32_t scale = v.layers[i].scale;
  auto [w, h] = *size;
  if (w == 0 || h == 0 || w % scale != 0 || h % scale != 0) return std::nullopt;
  std::pair<std::uint32_t, std::uint32_t> classic{w / scale, h / scale};
  ArtMemo::Shared below = classic_below(v, p, path, i, memo);
  std::optional<ArtMemo::Size> have;
  if (below) {
    have = hires::picture_size(*below);
  } else {
    // The classic file on disk is looked up by the game-relative path, the
    // cache's key, not by the spelling of this request: otherwise the first
    // spelling asked would decide what every other one receives. It is
    // looked up once for all the layers of one request.
    if (!memo.disk) memo.disk = OnDisk(p).find(v.root);
    have = *memo.disk;
  }
  if (!have) return classic;
  if (*have != classic) return std::nullopt;
  return classic;
}


ArtMemo::Answer layer_answer(const Vfs& v, const std::string& p, const fs::path& path, std::size_t i, ArtMemo& memo) {
  if (memo.layer[i]) return *memo.layer[i];
  ArtMemo::Answer answer;
  const Layer& layer = v.layers[i];
  auto hit = layer_hit(layer, p);
  if (hit && hit->kind == 0) {
    answer.stop = true;
    if (auto bytes = read_source(v, *layer.source, hit->name)) answer.bytes = std::make_shared<const Bytes>(std::move(*bytes));
  } else if (hit && hit->kind == 1) {
    const std::string key = fmt::format("{}:{}", i, p);
    {
      std::shared_lock c(SCALED.lock);
      if (SCALED.map) {
        auto it = SCALED.map->find(key);
        if (it != SCALED.map->end()) answer = {true, it->second};
      }
    }
    if (!answer.stop) {
      auto bytes = read_source(v, *layer.source, hit->name);
      std::optional<Bytes> encoded;
      if (bytes)
        if (auto size = fits(v, p, path, i, *bytes, memo)) {
          // Held to the budget with the shrunk picture it makes; the PNG
          // asks for its own.
          const std::uint64_t shrunk = 4 * std::uint64_t{size->first} * size->second;
          if (auto picture = png::decode_image(*bytes, memory::Budget().less(shrunk)))
            encoded = png::encode_png(hires::downscale(*picture, layer.scale)).as_optional();
        }
      if (encoded) {
        answer = {true, std::make_shared<const Bytes>(std::move(*encoded))};
        std::unique_lock c(SCALED.lock);
        if (!SCALED.map) SCALED.map.emplace();
        (*SCALED.map)[key] = answer.bytes;
      }
    }
  }
  memo.layer[i] = answer;
  return answer;
}

ArtMemo::Shared classic_below(const Vfs& v, const std::string& p, const fs::path& path, std::size_t below,
                              ArtMemo& memo) {
  if (memo.below[below]) return *memo.below[below];
  ArtMemo::Shared result;
  for (std::size_t i = below; i-- > 0;) {
    ArtMemo::Answer a = layer_answer(v, p, path, i, memo);
    if (a.stop) {
      result = a.bytes;
      break;
    }
  }
  memo.below[below] = result;
  return result;
}

}  // namespace

std::optional<std::pair<std::uint32_t, std::uint32_t>> art_fits(const Vfs& v, const std::string& p, const fs::path& path,
                                                                std::size_t i, ByteSpan bytes) {
  ArtMemo memo(v.layers.size());
  return fits(v, p, path, i, bytes, memo);
}

std::optional<Bytes> classic_bytes(const Vfs& v, const std::string& p, const fs::path& path, std::size_t below) {
  ArtMemo memo(v.layers.size());
  ArtMemo::Shared b = classic_below(v, p, path, below, memo);
  if (!b) return std::nullopt;
  return *b;
}

}  // namespace bk_core::vfs
